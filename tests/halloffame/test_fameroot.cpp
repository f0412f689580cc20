// What root's copy of the game saves, with the real windows: never through a
// link or into a file or folder that a player planted in the data folder root
// runs with, never into an installed game's own files, never outside a home.
// Run as root in a private mount namespace with a fresh /root (see
// tests/support/privatehome.sh); as anyone else there is nothing to test.
#include "Unit1.h"
#include "Unit4.h"
#include "fameentry.h"
#include "fameplace.h"
#include "famestore.h"
#include "fametables.h"
#include "files.h"
#include "gamefixture.h"
#include "namefield.h"
#include "typetext.h"
#include "windowplacement.h"

#include <QApplication>
#include <QDirIterator>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

#include <memory>

namespace {

bool giveTo(const QString &path, uid_t user, gid_t group)
{
    return ::lchown(QFile::encodeName(path).constData(), user, group) == 0;
}

// Every file under the folder, with its bytes: what "byte-identical" compares.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, fileBytes(path));
    }
    return files;
}

} // namespace

class TestFameRoot : public QObject
{
    Q_OBJECT

    std::unique_ptr<GameFixture> m_game;
    std::unique_ptr<QTemporaryDir> m_elsewhere;
    uid_t m_player = 0;
    gid_t m_playerGroup = 0;

    QString installed(int level) const { return m_game->famePath(level); }

    // As the package installs the game: marked, and all of it root's.
    void installGame()
    {
        QVERIFY(
            writeFile(m_game->folder.filePath(QLatin1String(InstalledGameMarker)), "installed\n"));
    }

    void start() { QVERIFY(m_game->start()); }

    void closeWindow() { QTest::mouseClick(fameCloseButton(), Qt::LeftButton); }

