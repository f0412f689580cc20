#include "errorbox.h"

#include <QMessageBox>

QString applicationTitle()
{
    return QStringLiteral("Зибрунки");
}

QString withFullStop(const QString &message)
{
    if (message.isEmpty() || message.back().unicode() <= u'.')
        return message;
    return message + u'.';
}

void showErrorBox(const QString &message)
{
    auto *box = new QMessageBox(QMessageBox::Critical, applicationTitle(), withFullStop(message),
                                QMessageBox::Ok);
    box->setObjectName(QStringLiteral("errorBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->show();
}
