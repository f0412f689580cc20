// What the game tells an X11 window manager, and asks it, where Qt has no
// word for it: the frame's Motif hints, the roll-up (shading) of a window and
// the input focus. Off X11 (Wayland, the offscreen platform) every call does
// nothing and every question is answered "no".
#pragma once

#include <cstdint>

class QByteArray;
class QWidget;

namespace X11Frame {

// Whether the application draws on an X display.
bool available();

// Writes the whole Motif hint for the window's flags: the functions the
// manager may offer and the buttons it draws for them. Call it after Qt has
// written its own and before the window is mapped.
void writeMotifHints(QWidget *window, bool resizable);

// Asks the manager to unroll the window; nothing if it is not rolled up.
void unshade(QWidget *window);
bool isShaded(QWidget *window);

// Gives the window the input focus without going through the manager.
void giveInputFocus(QWidget *window);

// The atom of a window's _NET_WM_STATE on this display, 0 off X11. Asked of
// the server, so a filter keeps it rather than asking for every event.
std::uint32_t stateAtom();

// Whether a native event from Qt's filter tells that the window's property
// named by atom has changed.
bool isPropertyChange(const QByteArray &eventType, void *message, const QWidget *window,
                      std::uint32_t atom);

} // namespace X11Frame
