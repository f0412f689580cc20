#include "fameranking.h"

#include <algorithm>

bool reachesTable(qint64 score, const FameTable &loaded)
{
    return score >= loaded.back().points;
}

void rankEntry(FameTable &displayed, const FameTable &loaded, const FameEntry &entry)
{
    const qint64 score = entry.points;
    const FameRow row = fameRowOf(entry);

    // Indexes count from 0: index 0 is place 1.
    const auto insertAt = [&displayed, &row](int index) {
        std::move_backward(displayed.begin() + index, displayed.end() - 1, displayed.end());
        displayed[index] = row;
    };

    if (score > loaded.front().points)
        insertAt(0);
    if (score >= loaded.back().points) {
        // Upward from place 10 to place 2 for the first place with at least
        // the score; place 1 itself is never tested.
        int index = FamePlaces - 1;
        while (index > 0 && loaded[index].points < score)
            --index;
        if (score < loaded[index].points)
            insertAt(index + 1);
        else if (score == loaded[index].points)
            displayed[index] = row;
        // A score above place 1 was placed first of all above.
    }
}
