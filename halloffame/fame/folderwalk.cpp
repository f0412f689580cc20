// Folders are opened O_PATH on the way, so a folder the player may pass
// through but not list (a home of 0711) still leads on; only the last one is
// opened for reading, which a lock, a sync and a leftover sweep need.
#include "folderwalk.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// More links than this on one way is a loop, as the system itself counts.
constexpr int MostLinks = 40;

constexpr int StepFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool ownerMayLead(uid_t owner)
{
    return owner == 0 || owner == ::geteuid();
}

std::deque<QByteArray> partsOf(const QByteArray &path)
{
    std::deque<QByteArray> parts;
    for (const QByteArray &part : path.split('/')) {
        if (!part.isEmpty() && part != ".")
            parts.push_back(part);
    }
    return parts;
}

// The extended entries of a stored ACL: version 2, then entries of a tag,
// the rights and an id, 8 bytes each. A named user (2) or group (8) is what
// a mode alone cannot say.
bool hasNamedEntries(const char *acl, ssize_t size)
{
    constexpr ssize_t Header = 4;
    constexpr ssize_t Entry = 8;
    for (ssize_t at = Header; at + Entry <= size; at += Entry) {
        const auto tag = static_cast<unsigned char>(acl[at]) |
                         static_cast<unsigned>(static_cast<unsigned char>(acl[at + 1])) << 8;
        if (tag == 0x02 || tag == 0x08)
            return true;
    }
    return false;
}

// The attribute's size, 0 when there is none, -1 when it cannot be told.
ssize_t attributeOf(int descriptor, const char *name, char *buffer, size_t size)
{
    ssize_t got = ::fgetxattr(descriptor, name, buffer, size);
    if (got < 0 && errno == EBADF) {
        // An O_PATH descriptor takes no fgetxattr; its /proc name does.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(descriptor);
        got = ::getxattr(self.constData(), name, buffer, size);
    }
    if (got < 0 && (errno == ENODATA || errno == ENOTSUP))
        return 0;
    return got;
}

} // namespace

Descriptor::~Descriptor()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

Descriptor &Descriptor::operator=(Descriptor &&other) noexcept
{
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = other.m_descriptor;
        other.m_descriptor = -1;
    }
    return *this;
}

bool nobodyElseWrites(int descriptor)
{
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || status.st_uid != ::geteuid() ||
        (status.st_mode & (S_IWGRP | S_IWOTH)))
        return false;
    char acl[4096];
    const ssize_t access = attributeOf(descriptor, "system.posix_acl_access", acl, sizeof acl);
    if (access < 0 || hasNamedEntries(acl, access))
        return false;
    // A default ACL decides the rights of every file made inside, whatever
    // the umask: any at all is shared.
    return attributeOf(descriptor, "system.posix_acl_default", acl, sizeof acl) == 0;
}

bool narrowToThePlayer(int descriptor)
{
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || status.st_uid != ::geteuid())
        return false;
    const mode_t othersWrite = S_IWGRP | S_IWOTH;
    if (status.st_mode & othersWrite) {
        char acl[4096];
        const ssize_t access = attributeOf(descriptor, "system.posix_acl_access", acl, sizeof acl);
        // With an ACL the group bits are its mask: someone shared it on purpose.
        if (access != 0 ||
            attributeOf(descriptor, "system.posix_acl_default", acl, sizeof acl) != 0)
            return false;
        if (::fchmod(descriptor, status.st_mode & 07777 & ~othersWrite) != 0)
            return false;
    }
    return nobodyElseWrites(descriptor);
}

