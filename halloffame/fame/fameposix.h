// The system calls on the files of a folder the walk reached: files opened
// without following a link or blocking, one lock protocol, and the one way
// to save (a new file, synced, renamed over the old one, the folder synced).
#pragma once

#include "folderwalk.h"

#include <QByteArray>

#include <chrono>
#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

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
    gid_t group = 0;
    bool nobodyElseWrites = false;
    int error = 0; // errno of a failure
};

// Reads a regular file in the folder: opened without following a link and
// without blocking, so a link, a pipe or a device is refused, never waited
// on. With onlyTheUsersOwn, a file of another user is refused too.
FileRead readRegularFile(int folder, const QByteArray &name, qint64 limit, bool onlyTheUsersOwn);

// Removes every temporary "NAME.saving-PID": the caller holds the table's
// lock, so they are all left by saves that died.
void removeSavesTemporaries(int folder, const QByteArray &name);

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
    int error() const { return m_error; } // errno of a failure

private:
    int m_folder;
    QByteArray m_name;
    Descriptor m_file;
    LockState m_state = LockState::Failed;
    int m_error = 0;
};

// The rights a saved table gets. A new one: the mode under the user's
// umask. One that replaces a table: that table's mode and group, exactly;
// where the system does not let the player give the group, the group's
// bits are dropped instead.
struct SavedRights
{
    mode_t mode = 0644;
    std::optional<gid_t> group; // set when the rights are the replaced table's
};

// Replaces the file as a whole or not at all: a new file beside it, synced,
// renamed over it, and the folder synced so the rename is on the disk too.
// With keepOldAs, the old file is first renamed to that name, as it is.
// errno tells why when it fails.
bool replaceFile(int folder, const QByteArray &name, const QByteArray &bytes,
                 const SavedRights &rights, const QByteArray &keepOldAs = {});
