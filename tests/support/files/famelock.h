// Another copy of the game in the middle of its save of a table, for the
// tests of what a save does meanwhile: it holds the table's lock file.
#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class OtherCopysSave
{
public:
    explicit OtherCopysSave(const QString &table)
        : m_path(table + QStringLiteral(".lock")),
          m_descriptor(::open(QFile::encodeName(m_path).constData(),
                              O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600))
    {
        m_held = m_descriptor >= 0 && ::flock(m_descriptor, LOCK_EX | LOCK_NB) == 0;
    }
    ~OtherCopysSave() { release(); }
    OtherCopysSave(const OtherCopysSave &) = delete;
    OtherCopysSave &operator=(const OtherCopysSave &) = delete;

    bool held() const { return m_held; }
    // Lets go as a save that ends does: the lock file goes first.
    void release()
    {
        if (m_held)
            ::unlink(QFile::encodeName(m_path).constData());
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = -1;
        m_held = false;
    }

private:
    QString m_path;
    int m_descriptor;
    bool m_held = false;
};
