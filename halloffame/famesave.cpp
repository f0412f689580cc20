// Two copies of the game may share the fame folder; the lock keeps their
// read-rank-write steps apart, and the fresh read keeps a record one copy
// saved from being overwritten by the other's older table.
#include "famesave.h"

#include "famefile.h"
#include "fameranking.h"

#include <QLockFile>

namespace {

FameTable tableToWrite(const FameClosing &closing)
{
    // The file saved to is the one other copies save to as well, even where
    // the opening had to read another (the installed one, when the player's
    // copy could not be made).
    const std::optional<QByteArray> now = readFameFile(closing.location.saveTo);
    // Unchanged, or gone with nothing better to go by: what this window shows.
    if (now == closing.loadedBytes || !now)
        return closing.displayed;

    const FameTable fresh =
        tableFromFameLines(splitFameLines(decodeFameText(*now)), closing.levelDigits).table;
    FameTable ranked = fresh;
    if (closing.entry)
        rankEntry(ranked, fresh, *closing.entry);
    return ranked;
}

} // namespace

std::optional<FameTable> saveFameTable(const FameClosing &closing)
{
    QLockFile lock(closing.location.saveTo + QStringLiteral(".lock"));
    lock.setStaleLockTime(int(FameLockStaleTime.count()));
    // Only a lock another copy holds stops the save. A lock that cannot be
    // made at all (a shared file in a folder the player may not write, a
    // player folder not made yet) protects nothing another copy could take
    // either; the write then tells for itself.
    if (!lock.tryLock(int(FameLockWait.count())) && lock.error() == QLockFile::LockFailedError)
        return std::nullopt;

    const FameTable table = tableToWrite(closing);
    if (!saveFameFile(closing.location, encodeFameLines(fameLines(table))))
        return std::nullopt;
    return table;
}
