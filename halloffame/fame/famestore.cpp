// The opening's read and the closing's save, each followed from here alone.
#include "famestore.h"

#include "famefile.h"
#include "fameranking.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>

namespace {

constexpr mode_t DamagedCopyRights = 0600;
constexpr int DamagedCopyNames = 1000;

FameProblem problemOf(FileState state)
{
    switch (state) {
    case FileState::Read:
        return FameProblem::None;
    case FileState::Missing:
        return FameProblem::Missing;
    case FileState::Link:
    case FileState::OtherUsersFile:
        return FameProblem::NotTheUsersOwn;
    case FileState::NotRegular:
        return FameProblem::NotRegular;
    case FileState::Unreadable:
        break;
    }
    return FameProblem::Unreadable;
}

QString causeOf(FameProblem problem)
{
    switch (problem) {
    case FameProblem::NotTheUsersOwn:
        return QStringLiteral("a link, or a file or folder of another user, is in its way");
    case FameProblem::NotRegular:
        return QStringLiteral("something that is not a regular file is in its place");
    case FameProblem::Unreadable:
        return QStringLiteral("it cannot be read, and is left as it is");
    case FameProblem::LockNotUsable:
        return QStringLiteral("its lock file is not a regular file of this user");
    case FameProblem::None:
    case FameProblem::Missing:
    case FameProblem::HeldByAnotherCopy:
    case FameProblem::CannotWrite:
        break;
    }
    return {};
}

QString withCause(const QString &text, FameProblem problem)
{
    const QString cause = causeOf(problem);
    return cause.isEmpty() ? text : text + QStringLiteral(": ") + cause;
}

QByteArray damagedCopyName(const QByteArray &fileName, int number)
{
    const QByteArray name = fileName + ".damaged";
    return number == 1 ? name : name + '.' + QByteArray::number(number);
}

// The first name no earlier copy has; the first of all when the folder
// cannot be looked into.
QByteArray freeDamagedCopyName(int folder, const QByteArray &fileName)
{
    struct stat status = {};
    for (int number = 1; number <= DamagedCopyNames; ++number) {
        QByteArray name = damagedCopyName(fileName, number);
        if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 &&
            errno == ENOENT)
            return name;
    }
    return damagedCopyName(fileName, 1);
}

