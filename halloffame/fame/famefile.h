// The fame file: one per level, ten lines of name, level and points, each
// field ended by "®", in Windows-1251 with CR LF line ends.
#pragma once

#include "famename.h"
#include "famerow.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

// ---- Reading ---------------------------------------------------------------

// The longest line a row can be: the longest name the entry field takes,
// points and a level of up to 20 characters each (a 64-bit number has 19
// digits; a hand-edited one may have a blank), and the three separators.
inline constexpr int FameLineLimit = FameNameMaxLength + 20 + 20 + 3;
// The most bytes ten such rows take in either encoding (UTF-8 needs up to
// three bytes for a character of the code page), with their line ends: no
// more of a file is ever read, whatever follows, so a table of any size
// costs the same. A line it cuts short was longer than a row anyway.
inline constexpr qint64 FameReadBudget = qint64(FamePlaces) * (3 * FameLineLimit + 2);

// The lines as text, each in its own encoding: UTF-8 when the line is
// valid UTF-8, as a text editor saves a line it was given, else
// Windows-1251, as the game writes it. A
// Windows-1251 row never is valid UTF-8: the digits before its second and
// third 0xAE separators leave that byte without the lead byte UTF-8 needs.
// So a table mixing the two keeps every good row.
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
// separator and blanks around the level and the points. A damaged file still gives a whole table:
// its good rows in their order (stably sorted by points if they were out of order), then default
// rows of the level in place of the bad or missing ones.
FameReading tableFromFameLines(const QStringList &lines, const QString &levelDigits);

// The table in the file's first bytes (up to FameReadBudget of them): only
// its first ten lines are read.
FameReading readFameTable(QByteArrayView bytes, const QString &levelDigits);

// ---- Writing ---------------------------------------------------------------

// The ten lines "name®level®points®", place 1 first; an empty name is
// written as "Аноним".
QStringList fameLines(const FameTable &table);

// The lines in Windows-1251, each followed by CR LF.
QByteArray encodeFameLines(const QStringList &lines);
