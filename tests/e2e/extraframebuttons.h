// The buttons window managers draw on the game's frames beyond what the
// game's window flags ask for, seen on each desktop's own theme, and what
// pressing each does. Places are in pixels from the frame's top left; a
// negative x counts from its right edge.
#pragma once

#include <QPoint>

// What a frame button does, as the player sees it.
enum class ButtonEffect
{
    Nothing,         // the window stays as it was
    Minimises,       // down to the task list; the main window brings it back
    Refused,         // the game-over window, all there is of the game, stays up
    Shades,          // rolled up; a click on the main window unrolls it
    AsksToExit,      // the game-over window's way out, as "Выход" would
    OpensWindowMenu, // the manager's menu of the same requests; Escape shuts it
};

struct ExtraButton
{
    const char *manager;
    const char *window; // as the test names its rows
    const char *button;
    QPoint place;
    ButtonEffect effect;
};

// mutter draws none: a close button where the design has one, nothing else.
// openbox draws minimise, maximise and close on every frame, whatever the
// hints say, and the window menu's icon at the left; KWin's Breeze draws
// the icon on every frame and minimise on every dialog; xfwm4 draws its
// roll-up button on every frame.
inline const ExtraButton ExtraButtons[] = {
    {"openbox", "main window", "maximise", {-27, 10}, ButtonEffect::Nothing},
    {"openbox", "exit confirmation", "window menu", {10, 10}, ButtonEffect::OpensWindowMenu},
    {"openbox", "exit confirmation", "minimise", {-43, 10}, ButtonEffect::Minimises},
    {"openbox", "exit confirmation", "maximise", {-27, 10}, ButtonEffect::Nothing},
    {"openbox", "exit confirmation", "close", {-11, 10}, ButtonEffect::Nothing},
    {"openbox", "game-over", "window menu", {10, 10}, ButtonEffect::OpensWindowMenu},
    {"openbox", "game-over", "minimise", {-43, 10}, ButtonEffect::Refused},
    {"openbox", "game-over", "maximise", {-27, 10}, ButtonEffect::Nothing},
    {"openbox", "game-over", "close", {-11, 10}, ButtonEffect::AsksToExit},
    {"openbox", "hall of fame", "window menu", {10, 10}, ButtonEffect::OpensWindowMenu},
    {"openbox", "hall of fame", "minimise", {-43, 10}, ButtonEffect::Minimises},
    {"openbox", "hall of fame", "maximise", {-27, 10}, ButtonEffect::Nothing},
    {"openbox", "hall of fame", "close", {-11, 10}, ButtonEffect::Nothing},
    {"openbox", "rules", "minimise", {-43, 10}, ButtonEffect::Minimises},
    {"openbox", "rules", "maximise", {-27, 10}, ButtonEffect::Nothing},
    {"openbox", "about", "window menu", {10, 10}, ButtonEffect::OpensWindowMenu},
    {"openbox", "about", "minimise", {-43, 10}, ButtonEffect::Minimises},
    {"openbox", "about", "maximise", {-27, 10}, ButtonEffect::Nothing},
    {"kwin", "exit confirmation", "window menu", {20, 20}, ButtonEffect::OpensWindowMenu},
    {"kwin", "exit confirmation", "minimise", {-26, 20}, ButtonEffect::Nothing},
    {"kwin", "game-over", "window menu", {20, 20}, ButtonEffect::OpensWindowMenu},
    {"kwin", "game-over", "minimise", {-26, 20}, ButtonEffect::Refused},
    {"kwin", "hall of fame", "window menu", {20, 20}, ButtonEffect::OpensWindowMenu},
    {"kwin", "hall of fame", "minimise", {-26, 20}, ButtonEffect::Nothing},
    {"kwin", "rules", "minimise", {-54, 20}, ButtonEffect::Nothing},
    {"kwin", "about", "window menu", {20, 20}, ButtonEffect::OpensWindowMenu},
    {"xfwm4", "main window", "roll up", {-62, 15}, ButtonEffect::Shades},
    {"xfwm4", "exit confirmation", "roll up", {-15, 15}, ButtonEffect::Shades},
    {"xfwm4", "game-over", "roll up", {-15, 15}, ButtonEffect::Refused},
    {"xfwm4", "hall of fame", "roll up", {-15, 15}, ButtonEffect::Shades},
    {"xfwm4", "rules", "roll up", {-39, 15}, ButtonEffect::Shades},
    {"xfwm4", "about", "roll up", {-39, 15}, ButtonEffect::Shades},
};
