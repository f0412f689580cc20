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

// What a table is read from: the place's own file, or, in the player's
// folder until the first save there, the game's table.
struct TableRead
{
    FileRead read;
    bool gamesTable = false;
    WalkEnd gameWalk = WalkEnd::Reached;
    QString gameWhy; // why the walk to the game's table stopped
};

TableRead readTableOf(FamePlace &place, const QString &digits)
{
    TableRead found;
    const WalkedFile &table = place.table;
    if (table.end == WalkEnd::Reached)
        found.read = readRegularFile(table.folder.get(), table.name, FameReadBudget, true);
    if (found.read.state != FileState::Missing || place.besideProgram)
        return found;
    // The game's own table: where the place's walk already reached it, there.
    const WalkedFile game = place.gameTable.end == WalkEnd::Reached ? std::move(place.gameTable)
                                                                    : gameFameTable(digits);
    found.gamesTable = true;
    found.gameWalk = game.end;
    found.gameWhy = game.why;
    if (game.end == WalkEnd::Reached)
        found.read = readRegularFile(game.folder.get(), game.name, FameReadBudget, false);
    return found;
}

// The table as it is under the lock, and the rights of what replaces it.
struct TableNow
{
    std::optional<FameReading> reading;
    bool replaced = false; // the reading is of the file the save replaces
    SavedRights rights{NewTableRights, std::nullopt};
    QString cause; // why the save stops here
};

// Read once. A table that is there but cannot be read is never taken for a
// missing one: it would be written over. The player's first copy of the
// game's table is 0600, or 0644 where everyone may read the original; never
// a group's. Another user's link or pipe there gives no rows to start from.
TableNow tableNow(FamePlace &place, const QString &digits)
{
    const TableRead found = readTableOf(place, digits);
    const FileRead &read = found.read;
    TableNow now;
    if (found.gameWalk == WalkEnd::Failed ||
        (found.gamesTable && read.state == FileState::Unreadable)) {
        now.cause = QStringLiteral("the game's table %1 cannot be read (%2)")
                        .arg(QFile::decodeName(gameFameFile(digits)),
                             found.gameWalk == WalkEnd::Failed ? found.gameWhy
                                                               : causeOfError(read.error));
    } else if (read.state == FileState::Read && !found.gamesTable && !read.nobodyElseWrites) {
        now.cause = QStringLiteral("another user can write it");
    } else if (read.state == FileState::Read) {
        now.reading = readFameTable(read.bytes, digits);
        now.replaced = !found.gamesTable;
        now.rights = now.replaced ? SavedRights{read.rights & 0666, read.group}
                                  : SavedRights{(read.rights & S_IROTH) ? 0644U : 0600U, {}};
    } else if (!found.gamesTable) {
        now.cause = causeOf(read);
    }
    return now;
}

} // namespace

FameOpening FameFiles::open(const QString &levelDigits)
{
    FamePlace place = fameTablePlace(levelDigits, false);
    const TableRead found = readTableOf(place, levelDigits);
    FameOpening opening;
    opening.shown = place.shown;
    opening.readFrom =
        found.gamesTable ? QFile::decodeName(gameFameFile(levelDigits)) : place.shown;
    // A player's folder refused here is refused again, with its cause, at
    // the save.
    const bool gameUnreached =
        found.gameWalk == WalkEnd::Refused || found.gameWalk == WalkEnd::Failed;
    opening.cause = gameUnreached ? found.gameWhy : causeOf(found.read);
    if (found.read.state == FileState::Read)
        opening.reading = readFameTable(found.read.bytes, levelDigits);
    opening.savingReplacesIt = opening.reading && !found.gamesTable;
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
    if (lock.state() == LockState::HeldByAnother)
        return {FameSaveState::HeldByAnother, place.shown, {}};
    if (lock.state() != LockState::Taken)
        return refused(place.shown,
                       lock.state() == LockState::NotUsable
                           ? QStringLiteral("its lock file is not a regular file of this user")
                           : causeOfError(lock.error()));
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
            rankEntry(written, now.reading->table, *closing.entry);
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
