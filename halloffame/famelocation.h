// Where a level's fame file lives for this player: beside the program when the
// player may write it there, else in the player's own data folder.
#pragma once

#include <QByteArray>
#include <QString>

// How the closing step's save reaches the file.
enum class FameSaving
{
    ReplaceBesideProgram,  // a new file takes the old one's place in fame/
    RewriteInPlace,        // a shared file in a folder the player cannot write
    ReplaceInPlayerFolder, // the player's own copy; its folder is made when missing
};

struct FameLocation
{
    QString readFrom; // what the opening step reads
    QString saveTo;   // what the closing step writes
    FameSaving saving = FameSaving::ReplaceBesideProgram;
};

// "zibrunki/fame" in the player's data folder: $XDG_DATA_HOME, normally
// ~/.local/share.
QString playerFameFolder();

// Chooses where the installed file (relative to the program folder) is kept
// for this player. Beside the program whenever the player may write it there;
// otherwise the same name in playerFolder, where a file not there yet starts
// as a copy of the installed one. When that copy cannot be made, the opening
// reads the installed file and the save still goes to the player's folder,
// so a failed save names that folder. The installed file is never written.
FameLocation locateFameFile(const QString &installedFile, const QString &playerFolder);

// Writes the whole table the way the location needs; false when it failed.
// A replacement is whole or nothing; a rewrite in place that fails part-way
// tries to put the old contents back.
bool saveFameFile(const FameLocation &location, const QByteArray &bytes);
