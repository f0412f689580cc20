#include "windowplacement.h"

#include "windowframe.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

void showWindow(QWidget *window)
{
    // A window already open (perhaps moved, perhaps minimised) stays where it is.
    if (!window->isVisible()) {
        if (const std::optional<QRect> place = lastPlace(window)) {
            // Exactly where the game last hid it, whatever the window manager
            // made of the window's position while it was withdrawn.
            window->setGeometry(*place);
        } else {
            window->adjustSize();
            if (const QScreen *screen = QGuiApplication::primaryScreen())
                window->setGeometry(QStyle::alignedRect(
                    Qt::LeftToRight, Qt::AlignCenter, window->size(), screen->availableGeometry()));
        }
    }
    bringToFront(window);
}
