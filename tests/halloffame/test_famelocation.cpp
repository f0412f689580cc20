// Where the hall of fame keeps a level's table, with the real windows and real
// folder rights: beside the program when the player may write there, else in
// the player's data folder. Run as an ordinary user, since root writes anywhere.
#include "Unit1.h"
#include "Unit4.h"
#include "fameentry.h"
#include "famelock.h"
#include "fametables.h"
#include "files.h"
#include "filesizelimit.h"
#include "gamefixture.h"
#include "namefield.h"
#include "typetext.h"
#include "windowplacement.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <memory>

namespace {

constexpr auto ReadOnlyFolder = QFile::ReadOwner | QFile::ExeOwner;
constexpr auto WritableFolder = ReadOnlyFolder | QFile::WriteOwner;
constexpr auto ReadOnlyFile = QFile::ReadOwner;
constexpr auto WritableFile = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

class TestFameLocation : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<GameFixture> m_game;

    QString installed(int level) const { return m_game->famePath(level); }
    QString dataHome() const { return m_home->filePath(QStringLiteral("data")); }
    QString playerFolder() const { return dataHome() + QStringLiteral("/zibrunki/fame"); }
    QString playerCopy(int level) const
    {
        return playerFolder() + QStringLiteral("/fame%1").arg(level);
    }

    void setRights(const QString &path, QFile::Permissions rights)
    {
        QVERIFY2(QFile::setPermissions(path, rights), qPrintable(path));
    }

    // Nothing beside the program may be written: a system-wide install.
    void protectProgramFolder()
    {
        for (int level = 0; level <= 9; ++level)
            setRights(installed(level), ReadOnlyFile);
        setRights(m_game->folder.filePath(QStringLiteral("fame")), ReadOnlyFolder);
    }

    void start() { QVERIFY(m_game->start()); }

    void openFromMenu(int level)
    {
        menuItem(QStringLiteral("N0%1").arg(level))->trigger();
        menuItem(QStringLiteral("N4"))->trigger();
    }

    void closeWindow() { QTest::mouseClick(fameCloseButton(), Qt::LeftButton); }

