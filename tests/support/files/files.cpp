/*
 * Moves whole files in and out as raw bytes and converts text to and from Windows-1251, keeping no
 * state between calls.
 */
#include "files.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // An empty file and an unreadable one look the same to the caller.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray windows1251(const QStringList &lines, const char *lineEnd)
{
    QStringEncoder encoder("windows-1251");
    QByteArray bytes;
    // The last line gets its lineEnd too.
    for (const QString &line : lines)
        bytes += QByteArray(encoder.encode(line)) + lineEnd;
    return bytes;
}

QString fromWindows1251(const QByteArray &bytes)
{
    return QStringDecoder("windows-1251").decode(bytes);
}
