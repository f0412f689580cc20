// Reading and writing the files a test prepares and checks, and the
// Windows-1251 text of the fame files.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The whole file, or nothing when it cannot be read.
QByteArray fileBytes(const QString &path);
// Replaces the file's contents; false when not all of them were written.
bool writeFile(const QString &path, const QByteArray &bytes);

// The lines in Windows-1251, each ended by lineEnd, as the fame files hold them.
QByteArray windows1251(const QStringList &lines, const char *lineEnd = "\r\n");
QString fromWindows1251(const QByteArray &bytes);
