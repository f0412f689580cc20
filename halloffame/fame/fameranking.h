// Whether a won game reaches the table of its level, and where it goes.
#pragma once

#include "famerow.h"

// A score reaches the table when it is not below place 10.
bool reachesTable(qint64 score, const FameTable &loaded);

// Ranks the entry into the displayed table, comparing its points with those
// of the table as it was loaded at this opening. A score equal to one or more
// places replaces the lowest of them; a score between two places goes below
// the lower-placed one with more points; either way what was at place 10
// drops out, unless it was the place replaced.
void rankEntry(FameTable &displayed, const FameTable &loaded, const FameEntry &entry);
