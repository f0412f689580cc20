#include "statusgrip.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QSizeGrip>
#include <QStatusBar>

namespace {

// Qt shows a grip with a role that screen readers know no word for; this
// one resizes nothing, so it is a picture.
QAccessibleInterface *gripAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("QSizeGrip") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

void nameStatusGrip(QStatusBar *bar)
{
    static const bool installed = [] {
        QAccessible::installFactory(gripAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    if (auto *grip = bar->findChild<QSizeGrip *>())
        grip->setAccessibleName(QStringLiteral("Уголок окна"));
}
