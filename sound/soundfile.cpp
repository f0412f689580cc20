// Sound files are opened without blocking and checked with fstat on the open
// descriptor, so what is read is the very file that was checked.
#include "soundfile.h"

#include "channelerror.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void refuse(const QString &fileName, const QString &reason)
{
    throw ChannelError(soundFileError(fileName, reason).toStdString());
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

QString soundFileError(const QString &fileName, const QString &reason)
{
    if (reason.contains(fileName))
        return reason;
    return QStringLiteral("%1: %2").arg(fileName, reason);
}

QByteArray readSoundFile(const QString &fileName)
{
    // Without O_NONBLOCK, opening a named pipe waits for a writer for ever.
    const Descriptor file(::open(QFile::encodeName(fileName).constData(),
                                 O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        const int error = errno;
        refuse(fileName, QStringLiteral("Couldn't open %1 (%2)").arg(fileName, systemError(error)));
    }

    struct stat status = {};
    if (::fstat(file.get(), &status) != 0)
        refuse(fileName, systemError(errno));
    if (S_ISDIR(status.st_mode))
        refuse(fileName, QStringLiteral("a folder, not a sound file"));
    if (S_ISFIFO(status.st_mode))
        refuse(fileName, QStringLiteral("a named pipe, not a sound file"));
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        refuse(fileName, QStringLiteral("a device, not a sound file"));
    if (!S_ISREG(status.st_mode))
        refuse(fileName, QStringLiteral("not a regular file, so not a sound file"));
    if (status.st_size > LargestSoundFileBytes) {
        constexpr qint64 MiB = qint64(1024) * 1024;
        refuse(fileName, QStringLiteral("the file is larger than %1 MiB, more than any sound of "
                                        "the game could need")
                             .arg(LargestSoundFileBytes / MiB));
    }

    // A file that shrinks meanwhile gives what is there; one that grows gives
    // no more than the size checked above.
    QByteArray bytes(qsizetype(status.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got =
            ::read(file.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            refuse(fileName, QStringLiteral("cannot be read (%1)").arg(systemError(errno)));
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(filled);
    return bytes;
}
