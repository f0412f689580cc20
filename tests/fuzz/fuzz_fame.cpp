// libFuzzer target: arbitrary bytes as a fame file. Whatever they hold, the
// reader must give ten well-formed rows in order, every score ranked into
// them must keep the table right, and what is written must read back as is.
#include "famefile.h"
#include "famename.h"
#include "fameranking.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

void check(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "fame fuzz: %s\n", what);
        std::abort();
    }
}

bool inOrder(const FameTable &table)
{
    for (int place = 1; place < FamePlaces; ++place) {
        if (table[place].points > table[place - 1].points)
            return false;
    }
    return true;
}

void checkWellFormed(const FameTable &table)
{
    for (const FameRow &row : table) {
        check(isWellFormedFameField(row.name), "a name the file cannot hold");
        check(isWellFormedFameField(row.level), "a level the file cannot hold");
        check(wholePoints(row.pointsText) == row.points, "a row's value differs from its points");
    }
    check(inOrder(table), "rows out of order");
}

// The scores worth trying against a table: every boundary it has.
std::vector<qint64> scoresAround(const FameTable &table)
{
    constexpr qint64 Largest = std::numeric_limits<qint64>::max();
    std::vector<qint64> scores{0, Largest};
    for (const FameRow &row : table) {
        scores.push_back(row.points);
        if (row.points > 0)
            scores.push_back(row.points - 1);
        if (row.points < Largest)
            scores.push_back(row.points + 1);
    }
    std::sort(scores.begin(), scores.end());
    scores.erase(std::unique(scores.begin(), scores.end()), scores.end());
    return scores;
}

// Where the entry belongs, said the other way round from the ranking's own
// steps: it replaces the lowest place with equal points if there is one,
// else it goes below every place with more points and place 10 drops out.
FameTable expectedRanking(const FameTable &table, const FameRow &entry, qint64 score)
{
    if (score < table.back().points)
        return table;
    FameTable expected = table;
    for (int place = FamePlaces - 1; place >= 0; --place) {
        if (table[place].points == score) {
            expected[place] = entry;
            return expected;
        }
    }
    int below = 0;
    while (table[below].points > score)
        ++below;
    std::move_backward(expected.begin() + below, expected.end() - 1, expected.end());
    expected[below] = entry;
    return expected;
}

FameTable asSaved(FameTable table)
{
    for (FameRow &row : table) {
        if (row.name.isEmpty())
            row.name = anonymousName();
    }
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString digits = QString::number(size % 10);

    const FameReading reading = readFameTable(bytes, digits);
    checkWellFormed(reading.table);

    // The name is whatever the start of the input says in UTF-8, as a field
    // might receive it by paste.
    const QString typed = QString::fromUtf8(bytes.first(std::min<qsizetype>(bytes.size(), 40)));
    const QString names[] = {nameSubmittedWithEnter(typed), nameSubmittedWithOk(typed)};
    check(!names[1].isEmpty(), "an empty name from OK");

    int round = 0;
    for (const qint64 score : scoresAround(reading.table)) {
        const FameEntry entry{names[round++ % 2], int(size % 10), score};
        FameTable displayed = reading.table;
        rankEntry(displayed, reading.table, entry);

        check(displayed == expectedRanking(reading.table, fameRowOf(entry), score),
              "the entry ranked wrongly");
        check(inOrder(displayed), "ranking broke the order");

        const QByteArray written = encodeFameLines(fameLines(displayed));
        const FameReading again = readFameTable(written, digits);
        check(!again.damage, "a written file reads as damaged");
        check(again.table == asSaved(displayed), "a written file reads back differently");
    }
    return 0;
}
