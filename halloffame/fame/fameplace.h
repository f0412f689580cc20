// Where a level's table lives for the user who runs the game, by one rule:
// the game writes only where no other user can write.
#pragma once

#include "fameposix.h"

#include <QByteArray>
#include <QString>

// Beside the program of an installed game (the package, `cmake --install`):
// its files are the starting tables, never written, not even by root.
inline constexpr char InstalledGameMarker[] = "installed";

struct FamePlace
{
    // The folder the table is saved in, as the system's bytes: "fame"
    // (relative to the program folder) or the player's folder; empty when
    // the player has none (no usable home).
    QByteArray folder;
    QByteArray fileName; // "fame3"
    bool besideProgram = false;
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
// unset, relative, or the root folder): nothing is written outside a home.
QByteArray playerFameFolder();

// Beside the program when the user owns the game folder, its fame/ and the
// table (or the table is missing), none of them is writable by another
// user, the user may write fame/ and the table, and the game is not an
// installed one. Otherwise the player's data folder, where the table is
// read from the game's own until the first save there.
FamePlace fameTablePlace(const QString &levelDigits);

enum class FolderProblem
{
    None,
    Unusable,       // missing where it cannot be made, or no home
    NotTheUsersOwn, // a link, or a folder another user owns or can write
};

struct SaveFolder
{
    Descriptor descriptor;
    FolderProblem problem = FolderProblem::None;
};

// Opens the folder a save writes in, making the player's folder where it is
// missing. Every folder from the last one that exists down to it must be a
// real folder that only this user can write; beside the program the fame/
// folder must still be one.
SaveFolder openSaveFolder(const FamePlace &place);
