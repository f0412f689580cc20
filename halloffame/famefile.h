// The fame file: one per level, ten lines of name, level and points, each
// field ended by "®", in Windows-1251 with CR LF line ends.
#pragma once

#include "famerow.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

// "fame/fame" followed by the level's digits, relative to the program folder.
QString fameFilePath(const QString &levelDigits);

QString cannotOpenMessage(const QString &path);   // "Cannot open file ..."
QString cannotCreateMessage(const QString &path); // "Cannot create file ..."

// ---- Reading ---------------------------------------------------------------

// Ten lines of a well-formed file take well under a KiB; what a longer file
// holds past this is never read, like the text after the table.
inline constexpr qint64 FameFileReadLimit = qint64(64) * 1024;

// The file's first FameFileReadLimit bytes, or nothing when it cannot be
// opened or read, or is not a regular file (a pipe would never end).
std::optional<QByteArray> readFameFile(const QString &path);

QString decodeFameText(QByteArrayView bytes);

// CR LF, a lone CR and a lone LF each end a line; a last line needs no end.
QStringList splitFameLines(const QString &text);

// True for a field a fame line can carry: not empty, no separator, and only
// characters the file can hold.
bool isWellFormedFameField(const QString &field);

// The first place where a file leaves the format (line counted from 1).
struct FameDamage
{
    int line = 0;
    QString what;
};

struct FameReading
{
    FameTable table;
    std::optional<FameDamage> damage; // empty for a well-formed file
};

// Cuts the first ten lines into the table, ignoring text after the third
// separator. A damaged file still gives a whole table: its good rows in their
// order (stably sorted by points if they were out of order), then default
// rows of the level in place of the bad or missing ones.
FameReading tableFromFameLines(const QStringList &lines, const QString &levelDigits);

QString fameDamageMessage(const QString &path, const FameDamage &damage);

// ---- Writing ---------------------------------------------------------------

// The ten lines "name®level®points®", place 1 first; an empty name is
// written as "Аноним".
QStringList fameLines(const FameTable &table);

// The lines in Windows-1251, each followed by CR LF.
QByteArray encodeFameLines(const QStringList &lines);

// Replaces the file as a whole or not at all: a crash, a full disk or a
// failed write leaves the old file as it was. False when it failed, which
// includes any byte not written and a failed flush to the disk.
bool writeFameFile(const QString &path, const QByteArray &bytes);
