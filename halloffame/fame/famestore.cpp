// The opening's read and the closing's save, each followed from here alone.
#include "famestore.h"

#include "fameplace.h"
#include "fameposix.h"
#include "fameranking.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>

namespace {

constexpr int DamagedCopyNames = 1000;
// A table the game makes gets no group or other write, whatever the umask.
constexpr mode_t NewTableRights = 0644;

// The game's own table: where the place's walk already reached it, there.
WalkedFile gameTableOf(FamePlace &place, const QString &levelDigits)
{
    return place.gameTable.end == WalkEnd::Reached ? std::move(place.gameTable)
                                                   : gameFameTable(levelDigits);
}

// The system's own words for a failed call, plainer where the player can
// do something about it.
QString causeOfError(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("the disk is full");
    case EDQUOT:
        return QStringLiteral("the disk quota is used up");
    case EROFS:
        return QStringLiteral("the disk is mounted read-only");
    case 0:
        return {};
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString causeOf(const FileRead &read)
{
    switch (read.state) {
    case FileState::Link:
    case FileState::OtherUsersFile:
        return QStringLiteral("a link, or a file or folder of another user, is in its way");
    case FileState::NotRegular:
        return QStringLiteral("something that is not a regular file is in its place");
    case FileState::Unreadable:
        return QStringLiteral("it cannot be read (%1), and is left as it is")
            .arg(causeOfError(read.error));
    case FileState::Read:
    case FileState::Missing:
        break;
    }
    return {};
}

QByteArray damagedCopyName(const QByteArray &fileName, int number)
{
    const QByteArray name = fileName + ".damaged";
    return number == 1 ? name : name + '.' + QByteArray::number(number);
}

// The first name no earlier copy has; empty when all are taken.
QByteArray freeDamagedCopyName(int folder, const QByteArray &fileName)
{
    struct stat status = {};
    for (int number = 1; number <= DamagedCopyNames; ++number) {
        QByteArray name = damagedCopyName(fileName, number);
        if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 &&
            errno == ENOENT)
            return name;
    }
    return {};
}

QString allNamesTaken(const QByteArray &fileName)
{
    return QStringLiteral("every name for a copy of the damaged table (%1 to %2) is taken")
        .arg(QFile::decodeName(damagedCopyName(fileName, 1)),
             QFile::decodeName(damagedCopyName(fileName, DamagedCopyNames)));
}

FameSaveResult refused(const QString &shown, const QString &cause)
{
    return {FameSaveState::Refused, shown, cause};
}

// A folder reached through a link is someone's choice to share: no command
// to narrow it is offered.
QString notThePlayersAlone(const WalkedFile &table)
{
    const QString path = QFile::decodeName(table.folderPath);
    const QString how =
        table.throughLink ? QString() : howToMakeItThePlayersAlone(table.folder.get(), path);
    if (!how.isEmpty())
        return QStringLiteral("the folder ") + how;
    return QStringLiteral("the folder %1%2 is not the player's alone")
        .arg(path, table.throughLink ? QStringLiteral(", reached through a link,") : QString());
}

FameSaveResult lockRefusal(const QString &shown, const FameLock &lock)
{
    if (lock.state() == LockState::HeldByAnother)
        return {FameSaveState::HeldByAnother, shown, {}};
    if (lock.state() == LockState::NotUsable)
        return refused(shown, QStringLiteral("its lock file is not a regular file of this user"));
    return refused(shown, causeOfError(lock.error()));
}

// The table as it is under the lock, and the rights of what replaces it.
struct TableNow
{
    std::optional<FameReading> reading;
    bool replaced = false; // the reading is of the file the save replaces
    SavedRights rights{NewTableRights, std::nullopt};
    QString cause; // why the save stops here
};

// The player's first copy starts from the game's table: 0600, or 0644
// where everyone may read the original; never a group's. Another user's
// link or pipe there gives no rows to start from.
TableNow startingTable(FamePlace &place, const QString &digits)
{
    TableNow now;
    const WalkedFile game = gameTableOf(place, digits);
    FileRead starting;
    if (game.end == WalkEnd::Reached)
        starting = readRegularFile(game.folder.get(), game.name, FameReadBudget, false);
    if (starting.state == FileState::Unreadable || game.end == WalkEnd::Failed) {
        now.cause = QStringLiteral("the game's table %1 cannot be read")
                        .arg(QFile::decodeName(gameFameFile(digits)));
    } else if (starting.state == FileState::Read) {
        now.reading = readFameTable(starting.bytes, digits);
        now.rights.mode = (starting.rights & S_IROTH) ? 0644 : 0600;
    }
    return now;
}

// Read once. A table that is there but cannot be read is never taken for a
// missing one: it would be written over.
TableNow tableNow(FamePlace &place, const QString &digits)
{
    const WalkedFile &table = place.table;
    const FileRead read = readRegularFile(table.folder.get(), table.name, FameReadBudget, true);
    if (read.state == FileState::Missing && !place.besideProgram)
        return startingTable(place, digits);
    TableNow now;
    if (read.state == FileState::Read && !read.nobodyElseWrites) {
        now.cause = QStringLiteral("another user can write it");
    } else if (read.state == FileState::Read) {
        now.reading = readFameTable(read.bytes, digits);
        now.replaced = true;
        now.rights = {read.rights & 0666, read.group};
    } else {
        now.cause = causeOf(read);
    }
    return now;
}

} // namespace

