// A save is followed from here alone: where the table goes, the lock that keeps
// two copies apart, the fresh read and re-rank that keeps a record one copy
// saved from the other's older table, and the three ways of writing.
#include "famestore.h"

#include "famefile.h"
#include "fameranking.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A table bigger than this is no table; a rewrite in place must be able to
// put all of the old bytes back, so it refuses such a file.
constexpr qint64 InPlaceLimit = qint64(16) * 1024 * 1024;

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

bool ownedByUser(const struct stat &status)
{
    return status.st_uid == ::geteuid();
}

// Closes the descriptor when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_descriptor; }
    bool valid() const { return m_descriptor >= 0; }

private:
    int m_descriptor;
};

bool writeAllAt(int descriptor, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::pwrite(descriptor, bytes.constData() + done, size_t(bytes.size() - done), done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

std::optional<QByteArray> readAll(int descriptor, qint64 limit)
{
    QByteArray bytes;
    char buffer[16 * 1024];
    while (bytes.size() < limit) {
        const ssize_t got =
            ::pread(descriptor, buffer,
                    size_t(std::min<qint64>(sizeof buffer, limit - bytes.size())), bytes.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    return bytes;
}

// Opened without blocking, then checked on the open descriptor, so a pipe or
// a device put in the file's place is refused, not waited on.
std::optional<QByteArray> readRegularFile(const QString &path, bool onlyTheUsersOwn)
{
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (onlyTheUsersOwn)
        flags |= O_NOFOLLOW;
    const Descriptor file(::open(nativePath(path).constData(), flags));
    struct stat status = {};
    if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    if (onlyTheUsersOwn && !ownedByUser(status))
        return std::nullopt;
    return readAll(file.get(), FameFileReadLimit);
}

// ---- Where the table lives -----------------------------------------------------

// An installed game is marked so by its install, or lies in a folder that
// belongs to someone else.
bool isInstalledGame(const QString &fameFolder, const struct stat &folderStatus)
{
    const QString gameFolder = QFileInfo(QFileInfo(fameFolder).absoluteFilePath()).path();
    return !ownedByUser(folderStatus) ||
           QFileInfo::exists(gameFolder + u'/' + QLatin1String(InstalledGameMarker));
}

bool mayWrite(const QString &path)
{
    return ::access(nativePath(path).constData(), W_OK) == 0;
}

// How the player may write the file beside the program, if at all. The
// rights are asked of the system, so a read-only mount counts as unwritable.
std::optional<FameSaving> savingBesideProgram(const QString &installedFile)
{
    const QFileInfo file(installedFile);
    const QString folder = file.path();
    struct stat folderStatus = {};
    if (::stat(nativePath(folder).constData(), &folderStatus) != 0 ||
        !S_ISDIR(folderStatus.st_mode))
        return std::nullopt;
    const bool sharedScoreFile = file.isFile() && mayWrite(installedFile);
    if (isInstalledGame(folder, folderStatus)) {
        // Root may write anything, so for root nothing installed is shared:
        // its scores go to its own data folder like anyone's.
        if (sharedScoreFile && ::geteuid() != 0)
            return FameSaving::RewriteInPlace;
        return std::nullopt;
    }
    // A replacement needs a folder that takes new files, and a file that may
    // be replaced: a save refuses to replace one that is write-protected.
    if (mayWrite(folder) && ::access(nativePath(folder).constData(), X_OK) == 0 &&
        (!file.exists() || mayWrite(installedFile)))
        return FameSaving::ReplaceBesideProgram;
    if (sharedScoreFile)
        return FameSaving::RewriteInPlace;
    return std::nullopt;
}

enum class FolderState
{
    Ready,
    Unusable,
    NotTheUsersOwn,
};

// Makes the player's folder where it is missing. Every folder on the way that
// is there already, from the last one that exists, must be a real folder of
// this user's: a link, or a folder of another user, could send the file
// anywhere, which matters most when root runs with a player's data folder.
FolderState preparePlayerFolder(const QString &folder)
{
    if (!QDir::isAbsolutePath(folder))
        return FolderState::Unusable;
    const QString clean = QDir::cleanPath(folder);
    QStringList missing;
    QString existing = clean;
    struct stat status = {};
    while (::lstat(nativePath(existing).constData(), &status) != 0) {
        if (errno != ENOENT || existing == u'/')
            return FolderState::Unusable;
        missing.prepend(existing);
        existing = QFileInfo(existing).path();
    }
    if (S_ISLNK(status.st_mode) || !ownedByUser(status))
        return FolderState::NotTheUsersOwn;
    if (!S_ISDIR(status.st_mode))
        return FolderState::Unusable;
    for (const QString &path : std::as_const(missing)) {
        if (::mkdir(nativePath(path).constData(), 0755) != 0 && errno != EEXIST)
            return FolderState::Unusable;
        // Made by this save, or by another copy at the same moment; either
        // way it has to be a real folder of this user's.
        if (::lstat(nativePath(path).constData(), &status) != 0)
            return FolderState::Unusable;
        if (S_ISLNK(status.st_mode) || !ownedByUser(status))
            return FolderState::NotTheUsersOwn;
        if (!S_ISDIR(status.st_mode))
            return FolderState::Unusable;
    }
    return FolderState::Ready;
}

// The file in the player's folder as it is now: nothing when there is none.
// A link or a file of another user stops the save.
struct PlayerFile
{
    bool refused = false;
    std::optional<QByteArray> bytes;
};

PlayerFile readPlayerFile(const QString &path)
{
    struct stat status = {};
    if (::lstat(nativePath(path).constData(), &status) != 0)
        return {errno != ENOENT, std::nullopt};
    if (S_ISLNK(status.st_mode) || !ownedByUser(status) || !S_ISREG(status.st_mode))
        return {true, std::nullopt};
    PlayerFile file;
    file.bytes = readRegularFile(path, true);
    file.refused = !file.bytes;
    return file;
}

// ---- The three ways of writing -----------------------------------------------

// A new file beside the old one, synced, then renamed over it: a crash, a full
// disk or a failed sync leaves the old file as it was. The temporary file is
// made new (O_EXCL), so no link in its place is followed, and the rename
// replaces a link in the file's own place instead of writing through it.
bool replaceWhole(const QString &path, const QByteArray &bytes)
{
    const QString folder = QFileInfo(path).path();
    const QString temporary = path + QStringLiteral(".saving-%1").arg(::getpid());
    const QByteArray temporaryPath = nativePath(temporary);
    int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int descriptor = ::open(temporaryPath.constData(), flags, 0644);
    if (descriptor < 0 && errno == EEXIST) {
        // Left by a copy with this process number that died while saving.
        ::unlink(temporaryPath.constData());
        descriptor = ::open(temporaryPath.constData(), flags, 0644);
    }
    if (descriptor < 0)
        return false;
    // The new file keeps the rights of the one it replaces (a table shared
    // with a group stays writable by the group).
    struct stat replaced = {};
    if (::lstat(nativePath(path).constData(), &replaced) == 0 && S_ISREG(replaced.st_mode))
        ::fchmod(descriptor, replaced.st_mode & 07777);
    bool written = writeAllAt(descriptor, bytes) && ::fsync(descriptor) == 0;
    written = ::close(descriptor) == 0 && written;
    if (!written || ::rename(temporaryPath.constData(), nativePath(path).constData()) != 0) {
        ::unlink(temporaryPath.constData());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const Descriptor folderDescriptor(
        ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderDescriptor.valid())
        ::fsync(folderDescriptor.get());
    return true;
}

// Unbuffered, so a failure is seen at the write that failed, and nothing is
// left in a buffer that a later call would try to write again.
bool writeWholeAt(int descriptor, const QByteArray &bytes)
{
    return writeAllAt(descriptor, bytes) && ::ftruncate(descriptor, bytes.size()) == 0 &&
           ::fsync(descriptor) == 0;
}

// The old bytes go back through a descriptor of their own: whatever state the
// failed one is in has no part in the repair.
bool putBack(const QString &path, const QByteArray &before)
{
    const Descriptor fresh(::open(nativePath(path).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    return fresh.valid() && writeWholeAt(fresh.get(), before);
}

// Another copy's lock on the file itself, where no lock file can be made: a
// lock of the open file description, which two copies, or two descriptors of
// one copy, cannot hold at once. Waits as long as a lock file would.
bool lockFileItself(int descriptor)
{
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    const auto giveUp = std::chrono::steady_clock::now() + FameLockWait;
    while (::fcntl(descriptor, F_OFD_SETLK, &whole) != 0) {
        if ((errno != EAGAIN && errno != EACCES && errno != EINTR) ||
            std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// ---- Save --------------------------------------------------------------------

// The file's bytes as this save compares them with what the opening read: a
// file this copy's own failed write cut counts as what it held before.
std::optional<QByteArray> comparable(const FameClosing &closing, std::optional<QByteArray> now)
{
    if (now && closing.cut && *now == closing.cut->left)
        return closing.cut->before;
    return now;
}

FameTable tableToWrite(const FameClosing &closing, const std::optional<QByteArray> &now)
{
    // Unchanged, or not there with nothing better to go by: what this window shows.
    if (now == closing.loadedBytes || !now)
        return closing.displayed;
    const FameTable fresh =
        tableFromFameLines(splitFameLines(decodeFameText(*now)), closing.levelDigits).table;
    FameTable ranked = fresh;
    if (closing.entry)
        rankEntry(ranked, fresh, *closing.entry);
    return ranked;
}

bool hasDamagedRows(const FameClosing &closing, const std::optional<QByteArray> &now)
{
    return now &&
           tableFromFameLines(splitFameLines(decodeFameText(*now)), closing.levelDigits).damage;
}

// The original of a damaged table, kept once: a copy made earlier is never
// written over, so what the player had is not lost to a later damage.
bool keepDamagedOriginal(const QString &folder, const QString &fileName, const QByteArray &original)
{
    const QString kept = folder + u'/' + fileName + QStringLiteral(".damaged");
    struct stat status = {};
    if (::lstat(nativePath(kept).constData(), &status) == 0)
        return true;
    return errno == ENOENT && replaceWhole(kept, original);
}

FameSaveResult failed(FameSaveFailure failure)
{
    FameSaveResult result;
    result.failure = failure;
    return result;
}

// Replacing the file beside the program, or the player's copy in a folder
// that is made first, so the lock file has a place even at the first save.
FameSaveResult saveReplacing(const FameClosing &closing)
{
    const QString &path = closing.location.saveTo;
    const bool playerFolder = closing.location.saving == FameSaving::ReplaceInPlayerFolder;
    if (playerFolder) {
        const FolderState folder = preparePlayerFolder(QFileInfo(path).path());
        if (folder != FolderState::Ready)
            return failed(folder == FolderState::NotTheUsersOwn ? FameSaveFailure::NotTheUsersOwn
                                                                : FameSaveFailure::CannotWrite);
    }

    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(int(FameLockStaleTime.count()));
    if (!lock.tryLock(int(FameLockWait.count())))
        return failed(lock.error() == QLockFile::LockFailedError
                          ? FameSaveFailure::HeldByAnotherCopy
                          : FameSaveFailure::CannotWrite);

    std::optional<QByteArray> now;
    if (playerFolder) {
        const PlayerFile file = readPlayerFile(path);
        if (file.refused)
            return failed(FameSaveFailure::NotTheUsersOwn);
        now = file.bytes;
    } else {
        now = readFameFile(path);
    }
    now = comparable(closing, now);
    if (hasDamagedRows(closing, now) &&
        !keepDamagedOriginal(QFileInfo(path).path(), QFileInfo(path).fileName(), *now))
        return failed(FameSaveFailure::CannotWrite);

    FameSaveResult result;
    const FameTable table = tableToWrite(closing, now);
    if (replaceWhole(path, encodeFameLines(fameLines(table))))
        result.saved = table;
    return result;
}

// A shared score file: other players may hold it open, and its folder takes
// no new file, so it keeps its identity and is written over under a lock on
// itself.
FameSaveResult saveInPlace(const FameClosing &closing)
{
    const QString &path = closing.location.saveTo;
    const Descriptor file(
        ::open(nativePath(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status = {};
    if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > InPlaceLimit)
        return failed(FameSaveFailure::CannotWrite);
    if (!lockFileItself(file.get()))
        return failed(FameSaveFailure::HeldByAnotherCopy);

    const std::optional<QByteArray> before = readAll(file.get(), InPlaceLimit);
    if (!before)
        return failed(FameSaveFailure::CannotWrite);
    const std::optional<QByteArray> now = comparable(closing, before->left(FameFileReadLimit));
    if (hasDamagedRows(closing, now)) {
        const QString folder = QFileInfo(path).path();
        const QString playerFolder = playerFameFolder();
        const bool kept =
            mayWrite(folder)
                ? keepDamagedOriginal(folder, QFileInfo(path).fileName(), *before)
                : preparePlayerFolder(playerFolder) == FolderState::Ready &&
                      keepDamagedOriginal(playerFolder, QFileInfo(path).fileName(), *before);
        if (!kept)
            return failed(FameSaveFailure::CannotWrite);
    }

    FameSaveResult result;
    const FameTable table = tableToWrite(closing, now);
    if (writeWholeAt(file.get(), encodeFameLines(fameLines(table)))) {
        result.saved = table;
        return result;
    }
    if (!putBack(path, *before)) {
        // Whatever the file holds now is this copy's doing, not another's.
        const std::optional<QByteArray> left = readFameFile(path);
        result.cut = FameFileCutByThisCopy{left.value_or(QByteArray()), now.value_or(*before)};
    }
    return result;
}

} // namespace

QString playerFameFolder()
{
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // A relative value is to be ignored, says the XDG rule.
    if (!dataHome.isEmpty() && dataHome.startsWith('/'))
        return QFile::decodeName(dataHome) + QStringLiteral("/zibrunki/fame");
    const QByteArray home = qgetenv("HOME");
    if (!home.startsWith('/') || QDir::cleanPath(QFile::decodeName(home)) == u'/')
        return QStringLiteral("$HOME/.local/share/zibrunki/fame");
    return QFile::decodeName(home) + QStringLiteral("/.local/share/zibrunki/fame");
}

FameLocation locateFameFile(const QString &installedFile, const QString &playerFolder)
{
    if (const std::optional<FameSaving> saving = savingBesideProgram(installedFile))
        return {installedFile, installedFile, *saving};

    const QString playerFile = playerFolder + u'/' + QFileInfo(installedFile).fileName();
    struct stat status = {};
    const bool playerHasOne = QDir::isAbsolutePath(playerFile) &&
                              ::lstat(nativePath(playerFile).constData(), &status) == 0;
    return {playerHasOne ? playerFile : installedFile, playerFile,
            FameSaving::ReplaceInPlayerFolder};
}

std::optional<QByteArray> readFameFile(const QString &path)
{
    return readRegularFile(path, false);
}

std::optional<QByteArray> readFameSource(const FameLocation &location)
{
    const bool playersCopy = location.saving == FameSaving::ReplaceInPlayerFolder &&
                             location.readFrom == location.saveTo;
    return readRegularFile(location.readFrom, playersCopy);
}

bool replaceFameFile(const QString &path, const QByteArray &bytes)
{
    return replaceWhole(path, bytes);
}

FameSaveResult saveFameTable(const FameClosing &closing)
{
    if (closing.location.saving == FameSaving::RewriteInPlace)
        return saveInPlace(closing);
    return saveReplacing(closing);
}

QString fameSaveFailureMessage(const FameLocation &location, FameSaveFailure failure)
{
    // The player's folder is named as it was found, "$HOME" and all when
    // there is no home.
    const QString file = location.saving == FameSaving::ReplaceInPlayerFolder
                             ? location.saveTo
                             : QFileInfo(location.saveTo).absoluteFilePath();
    switch (failure) {
    case FameSaveFailure::HeldByAnotherCopy:
        return QStringLiteral("File %1 is being saved by another copy of the game").arg(file);
    case FameSaveFailure::NotTheUsersOwn:
        return QStringLiteral("Cannot create file %1: a link, or a file or folder of another "
                              "user, is in its way")
            .arg(file);
    case FameSaveFailure::CannotWrite:
        break;
    }
    return QStringLiteral("Cannot create file %1").arg(file);
}