WalkedFile walkToFile(const QByteArray &path, FolderOwners owners, bool makeFolders)
{
    // The folders from the root down to where the walk is, and their names.
    std::vector<Descriptor> way;
    std::vector<QByteArray> names;
    const auto nameOf = [&names](const QByteArray &part) {
        QByteArray joined;
        for (const QByteArray &name : names)
            joined += '/' + name;
        return part.isEmpty() ? (joined.isEmpty() ? QByteArray("/") : joined) : joined + '/' + part;
    };
    WalkedFile walked;
    // Why the walk stopped: the part named, and the system's reason where a
    // call failed (%2).
    const auto stop = [&](WalkEnd end, const char *why, const QByteArray &part) {
        const int error = errno;
        walked.end = end;
        const QString text = QString::fromUtf8(why);
        const QString name = QFile::decodeName(nameOf(part));
        walked.why = text.contains(u"%2")
                         ? text.arg(name, QString::fromLocal8Bit(std::strerror(error)))
                         : text.arg(name);
        walked.folder = Descriptor();
        return std::move(walked);
    };
    if (!path.startsWith('/'))
        return stop(WalkEnd::Refused, "%1 is no absolute path", path);
    const auto fromRoot = [&way, &names] {
        way.clear();
        names.clear();
        way.emplace_back(::open("/", StepFlags & ~O_NOFOLLOW));
    };
    fromRoot();

    std::deque<QByteArray> todo = partsOf(path);
    int links = 0;
    QByteArray fileName;
    while (!todo.empty()) {
        const QByteArray part = todo.front();
        todo.pop_front();
        if (part == "..") {
            if (way.size() > 1) {
                way.pop_back();
                names.pop_back();
            }
            continue;
        }
        const int at = way.back().get();
        if (!way.back().valid())
            return stop(WalkEnd::Failed, "the folder %1 cannot be opened: %2", {});
        const bool last = todo.empty();
        // A folder on the way is opened at once; only what does not open
        // as one is looked at more closely.
        Descriptor next(last ? -1 : ::openat(at, part.constData(), StepFlags));
        struct stat status = {};
        if (next.valid() ? ::fstat(next.get(), &status) != 0
                         : ::fstatat(at, part.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT && last) {
                fileName = part; // the file is not there yet
                break;
            }
            if (errno == ENOENT && makeFolders) {
                if (::mkdirat(at, part.constData(), 0700) != 0 && errno != EEXIST)
                    return stop(WalkEnd::Failed, "the folder %1 cannot be made: %2", part);
                todo.push_front(part); // made, by this save or a copy at the same moment
                continue;
            }
            if (errno == ENOENT)
                return stop(WalkEnd::Missing, "the folder %1 is missing", part);
            return stop(WalkEnd::Failed, "%1 cannot be reached: %2", part);
        }
        if (S_ISLNK(status.st_mode)) {
            if (!ownerMayLead(status.st_uid))
                return stop(WalkEnd::Refused, "%1 is a link of another user", part);
            if (++links > MostLinks)
                return stop(WalkEnd::Refused, "%1 leads round in a loop of links", part);
            QByteArray target(4096, '\0');
            const ssize_t size = ::readlinkat(at, part.constData(), target.data(), target.size());
            if (size <= 0 || size >= target.size())
                return stop(WalkEnd::Failed, "the link %1 cannot be read", part);
            target.truncate(size);
            std::deque<QByteArray> further = partsOf(target);
            todo.insert(todo.begin(), further.begin(), further.end());
            if (target.startsWith('/'))
                fromRoot();
            continue;
        }
        if (last) {
            fileName = part; // the file itself: whoever reads or writes it checks it
            break;
        }
        if (!next.valid() || !S_ISDIR(status.st_mode))
            return stop(WalkEnd::Refused, "%1 is not a folder", part);
        if (owners == FolderOwners::RootOrPlayer && !ownerMayLead(status.st_uid))
            return stop(WalkEnd::Refused, "the folder %1 belongs to another user", part);
        way.push_back(std::move(next));
        names.push_back(part);
    }

    if (fileName.isEmpty() || fileName == "..")
        return stop(WalkEnd::Refused, "%1 names no file", fileName);
    walked.folderPath = nameOf({});
    walked.name = fileName;
    // Opened for reading where the player may list it; a folder that may
    // only be passed through stays as the walk opened it.
    walked.folder = Descriptor(::openat(way.back().get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!walked.folder.valid())
        walked.folder = std::move(way.back());
    walked.end = WalkEnd::Reached;
    return walked;
}