// The original of a damaged table, made new, readable by the player alone;
// never written over an earlier copy, so what the player had is not lost to
// a later damage.
bool keepDamagedOriginal(int folder, const QByteArray &fileName, const QByteArray &original)
{
    for (int number = 1; number <= DamagedCopyNames; ++number) {
        if (writeNewFile(folder, damagedCopyName(fileName, number), original, DamagedCopyRights))
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

FameReading readingOf(const QByteArray &bytes, const QString &levelDigits)
{
    return tableFromFameLines(splitFameLines(decodeFameText(bytes)), levelDigits);
}

FameSaveResult failed(const FamePlace &place, FameProblem problem)
{
    FameSaveResult result;
    result.failure =
        problem == FameProblem::HeldByAnotherCopy
            ? QStringLiteral("File %1 is being saved by another copy of the game").arg(place.shown)
            : withCause(QStringLiteral("Cannot create file %1").arg(place.shown), problem);
    return result;
}

} // namespace

FameOpening openFameTable(const QString &levelDigits)
{
    FameOpening opening;
    opening.place = fameTablePlace(levelDigits);
    FileRead read;
    if (!opening.place.folder.isEmpty()) {
        read = readRegularFile(AT_FDCWD, opening.place.folder + '/' + opening.place.fileName,
                               FameFileReadLimit, true);
        opening.readFrom = opening.place.shown;
    }
    if (read.state == FileState::Missing && !opening.place.besideProgram) {
        // Until the player's first save, the game's own table.
        read = readRegularFile(AT_FDCWD, gameFameFile(levelDigits), FameFileReadLimit, false);
        opening.readFrom = QFile::decodeName(gameFameFile(levelDigits));
        opening.readsSavedFile = false;
    }
    opening.problem = problemOf(read.state);
    if (read.state == FileState::Read)
        opening.bytes = read.bytes;
    return opening;
}

QString fameOpenFailureMessage(const FameOpening &opening)
{
    return withCause(QStringLiteral("Cannot open file %1").arg(opening.readFrom), opening.problem);
}

QString fameDamageNotice(const FameOpening &opening, int line, const QString &what)
{
    QString notice = QStringLiteral("File %1 is damaged at line %2 (%3); its good rows are kept")
                         .arg(opening.readFrom)
                         .arg(line)
                         .arg(what);
    if (!opening.readsSavedFile)
        return notice;
    const Descriptor folder = openFolder(AT_FDCWD, opening.place.folder);
    const QByteArray kept = freeDamagedCopyName(folder.get(), opening.place.fileName);
    return notice + QStringLiteral(", and saving keeps the file as it was as %1")
                        .arg(QFile::decodeName(kept));
}

FameSaveResult saveFameTable(const FameClosing &closing)
{
    const FamePlace place = fameTablePlace(closing.levelDigits);
    const SaveFolder folder = openSaveFolder(place);
    if (folder.problem != FolderProblem::None)
        return failed(place, folder.problem == FolderProblem::NotTheUsersOwn
                                 ? FameProblem::NotTheUsersOwn
                                 : FameProblem::CannotWrite);
    const FameLock lock(folder.descriptor.get(), place.fileName, FameLockWait);
    switch (lock.state()) {
    case LockState::Taken:
        break;
    case LockState::HeldByAnother:
        return failed(place, FameProblem::HeldByAnotherCopy);
    case LockState::NotUsable:
        return failed(place, FameProblem::LockNotUsable);
    case LockState::Failed:
        return failed(place, FameProblem::CannotWrite);
    }

    // Read once. A table that is there but cannot be read is never taken
    // for a missing one: it would be written over.
    const FileRead saved =
        readRegularFile(folder.descriptor.get(), place.fileName, FameFileReadLimit, true);
    std::optional<QByteArray> now;
    if (saved.state == FileState::Read) {
        now = saved.bytes;
    } else if (saved.state != FileState::Missing) {
        return failed(place, problemOf(saved.state));
    } else if (!place.besideProgram) {
        // The player's first copy starts from the game's table, which is
        // never written; one that cannot be read gives no rows to start from.
        const FileRead starting =
            readRegularFile(AT_FDCWD, gameFameFile(closing.levelDigits), FameFileReadLimit, false);
        if (starting.state == FileState::Read)
            now = starting.bytes;
    }

    // Rank: what this window shows while the file is as the opening read
    // it; else this opening's entry in the table another copy saved.
    FameTable table = closing.displayed;
    if (now && now != closing.loadedBytes) {
        const FameTable fresh = readingOf(*now, closing.levelDigits).table;
        table = fresh;
        if (closing.entry)
            rankEntry(table, fresh, *closing.entry);
    }
    if (saved.state == FileState::Read && readingOf(saved.bytes, closing.levelDigits).damage &&
        !keepDamagedOriginal(folder.descriptor.get(), place.fileName, saved.bytes))
        return failed(place, FameProblem::CannotWrite);

    // Encode and write; the player's own narrower rights stay narrow.
    const mode_t rights = saved.state == FileState::Read ? saved.rights : 0666;
    if (!replaceFile(folder.descriptor.get(), place.fileName, encodeFameLines(fameLines(table)),
                     rights))
        return failed(place, FameProblem::CannotWrite);
    FameSaveResult result;
    result.saved = table;
    return result;
}

bool replaceFameFile(const QString &path, const QByteArray &bytes)
{
    const QFileInfo file(path);
    const Descriptor folder = openFolder(AT_FDCWD, QFile::encodeName(file.path()));
    return folder.valid() &&
           replaceFile(folder.get(), QFile::encodeName(file.fileName()), bytes, 0666);
}

std::optional<QByteArray> readFameFile(const QString &path)
{
    const FileRead read =
        readRegularFile(AT_FDCWD, QFile::encodeName(path), FameFileReadLimit, false);
    if (read.state != FileState::Read)
        return std::nullopt;
    return read.bytes;
}
