// The hall of fame without its window: one opening of a level's table after
// another, the entry a won game is offered, the name entered, and the
// closing that saves. The window shows what this holds and turns its
// controls' events into these calls.
#pragma once

#include "famerow.h"
#include "famestore.h"

#include <QString>
#include <QStringList>

#include <optional>

class FameSession
{
public:
    // The hand-off of a won game: its level and final score, bonus included.
    // The next opening offers the entry if the score reaches the table.
    void offerEntry(int level, qint64 points);
    // The menu's showing: the next opening offers no entry.
    void viewOnly();

    // The opening step: reads the table of the level afresh and decides
    // whether the entry is offered. The texts to report, in order: a file
    // that could not be read, a damaged one.
    QStringList open(int level);
    bool entryOffered() const { return m_entryOffered; }

    // A name submitted by Enter, or by "OK" (where an empty field is
    // "Аноним" at once): the entry is ranked into the displayed table, and
    // no second one is offered at this opening.
    void submitWithEnter(const QString &fieldText);
    void submitWithOk(const QString &fieldText);

    // The closing step's save; nothing when it saved, else the error text.
    // The entry stays pending until a closing saves or the player leaves.
    std::optional<QString> close();
    // Leaving without saving, after a save failed.
    void leave();

    // The hand-off's names, typed.
    int fameLevel = 0;     // the won game's level
    qint64 famePoints = 0; // its final score
    bool fameEntryPending = false;
    QString playerName;       // the name of the entry last submitted
    QString fameFile;         // the file the last opening's table is saved to
    FameTable fameTable;      // the table as loaded at the last opening
    FameTable displayedTable; // what the window shows and closing writes

private:
    void submit(const QString &name);

    QString m_levelDigits;
    std::optional<QByteArray> m_loadedBytes;
    std::optional<FameRow> m_entry;
    bool m_entryOffered = false;
};
