// What a save may open, lock or wait on in a folder the walk reached.
#include "fameposix.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int ReadFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool writeAll(int descriptor, const QByteArray &bytes)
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

// A new file, made by this call: O_EXCL refuses anything already in the
// name's place, a link included.
Descriptor createNew(int folder, const QByteArray &name, mode_t mode)
{
    return Descriptor(::openat(folder, name.constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                               mode));
}

bool writeAndSync(Descriptor file, const QByteArray &bytes)
{
    const bool written = writeAll(file.get(), bytes) && ::fsync(file.get()) == 0;
    const int error = errno;
    // Closed here, so an error the close reports is seen.
    if (::close(file.release()) != 0)
        return false;
    errno = error;
    return written;
}

// The replaced table's group first, as a change of group clears the set-id
// bits, then its mode; only on the new file this save made.
bool keepRights(int file, const SavedRights &rights)
{
    mode_t mode = rights.mode;
    if (::fchown(file, uid_t(-1), *rights.group) != 0)
        mode &= ~mode_t(S_IRWXG);
    return ::fchmod(file, mode) == 0;
}

} // namespace

FileRead readRegularFile(int folder, const QByteArray &name, qint64 limit, bool onlyTheUsersOwn)
{
    FileRead read;
    const Descriptor file(::openat(folder, name.constData(), ReadFlags));
    struct stat status = {};
    if (!file.valid() || ::fstat(file.get(), &status) != 0) {
        read.error = errno;
        read.state = errno == ENOENT  ? FileState::Missing
                     : errno == ELOOP ? FileState::Link
                                      : FileState::Unreadable;
        return read;
    }
    if (!S_ISREG(status.st_mode) || (onlyTheUsersOwn && status.st_uid != ::geteuid())) {
        read.state = S_ISREG(status.st_mode) ? FileState::OtherUsersFile : FileState::NotRegular;
        return read;
    }
    read.rights = status.st_mode & 0777;
    read.group = status.st_gid;
    read.nobodyElseWrites = nobodyElseWrites(file.get());
    read.bytes.resize(limit);
    qsizetype done = 0;
    while (done < limit) {
        const ssize_t got = ::read(file.get(), read.bytes.data() + done, size_t(limit - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // A write lease of another process answers a non-blocking open
            // or read with EAGAIN: the file is there and cannot be read now.
            read.error = errno;
            read.state = FileState::Unreadable;
            read.bytes.clear();
            return read;
        }
        if (got == 0)
            break;
        done += got;
    }
    read.bytes.truncate(done);
    read.state = FileState::Read;
    return read;
}

void removeSavesTemporaries(int folder, const QByteArray &name)
{
    const QByteArray prefix = name + ".saving-";
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *entries = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    while (const dirent *entry = ::readdir(entries)) {
        if (QByteArrayView(entry->d_name).startsWith(prefix))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(entries);
}

FameLock::FameLock(int folder, const QByteArray &name, std::chrono::milliseconds wait)
    : m_folder(folder), m_name(name + ".lock")
{
    const auto giveUp = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // Non-blocking: a pipe put in the lock file's place opens at once,
        // and is then refused as no regular file.
        m_file = Descriptor(
            ::openat(folder, m_name.constData(),
                     O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
        struct stat held = {};
        if (!m_file.valid() || ::fstat(m_file.get(), &held) != 0) {
            m_error = errno;
            // A link, a folder, or a socket or device that does not open.
            m_state = errno == ELOOP || errno == EISDIR || errno == ENXIO ? LockState::NotUsable
                                                                          : LockState::Failed;
            return;
        }
        if (!S_ISREG(held.st_mode) || held.st_uid != ::geteuid()) {
            m_state = LockState::NotUsable;
            return;
        }
        const bool locked = ::flock(m_file.get(), LOCK_EX | LOCK_NB) == 0;
        if (!locked && errno != EWOULDBLOCK && errno != EINTR) {
            m_error = errno;
            m_state = LockState::Failed;
            return;
        }
        // The save that held it may have removed the file before letting
        // go: a lock on a file no longer in its place keeps nobody out.
        struct stat now = {};
        if (locked && ::fstatat(folder, m_name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(now, held)) {
            m_state = LockState::Taken;
            return;
        }
        m_file = Descriptor();
        if (std::chrono::steady_clock::now() >= giveUp) {
            m_state = LockState::HeldByAnother;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

FameLock::~FameLock()
{
    // Removed while still held, so no other save can lock the old file
    // after this one has gone.
    if (m_state == LockState::Taken)
        ::unlinkat(m_folder, m_name.constData(), 0);
}

bool replaceFile(int folder, const QByteArray &name, const QByteArray &bytes,
                 const SavedRights &rights, const QByteArray &keepOldAs)
{
    const QByteArray temporary = name + ".saving-" + QByteArray::number(::getpid());
    Descriptor file = createNew(folder, temporary, rights.mode);
    if (!file.valid())
        return false;
    const bool ready = (!rights.group || keepRights(file.get(), rights)) &&
                       writeAndSync(std::move(file), bytes) &&
                       (keepOldAs.isEmpty() ||
                        ::renameat(folder, name.constData(), folder, keepOldAs.constData()) == 0);
    if (!ready || ::renameat(folder, temporary.constData(), folder, name.constData()) != 0) {
        const int error = errno; // the cause the player is told, not the clean-up's
        if (ready && !keepOldAs.isEmpty())
            ::renameat(folder, keepOldAs.constData(), folder, name.constData());
        ::unlinkat(folder, temporary.constData(), 0);
        errno = error;
        return false;
    }
    ::fsync(folder);
    return true;
}
