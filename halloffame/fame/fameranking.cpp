#include "fameranking.h"

#include <algorithm>

qint64 comparablePoints(const QString &points)
{
    if (const std::optional<qint64> value = wholePoints(points))
        return *value;
    throw FamePointsError(
        QStringLiteral("\"%1\" is not a whole number of points").arg(points).toStdString());
}

bool reachesTable(qint64 score, const FameTable &table)
{
    return score >= comparablePoints(table.back().points);
}

void rankEntry(FameTable &displayed, const FameTable &loaded, const FameRow &entry)
{
    const qint64 score = comparablePoints(entry.points);
    std::array<qint64, FamePlaces> loadedPoints{};
    std::transform(loaded.begin(), loaded.end(), loadedPoints.begin(),
                   [](const FameRow &row) { return comparablePoints(row.points); });

    // Indexes count from 0: index 0 is place 1.
    const auto insertAt = [&displayed, &entry](int index) {
        std::move_backward(displayed.begin() + index, displayed.end() - 1, displayed.end());
        displayed[index] = entry;
    };

    if (score > loadedPoints.front())
        insertAt(0);
    if (score >= loadedPoints.back()) {
        // Upward from place 10 to place 2 for the first place with at least
        // the score; place 1 itself is never tested.
        int index = FamePlaces - 1;
        while (index > 0 && loadedPoints[index] < score)
            --index;
        if (score < loadedPoints[index])
            insertAt(index + 1);
        else if (score == loadedPoints[index])
            displayed[index] = entry;
        // A score above place 1 was placed first of all above.
    }
}
