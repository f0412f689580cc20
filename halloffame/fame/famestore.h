// A level's table as the hall of fame reads it at an opening and saves it at
// closing, each in one straight pass: find the place, lock, read once, rank,
// encode, write, let go. Where the table lives is fameplace.h's business,
// the system calls fameposix.h's, the bytes famefile.h's.
#pragma once

#include "fameplace.h"
#include "famerow.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

// Ten lines of a well-formed file take well under a KiB; what a longer file
// holds past this is never read, and a damaged file is kept up to it.
inline constexpr qint64 FameFileReadLimit = qint64(16) * 1024 * 1024;

// How long a save waits for another copy's save of the same table to end.
inline constexpr std::chrono::milliseconds FameLockWait{2000};

// Why a table could not be read or saved.
enum class FameProblem
{
    None,
    Missing,
    NotTheUsersOwn, // a link, or a file or folder of another user
    NotRegular,     // a folder, pipe or device in the file's place
    Unreadable,     // there, but it cannot be read
    LockNotUsable,  // something other than a regular file of the user is the lock file
    HeldByAnotherCopy,
    CannotWrite,
};

// What an opening read.
struct FameOpening
{
    FamePlace place;
    QString readFrom; // the file read, as messages name it
    std::optional<QByteArray> bytes;
    FameProblem problem = FameProblem::None;
    // The file read is the one a save replaces (and keeps when damaged), not
    // the game's table a player's first copy starts from.
    bool readsSavedFile = true;
};

FameOpening openFameTable(const QString &levelDigits);

// "Cannot open file fame/fame3", with the cause when the file is there.
QString fameOpenFailureMessage(const FameOpening &opening);

// The damaged file is named, and, when a save will replace it, the name it
// will be kept under.
QString fameDamageNotice(const FameOpening &opening, int line, const QString &what);

// What one opening of the hall of fame saw and made, as closing saves it.
struct FameClosing
{
    QString levelDigits;
    std::optional<QByteArray> loadedBytes; // the file as the opening read it
    FameTable displayed;
    std::optional<FameRow> entry; // the entry made at this opening, if one was
};

struct FameSaveResult
{
    std::optional<FameTable> saved; // the table written
    QString failure;                // the error text when nothing was written
};

// Writes the displayed table while the file still holds what the opening
// read; when another copy saved it meanwhile, that table is read afresh and
// this opening's entry ranked into it. A table with damaged rows is kept,
// as it was, under a name no earlier copy has, before it is replaced. A
// table that is there but cannot be read is left as it is.
FameSaveResult saveFameTable(const FameClosing &closing);

// For the tools and tests that make tables: the file at the path, replaced
// whole as a save replaces it, and read as an opening reads it.
bool replaceFameFile(const QString &path, const QByteArray &bytes);
std::optional<QByteArray> readFameFile(const QString &path);
