// Where the hall of fame keeps a level's table, with the real windows and real
// folder rights: beside the program when the player may write there, else in
// the player's data folder. Run as an ordinary user, since root writes anywhere.
#include "Unit1.h"
#include "Unit4.h"
#include "gamewindows.h"
#include "namefield.h"
#include "testprogramfolder.h"
#include "typetext.h"
#include "windowplacement.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTest>

#include <sys/stat.h>

#include <memory>

namespace {

constexpr auto ReadOnlyFolder = QFile::ReadOwner | QFile::ExeOwner;
constexpr auto WritableFolder = ReadOnlyFolder | QFile::WriteOwner;
constexpr auto ReadOnlyFile = QFile::ReadOwner;
constexpr auto WritableFile = QFile::ReadOwner | QFile::WriteOwner;

// A well-formed table of the level whose names say whose copy it is.
QStringList tableLines(int level, const QString &owner)
{
    const QStringList points = {"1000", "900", "800", "700", "600",
                                "500",  "400", "300", "200", "100"};
    QStringList lines;
    for (int place = 1; place <= 10; ++place)
        lines.append(
            QStringLiteral("%1 %2®%3®%4®").arg(owner).arg(place).arg(level).arg(points[place - 1]));
    return lines;
}

// The table once a win of 99999 points under "Вася" has been ranked into it.
QStringList withNewBest(QStringList lines, int level)
{
    lines.prepend(QStringLiteral("Вася®%1®99999®").arg(level));
    lines.removeLast();
    return lines;
}

QByteArray windows1251(const QStringList &lines)
{
    QStringEncoder encoder("windows-1251");
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += QByteArray(encoder.encode(line)) + "\r\n";
    return bytes;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The file's identity on disk: a replacement gives a new one, a rewrite in
// place keeps it.
ino_t inodeOf(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

QMessageBox *visibleBox(const QString &objectName)
{
    QMessageBox *found = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (box && box->isVisible() && box->objectName() == objectName) {
            if (found)
                return nullptr; // one box at a time is what the player should see
            found = box;
        }
    }
    return found;
}

} // namespace

class TestFameLocation : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<GameWindows> m_windows;

    QString installed(int level) const
    {
        return m_folder->filePath(QStringLiteral("fame/fame%1").arg(level));
    }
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
        setRights(m_folder->filePath(QStringLiteral("fame")), ReadOnlyFolder);
    }

    void start()
    {
        m_windows = std::make_unique<GameWindows>();
        showWindow(Form1);
    }

    void openFromMenu(int level)
    {
        Form1->game.setLevel(level);
        Form1->N4Click();
    }

    // A won game of 99999 points at the level, entered as "Вася"; false when
    // no entry was offered.
    bool winAndEnterName(int level)
    {
        Form1->game.setLevel(level);
        Form1->setEnabled(false);
        topten->offerEntry(level, 99999);
        if (!topten->Edit1->isEnabled())
            return false;
        type(topten->Edit1, QStringLiteral("Вася"));
        QTest::mouseClick(topten->Button2, Qt::LeftButton);
        return true;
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
        m_folder = std::make_unique<TestProgramFolder>();
    }

    void cleanup()
    {
        m_windows.reset();
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox *>(window))
                delete window;
        }
        // Give the folders back their rights, so they can be removed.
        QFile::setPermissions(m_folder->filePath(QStringLiteral("fame")), WritableFolder);
        QFile::setPermissions(dataHome(), WritableFolder);
        m_folder.reset();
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
        QVERIFY(writeBytes(installed(4), windows1251(before)));
        const QByteArray installedBytes = bytesOf(installed(4));
        const ino_t installedInode = inodeOf(installed(4));
        setRights(installed(4), fileWritable ? WritableFile : ReadOnlyFile);
        if (!folderWritable)
            setRights(m_folder->filePath(QStringLiteral("fame")), ReadOnlyFolder);

        start();
        QVERIFY(winAndEnterName(4));
        closeWindow();
        QVERIFY(!topten->isVisible());
        QVERIFY(!visibleBox(QStringLiteral("saveFailedBox")));

        const QByteArray saved =
            windows1251(withNewBest(tableLines(4, QStringLiteral("Старый")), 4));
        if (besideProgram) {
            QCOMPARE(bytesOf(installed(4)), saved);
            QVERIFY(!QFileInfo::exists(playerFolder()));
            if (!folderWritable) // shared score files keep their identity
                QCOMPARE(inodeOf(installed(4)), installedInode);
        } else {
            QCOMPARE(bytesOf(playerCopy(4)), saved);
            QCOMPARE(bytesOf(installed(4)), installedBytes);
            QCOMPARE(topten->fameFile, playerCopy(4));
        }
    }

    // Several openings in one run, as a player has them: each level's copy is
    // made once, read from then on, and the installed files stay as shipped.
    void playerCopyAcrossOpenings()
    {
        protectProgramFolder();
        const QByteArray shipped0 = bytesOf(installed(0));
        const QByteArray shipped3 = bytesOf(installed(3));

        start(); // the start-up opening reads level 0
        QCOMPARE(bytesOf(playerCopy(0)), shipped0);
        QVERIFY(!QFileInfo::exists(playerCopy(3)));

        openFromMenu(3);
        QCOMPARE(bytesOf(playerCopy(3)), shipped3);
        closeWindow();
        QVERIFY(!topten->isVisible());

        // From now on the player's copy is the table.
        QVERIFY(writeBytes(playerCopy(3), windows1251(tableLines(3, QStringLiteral("Свой")))));
        openFromMenu(3);
        QCOMPARE(shownNames().first(), QStringLiteral("Свой 1"));
        closeWindow();

        QVERIFY(winAndEnterName(3));
        closeWindow();
        QCOMPARE(bytesOf(playerCopy(3)),
                 windows1251(withNewBest(tableLines(3, QStringLiteral("Свой")), 3)));

        openFromMenu(0);
        closeWindow();
        QCOMPARE(bytesOf(playerCopy(0)), shipped0);
        QCOMPARE(bytesOf(installed(0)), shipped0);
        QCOMPARE(bytesOf(installed(3)), shipped3);
    }

    // No folder of the player's can be made: the save fails like any other,
    // the entry stays on screen, and a retry saves it once the folder can be.
    void playerFolderCannotBeMade()
    {
        protectProgramFolder();
        const QByteArray shipped = bytesOf(installed(2));
        QVERIFY(QDir().mkpath(dataHome()));
        setRights(dataHome(), ReadOnlyFolder);

        start();
        QVERIFY(winAndEnterName(2));
        QCOMPARE(shownNames().first(), QStringLiteral("Вася"));
        closeWindow();
        QMessageBox *box = visibleBox(QStringLiteral("saveFailedBox"));
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Cannot create file %1.").arg(playerCopy(2)));
        QVERIFY(topten->isVisible());
        QVERIFY(!Form1->isEnabled());
        QCOMPARE(shownNames().first(), QStringLiteral("Вася"));
        QCOMPARE(bytesOf(installed(2)), shipped);

        setRights(dataHome(), WritableFolder);
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("retryButton")),
                          Qt::LeftButton);
        QVERIFY(!visibleBox(QStringLiteral("saveFailedBox")));
        QVERIFY(!topten->isVisible());
        QVERIFY(Form1->isEnabled());
        QVERIFY(bytesOf(playerCopy(2)).startsWith(windows1251({QStringLiteral("Вася®2®99999®")})));
        QCOMPARE(bytesOf(installed(2)), shipped);
    }
};

QTEST_MAIN(TestFameLocation)
#include "test_famelocation.moc"
