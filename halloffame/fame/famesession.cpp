// The steps of the hall of fame in the order a player meets them, kept apart
// from the window so that each is a call a test can make.
#include "famesession.h"

#include "famename.h"
#include "fameranking.h"

FameSession::FameSession(FameStore &store, int level) : m_store(store), m_level(level)
{
    m_loaded.table = defaultFameTable(QString::number(level));
    m_displayed = m_loaded.table;
}

void FameSession::offerEntry(int level, qint64 points)
{
    m_level = level;
    m_points = points;
    m_entryPending = true;
}

void FameSession::viewOnly(int level)
{
    m_level = level;
    m_entryPending = false;
}

QStringList FameSession::open()
{
    QStringList messages;
    const QString digits = QString::number(m_level);
    const FameOpening opening = m_store.open(digits);
    m_fameFile = opening.shown;
    m_loadedBytes = opening.bytes;
    m_entry.reset();

    if (opening.bytes) {
        m_loaded = readFameTable(*opening.bytes, digits);
    } else {
        // The level starts from its default rows, never from the rows of the
        // level shown before: closing would save those into this file.
        messages.append(fameOpenFailureMessage(opening));
        m_loaded = readFameTable({}, digits);
        m_loaded.damage.reset();
    }
    if (m_loaded.damage)
        messages.append(fameDamageNotice(opening, m_loaded.damage->line, m_loaded.damage->what));
    m_displayed = m_loaded.table;

    // The qualification: an opening from the menu never offers an entry.
    m_entryOffered = m_entryPending && reachesTable(m_points, m_loaded.points);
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
    m_playerName = name;
    m_entry = FameEntry{m_playerName, m_level, m_points};
    rankEntry(m_displayed, m_loaded.points, *m_entry);
    m_entryOffered = false;
    m_entryPending = false;
}

std::optional<QString> FameSession::close()
{
    const FameSaveResult result =
        m_store.save({QString::number(m_level), m_loadedBytes, m_displayed, m_entry});
    if (!result.saved)
        return result.failure;
    leave();
    return std::nullopt;
}

void FameSession::leave()
{
    m_entryPending = false;
    m_entryOffered = false;
}