FameOpening FameFiles::open(const QString &levelDigits)
{
    FamePlace place = fameTablePlace(levelDigits, false);
    FameOpening opening;
    opening.shown = opening.readFrom = place.shown;
    FileRead read;
    if (place.table.end == WalkEnd::Reached)
        read = readRegularFile(place.table.folder.get(), place.table.name, FameReadBudget, true);
    opening.savingReplacesIt = read.state == FileState::Read;
    if (read.state == FileState::Missing && !place.besideProgram) {
        // Until the player's first save, the game's own table; a player's
        // folder refused here is refused again, with its cause, at the save.
        const WalkedFile game = gameTableOf(place, levelDigits);
        opening.readFrom = QFile::decodeName(gameFameFile(levelDigits));
        if (game.end == WalkEnd::Reached) {
            read = readRegularFile(game.folder.get(), game.name, FameReadBudget, false);
        } else if (game.end != WalkEnd::Missing) {
            opening.cause = game.why;
            return opening;
        }
    }
    opening.cause = causeOf(read);
    if (read.state == FileState::Read)
        opening.reading = readFameTable(read.bytes, levelDigits);
    return opening;
}

FameSaveResult FameFiles::save(const FameClosing &closing)
{
    FamePlace place = fameTablePlace(closing.levelDigits, true);
    const WalkedFile &table = place.table;
    if (table.end != WalkEnd::Reached)
        return refused(place.shown, table.why);
    const int folder = table.folder.get();
    // Nothing is made, locked or replaced in a folder another user writes.
    if (!nobodyElseWrites(folder))
        return refused(place.shown, notThePlayersAlone(table));
    const FameLock lock(folder, table.name, FameLockWait);
    if (lock.state() != LockState::Taken)
        return lockRefusal(place.shown, lock);
    removeSavesTemporaries(folder, table.name);

    const TableNow now = tableNow(place, closing.levelDigits);
    if (!now.cause.isEmpty())
        return refused(place.shown, now.cause);
    // Ranked into the table as it is now, which is what this window shows
    // unless another copy saved meanwhile.
    FameTable written = closing.displayed;
    if (now.reading) {
        written = now.reading->table;
        if (closing.entry)
            rankEntry(written, now.reading->points, *closing.entry);
    }
    QByteArray keptAs;
    if (now.replaced && now.reading->damage) {
        keptAs = freeDamagedCopyName(folder, table.name);
        if (keptAs.isEmpty())
            return refused(place.shown, allNamesTaken(table.name));
    }
    if (!replaceFile(folder, table.name, encodeFameLines(fameLines(written)), now.rights, keptAs))
        return refused(place.shown, causeOfError(errno));
    return {FameSaveState::Saved, place.shown, {}};
}

bool replaceFameFile(const QString &path, const QByteArray &bytes)
{
    // A tool writes where its user points it, as any build step does.
    const WalkedFile file = walkToFile(QFile::encodeName(QFileInfo(path).absoluteFilePath()),
                                       FolderOwners::Anyone, false);
    return file.end == WalkEnd::Reached &&
           replaceFile(file.folder.get(), file.name, bytes, {NewTableRights, std::nullopt});
}

std::optional<QByteArray> readFameFile(const QString &path)
{
    const WalkedFile file = walkToFile(QFile::encodeName(QFileInfo(path).absoluteFilePath()),
                                       FolderOwners::Anyone, false);
    if (file.end != WalkEnd::Reached)
        return std::nullopt;
    const FileRead read = readRegularFile(file.folder.get(), file.name, FameReadBudget, false);
    if (read.state != FileState::Read)
        return std::nullopt;
    return read.bytes;
}