    void retry()
    {
        QMessageBox *box = onlyBox(QStringLiteral("saveFailedBox"));
        QVERIFY(box);
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("retryButton")),
                          Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("what root saves needs root; the suite runs as root in CI");
        const passwd *nobody = ::getpwnam("nobody");
        QVERIFY(nobody);
        m_player = nobody->pw_uid;
        m_playerGroup = nobody->pw_gid;
    }

    void init()
    {
        m_elsewhere = std::make_unique<QTemporaryDir>();
        m_game = std::make_unique<GameFixture>();
    }

    void cleanup()
    {
        m_game.reset();
        m_elsewhere.reset();
    }

    // A player plants something in the data folder that root then runs with
    // (sudo keeps XDG_DATA_HOME): root's save refuses it, writes nothing
    // through it, and saves once it is gone.
    void plantedInThePlayersFolder_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("folder of another user") << "folder";
        QTest::newRow("file of another user") << "file";
        QTest::newRow("link to a root-only file") << "link";
        QTest::newRow("link to a file not there yet") << "dangling link";
    }
    void plantedInThePlayersFolder()
    {
        QFETCH(QString, planted);
        installGame();
        const QString dataHome = m_elsewhere->filePath(QStringLiteral("data"));
        const QString folder = dataHome + QStringLiteral("/zibrunki/fame");
        const QString copy = folder + QStringLiteral("/fame5");
        QVERIFY(QDir().mkpath(folder));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));

        const QString secret = m_elsewhere->filePath(QStringLiteral("secret"));
        QVERIFY(writeFile(secret, "root's own"));
        QVERIFY(QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner));
        const QString cron = m_elsewhere->filePath(QStringLiteral("cron.d"));
        QVERIFY(QDir().mkpath(cron));
        const QString notThereYet = cron + QStringLiteral("/zibrunki");
        const QByteArray players = windows1251(tableLines(5, QStringLiteral("Игрок")));
        if (planted == u"folder") {
            QVERIFY(giveTo(folder, m_player, m_playerGroup));
        } else if (planted == u"file") {
            QVERIFY(writeFile(copy, players));
            QVERIFY(giveTo(copy, m_player, m_playerGroup));
        } else {
            QVERIFY(QFile::link(planted == u"link" ? secret : notThereYet, copy));
            QVERIFY(giveTo(copy, m_player, m_playerGroup));
        }

        start(); // the start-up opening makes nothing
        QVERIFY(winAndEnterName(5));
        QVERIFY(!QFileInfo::exists(notThereYet));
        closeWindow();

        QMessageBox *box = onlyBox(QStringLiteral("saveFailedBox"));
        QVERIFY(box);
        // The message names what is in the way, and why.
        const QString cause =
            planted == u"folder"
                ? QStringLiteral("the folder %1 belongs to another user").arg(folder)
            : planted == u"file"
                ? QStringLiteral("a link, or a file or folder of another user, is in its way")
                : QStringLiteral("%1 is a link of another user").arg(copy);
        QCOMPARE(box->text(), QStringLiteral("Cannot create file %1: %2.").arg(copy, cause));
        QVERIFY(topten->isVisible());
        QCOMPARE(fileBytes(secret), QByteArray("root's own"));
        QVERIFY(!QFileInfo::exists(notThereYet));
        if (planted == u"file")
            QCOMPARE(fileBytes(copy), players);

        // What the player planted goes; the entry is saved once.
        QStringList expected;
        if (planted == u"folder") {
            QVERIFY(giveTo(folder, 0, 0));
        } else if (planted == u"file") {
            QVERIFY(giveTo(copy, 0, 0));
            expected = withNewBest(tableLines(5, QStringLiteral("Игрок")), 5);
        } else {
            QVERIFY(QFile::remove(copy));
        }
        QByteArray expectedBytes = windows1251(expected);
        if (planted != u"file") {
            // The player has no copy of the level: the save starts it from
            // the installed table, the entry above its first nine rows.
            const QByteArray shipped = fileBytes(installed(5));
            qsizetype end = 0;
            for (int line = 0; line < 9; ++line)
                end = shipped.indexOf("\r\n", end) + 2;
            expectedBytes = windows1251({QStringLiteral("Вася®5®99999®")}) + shipped.left(end);
        }
        retry();
        QVERIFY(!onlyBox(QStringLiteral("saveFailedBox")));
        QVERIFY(!topten->isVisible());
        QCOMPARE(fileBytes(copy), expectedBytes);
        QCOMPARE(fileBytes(secret), QByteArray("root's own"));
        QVERIFY(!QFileInfo::exists(notThereYet));
    }

    // The disk refuses the save: the message gives the cause, the table
    // stays as it was, and a retry saves once the disk takes it again. On a
    // small tmpfs of the test's own mount namespace.
    void diskRefuses_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("cause");
        QTest::newRow("full") << "full"
                              << "the disk is full";
        QTest::newRow("read-only") << "read-only"
                                   << "the disk is mounted read-only";
    }
    void diskRefuses()
    {
        QFETCH(QString, refusal);
        QFETCH(QString, cause);
        if (qgetenv("ZIB_PRIVATE_ROOT_HOME") != "1")
            QSKIP("needs a mount namespace of its own: run through tests/support/privatehome.sh");
        installGame();
        const QString dataHome = m_elsewhere->filePath(QStringLiteral("disk"));
        QVERIFY(QDir().mkpath(dataHome));
        const auto mount = [](const QStringList &arguments) {
            QProcess process;
            process.start(QStringLiteral("mount"), arguments);
            return process.waitForFinished() && process.exitCode() == 0;
        };
        QVERIFY(mount({"-t", "tmpfs", "-o", "size=64k,mode=0700", "zibrunki-disk", dataHome}));
        const QString folder = dataHome + QStringLiteral("/zibrunki/fame");
        const QString copy = folder + QStringLiteral("/fame5");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(dataHome + QStringLiteral("/zibrunki"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray before = windows1251(tableLines(5, QStringLiteral("Свой")));
        QVERIFY(writeFile(copy, before));
        const QString filler = dataHome + QStringLiteral("/filler");
        if (refusal == u"full") {
            QFile fill(filler);
            QVERIFY(fill.open(QIODevice::WriteOnly));
            while (fill.write(QByteArray(4096, 'x')) > 0 && fill.flush()) {
            }
        } else {
            QVERIFY(mount({"-o", "remount,ro", dataHome}));
        }
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));

        start();
        QVERIFY(winAndEnterName(5));
        closeWindow();
        QMessageBox *box = onlyBox(QStringLiteral("saveFailedBox"));
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Cannot create file %1: %2.").arg(copy, cause));
        QCOMPARE(fileBytes(copy), before);

        if (refusal == u"full")
            QVERIFY(QFile::remove(filler));
        else
            QVERIFY(mount({"-o", "remount,rw", dataHome}));
        retry();
        QVERIFY(!onlyBox(QStringLiteral("saveFailedBox")));
        QCOMPARE(fileBytes(copy),
                 windows1251(withNewBest(tableLines(5, QStringLiteral("Свой")), 5)));
        m_game.reset();
        QProcess unmount;
        unmount.start(QStringLiteral("umount"), {dataHome});
        QVERIFY(unmount.waitForFinished() && unmount.exitCode() == 0);
        qunsetenv("XDG_DATA_HOME");
    }

    // Root runs the installed game, whose tree root may write: its save goes
    // to root's own data folder, and the package's files stay as shipped.
    // Without a usable home nothing is written at all.
    void rootRunsTheInstalledGame_data()
    {
        QTest::addColumn<QByteArray>("home");        // "-": unset
        QTest::addColumn<QByteArray>("xdgDataHome"); // "-": unset
        QTest::addColumn<bool>("saves");
        QTest::newRow("root's data folder") << QByteArray("/root") << QByteArray("-") << true;
        QTest::newRow("relative XDG_DATA_HOME ignored")
            << QByteArray("/root") << QByteArray("foo") << true;
        QTest::newRow("HOME unset") << QByteArray("-") << QByteArray("-") << false;
        QTest::newRow("HOME /.") << QByteArray("/.") << QByteArray("-") << false;
        QTest::newRow("HOME /..") << QByteArray("/..") << QByteArray("-") << false;
    }
    void rootRunsTheInstalledGame()
    {
        QFETCH(QByteArray, home);
        QFETCH(QByteArray, xdgDataHome);
        QFETCH(bool, saves);
        if (qgetenv("ZIB_PRIVATE_ROOT_HOME") != "1")
            QSKIP("needs a private /root: run through tests/support/privatehome.sh");
        installGame();
        // Marked as installed and still writable, as the package's tree is
        // to root; files too, so nothing but the game's rules keep them.
        for (const QString &name :
             QDir(m_game->folder.filePath(QStringLiteral("fame"))).entryList(QDir::Files))
            QVERIFY(QFile::setPermissions(m_game->folder.filePath(QStringLiteral("fame/") + name),
                                          QFile::ReadOwner | QFile::WriteOwner));
        const QMap<QString, QByteArray> shipped = snapshot(m_game->folder.path());
        const QByteArray previousHome = qgetenv("HOME");
        const auto setOrUnset = [](const char *name, const QByteArray &value) {
            if (value == "-")
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        setOrUnset("HOME", home);
        setOrUnset("XDG_DATA_HOME", xdgDataHome);
        const QString rootsCopy = QStringLiteral("/root/.local/share/zibrunki/fame/fame5");

        start();
        QVERIFY(winAndEnterName(5));
        closeWindow();
        if (saves) {
            QVERIFY(!onlyBox(QStringLiteral("saveFailedBox")));
            QVERIFY(!topten->isVisible());
            QVERIFY(
                fileBytes(rootsCopy).startsWith(windows1251({QStringLiteral("Вася®5®99999®")})));
        } else {
            QMessageBox *box = onlyBox(QStringLiteral("saveFailedBox"));
            QVERIFY(box);
            QCOMPARE(box->text(),
                     QStringLiteral("Cannot create file $HOME/.local/share/zibrunki/fame/fame5: "
                                    "there is no home folder to keep it in."));
            QVERIFY(!QFileInfo::exists(rootsCopy));
            QVERIFY(!QFileInfo::exists(QStringLiteral("/.local")));
            QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("leaveButton")),
                              Qt::LeftButton);
        }
        QVERIFY(!QFileInfo::exists(m_game->folder.filePath(QStringLiteral("foo"))));
        QCOMPARE(snapshot(m_game->folder.path()), shipped);
        qputenv("HOME", previousHome);
        qunsetenv("XDG_DATA_HOME");
        QDir(QStringLiteral("/root/.local")).removeRecursively();
    }
};

QTEST_MAIN(TestFameRoot)
#include "test_fameroot.moc"
