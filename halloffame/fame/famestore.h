// Where the hall of fame's session gets a level's table at an opening and
// saves it at closing. The session is handed a store; the game's is
// FameFiles, which reads and saves the real tables, each in one straight
// pass: find the place, lock, read once, rank, encode, write, let go. Where
// the table lives is fameplace.h's business, the system calls fameposix.h's,
// the bytes famefile.h's.
#pragma once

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
    // Up to one byte past the file limit: enough to tell a file too large.
    std::optional<QByteArray> bytes;
    QString cause; // why nothing was read; empty for a missing file
    // The name a save keeps this file under when it is damaged; empty when
    // a save does not replace the file read (the game's own table).
    QString keptAs;
    bool noNameToKeepIt = false; // every name for a kept copy is taken
};

// What one opening of the hall of fame saw and made, as closing saves it.
struct FameClosing
{
    QString levelDigits;
    std::optional<QByteArray> loadedBytes; // the file as the opening read it
    FameTable displayed;
    std::optional<FameEntry> entry; // the entry made at this opening, if one was
};

struct FameSaveResult
{
    std::optional<FameTable> saved; // the table written
    QString failure;                // the error text when nothing was written
};

class FameStore
{
public:
    virtual ~FameStore() = default;
    virtual FameOpening open(const QString &levelDigits) = 0;
    virtual FameSaveResult save(const FameClosing &closing) = 0;
};

// The game's tables. A save writes the displayed table while the file still
// holds what the opening read; when another copy saved it meanwhile, that
// table is read afresh and this opening's entry ranked into it. A table with
// damaged rows is kept whole, as it was, under a name no earlier copy has,
// before it is replaced. A table that is there but cannot be read is left as
// it is, and never taken for a missing one.
class FameFiles final : public FameStore
{
public:
    FameOpening open(const QString &levelDigits) override;
    FameSaveResult save(const FameClosing &closing) override;
};

// "Cannot open file fame/fame3", with the cause when the file is there.
QString fameOpenFailureMessage(const FameOpening &opening);

// The damaged file is named, and, when a save will replace it, the name it
// will be kept under, or that no name is left for it.
QString fameDamageNotice(const FameOpening &opening, int line, const QString &what);

// For the tools and tests that make tables: the file at the absolute path,
// replaced whole as a save replaces it, and read as an opening reads it.
bool replaceFameFile(const QString &path, const QByteArray &bytes);
std::optional<QByteArray> readFameFile(const QString &path);
