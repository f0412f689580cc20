// Where a level's table is kept for this player, and every way of writing it:
// the lock, the fresh read and re-rank, the whole replacement, the rewrite in
// place and the player's own folder, so the rules that keep a table safe live
// together. What the bytes of a table are is famefile.h's business.
#pragma once

#include "famerow.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

// Ten lines of a well-formed file take well under a KiB; what a longer file
// holds past this is never read, like the text after the table.
inline constexpr qint64 FameFileReadLimit = qint64(64) * 1024;

// Beside the program of an installed game (the package, `cmake --install`):
// its files are the starting tables, never written, not even by root.
inline constexpr char InstalledGameMarker[] = "installed";

// How the closing step's save reaches the file.
enum class FameSaving
{
    ReplaceBesideProgram,  // a new file takes the old one's place in fame/
    RewriteInPlace,        // a shared file in a folder the player cannot write
    ReplaceInPlayerFolder, // the player's own copy, made at the first save
};

struct FameLocation
{
    QString readFrom; // what the opening step reads
    QString saveTo;   // what the closing step writes
    FameSaving saving = FameSaving::ReplaceBesideProgram;
};

// "zibrunki/fame" in the player's data folder: $XDG_DATA_HOME when it is an
// absolute path, else $HOME/.local/share. Without a usable home (HOME unset,
// relative, or the root folder) the text names the folder with "$HOME" in
// it, which no save accepts: nothing is written outside a home.
QString playerFameFolder();

// Chooses where the installed file (relative to the program folder) is kept
// for this player. Beside the program when the player may write it there and
// the game folder is the player's own, not an installed one; a shared score
// file (writable, in a folder the player cannot write) is rewritten in place,
// except by root. Otherwise the same name in playerFolder, which the opening
// reads once the first save has made it, and the installed file until then.
// Makes nothing.
FameLocation locateFameFile(const QString &installedFile, const QString &playerFolder);

// The file's first FameFileReadLimit bytes, or nothing when it cannot be
// opened or read, or is not a regular file (a pipe would never end).
std::optional<QByteArray> readFameFile(const QString &path);

// What the opening reads: in the player's folder, never through a link and
// only a file of the user's own.
std::optional<QByteArray> readFameSource(const FameLocation &location);

// Replaces the file as a whole or not at all: a crash, a full disk or a
// failed write leaves the old file as it was. A link in the file's place is
// replaced, never written through.
bool replaceFameFile(const QString &path, const QByteArray &bytes);

// A rewrite in place that failed and could not put the old bytes back left
// the file cut. The next save takes that file for what it held before, not
// for a table another copy saved.
struct FameFileCutByThisCopy
{
    QByteArray left;   // what the file holds since
    QByteArray before; // what it held before the failed write
};

// What one opening of the hall of fame saw and made, as the closing step
// saves it.
struct FameClosing
{
    FameLocation location;
    QString levelDigits;
    // The file as the opening read it; nothing when it could not be read.
    std::optional<QByteArray> loadedBytes;
    FameTable displayed;
    // The entry made at this opening, if one was.
    std::optional<FameRow> entry;
    std::optional<FameFileCutByThisCopy> cut;
};

enum class FameSaveFailure
{
    CannotWrite,
    NotTheUsersOwn,    // a link, or a file or folder of another user, in the player's folder
    HeldByAnotherCopy, // another copy kept the lock past FameLockWait
};

struct FameSaveResult
{
    std::optional<FameTable> saved; // the table written
    FameSaveFailure failure = FameSaveFailure::CannotWrite;
    std::optional<FameFileCutByThisCopy> cut; // set when this save cut the file
};

// How long a save waits for another copy's save to end; a lock file older
// than the stale time is taken as left behind by a copy that hung.
inline constexpr std::chrono::milliseconds FameLockWait{2000};
inline constexpr std::chrono::milliseconds FameLockStaleTime{10000};

// Writes the displayed table while the file saved to still holds what the
// opening read. When another copy has changed it since, its table is read
// afresh, this opening's entry ranked into it, and that is written instead,
// all under a lock that keeps two copies' saves apart. A table with damaged
// rows is kept once, as "fameN.damaged", before it is written over.
FameSaveResult saveFameTable(const FameClosing &closing);

// The error text of a failed save, naming the absolute file.
QString fameSaveFailureMessage(const FameLocation &location, FameSaveFailure failure);
