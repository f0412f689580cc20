// The frame a window's flags give, told to the window manager in full on
// X11, and the requests of a frame (maximise, fullscreen, a minimise or a
// roll-up that would leave nothing of the game to use) turned down on every
// platform, Qt's own Wayland title bars included.
#include "windowframe.h"

#include "x11frame.h"

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <cstdint>

namespace {

bool fixedSize(const QWidget *window)
{
    return window->minimumSize() == window->maximumSize();
}

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

class FrameKeeper : public QObject, public QAbstractNativeEventFilter
{
public:
    FrameKeeper(QWidget *window, QWidget *owner) : QObject(window), m_window(window), m_owner(owner)
    {
        // Only a secondary window can be all there is of the game; only the
        // manager of an X display rolls windows up.
        if (owner && X11Frame::available())
            qApp->installNativeEventFilter(this);
    }

    std::optional<QRect> lastPlace() const { return m_lastPlace; }

    // A Wayland compositor minimises on the client's word and has no word
    // for bringing the window back: the window is taken down and shown
    // afresh, which a compositor maps like any new window. The window's own
    // show handlers are spared, since nothing was opened anew.
    bool bringBackFromWayland()
    {
        if (!m_minimisedOnWayland)
            return false;
        m_minimisedOnWayland = false;
        m_remapping = true;
        m_window->hide();
        m_window->show();
        m_remapping = false;
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            beforeMapping();
            return m_remapping;
        case QEvent::Hide:
            // The game hid it; a minimised window is hidden by the desktop.
            // Some managers hand a withdrawn window back at its frame's
            // corner, so the place is taken now, while it is still true.
            if (!event->spontaneous() && !m_remapping)
                m_lastPlace = m_window->geometry();
            return m_remapping;
        case QEvent::WindowStateChange:
            refuseState();
            break;
        default:
            break;
        }
        return false;
    }

    // A window rolled up to its title takes no keys; while it is all there
    // is of the game, that leaves the player only the strip. Qt tells no
    // window about shading, so the manager's change of the window's state
    // is caught on its way in.
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (!mustStayOnScreen() ||
            !X11Frame::isPropertyChange(eventType, message, m_window, m_stateAtom))
            return false;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (mustStayOnScreen() && X11Frame::isShaded(m_window))
                    bringToFront(m_window);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    void beforeMapping()
    {
        if (m_owner) {
            m_owner->winId(); // the owner's native window, to be named as parent
            if (QWindow *handle = m_window->windowHandle())
                handle->setTransientParent(m_owner->windowHandle());
        }
        X11Frame::writeMotifHints(m_window, !fixedSize(m_window));
        watchStateRequests();
        if (m_owner && m_stateAtom == 0)
            m_stateAtom = X11Frame::stateAtom();
    }

    // Qt's own Wayland title bar draws minimise, maximise and close on every
    // window, whatever its flags, and asks the compositor for the new state
    // the moment its button is released; Qt takes nothing back before the
    // compositor has answered. A fixed-size window that the compositor then
    // calls maximised must show exactly the maximised size, or the
    // compositor cuts the game off for a protocol error. So on Wayland the
    // window may grow for as long as the compositor holds it maximised, and
    // is given back its size and state as soon as the answer is in.
    void watchStateRequests()
    {
        QWindow *handle = m_window->windowHandle();
        if (!handle || m_watchedHandle == handle)
            return;
        m_watchedHandle = handle;
        connect(handle, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
            if (m_askingForNormal || !onWayland())
                return;
            QWindow *handle = m_window->windowHandle();
            if (!handle)
                return;
            if (state == Qt::WindowMinimized) {
                m_minimisedOnWayland = true;
                if (mustStayOnScreen())
                    QMetaObject::invokeMethod(
                        this, [this] { bringBackFromWayland(); }, Qt::QueuedConnection);
                return;
            }
            if (state == Qt::WindowMaximized && fixedSize(m_window) && !m_stretched) {
                m_stretched = true;
                handle->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
            } else if (state != Qt::WindowMaximized && m_stretched) {
                m_stretched = false;
                handle->setMaximumSize(m_window->maximumSize());
            }
        });
    }

    // A secondary window whose owner is hidden (the game-over window, the
    // exit confirmation it asks for) is all there is of the game on the
    // screen; minimised, it would leave the player nothing to click.
    bool mustStayOnScreen() const { return m_owner && !m_owner->isVisible(); }

    // The size is fixed: maximised or fullscreen it would only show its
    // contents in a corner.
    void refuseState()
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

    void takeBack(Qt::WindowStates refused)
    {
        const bool wasMinimized = m_window->windowState() & Qt::WindowMinimized;
        // The compositor's answer to this request, not the request itself,
        // gives the window its size back.
        m_askingForNormal = true;
        m_window->setWindowState(m_window->windowState() & ~refused);
        m_askingForNormal = false;
        if (wasMinimized && (refused & Qt::WindowMinimized))
            bringToFront(m_window);
    }

    QWidget *m_window;
    QPointer<QWidget> m_owner;
    QPointer<QWindow> m_watchedHandle;
    std::optional<QRect> m_lastPlace;
    bool m_minimisedOnWayland = false;
    bool m_remapping = false;
    bool m_stretched = false; // grown while a Wayland compositor holds it maximised
    bool m_askingForNormal = false;
    std::uint32_t m_stateAtom = 0; // _NET_WM_STATE, on X11 only
};

FrameKeeper *keeperOf(const QWidget *window)
{
    for (QObject *child : window->children())
        if (auto *keeper = dynamic_cast<FrameKeeper *>(child))
            return keeper;
    return nullptr;
}

} // namespace

void keepFrame(QWidget *window, QWidget *owner)
{
    window->installEventFilter(new FrameKeeper(window, owner));
}

std::optional<QRect> lastPlace(const QWidget *window)
{
    const FrameKeeper *keeper = keeperOf(window);
    return keeper ? keeper->lastPlace() : std::nullopt;
}

void bringToFront(QWidget *window)
{
    if (FrameKeeper *keeper = keeperOf(window))
        keeper->bringBackFromWayland();
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    // Rolled up to its title bar (xfwm4's and KWin's shade button, openbox's
    // double click), a window looks open but shows nothing and takes no keys.
    X11Frame::unshade(window);
    window->raise();
    window->activateWindow();
    // Asked through the window manager, the activation carries the time of
    // the game's last input; a manager that prevents focus stealing (xfwm4)
    // turns it down when the player came back through the task bar or a
    // pager, which sends the game no input. While one of the game's windows
    // has the focus, the game may hand it on to another of its own directly.
    if (QGuiApplication::focusWindow() && window->windowHandle() &&
        window->windowHandle()->isExposed())
        X11Frame::giveInputFocus(window);
}

void returnToOwner(QWidget *owner)
{
    owner->setEnabled(true);
    if (owner->isVisible() && !(owner->windowState() & Qt::WindowMinimized)) {
        owner->raise();
        owner->activateWindow();
    }
}
