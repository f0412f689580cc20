// A row of the hall of fame and the table of the ten best of one level: the
// texts the file holds, and the value of the points the rows are ranked by.
#pragma once

#include <QString>

#include <array>
#include <optional>

inline constexpr int FamePlaces = 10;

// Ends each of the three fields of a fame line; the byte 0xAE in the file.
inline constexpr QChar FameSeparator = QChar(u'®');

struct FameRow
{
    QString name;
    QString level;
    qint64 points = 0;
    // The points as the file spells them, so that a table is written back as
    // it was read: a hand-edited "007" stays "007".
    QString pointsText;

    friend bool operator==(const FameRow &, const FameRow &) = default;
};

// Place 1 first.
using FameTable = std::array<FameRow, FamePlaces>;

// A won game's entry until it is ranked: its points still the number the
// game gave.
struct FameEntry
{
    QString name;
    int level = 0;
    qint64 points = 0;

    friend bool operator==(const FameEntry &, const FameEntry &) = default;
};

// The row the entry becomes, as the file holds it.
FameRow fameRowOf(const FameEntry &entry);

// The name written for a player who left the name empty.
QString anonymousName();

// What a level's table starts from, and what fills the places a damaged file
// could not provide: "Аноним" with no points at that level.
FameRow defaultFameRow(const QString &levelDigits);
FameTable defaultFameTable(const QString &levelDigits);

// The whole-number value of a points text: decimal digits only, fitting in a
// signed 64-bit number; anything else has none.
std::optional<qint64> wholePoints(const QString &points);
