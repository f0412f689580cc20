// The system calls behind the fame files: folders and files opened without
// following a link or blocking, one lock protocol, and the one way to save
// (a new file, synced, renamed over the old one, the folder synced).
#pragma once

#include <QByteArray>

#include <chrono>

#include <sys/stat.h>
#include <sys/types.h>

// Closes the descriptor when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    ~Descriptor();
    Descriptor(Descriptor &&other) noexcept : m_descriptor(other.m_descriptor)
    {
        other.m_descriptor = -1;
    }
    Descriptor &operator=(Descriptor &&other) noexcept;
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_descriptor; }
    bool valid() const { return m_descriptor >= 0; }
    // Hands the descriptor over, to be closed by the caller.
    int release()
    {
        const int descriptor = m_descriptor;
        m_descriptor = -1;
        return descriptor;
    }

private:
    int m_descriptor;
};

// Opens a folder, relative to `at` (AT_FDCWD for the current one), without
// following a link in its last part; an invalid descriptor, with errno set,
// when that is no folder.
Descriptor openFolder(int at, const QByteArray &path);

// True when the running user owns the file or folder and no other user can
// write it: not writable by the world, and writable by its group only when
// that group is the user's private one, with no other members.
bool onlyThisUserCanWrite(const struct stat &status);

enum class FileState
{
    Read,
    Missing,
    Link,           // a link in the file's place: never followed
    NotRegular,     // a folder, pipe, device or socket
    OtherUsersFile, // a regular file another user owns
    Unreadable,     // there, but the user may not read it, or it will not open now
};

struct FileRead
{
    FileState state = FileState::Missing;
    QByteArray bytes; // the first `limit` bytes, when read
    mode_t rights = 0;
    int error = 0; // errno of a failure
};

// Reads a regular file in the folder: opened without following a link and
// without blocking, so a link, a pipe or a device is refused, never waited
// on. With onlyTheUsersOwn, a file of another user is refused too.
FileRead readRegularFile(int folder, const QByteArray &name, qint64 limit, bool onlyTheUsersOwn);

enum class LockState
{
    Taken,
    HeldByAnother, // another save held it for the whole wait
    NotUsable,     // a link, or something not a regular file of the user, is the lock file
    Failed,
};

// The lock that keeps two saves of one table apart: the lock file "NAME.lock"
// in the folder, made if missing, opened without following a link or
// blocking, checked to be a regular file of the user, and locked with flock
// (the system drops the lock of a process that dies). A lock taken on a file
// that a finishing save removed meanwhile is let go and taken again.
class FameLock
{
public:
    FameLock(int folder, const QByteArray &name, std::chrono::milliseconds wait);
    ~FameLock(); // removes the lock file, then lets go
    FameLock(const FameLock &) = delete;
    FameLock &operator=(const FameLock &) = delete;

    LockState state() const { return m_state; }

private:
    int m_folder;
    QByteArray m_name;
    Descriptor m_file;
    LockState m_state = LockState::Failed;
};

// Makes a new file in the folder (never through a link, never over an
// existing file) holding the bytes, with exactly these rights, synced.
bool writeNewFile(int folder, const QByteArray &name, const QByteArray &bytes, mode_t rights);

// Replaces the file as a whole or not at all: a new file beside it, synced,
// renamed over it, and the folder synced so the rename is on the disk too.
// The new file gets the user's umask rights, narrowed to `rights`.
bool replaceFile(int folder, const QByteArray &name, const QByteArray &bytes, mode_t rights);
