// Folders are opened O_PATH on the way, so a folder the player may pass
// through but not list (a home of 0711) still leads on; only the last one is
// opened for reading, which a lock, a sync and a leftover sweep need.
#include "folderwalk.h"

#include <QFile>
#include <QStringList>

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

// Whatever is in a part's place, a link itself rather than where it leads.
constexpr int ObjectFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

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

// An ACL that names another user or group, or any default ACL at all (it
// decides the rights of every file made inside, whatever the umask); also
// when it cannot be told.
bool sharedByAcl(int descriptor)
{
    char acl[4096];
    const ssize_t access = attributeOf(descriptor, "system.posix_acl_access", acl, sizeof acl);
    return access < 0 || hasNamedEntries(acl, access) ||
           attributeOf(descriptor, "system.posix_acl_default", acl, sizeof acl) != 0;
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
    return ::fstat(descriptor, &status) == 0 && status.st_uid == ::geteuid() &&
           !(status.st_mode & (S_IWGRP | S_IWOTH)) && !sharedByAcl(descriptor);
}

QString howToMakeItThePlayersAlone(int descriptor, const QString &path)
{
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || status.st_uid != ::geteuid())
        return {};
    const QString quoted = u'\'' + QString(path).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
    QStringList commands;
    if (sharedByAcl(descriptor))
        commands.append(QStringLiteral("setfacl -b ") + quoted);
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        commands.append(QStringLiteral("chmod go-w ") + quoted);
    if (commands.isEmpty())
        return {};
    return QStringLiteral("%1 is not the player's alone (\"%2\" makes it so)")
        .arg(path, commands.join(QStringLiteral(" && ")));
}

namespace {

// One walk from the root down: the folders it holds open, the parts still
// to go, and how it ended.
class Walk
{
public:
    Walk(FolderOwners owners, bool makeFolders) : m_owners(owners), m_makeFolders(makeFolders) {}
    WalkedFile to(const QByteArray &path);

private:
    enum class Step
    {
        On,
        Found,
        Stopped
    };
    Step step(const QByteArray &part, bool last);
    Step followLink(const Descriptor &link, const QByteArray &part);
    Step makeFolder(const QByteArray &part);
    Step stop(WalkEnd end, const char *why, const QByteArray &part, int error = 0);
    QByteArray nameOf(const QByteArray &part) const;
    void fromRoot();

