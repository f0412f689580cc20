// Where a table is saved and how, without a window: the place the rights
// decide, the lock that neither hangs nor follows a link, the damaged
// originals, the rights of a new file and the paths taken from the
// environment as the bytes they are. In a program folder of the test's own.
#include "famefile.h"
#include "famelock.h"
#include "fameplace.h"
#include "famesession.h"
#include "famestore.h"
#include "fametables.h"
#include "files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

mode_t rightsOf(const QByteArray &path)
{
    struct stat status = {};
    return ::lstat(path.constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

bool isLink(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Opens a level as the window does and closes it, with a won game's entry
// of 99999 points under "Вася" when one is given; the save's error text, or "".
QString openAndClose(int level, bool withEntry)
{
    FameFiles tables;
    FameSession session(tables, level);
    if (withEntry)
        session.offerEntry(level, 99999);
    session.open();
    if (withEntry)
        session.submitWithOk(QStringLiteral("Вася"));
    return session.close().value_or(QString());
}

// What an opening of the level says, as the window would show it.
QStringList openingMessages(int level)
{
    FameFiles tables;
    FameSession session(tables, level);
    return session.open();
}

} // namespace

class TestFameStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QTemporaryDir> m_home;
    QString m_previous;

    QString program(const QString &relative) const { return m_folder->filePath(relative); }
    QString table(int level) const { return program(QStringLiteral("fame/fame%1").arg(level)); }
    QString playerFolder() const { return m_home->filePath(QStringLiteral("data/zibrunki/fame")); }

private slots:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("fame")));
        QVERIFY(QFile::setPermissions(program(QStringLiteral("fame")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        for (int level = 0; level <= 9; ++level)
            QVERIFY(
                writeFile(table(level), windows1251(tableLines(level, QStringLiteral("Свой")))));
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_folder->path());
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->filePath(QStringLiteral("data"))));
    }

    void cleanup()
    {
        QDir::setCurrent(m_previous);
        m_folder.reset();
        m_home.reset();
    }

    // Beside the program only where no other user can write; otherwise the
    // player's own folder, and the game's table as it was.
    void whereTheTableIsSaved_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<bool>("besideProgram");
        QTest::newRow("all the user's own") << "" << true;
        QTest::newRow("the table missing") << "missing" << true;
        QTest::newRow("installed") << "installed" << false;
        QTest::newRow("fame/ writable by all") << "world-writable folder" << false;
        // Only fame/ and the table decide: whoever moves fame/ away cannot
        // put one of theirs in its place that the player's game would write.
        QTest::newRow("the game folder writable by all") << "world-writable game folder" << true;
        QTest::newRow("the table writable by all") << "world-writable table" << false;
        QTest::newRow("the table write-protected") << "write-protected table" << false;
        QTest::newRow("fame/ write-protected") << "write-protected folder" << false;
        QTest::newRow("the player's own link to a table") << "link" << true;
    }
    void whereTheTableIsSaved()
    {
        QFETCH(QString, setUp);
        QFETCH(bool, besideProgram);
        const QString victim = program(QStringLiteral("victim"));
        QVERIFY(writeFile(victim, "not a table"));
        const QByteArray before = fileBytes(table(3));
        if (setUp == u"missing")
            QVERIFY(QFile::remove(table(3)));
        else if (setUp == u"installed")
            QVERIFY(writeFile(program(QLatin1String(InstalledGameMarker)), "installed\n"));
        else if (setUp == u"world-writable folder")
            QCOMPARE(::chmod("fame", 0777), 0);
        else if (setUp == u"world-writable game folder")
            QCOMPARE(::chmod(".", 0777), 0);
        else if (setUp == u"world-writable table")
            QCOMPARE(::chmod("fame/fame3", 0666), 0);
        else if (setUp == u"write-protected table")
            QCOMPARE(::chmod("fame/fame3", 0444), 0);
        else if (setUp == u"write-protected folder")
            QCOMPARE(::chmod("fame", 0500), 0);
        else if (setUp == u"link")
            QVERIFY(QFile::rename(table(3), program(QStringLiteral("mine"))) &&
                    QFile::link(program(QStringLiteral("mine")), table(3)));

        QCOMPARE(openAndClose(3, true), QString());

        const QString saved = besideProgram ? table(3) : playerFolder() + QStringLiteral("/fame3");
        QVERIFY2(fromWindows1251(fileBytes(saved)).startsWith(QStringLiteral("Вася®3®99999®")),
                 qPrintable(saved));
        if (!besideProgram)
            QCOMPARE(fileBytes(table(3)), before);
        // Saved where the link leads, the link left in its place.
        QCOMPARE(isLink(table(3)), setUp == u"link");
        QCOMPARE(fileBytes(victim), QByteArray("not a table"));
        QCOMPARE(::chmod(".", 0700), 0);
        QCOMPARE(::chmod("fame", 0700), 0);
    }

    // What stands where the lock file goes is refused at once, never
    // opened as a file, followed or waited on; the table stays as it was.
    void lockFileNotUsable_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("a named pipe") << "pipe";
        QTest::newRow("a link to /dev/zero") << "zero";
        QTest::newRow("a folder") << "folder";
    }
    void lockFileNotUsable()
    {
        QFETCH(QString, planted);
        const QByteArray lock = "fame/fame3.lock";
        if (planted == u"pipe")
            QCOMPARE(::mkfifo(lock.constData(), 0600), 0);
        else if (planted == u"zero")
            QCOMPARE(::symlink("/dev/zero", lock.constData()), 0);
        else
            QCOMPARE(::mkdir(lock.constData(), 0700), 0);
        const QByteArray before = fileBytes(table(3));

        QElapsedTimer clock;
        clock.start();
        const QString failure = openAndClose(3, true);
        QVERIFY2(clock.elapsed() < FameLockWait.count(), "the save waited on the lock file");
        QCOMPARE(failure, QStringLiteral("Cannot create file fame/fame3: its lock file is not a "
                                         "regular file of this user"));
        QCOMPARE(fileBytes(table(3)), before);
        QVERIFY(rightsOf(lock) != 0);
    }

    // Another copy's save holds the lock: this one waits, then says so.
    void lockHeldByAnotherCopy()
    {
        const QByteArray before = fileBytes(table(3));
        OtherCopysSave other(table(3));
        QVERIFY(other.held());
        QCOMPARE(openAndClose(3, true),
                 QStringLiteral("File fame/fame3 is being saved by another copy of the game"));
        QCOMPARE(fileBytes(table(3)), before);
        other.release();
        QCOMPARE(openAndClose(3, true), QString());
        QVERIFY(!QFile::exists(table(3) + QStringLiteral(".lock")));
    }

    // A new table gets the user's umask rights; a replaced table of the
    // user's keeps its rights whatever the umask, never a set-id bit.
    void rightsOfTheSavedTable_data()
    {
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("before"); // -1: no table yet
        QTest::addColumn<int>("after");
        QTest::newRow("new, umask 022") << 022 << -1 << 0644;
        QTest::newRow("new, umask 077") << 077 << -1 << 0600;
        QTest::newRow("the user's 0600 stays 0600") << 022 << 0600 << 0600;
        QTest::newRow("the user's 0644 stays 0644 under umask 077") << 077 << 0644 << 0644;
        QTest::newRow("set-id bits dropped") << 022 << 06755 << 0644;
    }
    void rightsOfTheSavedTable()
    {
        QFETCH(int, umask);
        QFETCH(int, before);
        QFETCH(int, after);
        if (before < 0)
            QVERIFY(QFile::remove(table(3)));
        else
            QCOMPARE(::chmod("fame/fame3", mode_t(before)), 0);
        const mode_t previous = ::umask(mode_t(umask));
        const QString failure = openAndClose(3, true);
        ::umask(previous);
        QCOMPARE(failure, QString());
        QCOMPARE(int(rightsOf("fame/fame3")), after);
    }

    // Every damaged table is kept as it was, by its own name's change: the
    // same file, rights and all, never over an earlier copy, and a big one
    // costs no more than a small one. The opening says where it goes.
    void damagedOriginalsKept()
    {
        QByteArray first = "# не таблица\r\n";
        QVERIFY(writeFile(table(3), first));
        QCOMPARE(::truncate("fame/fame3", qint64(3) * 1024 * 1024 * 1024), 0); // sparse
        QCOMPARE(::chmod("fame/fame3", 0640), 0);
        struct stat original = {};
        QCOMPARE(::stat("fame/fame3", &original), 0);
        const QStringList said = openingMessages(3);
        QCOMPARE(said.size(), 1);
        QVERIFY2(
            said[0].contains(QStringLiteral("saving keeps the file as it was as fame3.damaged")),
            qPrintable(said[0]));
        QCOMPARE(openAndClose(3, false), QString());
        struct stat kept = {};
        QCOMPARE(::stat("fame/fame3.damaged", &kept), 0);
        QCOMPARE(kept.st_ino, original.st_ino);
        QCOMPARE(kept.st_size, original.st_size);
        QCOMPARE(rightsOf("fame/fame3.damaged"), mode_t(0640));

        const QByteArray second = "damaged again";
        QVERIFY(writeFile(table(3), second));
        QCOMPARE(openAndClose(3, false), QString());
        QCOMPARE(::stat("fame/fame3.damaged", &kept), 0);
        QCOMPARE(kept.st_ino, original.st_ino);
        QCOMPARE(fileBytes(table(3) + QStringLiteral(".damaged.2")), second);
        QCOMPARE(fileBytes(table(3)), windows1251(QStringList(10, QStringLiteral("Аноним®3®0®"))));
    }

    // A good UTF-8 table with an eleventh line in another encoding, and a
    // copy of an earlier damage beside it: the rows are read as meant and
    // saved, and the earlier copy is left alone.
    void secondDamageKeepsTheRows()
    {
        const QByteArray earlier = "an earlier damaged table";
        QVERIFY(writeFile(table(3) + QStringLiteral(".damaged"), earlier));
        const QStringList lines = tableLines(3, QStringLiteral("Свой"));
        QVERIFY(writeFile(table(3),
                          (lines.join(u'\n') + u'\n').toUtf8() + windows1251({"Лишний®3®1®"})));

        QCOMPARE(openAndClose(3, false), QString());
        QCOMPARE(fileBytes(table(3)), windows1251(lines));
        QCOMPARE(fileBytes(table(3) + QStringLiteral(".damaged")), earlier);
        QVERIFY(!QFile::exists(table(3) + QStringLiteral(".damaged.2")));
    }

    // The save writes into the folder the variable names, byte for byte,
    // even when those bytes are no UTF-8 (an old Latin-1 folder name).
    void dataFolderNamedInAnotherEncoding()
    {
        QVERIFY(writeFile(program(QLatin1String(InstalledGameMarker)), "installed\n"));
        const QByteArray dataHome = QFile::encodeName(m_folder->path()) + "/d\xe9j\xe0";
        qputenv("XDG_DATA_HOME", dataHome);
        QCOMPARE(openAndClose(3, true), QString());
        const QByteArray saved = dataHome + "/zibrunki/fame/fame3";
        QVERIFY(rightsOf(saved) != 0);
        QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("d\uFFFDj\uFFFD"))));

        // The next opening reads that copy.
        const FameOpening opening = FameFiles().open(QStringLiteral("3"));
        QVERIFY(opening.reading);
        QCOMPARE(opening.reading->table[0].name, QStringLiteral("Вася"));
    }

    // A player's folder that an earlier version made under umask 002, or
    // one shared by an ACL, is refused as it is: nothing is narrowed or
    // saved, and the message names the command that makes it the player's.
    void sharedPlayersFolderRefused_data()
    {
        QTest::addColumn<bool>("sharedByAcl");
        QTest::addColumn<QString>("command");
        QTest::newRow("made under umask 002") << false << "chmod go-w '%1'";
        QTest::newRow("shared by an ACL") << true << "setfacl -b '%1' && chmod go-w '%1'";
    }
    void sharedPlayersFolderRefused()
    {
        QFETCH(bool, sharedByAcl);
        QFETCH(QString, command);
        QVERIFY(writeFile(program(QLatin1String(InstalledGameMarker)), "installed\n"));
        QVERIFY(QDir().mkpath(playerFolder()));
        const QString copy = playerFolder() + QStringLiteral("/fame3");
        const QByteArray before = windows1251(tableLines(3, QStringLiteral("Прежний")));
        QVERIFY(writeFile(copy, before));
        QCOMPARE(::chmod(QFile::encodeName(playerFolder()).constData(), 0775), 0);
        QCOMPARE(::chmod(QFile::encodeName(copy).constData(), 0664), 0);
        if (sharedByAcl)
            QCOMPARE(QProcess::execute(
                         QStringLiteral("setfacl"),
                         {QStringLiteral("-m"), QStringLiteral("u:nobody:rwx"), playerFolder()}),
                     0);

        QCOMPARE(openAndClose(3, true),
                 QStringLiteral("Cannot create file %1: the folder %2 is not the player's alone "
                                "(\"%3\" makes it so)")
                     .arg(copy, playerFolder(), command.arg(playerFolder())));
        QCOMPARE(fileBytes(copy), before);
        QCOMPARE(rightsOf(QFile::encodeName(playerFolder())), mode_t(0775));
        QCOMPARE(rightsOf(QFile::encodeName(copy)), mode_t(0664));
    }

    // A home is a folder other than the root, however it is written.
    void playersFolderNeedsAHome_data()
    {
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QByteArray>("folder"); // empty: no home
        QTest::newRow("a home") << QByteArray("/home/a")
                                << QByteArray("/home/a/.local/share/zibrunki/fame");
        QTest::newRow("one back up")
            << QByteArray("/home/../b") << QByteArray("/home/../b/.local/share/zibrunki/fame");
        QTest::newRow("/") << QByteArray("/") << QByteArray();
        QTest::newRow("//") << QByteArray("//") << QByteArray();
        QTest::newRow("/.") << QByteArray("/.") << QByteArray();
        QTest::newRow("/..") << QByteArray("/..") << QByteArray();
        QTest::newRow("/home/..") << QByteArray("/home/..") << QByteArray();
        QTest::newRow("relative") << QByteArray("home") << QByteArray();
    }
    void playersFolderNeedsAHome()
    {
        QFETCH(QByteArray, home);
        QFETCH(QByteArray, folder);
        qunsetenv("XDG_DATA_HOME");
        const QByteArray previous = qgetenv("HOME");
        qputenv("HOME", home);
        const QByteArray found = playerFameFolder();
        qputenv("HOME", previous);
        QCOMPARE(found, folder);
    }

    // Whatever stands in the table's place in the player's folder is left
    // as it is, and the box names it by its cause.
    void playersTableNotWritable_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QString>("cause");
        QTest::newRow("a folder") << "folder"
                                  << "something that is not a regular file is in its place";
        QTest::newRow("a named pipe") << "pipe"
                                      << "something that is not a regular file is in its place";
    }
    void playersTableNotWritable()
    {
        QFETCH(QString, planted);
        QFETCH(QString, cause);
        QVERIFY(writeFile(program(QLatin1String(InstalledGameMarker)), "installed\n"));
        QVERIFY(QDir().mkpath(playerFolder()));
        const QByteArray copy = QFile::encodeName(playerFolder() + QStringLiteral("/fame3"));
        const QString victim = program(QStringLiteral("victim"));
        QVERIFY(writeFile(victim, "not a table"));
        if (planted == u"folder")
            QCOMPARE(::mkdir(copy.constData(), 0700), 0);
        else if (planted == u"pipe")
            QCOMPARE(::mkfifo(copy.constData(), 0600), 0);
        else
            QVERIFY(QFile::link(victim, QFile::decodeName(copy)));

        const QStringList said = openingMessages(3);
        QCOMPARE(said.size(), 1);
        QVERIFY(said[0].startsWith(
            QStringLiteral("Cannot open file %1: ").arg(QFile::decodeName(copy))));
        QCOMPARE(openAndClose(3, true),
                 QStringLiteral("Cannot create file %1: %2").arg(QFile::decodeName(copy), cause));
        QCOMPARE(fileBytes(victim), QByteArray("not a table"));
        QVERIFY(rightsOf(copy) != 0);
    }

    // Messages name a table beside the program by its path there, one in
    // the player's folder by its whole path.
    void messagesNameThePath()
    {
        QVERIFY(QFile::remove(table(4)));
        FameOpening opening = FameFiles().open(QStringLiteral("4"));
        QCOMPARE(openingMessages(4), QStringList{QStringLiteral("Cannot open file fame/fame4")});
        QCOMPARE(opening.shown, QStringLiteral("fame/fame4"));

        QVERIFY(writeFile(program(QLatin1String(InstalledGameMarker)), "installed\n"));
        opening = FameFiles().open(QStringLiteral("4"));
        QCOMPARE(opening.shown, playerFolder() + QStringLiteral("/fame4"));
        QCOMPARE(openingMessages(4), QStringList{QStringLiteral("Cannot open file fame/fame4")});
        qunsetenv("XDG_DATA_HOME");
        const QByteArray home = qgetenv("HOME");
        qunsetenv("HOME");
        opening = FameFiles().open(QStringLiteral("4"));
        qputenv("HOME", home);
        QCOMPARE(opening.shown, QStringLiteral("$HOME/.local/share/zibrunki/fame/fame4"));
    }
};

QTEST_GUILESS_MAIN(TestFameStore)
#include "test_famestore.moc"
