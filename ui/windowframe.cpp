// The frame a window's flags give and the requests of a frame (maximise,
// fullscreen, a minimise or a roll-up that would leave nothing of the game
// to use) turned down on every platform, Qt's own Wayland title bars
// included. What it tells an X11 manager is in x11framehints, how it answers
// a Wayland compositor in waylandanswers, where it stands in windowplacement.
#include "windowframe.h"

#include "x11frame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

WindowFrame::WindowFrame(QWidget *window, QWidget *owner)
    : QObject(window), m_window(window), m_owner(owner), m_place(window), m_x11(*this, this),
      m_wayland(*this, this)
{
    window->installEventFilter(this);
}

WindowFrame::~WindowFrame() = default;

bool WindowFrame::fixedSize() const
{
    return m_window->minimumSize() == m_window->maximumSize();
}

bool WindowFrame::mustStayOnScreen() const
{
    return m_owner && !m_owner->isVisible();
}

bool WindowFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        beforeMapping();
        return m_wayland.remapping();
    case QEvent::Hide:
        // The game hid it; a minimised window is hidden by the desktop.
        if (!event->spontaneous() && !m_wayland.remapping())
            m_place.remember();
        return m_wayland.remapping();
    case QEvent::WindowStateChange:
        refuseState();
        break;
    case QEvent::Resize:
        m_wayland.resized();
        break;
    default:
        break;
    }
    return false;
}

void WindowFrame::beforeMapping()
{
    if (m_owner) {
        m_owner->winId(); // the owner's native window, to be named as parent
        if (QWindow *handle = m_window->windowHandle())
            handle->setTransientParent(m_owner->windowHandle());
    }
    m_x11.beforeMapping();
    m_wayland.beforeMapping();
}

// The size is fixed: maximised or fullscreen it would only show its
// contents in a corner.
void WindowFrame::refuseState()
{
    Qt::WindowStates refused = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (mustStayOnScreen())
        refused |= Qt::WindowMinimized;
    if (!(m_window->windowState() & refused))
        return;
    // After the state change has been handled, not inside it.
    QMetaObject::invokeMethod(
        this, [this, refused] { takeBack(refused); }, Qt::QueuedConnection);
}

void WindowFrame::takeBack(Qt::WindowStates refused)
{
    const bool wasMinimized = m_window->windowState() & Qt::WindowMinimized;
    m_wayland.askForNormal(m_window->windowState() & ~refused);
    if (wasMinimized && (refused & Qt::WindowMinimized))
        bringToFront();
}

void WindowFrame::showWindow()
{
    m_place.placeForShowing();
    bringToFront();
}

void WindowFrame::bringToFront()
{
    m_wayland.bringBack();
    if (m_window->windowState() & Qt::WindowMinimized)
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    // Rolled up to its title bar (xfwm4's and KWin's shade button, openbox's
    // double click), a window looks open but shows nothing and takes no keys.
    X11Frame::unshade(m_window);
    m_window->raise();
    m_window->activateWindow();
    // Asked through the window manager, the activation carries the time of
    // the game's last input; a manager that prevents focus stealing (xfwm4)
    // turns it down when the player came back through the task bar or a
    // pager, which sends the game no input. While one of the game's windows
    // has the focus, the game may hand it on to another of its own directly.
    if (QGuiApplication::focusWindow() && m_window->windowHandle() &&
        m_window->windowHandle()->isExposed())
        X11Frame::giveInputFocus(m_window);
}

void WindowFrame::returnToOwner(WayBack wayBack)
{
    if (!m_owner)
        return;
    m_owner->setEnabled(true);
    if (wayBack == WayBack::EnableOwnerAndBringToFront && m_owner->isVisible() &&
        !(m_owner->windowState() & Qt::WindowMinimized)) {
        m_owner->raise();
        m_owner->activateWindow();
    }
}
