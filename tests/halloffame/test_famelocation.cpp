// Where the hall of fame keeps a level's table, with the real windows and real
// folder rights: beside the program when the player may write there, else in
// the player's data folder. Run as an ordinary user, since root writes anywhere.
#include "Unit1.h"
#include "Unit4.h"
#include "fameentry.h"
#include "fametables.h"
#include "files.h"
#include "filesizelimit.h"
#include "gamefixture.h"
#include "namefield.h"
#include "typetext.h"
#include "windowplacement.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLockFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <memory>

namespace {

constexpr auto ReadOnlyFolder = QFile::ReadOwner | QFile::ExeOwner;
constexpr auto WritableFolder = ReadOnlyFolder | QFile::WriteOwner;
constexpr auto ReadOnlyFile = QFile::ReadOwner;
constexpr auto WritableFile = QFile::ReadOwner | QFile::WriteOwner;

// The file's identity on disk: a replacement gives a new one, a rewrite in
// place keeps it.
ino_t inodeOf(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// Another copy of the game in the middle of its save: the lock file beside
// a file that is replaced, the lock on a shared file itself.
class OtherCopysLock
{
public:
    OtherCopysLock(const QString &file, bool onTheFileItself) : m_lockFile(file + ".lock")
    {
        if (!onTheFileItself) {
            m_held = m_lockFile.tryLock(0);
            return;
        }
        m_descriptor = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC);
        struct flock whole = {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        m_held = m_descriptor >= 0 && ::fcntl(m_descriptor, F_OFD_SETLK, &whole) == 0;
    }
    ~OtherCopysLock() { release(); }
    OtherCopysLock(const OtherCopysLock &) = delete;
    OtherCopysLock &operator=(const OtherCopysLock &) = delete;

    bool held() const { return m_held; }
    void release()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = -1;
        m_lockFile.unlock();
        m_held = false;
    }

private:
    QLockFile m_lockFile;
    int m_descriptor = -1;
    bool m_held = false;
};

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

    void closeWindow() { QTest::mouseClick(topten->Button1, Qt::LeftButton); }

