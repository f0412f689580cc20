// How a window of the game stands on the desktop: the frame its Qt window
// flags give, told to the window manager in full; its place kept between
// showings; a fixed size that no maximise or fullscreen request stretches;
// and, for a secondary window, the main window it belongs to.
#pragma once

#include <QRect>

#include <optional>

class QWidget;

// Keeps window framed as its window flags say from now on: a title bar,
// the system menu, the minimise box and the close box each exactly when its
// flag is set, and never a maximise box, since every window has a fixed size.
// A secondary window names the main window as owner: it is transient for
// it, so the window manager (or a Wayland compositor) keeps it above the
// owner and minimises it with it.
void keepFrame(QWidget *window, QWidget *owner = nullptr);

// Where the window stood, as the game saw it, when the game last hid it.
std::optional<QRect> lastPlace(const QWidget *window);

// Makes the window visible, un-minimised, un-shaded, in front and active.
void bringToFront(QWidget *window);

// The way back from a secondary window to the window it belongs to, which
// waited disabled while it was open: the owner takes the player's input
// again and, when it is on the screen, comes to the front. An owner hidden
// behind the game-over window stays hidden.
void returnToOwner(QWidget *owner);
