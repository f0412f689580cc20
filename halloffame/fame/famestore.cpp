// The opening's read and the closing's save, each followed from here alone.
#include "famestore.h"

#include "famefile.h"
#include "fameplace.h"
#include "fameposix.h"
#include "fameranking.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>

namespace {

// The game's own table: where the place's walk already reached it, there.
WalkedFile gameTableOf(FamePlace &place, const QString &levelDigits)
{
    return place.gameTable.end == WalkEnd::Reached ? std::move(place.gameTable)
                                                   : gameFameTable(levelDigits);
}

constexpr mode_t DamagedCopyRights = 0600;
constexpr int DamagedCopyNames = 1000;
// A table the game makes gets no group or other write, whatever the umask.
constexpr mode_t NewTableRights = 0644;
// Read one byte past the limit, so a file too large is told from one that fits.
constexpr qint64 ReadLimit = FameFileByteLimit + 1;

QString causeOf(FileState state)
{
    switch (state) {
    case FileState::Link:
    case FileState::OtherUsersFile:
        return QStringLiteral("a link, or a file or folder of another user, is in its way");
    case FileState::NotRegular:
        return QStringLiteral("something that is not a regular file is in its place");
    case FileState::Unreadable:
        return QStringLiteral("it cannot be read, and is left as it is");
    case FileState::Read:
    case FileState::Missing:
        break;
    }
    return {};
}

// Why the system refused a write, where the player can do something about it.
QString causeOfError(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("the disk is full");
    case EDQUOT:
        return QStringLiteral("the disk quota is used up");
    case EROFS:
        return QStringLiteral("the disk is mounted read-only");
    default:
        return {};
    }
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

FameSaveResult failed(const QString &shown, const QString &cause)
{
    FameSaveResult result;
    result.failure = QStringLiteral("Cannot create file %1").arg(shown);
    if (!cause.isEmpty())
        result.failure += QStringLiteral(": ") + cause;
    return result;
}

// Only a regular file of the player's, reached without a link or a wait.
void narrowTableToThePlayer(int folder, const QByteArray &name)
{
    const Descriptor file(
        ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status = {};
    if (file.valid() && ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode))
        narrowToThePlayer(file.get());
}

} // namespace

FameOpening FameFiles::open(const QString &levelDigits)
{
    FamePlace place = fameTablePlace(levelDigits, false);
    FameOpening opening;
    opening.shown = place.shown;
    opening.readFrom = place.shown;
    FileRead read;
    if (place.table.end == WalkEnd::Reached)
        read = readRegularFile(place.table.folder.get(), place.table.name, ReadLimit, true);
    if (read.state == FileState::Missing && !place.besideProgram) {
        // Until the player's first save, the game's own table; a player's
        // folder refused here is refused again, with its cause, at the save.
        const WalkedFile game = gameTableOf(place, levelDigits);
        opening.readFrom = QFile::decodeName(gameFameFile(levelDigits));
        if (game.end == WalkEnd::Reached) {
            read = readRegularFile(game.folder.get(), game.name, ReadLimit, false);
        } else if (game.end != WalkEnd::Missing) {
            opening.cause = game.why;
            return opening;
        }
    } else if (read.state == FileState::Read && readFameTable(read.bytes, levelDigits).damage) {
        const QByteArray kept = freeDamagedCopyName(place.table.folder.get(), place.table.name);
        opening.keptAs = QFile::decodeName(kept);
        opening.noNameToKeepIt = kept.isEmpty();
    }
    opening.cause = causeOf(read.state);
    if (read.state == FileState::Read)
        opening.bytes = read.bytes;
    return opening;
}

