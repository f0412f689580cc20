// The hall of fame without its window: one opening of a level's table after
// another, the entry a won game is offered, the name entered, and the
// closing that saves. The window shows what this holds and turns its
// controls' events into these calls; the tables come from the store it is
// handed.
#pragma once

#include "famerow.h"
#include "famefile.h"
#include "famestore.h"

#include <QString>
#include <QStringList>

#include <optional>

class FameSession
{
public:
    // The level whose table the first opening shows.
    FameSession(FameStore &store, int level);

    // The hand-off of a won game: its level and final score, bonus included.
    // The next opening shows that level and offers the entry if the score
    // reaches the table.
    void offerEntry(int level, qint64 points);
    // The menu's showing of a level: the next opening offers no entry.
    void viewOnly(int level);

    // The opening step: reads the table of the level afresh and decides
    // whether the entry is offered. The texts to report, in order: a file
    // that could not be read, a damaged one.
    QStringList open();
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

    int level() const { return m_level; }
    bool fameEntryPending() const { return m_entryPending; }
    const QString &playerName() const { return m_playerName; }
    // The file the last opening's table is saved to, as messages name it.
    const QString &fameFile() const { return m_fameFile; }
    const FameTable &fameTable() const { return m_loaded.table; } // as loaded
    const FameTable &displayedTable() const { return m_displayed; } // shown and saved

private:
    void submit(const QString &name);

    FameStore &m_store;
    int m_level;
    qint64 m_points = 0; // the won game's final score
    bool m_entryPending = false;
    QString m_playerName;
    QString m_fameFile;
    FameReading m_loaded;
    FameTable m_displayed;
    std::optional<FameEntry> m_entry;
    bool m_entryOffered = false;
};
