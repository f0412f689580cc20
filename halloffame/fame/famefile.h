// The fame file: one per level, ten lines of name, level and points, each
// field ended by "®", in Windows-1251 with CR LF line ends.
#pragma once

#include "famerow.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

// "fame/fame" followed by the level's digits, relative to the program folder.
QString fameFilePath(const QString &levelDigits);

QString cannotOpenMessage(const QString &path); // "Cannot open file ..."

// ---- Reading ---------------------------------------------------------------

// The first ten lines, the only ones a table uses, as text: Windows-1251, as
// the game writes it; or UTF-8, as any text editor saves a table it was
// given, when those lines are valid UTF-8 holding "®" as UTF-8. A
// Windows-1251 table never is: the digits before its 0xAE separators leave
// that byte without the lead byte UTF-8 needs. What follows the tenth line
// decides nothing.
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

// ---- Writing ---------------------------------------------------------------

// The ten lines "name®level®points®", place 1 first; an empty name is
// written as "Аноним".
QStringList fameLines(const FameTable &table);

// The lines in Windows-1251, each followed by CR LF.
QByteArray encodeFameLines(const QStringList &lines);
