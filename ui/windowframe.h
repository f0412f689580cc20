// How a window of the game stands on the desktop: the frame its description
// gives, told to the window manager in full; its place kept between showings;
// a fixed size that no maximise or fullscreen request stretches; and, for a
// secondary window, the main window it belongs to.
#pragma once

#include <QRect>

#include <cstdint>
#include <optional>

class QWidget;

enum class FrameKind
{
    Main,       // system menu, minimise box and close box
    Buttonless, // a title bar with neither a system menu nor any button
    CloseBox,   // a system menu and a close box
    ToolWindow, // a narrow title bar with a close box only
};

// The _MOTIF_WM_HINTS a window of this kind carries: both the functions the
// window manager may offer and the decorations it draws.
struct MotifHints
{
    std::uint32_t flags = 0;
    std::uint32_t functions = 0;
    std::uint32_t decorations = 0;
};
MotifHints motifHintsFor(FrameKind kind);

// Keeps window framed as kind from now on. A secondary window names the main
// window as owner: it is transient for it, so the window manager (or a
// Wayland compositor) keeps it above the owner and minimises it with it.
void keepFrame(QWidget *window, FrameKind kind, QWidget *owner = nullptr);

// Where the window stood, as the game saw it, when the game last hid it.
std::optional<QRect> lastPlace(const QWidget *window);

// Makes the window visible, un-minimised, in front and active.
void bringToFront(QWidget *window);
