// What a won game hands to the hall of fame, and the name the hall of fame
// takes for it. The main window holds these; the hall of fame reads and
// writes them directly, as the other windows do the game's.
#pragma once

#include <QString>

struct FameHandOff
{
    QString fameLevel;             // the won game's level, in decimal digits
    QString famePoints;            // its final score, bonus included, in decimal digits
    bool fameEntryPending = false; // a won game waits for its entry
    QString playerName;            // the name of the entry being submitted
};
