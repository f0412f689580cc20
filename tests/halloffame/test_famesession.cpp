// The hall of fame's steps without a window, as tables of cases: the offer
// of a won game's entry, the names submitted, the openings one after another
// and the closing. The session is handed tables kept in memory: where files
// live and how they are saved is test_famestore's.
#include "famesession.h"
#include "files.h"

#include <QMap>
#include <QTest>

namespace {

// Points with ties at places 2-3 and 7-8, place 1 first.
const QStringList ExamplePoints = {"1000", "900", "900", "800", "700",
                                   "600",  "500", "500", "400", "300"};

QStringList exampleLines(int level)
{
    QStringList lines;
    for (int place = 1; place <= 10; ++place)
        lines.append(
            QStringLiteral("Игрок %1®%2®%3®").arg(place).arg(level).arg(ExamplePoints[place - 1]));
    return lines;
}

QStringList namesOf(const FameTable &table)
{
    QStringList names;
    for (const FameRow &row : table)
        names.append(row.name);
    return names;
}

// Tables as bytes by level digits, read as a store hands them to the
// session; a save keeps what the session closed with, or is refused for
// the given cause.
class TablesInMemory final : public FameStore
{
public:
    QMap<QString, QByteArray> files;
    QString failure;
    std::optional<FameClosing> lastSave;

    FameOpening open(const QString &levelDigits) override
    {
        FameOpening opening;
        opening.shown = opening.readFrom = QStringLiteral("fame/fame") + levelDigits;
        if (files.contains(levelDigits))
            opening.reading = readFameTable(files.value(levelDigits), levelDigits);
        return opening;
    }
    FameSaveResult save(const FameClosing &closing) override
    {
        lastSave = closing;
        const QString shown = QStringLiteral("fame/fame") + closing.levelDigits;
        if (!failure.isEmpty())
            return {FameSaveState::Refused, shown, failure};
        files.insert(closing.levelDigits, encodeFameLines(fameLines(closing.displayed)));
        return {FameSaveState::Saved, shown, QString()};
    }
};

} // namespace

class TestFameSession : public QObject
{
    Q_OBJECT

    TablesInMemory m_tables;

    QByteArray table(int level) const { return m_tables.files.value(QString::number(level)); }

private slots:
    void init()
    {
        m_tables = TablesInMemory();
        for (int level = 0; level <= 9; ++level)
            m_tables.files.insert(QString::number(level), windows1251(exampleLines(level)));
    }

    void entryOffered_data()
    {
        QTest::addColumn<qint64>("score");
        QTest::addColumn<bool>("viewedFromMenu");
        QTest::addColumn<bool>("offered");
        QTest::newRow("equal to place 10") << qint64(300) << false << true;
        QTest::newRow("below place 10") << qint64(299) << false << false;
        QTest::newRow("a new best") << qint64(100000) << false << true;
        QTest::newRow("beyond 32 bits") << (qint64(1) << 40) << false << true;
        QTest::newRow("from the menu after a win") << qint64(100000) << true << false;
    }
    void entryOffered()
    {
        QFETCH(qint64, score);
        QFETCH(bool, viewedFromMenu);
        QFETCH(bool, offered);
        FameSession session(m_tables, 0);
        session.offerEntry(3, score);
        if (viewedFromMenu)
            session.viewOnly(3);
        QCOMPARE(session.open(), QStringList());
        QCOMPARE(session.entryOffered(), offered);
        QCOMPARE(session.fameFile(), QStringLiteral("fame/fame3"));
    }