FameSaveResult FameFiles::save(const FameClosing &closing)
{
    FamePlace place = fameTablePlace(closing.levelDigits, true);
    const WalkedFile &table = place.table;
    if (table.end != WalkEnd::Reached)
        return failed(place.shown, table.why);
    const int folder = table.folder.get();
    // The player's own folder: one an earlier version made under umask 002
    // is narrowed to the player first, so the upgrade keeps its tables.
    if (!place.besideProgram && narrowToThePlayer(folder))
        narrowTableToThePlayer(folder, table.name);
    if (!nobodyElseWrites(folder))
        return failed(place.shown,
                      QStringLiteral("the folder %1 is not the player's alone")
                          .arg(QFile::decodeName(table.folderPath)));
    const FameLock lock(folder, table.name, FameLockWait);
    switch (lock.state()) {
    case LockState::Taken:
        break;
    case LockState::HeldByAnother:
        return {std::nullopt,
                QStringLiteral("File %1 is being saved by another copy of the game").arg(place.shown)};
    case LockState::NotUsable:
        return failed(place.shown, QStringLiteral("its lock file is not a regular file of this user"));
    case LockState::Failed:
        return failed(place.shown, causeOfError(lock.error()));
    }
    removeDeadSavesTemporaries(folder, table.name);

    // Read once. A table that is there but cannot be read is never taken
    // for a missing one: it would be written over.
    const FileRead saved = readRegularFile(folder, table.name, ReadLimit, true);
    std::optional<QByteArray> now;
    mode_t rights = NewTableRights;
    if (saved.state == FileState::Read) {
        if (!saved.nobodyElseWrites)
            return failed(place.shown, QStringLiteral("another user can write it"));
        now = saved.bytes;
        rights = saved.rights;
    } else if (saved.state != FileState::Missing) {
        return failed(place.shown, causeOf(saved.state));
    } else if (!place.besideProgram) {
        // The player's first copy starts from the game's table, with no
        // wider rights than it has. Another user's link or pipe there gives
        // no rows to start from; a table that cannot be read stops the save.
        const WalkedFile game = gameTableOf(place, closing.levelDigits);
        FileRead starting;
        if (game.end == WalkEnd::Reached)
            starting = readRegularFile(game.folder.get(), game.name, ReadLimit, false);
        if (starting.state == FileState::Unreadable || game.end == WalkEnd::Failed)
            return failed(place.shown, QStringLiteral("the game's table %1 cannot be read")
                                           .arg(QFile::decodeName(gameFameFile(closing.levelDigits))));
        if (starting.state == FileState::Read) {
            // Others read the copy only where they read the original; the
            // player's own rights are the player's.
            now = starting.bytes;
            rights = (rights & starting.rights) | S_IRUSR | S_IWUSR;
        }
    }

    // Rank: what this window shows while the file is as the opening read
    // it; else this opening's entry in the table another copy saved.
    FameTable written = closing.displayed;
    if (now && now != closing.loadedBytes) {
        const FameReading fresh = readFameTable(*now, closing.levelDigits);
        written = fresh.table;
        if (closing.entry)
            rankEntry(written, fresh.points, *closing.entry);
    }
    if (saved.state == FileState::Read && readFameTable(saved.bytes, closing.levelDigits).damage) {
        // Kept whole, however long, never over an earlier copy.
        const QByteArray kept = freeDamagedCopyName(folder, table.name);
        if (kept.isEmpty())
            return failed(place.shown, allNamesTaken(table.name));
        if (!copyWholeFile(saved.file.get(), folder, kept, DamagedCopyRights))
            return failed(place.shown, causeOfError(errno));
    }

    if (!replaceFile(folder, table.name, encodeFameLines(fameLines(written)), rights))
        return failed(place.shown, causeOfError(errno));
    FameSaveResult result;
    result.saved = written;
    return result;
}

QString fameOpenFailureMessage(const FameOpening &opening)
{
    QString message = QStringLiteral("Cannot open file %1").arg(opening.readFrom);
    if (!opening.cause.isEmpty())
        message += QStringLiteral(": ") + opening.cause;
    return message;
}

QString fameDamageNotice(const FameOpening &opening, int line, const QString &what)
{
    QString notice =
        line > 0 ? QStringLiteral("File %1 is damaged at line %2 (%3); its good rows are kept")
                       .arg(opening.readFrom)
                       .arg(line)
                       .arg(what)
                 : QStringLiteral("File %1 is damaged as a whole (%2); none of it is used")
                       .arg(opening.readFrom, what);
    if (opening.noNameToKeepIt)
        return notice + QStringLiteral(", and it cannot be saved over: every name for a copy "
                                       "of it is taken");
    if (opening.keptAs.isEmpty())
        return notice;
    return notice + QStringLiteral(", and saving keeps the file as it was as %1").arg(opening.keptAs);
}

bool replaceFameFile(const QString &path, const QByteArray &bytes)
{
    // A tool writes where its user points it, as any build step does.
    const WalkedFile file = walkToFile(QFile::encodeName(QFileInfo(path).absoluteFilePath()),
                                       FolderOwners::Anyone, false);
    return file.end == WalkEnd::Reached &&
           replaceFile(file.folder.get(), file.name, bytes, NewTableRights);
}

std::optional<QByteArray> readFameFile(const QString &path)
{
    const WalkedFile file = walkToFile(QFile::encodeName(QFileInfo(path).absoluteFilePath()),
                                       FolderOwners::Anyone, false);
    if (file.end != WalkEnd::Reached)
        return std::nullopt;
    const FileRead read = readRegularFile(file.folder.get(), file.name, ReadLimit, false);
    if (read.state != FileState::Read)
        return std::nullopt;
    return read.bytes;
}
