// The steps of the hall of fame in the order a player meets them, kept apart
// from the window so that each is a call a test can make.
#include "famesession.h"

#include "famefile.h"
#include "famename.h"
#include "fameranking.h"

void FameSession::offerEntry(int level, qint64 points)
{
    fameLevel = level;
    famePoints = points;
    fameEntryPending = true;
}

void FameSession::viewOnly()
{
    fameEntryPending = false;
}

QStringList FameSession::open(int level)
{
    QStringList messages;
    m_levelDigits = QString::number(level);
    const FameOpening opening = openFameTable(m_levelDigits);
    fameFile = opening.place.shown;
    m_loadedBytes = opening.bytes;
    m_entry.reset();

    FameReading reading;
    if (opening.bytes) {
        reading = tableFromFameLines(splitFameLines(decodeFameText(*opening.bytes)), m_levelDigits);
    } else {
        // The level starts from its default rows, never from the rows of the
        // level shown before: closing would save those into this file.
        messages.append(fameOpenFailureMessage(opening));
        reading.table = defaultFameTable(m_levelDigits);
    }
    if (reading.damage)
        messages.append(fameDamageNotice(opening, reading.damage->line, reading.damage->what));
    fameTable = reading.table;
    displayedTable = fameTable;

    // The qualification: an opening from the menu never offers an entry.
    m_entryOffered = fameEntryPending && reachesTable(famePoints, fameTable);
    return messages;
}

void FameSession::submitWithEnter(const QString &fieldText)
{
    submit(nameSubmittedWithEnter(fieldText));
}

void FameSession::submitWithOk(const QString &fieldText)
{
    submit(nameSubmittedWithOk(fieldText));
}

void FameSession::submit(const QString &name)
{
    if (!m_entryOffered)
        return;
    playerName = name;
    const FameRow entry{playerName, QString::number(fameLevel), QString::number(famePoints)};
    rankEntry(displayedTable, fameTable, entry);
    m_entry = entry;
    m_entryOffered = false;
    fameEntryPending = false;
}

std::optional<QString> FameSession::close()
{
    const FameSaveResult result =
        saveFameTable({m_levelDigits, m_loadedBytes, displayedTable, m_entry});
    if (!result.saved)
        return result.failure;
    leave();
    return std::nullopt;
}

void FameSession::leave()
{
    fameEntryPending = false;
    m_entryOffered = false;
}
