// Where the hall of fame's session gets a level's table at an opening and
// saves it at closing. The session is handed a store; the game's is
// FameFiles, which reads and saves the real tables, each in one straight
// pass: find the place, lock, read once, rank, encode, write, let go. Where
// the table lives is fameplace.h's business, the system calls fameposix.h's,
// the bytes famefile.h's. The session words the messages.
#pragma once

#include "famefile.h"
#include "famerow.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

// How long a save waits for another copy's save of the same table to end.
inline constexpr std::chrono::milliseconds FameLockWait{2000};

// What an opening read.
struct FameOpening
{
    QString shown;    // the file a save writes, as messages name it
    QString readFrom; // the file read, as messages name it
    std::optional<FameReading> reading; // the table, when a file was read
    QString cause; // why nothing was read; empty for a missing file
    // The file read is the one a save replaces: a damaged one is then kept
    // beside it. Not so for the game's own table, which stays as it is.
    bool savingReplacesIt = false;
};

// What one opening of the hall of fame saw and made, as closing saves it.
struct FameClosing
{
    QString levelDigits;
    FameTable displayed;            // saved as it is where no table is there to rank into
    std::optional<FameEntry> entry; // the entry made at this opening, if one was
};

enum class FameSaveState
{
    Saved,
    Refused,
    HeldByAnother, // another copy's save of the table held it for the whole wait
};

struct FameSaveResult
{
    FameSaveState state = FameSaveState::Refused;
    QString shown; // the file saved, as messages name it
    QString cause; // why it was refused, where that is known
};

class FameStore
{
public:
    virtual ~FameStore() = default;
    virtual FameOpening open(const QString &levelDigits) = 0;
    virtual FameSaveResult save(const FameClosing &closing) = 0;
};

// The game's tables. A save ranks this opening's entry into the table as it
// is under the lock, so what another copy saved meanwhile stays. A table
// with damaged rows is kept as it is, renamed to a name no earlier copy
// has, before its replacement takes its place. A table that is there but
// cannot be read is left as it is, and never taken for a missing one.
class FameFiles final : public FameStore
{
public:
    FameOpening open(const QString &levelDigits) override;
    FameSaveResult save(const FameClosing &closing) override;
};

// For the tools and tests that make tables: the file at the absolute path,
// replaced whole as a save replaces it, and read as an opening reads it.
bool replaceFameFile(const QString &path, const QByteArray &bytes);
std::optional<QByteArray> readFameFile(const QString &path);