    FolderOwners m_owners;
    bool m_makeFolders;
    std::vector<Descriptor> m_way; // the folders from the root down
    QByteArray m_path;             // the last of them, "" for the root
    std::deque<QByteArray> m_todo;
    int m_links = 0;
    int m_rootError = 0;
    WalkedFile m_walked;
};

QByteArray Walk::nameOf(const QByteArray &part) const
{
    return part.isEmpty() ? (m_path.isEmpty() ? QByteArray("/") : m_path) : m_path + '/' + part;
}

// Why the walk stopped, naming the part, with the system's own reason
// where a call failed.
Walk::Step Walk::stop(WalkEnd end, const char *why, const QByteArray &part, int error)
{
    m_walked.end = end;
    m_walked.why = QString::fromUtf8(why).arg(QFile::decodeName(nameOf(part)));
    if (error != 0)
        m_walked.why += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
    return Step::Stopped;
}

void Walk::fromRoot()
{
    m_way.clear();
    m_path.clear();
    m_way.emplace_back(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    m_rootError = m_way.back().valid() ? 0 : errno;
}

// The link is checked and read as the one object opened: a link swapped
// for another meanwhile changes nothing.
Walk::Step Walk::followLink(const Descriptor &link, const QByteArray &part)
{
    struct stat status = {};
    if (::fstat(link.get(), &status) != 0)
        return stop(WalkEnd::Failed, "%1 cannot be reached", part, errno);
    if (!ownerMayLead(status.st_uid))
        return stop(WalkEnd::Refused, "%1 is a link of another user", part);
    if (++m_links > MostLinks)
        return stop(WalkEnd::Refused, "%1 leads round in a loop of links", part);
    QByteArray target(4096, '\0');
    const ssize_t size = ::readlinkat(link.get(), "", target.data(), target.size());
    if (size <= 0 || size >= target.size())
        return stop(WalkEnd::Failed, "the link %1 cannot be read", part, size < 0 ? errno : 0);
    target.truncate(size);
    const std::deque<QByteArray> further = partsOf(target);
    m_todo.insert(m_todo.begin(), further.begin(), further.end());
    if (target.startsWith('/'))
        fromRoot();
    m_walked.throughLink = true;
    return Step::On;
}

Walk::Step Walk::makeFolder(const QByteArray &part)
{
    const int at = m_way.back().get();
    // Past a link, a folder is made only where nobody else writes.
    if (m_walked.throughLink && !nobodyElseWrites(at))
        return stop(WalkEnd::Refused,
                    "the folder %1, reached through a link, is not the player's alone", {});
    if (::mkdirat(at, part.constData(), 0700) != 0 && errno != EEXIST)
        return stop(WalkEnd::Failed, "the folder %1 cannot be made", part, errno);
    m_todo.push_front(part); // made, by this save or a copy at the same moment
    return Step::On;
}

Walk::Step Walk::step(const QByteArray &part, bool last)
{
    if (!m_way.back().valid())
        return stop(WalkEnd::Failed, "the folder %1 cannot be opened", {}, m_rootError);
    // Opened as what it is, and looked at as that object alone.
    Descriptor next(::openat(m_way.back().get(), part.constData(), ObjectFlags));
    struct stat status = {};
    const bool there = next.valid() && ::fstat(next.get(), &status) == 0;
    const int error = there ? 0 : errno;
    if (!there && error == ENOENT && !last)
        return m_makeFolders ? makeFolder(part)
                             : stop(WalkEnd::Missing, "the folder %1 is missing", part);
    if (!there && error != ENOENT)
        return stop(WalkEnd::Failed, "%1 cannot be reached", part, error);
    if (there && S_ISLNK(status.st_mode))
        return followLink(next, part);
    m_walked.name = part; // the file, there or not yet: whoever reads or writes it checks it
    if (last)
        return Step::Found;
    if (!S_ISDIR(status.st_mode))
        return stop(WalkEnd::Refused, "%1 is not a folder", part);
    if (m_owners == FolderOwners::RootOrPlayer && !ownerMayLead(status.st_uid))
        return stop(WalkEnd::Refused, "the folder %1 belongs to another user", part);
    m_way.push_back(std::move(next));
    m_path += '/' + part;
    return Step::On;
}

WalkedFile Walk::to(const QByteArray &path)
{
    Step done =
        path.startsWith('/') ? Step::On : stop(WalkEnd::Refused, "%1 is no absolute path", path);
    fromRoot();
    m_todo = partsOf(path);
    while (done == Step::On && !m_todo.empty()) {
        const QByteArray part = m_todo.front();
        m_todo.pop_front();
        if (part != "..") {
            done = step(part, m_todo.empty());
        } else if (m_way.size() > 1) {
            m_way.pop_back();
            m_path.truncate(m_path.lastIndexOf('/'));
        }
    }
    if (done == Step::On) // the way ended in a folder
        stop(WalkEnd::Refused, "%1 names no file", {});
    if (done != Step::Found)
        return std::move(m_walked);
    m_walked.folderPath = nameOf({});
    // Opened for reading where the player may list it; a folder that may
    // only be passed through stays as the walk opened it.
    m_walked.folder =
        Descriptor(::openat(m_way.back().get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!m_walked.folder.valid())
        m_walked.folder = std::move(m_way.back());
    m_walked.end = WalkEnd::Reached;
    return std::move(m_walked);
}

} // namespace

WalkedFile walkToFile(const QByteArray &path, FolderOwners owners, bool makeFolders)
{
    return Walk(owners, makeFolders).to(path);
}
