#include "windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace {
constexpr char PlacedProperty[] = "zibrunkiPlaced";
}

void showWindow(QWidget *window)
{
    if (!window->property(PlacedProperty).toBool()) {
        window->adjustSize();
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                                    window->size(), screen->availableGeometry()));
        window->setProperty(PlacedProperty, true);
    }
    window->show();
    window->raise();
    window->activateWindow();
}