    QStringList shownNames() const { return topten->names->toPlainText().split(u'\n'); }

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
        QTest::newRow("read-only fame/, writable file") << false << true << true;
        QTest::newRow("writable fame/, write-protected file") << true << false << false;
        QTest::newRow("nothing writable beside the program") << false << false << false;
    }
    void whereTheSaveLands()
    {
        QFETCH(bool, folderWritable);
        QFETCH(bool, fileWritable);
        QFETCH(bool, besideProgram);
        // Longer than the table saved over it: a rewrite in place must not
        // leave the old tail behind.
        QStringList before = tableLines(4, QStringLiteral("Старый"));
        before.append(QStringLiteral("Лишняя строка®4®1®"));
        QVERIFY(writeFile(installed(4), windows1251(before)));
        const QByteArray installedBytes = fileBytes(installed(4));
        const ino_t installedInode = inodeOf(installed(4));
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
            if (!folderWritable) // shared score files keep their identity
                QCOMPARE(inodeOf(installed(4)), installedInode);
        } else {
            QCOMPARE(fileBytes(playerCopy(4)), saved);
            QCOMPARE(fileBytes(installed(4)), installedBytes);
            QCOMPARE(topten->fameFile, playerCopy(4));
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
        const QStringList ways = {"replace whole", "in place", "player's folder, new",
                                  "player's folder, existing"};
        for (const QString &way : ways) {
            for (const QString &fault : {"short write", "file size below the old table",
                                         "lock held by another copy", "planted link"}) {
                // Only the player's folder refuses a link: beside the program
                // a link is the player's own doing, and is replaced, not followed.
                if (fault == u"planted link" && !way.startsWith(u"player"))
                    continue;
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
        if (way == u"in place") {
            setRights(m_game->folder.filePath(QStringLiteral("fame")), ReadOnlyFolder);
        } else if (way.startsWith(u"player")) {
            protectProgramFolder();
            target = playerCopy(5);
            // A new folder is made by the save, unless a fault needs it first.
            if (way.endsWith(u"existing") || fault == u"lock held by another copy" ||
                fault == u"planted link")
                QVERIFY(QDir().mkpath(playerFolder()));
            if (way.endsWith(u"existing")) {
                owner = QStringLiteral("Свой");
                QVERIFY(writeFile(target, windows1251(tableLines(5, owner))));
            }
        }
        const QByteArray before = fileBytes(target);
        const bool existed = QFileInfo::exists(target);
        const ino_t inode = inodeOf(target);
        const QByteArray expected = windows1251(withNewBest(tableLines(5, owner), 5));

        start();
        QVERIFY(winAndEnterName(5));
        QString cause = QStringLiteral("Cannot create file %1.");
        const QString victim = m_home->filePath(QStringLiteral("victim"));
        std::unique_ptr<OtherCopysLock> lock;
        if (fault == u"short write") {
            const FileSizeLimit fullDisk(expected.size() - 1);
            closeWindow();
        } else if (fault == u"file size below the old table") {
            const FileSizeLimit fullDisk(100);
            closeWindow();
        } else if (fault == u"lock held by another copy") {
            lock = std::make_unique<OtherCopysLock>(target, way == u"in place");
            QVERIFY(lock->held());
            closeWindow();
            cause = QStringLiteral("File %1 is being saved by another copy of the game.");
        } else {
            QVERIFY(writeFile(victim, "not a table"));
            QFile::remove(target);
            QVERIFY(QFile::link(victim, target));
            closeWindow();
            cause = QStringLiteral("Cannot create file %1: a link, or a file or folder of "
                                   "another user, is in its way.");
        }

        QMessageBox *box = onlyBox(QStringLiteral("saveFailedBox"));
        QVERIFY(box);
        QCOMPARE(box->text(), cause.arg(target));
        QVERIFY(topten->isVisible());
        if (fault == u"planted link") {
            QCOMPARE(fileBytes(victim), QByteArray("not a table"));
            QVERIFY(QFileInfo(target).isSymLink());
            QVERIFY(QFile::remove(target));
            if (existed)
                QVERIFY(writeFile(target, before));
        } else {
            QCOMPARE(QFileInfo::exists(target), existed);
            QCOMPARE(fileBytes(target), before);
        }
        if (lock)
            lock->release();

        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("retryButton")),
                          Qt::LeftButton);
        QVERIFY(!onlyBox(QStringLiteral("saveFailedBox")));
        QVERIFY(!topten->isVisible());
        QCOMPARE(fileBytes(target), expected);
        if (way == u"in place")
            QCOMPARE(inodeOf(target), inode);
        if (target != installed(5))
            QCOMPARE(fileBytes(installed(5)), shipped);
        QVERIFY(!QFileInfo::exists(target + QStringLiteral(".lock")));
    }

    // A damaged shared score file is kept once before it is rewritten; its
    // folder takes no new file, so the copy goes to the player's folder.
    void damagedSharedFileKeptInThePlayersFolder()
    {
        QStringList lines = tableLines(4, QStringLiteral("Общий"));
        lines.prepend(QStringLiteral("# таблица клуба"));
        const QByteArray damaged = windows1251(lines);
        QVERIFY(writeFile(installed(4), damaged));
        setRights(m_game->folder.filePath(QStringLiteral("fame")), ReadOnlyFolder);

        start();
        openFromMenu(4);
        closeWindow();
        QVERIFY(!topten->isVisible());
        QStringList expected = tableLines(4, QStringLiteral("Общий")).first(9);
        expected.append(QStringLiteral("Аноним®4®0®"));
        QCOMPARE(fileBytes(installed(4)), windows1251(expected));
        QCOMPARE(fileBytes(playerFolder() + QStringLiteral("/fame4.damaged")), damaged);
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
        QCOMPARE(box->text(), QStringLiteral("Cannot create file %1.").arg(playerCopy(2)));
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
