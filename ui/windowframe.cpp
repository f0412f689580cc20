// The frame a window's flags give, told to the window manager in full on
// X11, and the requests of a frame (maximise, fullscreen, a minimise or a
// roll-up that would leave nothing of the game to use) turned down on every
// platform, Qt's own Wayland title bars included.
#include "windowframe.h"

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

namespace {

// The Motif window-manager hints, as window managers read them.
constexpr std::uint32_t HintsFunctions = 1;
constexpr std::uint32_t HintsDecorations = 2;
constexpr std::uint32_t FunctionResize = 2;
constexpr std::uint32_t FunctionMove = 4;
constexpr std::uint32_t FunctionMinimize = 8;
constexpr std::uint32_t FunctionMaximize = 16;
constexpr std::uint32_t FunctionClose = 32;
constexpr std::uint32_t DecorationBorder = 2;
constexpr std::uint32_t DecorationResizeHandle = 4;
constexpr std::uint32_t DecorationTitle = 8;
constexpr std::uint32_t DecorationMenu = 16;
constexpr std::uint32_t DecorationMinimize = 32;
constexpr std::uint32_t DecorationMaximize = 64;

// _NET_WM_STATE's client message: what to do with the state named.
constexpr std::uint32_t StateRemove = 0;
constexpr std::uint32_t SourceApplication = 1;

struct MotifHints
{
    std::uint32_t flags = 0;
    std::uint32_t functions = 0;
    std::uint32_t decorations = 0;
};

bool fixedSize(const QWidget *window)
{
    return window->minimumSize() == window->maximumSize();
}

// Both halves of the hint follow from the window's flags: the functions
// the manager may offer and the buttons it draws for them.
MotifHints motifHintsFor(const QWidget *window)
{
    const Qt::WindowFlags flags = window->windowFlags();
    const bool resizable = !fixedSize(window);
    MotifHints hints{HintsFunctions | HintsDecorations, FunctionMove, DecorationBorder};
    if (flags & Qt::WindowTitleHint)
        hints.decorations |= DecorationTitle;
    // Qt sets the system menu hint on every window with a close button; a
    // tool window's narrow title bar carries the close button alone.
    if ((flags & Qt::WindowSystemMenuHint) && window->windowType() != Qt::Tool)
        hints.decorations |= DecorationMenu;
    if (flags & Qt::WindowMinimizeButtonHint) {
        hints.functions |= FunctionMinimize;
        hints.decorations |= DecorationMinimize;
    }
    if (resizable && (flags & Qt::WindowMaximizeButtonHint)) {
        hints.functions |= FunctionMaximize;
        hints.decorations |= DecorationMaximize;
    }
    if (resizable) {
        hints.functions |= FunctionResize;
        hints.decorations |= DecorationResizeHandle;
    }
    if (flags & Qt::WindowCloseButtonHint)
        hints.functions |= FunctionClose;
    return hints;
}

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Asked of the connection in hand each time: a window is shown seldom, and
// an atom cached from one connection means nothing on another.
xcb_atom_t atomNamed(xcb_connection_t *connection, std::string_view name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(name.size()), name.data()),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Qt tells only the functions of a window whose title bar has no button,
// and offers resizing even where the size is fixed; window managers that
// read the decorations then draw every button. So the game writes the whole
// hint itself, after Qt and before the window is mapped.
void writeMotifHints(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return; // Wayland and the offscreen platform have no such hint
    const xcb_atom_t atom = atomNamed(connection, "_MOTIF_WM_HINTS");
    if (atom == XCB_ATOM_NONE)
        return;
    const MotifHints hints = motifHintsFor(window);
    // flags, functions, decorations, input mode, status
    const std::array<std::uint32_t, 5> words{hints.flags, hints.functions, hints.decorations, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), atom,
                        atom, 32, words.size(), words.data());
    xcb_flush(connection);
}

// Rolled up to its title bar (xfwm4's and KWin's shade button, openbox's
// double click), a window looks open but shows nothing and takes no keys.
// Qt knows nothing of shading, so the manager is asked directly.
void unshade(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !window->windowHandle())
        return;
    const xcb_atom_t state = atomNamed(connection, "_NET_WM_STATE");
    const xcb_atom_t shaded = atomNamed(connection, "_NET_WM_STATE_SHADED");
    if (state == XCB_ATOM_NONE || shaded == XCB_ATOM_NONE)
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xcb_window_t(window->winId());
    message.type = state;
    message.data.data32[0] = StateRemove;
    message.data.data32[1] = shaded;
    message.data.data32[3] = SourceApplication;
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

bool isShaded(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !window->internalWinId())
        return false;
    const xcb_atom_t state = atomNamed(connection, "_NET_WM_STATE");
    const xcb_atom_t shaded = atomNamed(connection, "_NET_WM_STATE_SHADED");
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, xcb_window_t(window->internalWinId()), state, XCB_ATOM_ATOM,
                         0, 32),
        nullptr);
    if (!reply)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
    const auto *end = atoms + xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
    const bool found = std::find(atoms, end, shaded) != end;
    std::free(reply);
    return found;
}

class FrameKeeper : public QObject, public QAbstractNativeEventFilter
{
public:
    FrameKeeper(QWidget *window, QWidget *owner) : QObject(window), m_window(window), m_owner(owner)
    {
        // Only a secondary window can be all there is of the game; only the
        // manager of an X display rolls windows up.
        if (owner && x11Connection())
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
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
        if (m_stateAtom == XCB_ATOM_NONE || change->atom != m_stateAtom ||
            change->window != xcb_window_t(m_window->internalWinId()) || !mustStayOnScreen())
            return false;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (mustStayOnScreen() && isShaded(m_window))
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
        writeMotifHints(m_window);
        watchStateRequests();
        if (xcb_connection_t *connection = x11Connection();
            connection && m_owner && m_stateAtom == XCB_ATOM_NONE)
            m_stateAtom = atomNamed(connection, "_NET_WM_STATE");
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
    xcb_atom_t m_stateAtom = XCB_ATOM_NONE;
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
    unshade(window);
    window->raise();
    window->activateWindow();
    // Asked through the window manager, the activation carries the time of
    // the game's last input; a manager that prevents focus stealing (xfwm4)
    // turns it down when the player came back through the task bar or a
    // pager, which sends the game no input. While one of the game's windows
    // has the focus, the game may hand it on to another of its own directly.
    xcb_connection_t *connection = x11Connection();
    if (connection && QGuiApplication::focusWindow() && window->windowHandle() &&
        window->windowHandle()->isExposed()) {
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window->winId()),
                            XCB_CURRENT_TIME);
        xcb_flush(connection);
    }
}
