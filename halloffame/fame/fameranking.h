// Whether a won game reaches the table of its level, and where it goes.
#pragma once

#include "famerow.h"

#include <stdexcept>

// A points text that has to be compared is not a whole number.
class FamePointsError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The whole-number value of a points text; throws FamePointsError.
qint64 comparablePoints(const QString &points);

// A score reaches the table when it is not below place 10.
bool reachesTable(qint64 score, const FameTable &table);

// Ranks the entry into the displayed table, comparing its points with those
// of the table as it was loaded at this opening. A score equal to one or more
// places replaces the lowest of them; a score between two places goes below
// the lower-placed one with more points; either way what was at place 10
// drops out, unless it was the place replaced. Throws FamePointsError, before
// changing anything, when a points text is not a whole number.
void rankEntry(FameTable &displayed, const FameTable &loaded, const FameRow &entry);