    QStringList shownNames() const
    {
        return fameColumn(QStringLiteral("names"))->toPlainText().split(u'\n');
    }

private slots:
    void initTestCase()
    {
        // Rights only mean something to an ordinary user.
        QTemporaryDir probe;
        QVERIFY(QFile::setPermissions(probe.path(), ReadOnlyFolder));
        QFile intruder(probe.filePath(QStringLiteral("intruder")));
        const bool wrote = intruder.open(QIODevice::WriteOnly);
        QFile::setPermissions(probe.path(), WritableFolder);
        if (wrote)
            QFAIL("this user writes into read-only folders (root?): run as an ordinary user");
    }

    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
        m_game = std::make_unique<GameFixture>();
    }

    void cleanup()
    {
        // Give the folders back their rights, so they can be removed.
        QFile::setPermissions(m_game->folder.filePath(QStringLiteral("fame")), WritableFolder);
        QFile::setPermissions(dataHome(), WritableFolder);
        m_game.reset();
        m_home.reset();
    }

    void whereTheSaveLands_data()
    {
        QTest::addColumn<bool>("folderWritable");
        QTest::addColumn<bool>("fileWritable");
        QTest::addColumn<bool>("besideProgram");
        QTest::newRow("writable fame/") << true << true << true;
        QTest::newRow("read-only fame/, writable file") << false << true << false;
        QTest::newRow("writable fame/, write-protected file") << true << false << false;
        QTest::newRow("nothing writable beside the program") << false << false << false;
    }
    void whereTheSaveLands()
    {
        QFETCH(bool, folderWritable);
        QFETCH(bool, fileWritable);
        QFETCH(bool, besideProgram);
        // Longer than the table saved over it: no old tail may be left behind.
        QStringList before = tableLines(4, QStringLiteral("Старый"));
        before.append(QStringLiteral("Лишняя строка®4®1®"));
        QVERIFY(writeFile(installed(4), windows1251(before)));
        const QByteArray installedBytes = fileBytes(installed(4));
        setRights(installed(4), fileWritable ? WritableFile : ReadOnlyFile);
        if (!folderWritable)
            setRights(m_game->folder.filePath(QStringLiteral("fame")), ReadOnlyFolder);

        start();
        QVERIFY(winAndEnterName(4));
        closeWindow();
        QVERIFY(!topten->isVisible());
        QVERIFY(!onlyBox(QStringLiteral("saveFailedBox")));

        const QByteArray saved =
            windows1251(withNewBest(tableLines(4, QStringLiteral("Старый")), 4));
        if (besideProgram) {
            QCOMPARE(fileBytes(installed(4)), saved);
            QVERIFY(!QFileInfo::exists(playerFolder()));
        } else {
            QCOMPARE(fileBytes(playerCopy(4)), saved);
            QCOMPARE(fileBytes(installed(4)), installedBytes);
            QCOMPARE(topten->session().fameFile(), playerCopy(4));
        }
    }

    // Several openings in one run, as a player has them: each level's copy is
    // made at its first save, read from then on, and the installed files stay
    // as shipped.
    void playerCopyAcrossOpenings()
    {
        protectProgramFolder();
        const QByteArray shipped0 = fileBytes(installed(0));
        const QByteArray shipped3 = fileBytes(installed(3));

        // Nothing is made by reading: the start-up opening of level 0 and
        // the opening of level 3 read the installed tables.
        start();
        openFromMenu(3);
        QVERIFY(!QFileInfo::exists(playerFolder()));
        closeWindow(); // the first save makes the copy
        QVERIFY(!topten->isVisible());
        QCOMPARE(fileBytes(playerCopy(3)), shipped3);
        QVERIFY(!QFileInfo::exists(playerCopy(0)));

        // From now on the player's copy is the table.
        QVERIFY(writeFile(playerCopy(3), windows1251(tableLines(3, QStringLiteral("Свой")))));
        openFromMenu(3);
        QCOMPARE(shownNames().first(), QStringLiteral("Свой 1"));
        closeWindow();

        QVERIFY(winAndEnterName(3));
        closeWindow();
        QCOMPARE(fileBytes(playerCopy(3)),
                 windows1251(withNewBest(tableLines(3, QStringLiteral("Свой")), 3)));

        openFromMenu(0);
        closeWindow();
        QCOMPARE(fileBytes(playerCopy(0)), shipped0);
        QCOMPARE(fileBytes(installed(0)), shipped0);
        QCOMPARE(fileBytes(installed(3)), shipped3);
    }

    // Every way a save writes a table, crossed with what can go wrong on the
    // way: the file is left byte for byte as it was, the player is told, and
    // once the fault is gone a retry saves the entry exactly once.
    void saveFaults_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("fault");
        const QStringList ways = {"beside the program", "player's folder, new",
                                  "player's folder, existing"};
        for (const QString &way : ways) {
            // (The player's own link is followed, another user's is
            // test_fameusers' and test_fameroot's.)
            const QStringList faults = {"short write", "file size below the old table",
                                        "lock held by another copy"};
            for (const QString &fault : faults) {
                QTest::newRow(qPrintable(way + QStringLiteral(", ") + fault)) << way << fault;
            }
        }
    }
    void saveFaults()
    {
        QFETCH(QString, way);
        QFETCH(QString, fault);
        QVERIFY(writeFile(installed(5), windows1251(tableLines(5, QStringLiteral("Старый")))));
        const QByteArray shipped = fileBytes(installed(5));
        QString owner = QStringLiteral("Старый");
        QString target = installed(5);
        QString shown = QStringLiteral("fame/fame5");
        if (way.startsWith(u"player")) {
            protectProgramFolder();
            target = playerCopy(5);
            shown = target;
            // A new folder is made by the save, unless a fault needs it first.
            if (way.endsWith(u"existing") || fault == u"lock held by another copy")
                QVERIFY(QDir().mkpath(playerFolder()));
            if (way.endsWith(u"existing")) {
                owner = QStringLiteral("Свой");
                QVERIFY(writeFile(target, windows1251(tableLines(5, owner))));
            }
        }
        const QByteArray before = fileBytes(target);
        const bool existed = QFileInfo::exists(target);
        const QByteArray expected = windows1251(withNewBest(tableLines(5, owner), 5));

        start();
        QVERIFY(winAndEnterName(5));
        // A write past the file size limit, named by the system's own words.
        QString cause = QStringLiteral("Cannot create file %1: ") +
                        QString::fromLocal8Bit(std::strerror(EFBIG)) + u'.';
        std::unique_ptr<OtherCopysSave> lock;
        if (fault == u"short write") {
            const FileSizeLimit fullDisk(expected.size() - 1);
            closeWindow();
        } else if (fault == u"file size below the old table") {
            const FileSizeLimit fullDisk(100);
            closeWindow();
        } else {
            lock = std::make_unique<OtherCopysSave>(target);
            QVERIFY(lock->held());
            closeWindow();
            cause = QStringLiteral("File %1 is being saved by another copy of the game.");
        }

        QMessageBox *box = onlyBox(QStringLiteral("saveFailedBox"));
        QVERIFY(box);
        QCOMPARE(box->text(), cause.arg(shown));
        QVERIFY(topten->isVisible());
        QCOMPARE(QFileInfo::exists(target), existed);
        QCOMPARE(fileBytes(target), before);
        if (lock)
            lock->release();

        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("retryButton")),
                          Qt::LeftButton);
        QVERIFY(!onlyBox(QStringLiteral("saveFailedBox")));
        QVERIFY(!topten->isVisible());
        QCOMPARE(fileBytes(target), expected);
        if (target != installed(5))
            QCOMPARE(fileBytes(installed(5)), shipped);
        QVERIFY(!QFileInfo::exists(target + QStringLiteral(".lock")));
    }

    // A table of the player's own that cannot be read is reported, and left
    // as it is: closing offers to retry or to leave, and writes nothing.
    void unreadableTableLeftAlone()
    {
        const QByteArray before = windows1251(tableLines(4, QStringLiteral("Свой")));
        QVERIFY(writeFile(installed(4), before));
        setRights(installed(4), QFile::WriteOwner);

        start();
        closeErrorBoxes();
        openFromMenu(4);
        QCOMPARE(errorBoxTexts(),
                 QStringList{QStringLiteral("Cannot open file fame/fame4: it cannot be read "
                                            "(Permission denied), and is left as it is.")});
        closeWindow();
        QMessageBox *box = onlyBox(QStringLiteral("saveFailedBox"));
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Cannot create file fame/fame4: it cannot be read "
                                             "(Permission denied), and is left as it is."));
        QVERIFY(topten->isVisible());
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("leaveButton")),
                          Qt::LeftButton);
        QVERIFY(!topten->isVisible());
        QVERIFY(Form1->isEnabled());

        setRights(installed(4), WritableFile);
        QCOMPARE(fileBytes(installed(4)), before);
        QVERIFY(!QFileInfo::exists(playerFolder()));
        QVERIFY(!QFileInfo::exists(installed(4) + QStringLiteral(".damaged")));
    }

    // No folder of the player's can be made: the save fails like any other,
    // the entry stays on screen, and a retry saves it once the folder can be.
    void playerFolderCannotBeMade()
    {
        protectProgramFolder();
        const QByteArray shipped = fileBytes(installed(2));
        QVERIFY(QDir().mkpath(dataHome()));
        setRights(dataHome(), ReadOnlyFolder);

        start();
        QVERIFY(winAndEnterName(2));
        QCOMPARE(shownNames().first(), QStringLiteral("Вася"));
        closeWindow();
        QMessageBox *box = onlyBox(QStringLiteral("saveFailedBox"));
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Cannot create file %1: the folder %2/zibrunki cannot "
                                             "be made: Permission denied.")
                                  .arg(playerCopy(2), dataHome()));
        QVERIFY(topten->isVisible());
        QVERIFY(!Form1->isEnabled());
        QCOMPARE(shownNames().first(), QStringLiteral("Вася"));
        QCOMPARE(fileBytes(installed(2)), shipped);

        setRights(dataHome(), WritableFolder);
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("retryButton")),
                          Qt::LeftButton);
        QVERIFY(!onlyBox(QStringLiteral("saveFailedBox")));
        QVERIFY(!topten->isVisible());
        QVERIFY(Form1->isEnabled());
        QVERIFY(
            fileBytes(playerCopy(2)).startsWith(windows1251({QStringLiteral("Вася®2®99999®")})));
        QCOMPARE(fileBytes(installed(2)), shipped);
    }
};

QTEST_MAIN(TestFameLocation)
#include "test_famelocation.moc"
