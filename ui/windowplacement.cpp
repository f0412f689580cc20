#include "windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

void WindowPlace::remember()
{
    m_last = m_window->geometry();
}

void WindowPlace::placeForShowing()
{
    if (m_window->isVisible())
        return;
    if (m_last) {
        // Exactly where the game last hid it, whatever the window manager
        // made of the window's position while it was withdrawn.
        m_window->setGeometry(*m_last);
        return;
    }
    m_window->adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                                  m_window->size(), screen->availableGeometry()));
}
