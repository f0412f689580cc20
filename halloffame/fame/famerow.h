// A row of the hall of fame and the table of the ten best of one level, as
// the texts the file holds; the points' values go beside them.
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
    QString points;

    friend bool operator==(const FameRow &, const FameRow &) = default;
};

// Place 1 first.
using FameTable = std::array<FameRow, FamePlaces>;
using FamePoints = std::array<qint64, FamePlaces>;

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
