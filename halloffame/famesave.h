// The closing step's save: under a lock beside the file, and never over what
// another copy of the game saved there since this opening read it.
#pragma once

#include "famelocation.h"
#include "famerow.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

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
};

// How long a save waits for another copy's save to end; a lock older than
// the stale time is taken as left behind by a copy that hung.
inline constexpr std::chrono::milliseconds FameLockWait{2000};
inline constexpr std::chrono::milliseconds FameLockStaleTime{10000};

// Writes the displayed table while the file saved to still holds what the
// opening read. When another copy has changed it since, its table is read afresh,
// this opening's entry ranked into it, and that is written instead. Returns
// the table written, or nothing when it could not be written completely or
// another copy kept the lock past FameLockWait; the old file is then as it
// was.
std::optional<FameTable> saveFameTable(const FameClosing &closing);
