// The hall of fame's steps without a window, as tables of cases: the offer
// of a won game's entry, the names submitted, the openings one after another
// and the closing, over real fame files in a program folder of the test's own.
#include "famelock.h"
#include "famesession.h"
#include "files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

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

} // namespace

class TestFameSession : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QTemporaryDir> m_home; // the data folder, should a table go there
    QString m_previous;

    QString table(int level) const
    {
        return m_folder->filePath(QStringLiteral("fame/fame%1").arg(level));
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("fame")));
        for (int level = 0; level <= 9; ++level)
            QVERIFY(writeFile(table(level), windows1251(exampleLines(level))));
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->path()));
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_folder->path());
    }
    void cleanup()
    {
        QDir::setCurrent(m_previous);
        m_folder.reset();
        m_home.reset();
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
        FameSession session;
        session.offerEntry(3, score);
        if (viewedFromMenu)
            session.viewOnly();
        QCOMPARE(session.open(3), QStringList());
        QCOMPARE(session.entryOffered(), offered);
        QCOMPARE(session.fameFile, QStringLiteral("fame/fame3"));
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
        FameSession session;
        session.offerEntry(3, score);
        session.open(3);
        if (byOk)
            session.submitWithOk(typed);
        else
            session.submitWithEnter(typed);
        QCOMPARE(session.displayedTable[place - 1],
                 (FameRow{shown, QStringLiteral("3"), QString::number(score)}));
        QVERIFY(!session.entryOffered());
        QVERIFY(!session.fameEntryPending);

        // At most one entry per opening.
        session.submitWithOk(QStringLiteral("Петя"));
        QVERIFY(!namesOf(session.displayedTable).contains(QStringLiteral("Петя")));

        QCOMPARE(session.close(), std::nullopt);
        QStringList expected = exampleLines(3);
        const QString line = saved + QStringLiteral("®3®%1®").arg(score);
        if (place == 10 || score == 900)
            expected[place - 1] = line;
        else
            expected.insert(place - 1, line);
        QCOMPARE(fileBytes(table(3)), windows1251(expected.first(10)));
    }

    // A player's run: win, close without entering, view from the menu, win
    // again at another level. What one opening offered or read never leaks
    // into the next.
    void openingsOneAfterAnother()
    {
        FameSession session;
        session.offerEntry(3, 5000);
        session.open(3);
        QVERIFY(session.entryOffered());
        QCOMPARE(session.close(), std::nullopt); // closing drops the entry
        QCOMPARE(fileBytes(table(3)), windows1251(exampleLines(3)));

        session.viewOnly();
        session.open(3);
        QVERIFY(!session.entryOffered());

        QVERIFY(QFile::remove(table(7)));
        session.offerEntry(7, 100);
        QCOMPARE(session.open(7), QStringList{QStringLiteral("Cannot open file fame/fame7")});
        QCOMPARE(session.fameFile, QStringLiteral("fame/fame7"));
        QCOMPARE(session.fameTable, defaultFameTable(QStringLiteral("7")));
        QVERIFY(session.entryOffered());
        session.submitWithEnter(QStringLiteral("Вася"));
        QCOMPARE(session.close(), std::nullopt);
        QStringList expected(10, QStringLiteral("Аноним®7®0®"));
        expected[0] = QStringLiteral("Вася®7®100®");
        QCOMPARE(fileBytes(table(7)), windows1251(expected));
    }

    // A save that fails leaves the table shown, entry and all, for a retry;
    // leaving drops the rest of the opening.
    void failedCloseThenLeave()
    {
        FameSession session;
        session.offerEntry(3, 5000);
        session.open(3);
        session.submitWithOk(QStringLiteral("Вася"));
        const QByteArray before = fileBytes(table(3));
        {
            const OtherCopysSave other(table(3));
            QVERIFY(other.held());
            QCOMPARE(session.close(),
                     QStringLiteral("File fame/fame3 is being saved by another copy of the game"));
        }
        QCOMPARE(fileBytes(table(3)), before);
        QCOMPARE(session.displayedTable[0].name, QStringLiteral("Вася"));
        session.leave();
        QVERIFY(!session.fameEntryPending);
        QVERIFY(!session.entryOffered());
    }
};

QTEST_GUILESS_MAIN(TestFameSession)
#include "test_famesession.moc"