    // Both ways to submit, ranked as the rules say, shown at once and saved
    // by the closing as the file holds names.
    void submission_data()
    {
        QTest::addColumn<bool>("byOk");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("score");
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("saved");
        QTest::newRow("Enter, empty") << false << "" << qint64(950) << 2 << ""
                                      << "Аноним";
        QTest::newRow("OK, empty") << true << "" << qint64(950) << 2 << "Аноним"
                                   << "Аноним";
        QTest::newRow("a separator") << false << "Ва®ся" << qint64(950) << 2 << "Хакер"
                                     << "Хакер";
        QTest::newRow("blanks kept") << true << " Вася " << qint64(950) << 2 << " Вася "
                                     << " Вася ";
        QTest::newRow("equal to places 2 and 3") << true << "Вася" << qint64(900) << 3 << "Вася"
                                                 << "Вася";
        QTest::newRow("equal to place 10") << true << "Вася" << qint64(300) << 10 << "Вася"
                                           << "Вася";
    }
    void submission()
    {
        QFETCH(bool, byOk);
        QFETCH(QString, typed);
        QFETCH(qint64, score);
        QFETCH(int, place);
        QFETCH(QString, shown);
        QFETCH(QString, saved);
        FameSession session(m_tables, 0);
        session.offerEntry(3, score);
        session.open();
        if (byOk)
            session.submitWithOk(typed);
        else
            session.submitWithEnter(typed);
        QCOMPARE(session.displayedTable()[place - 1],
                 (FameRow{shown, QStringLiteral("3"), score, QString::number(score)}));
        QVERIFY(!session.entryOffered());
        QVERIFY(!session.fameEntryPending());

        // At most one entry per opening.
        session.submitWithOk(QStringLiteral("Петя"));
        QVERIFY(!namesOf(session.displayedTable()).contains(QStringLiteral("Петя")));

        QCOMPARE(session.close(), std::nullopt);
        // The store is handed the entry with its points still a number.
        QVERIFY(m_tables.lastSave && m_tables.lastSave->entry);
        QCOMPARE(*m_tables.lastSave->entry, (FameEntry{shown, 3, score}));
        QStringList expected = exampleLines(3);
        const QString line = saved + QStringLiteral("®3®%1®").arg(score);
        if (place == 10 || score == 900)
            expected[place - 1] = line;
        else
            expected.insert(place - 1, line);
        QCOMPARE(table(3), windows1251(expected.first(10)));
    }

    // A player's run: win, close without entering, view from the menu, win
    // again at another level. What one opening offered or read never leaks
    // into the next.
    void openingsOneAfterAnother()
    {
        FameSession session(m_tables, 0);
        session.offerEntry(3, 5000);
        session.open();
        QVERIFY(session.entryOffered());
        QCOMPARE(session.close(), std::nullopt); // closing drops the entry
        QCOMPARE(table(3), windows1251(exampleLines(3)));

        session.viewOnly(3);
        session.open();
        QVERIFY(!session.entryOffered());

        m_tables.files.remove(QStringLiteral("7"));
        session.offerEntry(7, 100);
        QCOMPARE(session.open(), QStringList{QStringLiteral("Cannot open file fame/fame7")});
        QCOMPARE(session.level(), 7);
        QCOMPARE(session.fameFile(), QStringLiteral("fame/fame7"));
        QCOMPARE(session.fameTable(), defaultFameTable(QStringLiteral("7")));
        QVERIFY(session.entryOffered());
        session.submitWithEnter(QStringLiteral("Вася"));
        QCOMPARE(session.close(), std::nullopt);
        QStringList expected(10, QStringLiteral("Аноним®7®0®"));
        expected[0] = QStringLiteral("Вася®7®100®");
        QCOMPARE(table(7), windows1251(expected));

        // A damaged table is reported and shown by its good rows.
        QStringList damaged = exampleLines(5);
        damaged[4] = QStringLiteral("no separators");
        m_tables.files.insert(QStringLiteral("5"), windows1251(damaged));
        session.viewOnly(5);
        QCOMPARE(session.open(),
                 QStringList{QStringLiteral("File fame/fame5 is damaged at line 5 (fewer than "
                                            "three \"®\" separators); its good rows are kept")});
        QCOMPARE(session.displayedTable()[4].name, QStringLiteral("Игрок 6"));
    }

    // A save that fails leaves the table shown, entry and all, for a retry;
    // leaving drops the rest of the opening.
    void failedCloseThenLeave()
    {
        FameSession session(m_tables, 0);
        session.offerEntry(3, 5000);
        session.open();
        session.submitWithOk(QStringLiteral("Вася"));
        const QByteArray before = table(3);
        m_tables.failure = QStringLiteral("the disk is full");
        QCOMPARE(session.close(),
                 QStringLiteral("Cannot create file fame/fame3: the disk is full"));
        QCOMPARE(table(3), before);
        QCOMPARE(session.displayedTable()[0].name, QStringLiteral("Вася"));
        m_tables.failure.clear();
        QCOMPARE(session.close(), std::nullopt); // a retry saves the same entry
        QVERIFY(fromWindows1251(table(3)).startsWith(QStringLiteral("Вася®3®5000®")));
        session.leave();
        QVERIFY(!session.fameEntryPending());
        QVERIFY(!session.entryOffered());
    }
};

QTEST_GUILESS_MAIN(TestFameSession)
#include "test_famesession.moc"
