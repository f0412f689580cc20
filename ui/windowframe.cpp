#include "windowframe.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>

namespace {

// The Motif window-manager hints, as window managers read them.
constexpr std::uint32_t HintsFunctions = 1;
constexpr std::uint32_t HintsDecorations = 2;
constexpr std::uint32_t FunctionMove = 4;
constexpr std::uint32_t FunctionMinimize = 8;
constexpr std::uint32_t FunctionClose = 32;
constexpr std::uint32_t DecorationBorder = 2;
constexpr std::uint32_t DecorationTitle = 8;
constexpr std::uint32_t DecorationMenu = 16;
constexpr std::uint32_t DecorationMinimize = 32;

constexpr char PlaceProperty[] = "zibrunkiLastPlace";

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Qt tells only the functions of a window whose title bar has no button,
// and offers resizing even where the size is fixed; window managers that
// read the decorations then draw every button. So the game writes the whole
// hint itself, after Qt and before the window is mapped.
void writeMotifHints(QWidget *window, const MotifHints &hints)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return; // Wayland and the offscreen platform have no such hint
    static const xcb_atom_t atom = [connection] {
        constexpr char name[] = "_MOTIF_WM_HINTS";
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        const xcb_atom_t interned = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return interned;
    }();
    if (atom == XCB_ATOM_NONE)
        return;
    // flags, functions, decorations, input mode, status
    const std::array<std::uint32_t, 5> words{hints.flags, hints.functions, hints.decorations, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), atom,
                        atom, 32, words.size(), words.data());
    xcb_flush(connection);
}

class FrameKeeper : public QObject
{
public:
    FrameKeeper(QWidget *window, FrameKind kind, QWidget *owner)
        : QObject(window), m_window(window), m_kind(kind), m_owner(owner)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            beforeMapping();
            break;
        case QEvent::Hide:
            // The game hid it; a minimised window is hidden by the desktop.
            // Some managers hand a withdrawn window back at its frame's
            // corner, so the place is taken now, while it is still true.
            if (!event->spontaneous())
                m_window->setProperty(PlaceProperty, m_window->geometry());
            break;
        case QEvent::WindowStateChange:
            refuseState();
            break;
        default:
            break;
        }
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
        writeMotifHints(m_window, motifHintsFor(m_kind));
    }

    // The size is fixed: maximised or fullscreen it would only show its
    // contents in a corner. And a secondary window whose owner is hidden
    // (the game-over window, the exit confirmation it asks for) would leave
    // nothing of the game on the screen if it were minimised.
    void refuseState()
    {
        Qt::WindowStates refused = Qt::WindowMaximized | Qt::WindowFullScreen;
        if (m_owner && !m_owner->isVisible())
            refused |= Qt::WindowMinimized;
        if (!(m_window->windowState() & refused))
            return;
        // After the state change has been handled, not inside it.
        QMetaObject::invokeMethod(
            m_window,
            [window = QPointer<QWidget>(m_window), refused] {
                if (!window)
                    return;
                const bool wasMinimized = window->windowState() & Qt::WindowMinimized;
                window->setWindowState(window->windowState() & ~refused);
                if (wasMinimized && (refused & Qt::WindowMinimized))
                    bringToFront(window);
            },
            Qt::QueuedConnection);
    }

    QWidget *m_window;
    FrameKind m_kind;
    QPointer<QWidget> m_owner;
};

} // namespace

MotifHints motifHintsFor(FrameKind kind)
{
    const std::uint32_t flags = HintsFunctions | HintsDecorations;
    const std::uint32_t frame = DecorationBorder | DecorationTitle;
    // No kind offers resizing or maximising: every window has a fixed size.
    switch (kind) {
    case FrameKind::Main:
        return {flags, FunctionMove | FunctionMinimize | FunctionClose,
                frame | DecorationMenu | DecorationMinimize};
    case FrameKind::Buttonless:
        return {flags, FunctionMove, frame};
    case FrameKind::CloseBox:
        return {flags, FunctionMove | FunctionClose, frame | DecorationMenu};
    case FrameKind::ToolWindow:
        return {flags, FunctionMove | FunctionClose, frame};
    }
    return {};
}

void keepFrame(QWidget *window, FrameKind kind, QWidget *owner)
{
    window->installEventFilter(new FrameKeeper(window, kind, owner));
}

std::optional<QRect> lastPlace(const QWidget *window)
{
    const QVariant place = window->property(PlaceProperty);
    if (!place.isValid())
        return std::nullopt;
    return place.toRect();
}

void bringToFront(QWidget *window)
{
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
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
