#include "x11frame.h"

#include <QByteArray>
#include <QGuiApplication>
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

// Both halves of the hint follow from the window's flags: the functions
// the manager may offer and the buttons it draws for them.
MotifHints motifHintsFor(const QWidget *window, bool resizable)
{
    const Qt::WindowFlags flags = window->windowFlags();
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

} // namespace

namespace X11Frame {

bool available()
{
    return x11Connection() != nullptr;
}

// Qt tells only the functions of a window whose title bar has no button,
// and offers resizing even where the size is fixed; window managers that
// read the decorations then draw every button. So the game writes the whole
// hint itself.
void writeMotifHints(QWidget *window, bool resizable)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    const xcb_atom_t atom = atomNamed(connection, "_MOTIF_WM_HINTS");
    if (atom == XCB_ATOM_NONE)
        return;
    const MotifHints hints = motifHintsFor(window, resizable);
    // flags, functions, decorations, input mode, status
    const std::array<std::uint32_t, 5> words{hints.flags, hints.functions, hints.decorations, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), atom,
                        atom, 32, words.size(), words.data());
    xcb_flush(connection);
}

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

void giveInputFocus(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window->winId()),
                        XCB_CURRENT_TIME);
    xcb_flush(connection);
}

std::uint32_t stateAtom()
{
    xcb_connection_t *connection = x11Connection();
    return connection ? atomNamed(connection, "_NET_WM_STATE") : xcb_atom_t(XCB_ATOM_NONE);
}

bool isPropertyChange(const QByteArray &eventType, void *message, const QWidget *window,
                      std::uint32_t atom)
{
    if (atom == XCB_ATOM_NONE || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
    return change->atom == atom && change->window == xcb_window_t(window->internalWinId());
}

} // namespace X11Frame
