/*
 * Builds rows from an entry or from defaults, and parses a points text into its number.
 */
#include "famerow.h"

#include <limits>

QString anonymousName()
{
    return QStringLiteral("Аноним");
}

FameRow fameRowOf(const FameEntry &entry)
{
    return {entry.name, QString::number(entry.level), entry.points, QString::number(entry.points)};
}

FameRow defaultFameRow(const QString &levelDigits)
{
    return {anonymousName(), levelDigits, 0, QStringLiteral("0")};
}

FameTable defaultFameTable(const QString &levelDigits)
{
    FameTable table;
    table.fill(defaultFameRow(levelDigits));
    return table;
}

std::optional<qint64> wholePoints(const QString &points)
{
    // Without this the loop would not run and an empty text would count as 0.
    if (points.isEmpty())
        return std::nullopt;
    constexpr qint64 Largest = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (const QChar character : points) {
        if (character < u'0' || character > u'9')
            return std::nullopt;
        const int digit = character.unicode() - u'0';
        // Tested before multiplying, as signed overflow is undefined: after 922337203685477580 a 7
        // still fits, an 8 is refused.
        if (value > (Largest - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}
