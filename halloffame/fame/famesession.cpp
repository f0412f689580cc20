// The steps of the hall of fame in the order a player meets them, kept apart
// from the window so that each is a call a test can make.
#include "famesession.h"

#include "famename.h"
#include "fameranking.h"

namespace {

// "Cannot open file fame/fame3", "Cannot create file ...": with the
// cause, where one is known.
QString withCause(const QString &text, const QString &cause)
{
    return cause.isEmpty() ? text : text + QStringLiteral(": ") + cause;
}

// The damaged file is named, and, when a save will replace it, where the
// save keeps it as it was.
QString damageNotice(const FameOpening &opening, const FameDamage &damage)
{
    const QString kept = opening.readFrom.section(u'/', -1) + QStringLiteral(".damaged");
    return QStringLiteral("File %1 is damaged at line %2 (%3); its good rows are kept")
               .arg(opening.readFrom, QString::number(damage.line), damage.what) +
           (opening.savingReplacesIt
                ? QStringLiteral(", and saving keeps the file as it was as %1, or as the first "
                                 "of %1.2, %1.3, … that is free")
                      .arg(kept)
                : QString());
}

QString saveFailureMessage(const FameSaveResult &result)
{
    if (result.state == FameSaveState::HeldByAnother)
        return QStringLiteral("File %1 is being saved by another copy of the game")
            .arg(result.shown);
    return withCause(QStringLiteral("Cannot create file %1").arg(result.shown), result.cause);
}

} // namespace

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
    m_entry.reset();

    // A level that could not be read starts from its default rows, never
    // from the rows of the level shown before: closing would save those.
    m_loaded = opening.reading.value_or(readFameTable({}, digits));
    if (!opening.reading) {
        messages.append(
            withCause(QStringLiteral("Cannot open file %1").arg(opening.readFrom), opening.cause));
        m_loaded.damage.reset();
    }
    if (m_loaded.damage)
        messages.append(damageNotice(opening, *m_loaded.damage));
    m_displayed = m_loaded.table;

    // The qualification: an opening from the menu never offers an entry.
    m_entryOffered = m_entryPending && reachesTable(m_points, m_loaded.table);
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
    rankEntry(m_displayed, m_loaded.table, *m_entry);
    m_entryOffered = false;
    m_entryPending = false;
}

std::optional<QString> FameSession::close()
{
    const FameSaveResult result = m_store.save({QString::number(m_level), m_displayed, m_entry});
    if (result.state != FameSaveState::Saved)
        return saveFailureMessage(result);
    leave();
    return std::nullopt;
}

void FameSession::leave()
{
    m_entryPending = false;
    m_entryOffered = false;
}
