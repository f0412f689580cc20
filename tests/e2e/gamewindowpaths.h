// The game's windows as the desktop tests find and open them: each
// window's title, and the way a player opens it from the main window.
#pragma once

#include <QString>

inline const QString MainTitle = QStringLiteral("Зибрунки");
inline const QString RulesTitle = QStringLiteral("Правила игры");
inline const QString AboutTitle = QStringLiteral("О программе");
inline const QString FameTitle = QStringLiteral("Зал славы");
inline const QString ConfirmationTitle = QStringLiteral("Выход из программы");
inline const QString GameOverTitle = QStringLiteral("Игра окончена");

// The menus of the main window's menu bar.
enum class Menu
{
    None, // the path is a key on the main window
    Game,
    Crisis,
    Help,
};

// How a window is opened from the main window: a key, or a menu of the menu
// bar and the keys inside it once it is open with no item chosen yet; "|"
// waits for a submenu to open.
struct MenuPath
{
    Menu menu;
    QString keys;
};

inline const MenuPath RulesPath{Menu::None, QStringLiteral("F1")};
inline const MenuPath AboutPath{Menu::Help, QStringLiteral("Down Down Return")};
inline const MenuPath FamePath{Menu::Game, QStringLiteral("Down Down Return")};
inline const MenuPath ConfirmationPath{Menu::Game, QStringLiteral("Down Down Down Return")};
inline const MenuPath GiveUpPath{Menu::Crisis, QStringLiteral("Down Down Right | Return")};

// The same path as keys alone (xdotool names): Alt takes the menu bar to its
// first menu and the arrows to the path's; the first Down then opens the
// menu at its first item, as it would choose that item in an open menu.
inline QString keysOnly(const MenuPath &path)
{
    QString keys = path.keys;
    keys.replace(QStringLiteral(" | "), QStringLiteral(" "));
    switch (path.menu) {
    case Menu::None:
        return keys;
    case Menu::Game:
        return QStringLiteral("alt ") + keys;
    case Menu::Crisis:
        return QStringLiteral("alt Right Right ") + keys;
    case Menu::Help:
        return QStringLiteral("alt Left ") + keys;
    }
    return keys;
}
