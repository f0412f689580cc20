// Where a level's table lives for the user who runs the game, by one rule:
// the game writes only where no other user can write.
#pragma once

#include "folderwalk.h"

#include <QByteArray>
#include <QString>

// Beside the program of an installed game (the package, `cmake --install`):
// its files are the starting tables, never written, not even by root.
inline constexpr char InstalledGameMarker[] = "installed";

struct FamePlace
{
    WalkedFile table; // the folder the table is saved in, and its name there
    bool besideProgram = false;
    // The game's own table, when the walk to it found the way root's and
    // the player's; else gameFameTable() walks there by its own rule.
    WalkedFile gameTable;
    // The saved file as messages name it: "fame/fame3" beside the program,
    // the absolute path in the player's folder.
    QString shown;
};

// The level's table beside the program, relative to the program folder,
// which start-up makes the current one: "fame/fame3".
QByteArray gameFameFile(const QString &levelDigits);

// "zibrunki/fame" in the player's data folder: $XDG_DATA_HOME when it is an
// absolute path, else $HOME/.local/share. The variables' bytes are taken as
// they are, whatever their encoding. Empty without a usable home (HOME
// unset, relative, or the root folder once "." and ".." are resolved):
// nothing is written outside a home.
QByteArray playerFameFolder();

// Beside the program when no `installed` marker is there, the way to fame/
// is root's and the player's, nobody else writes fame/ or the table (or the
// table is missing), and the player may write both. Otherwise the player's
// data folder, whose missing folders a save (makeFolders) makes; until the
// first save there the table is read from the game's own.
FamePlace fameTablePlace(const QString &levelDigits, bool makeFolders);

// The game's own table, reached to be read: folders on the way may be
// anyone's, as a shared or installed game's are, links only root's or the
// player's.
WalkedFile gameFameTable(const QString &levelDigits);
