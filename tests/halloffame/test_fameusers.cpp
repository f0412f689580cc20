// Real users sharing one game folder, as a family or a lab machine does: the
// folder's owner A and a player B save tables while a third member M of the
// games group plants links, pipes and set-id files in fame/. Each user runs
// the game's hall of fame without a window (famesavecopy) through setpriv.
// Makes its own users and group, so it needs root; the suite runs as root in CI.
#include "fametables.h"
#include "files.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

struct User
{
    QString name;
    uid_t uid = 0;
    gid_t gid = 0; // the user's private group
    QString home;
};

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

bool giveTo(const QString &path, uid_t user, gid_t group)
{
    return ::lchown(QFile::encodeName(path).constData(), user, group) == 0;
}

bool setRights(const QString &path, mode_t rights)
{
    return ::chmod(QFile::encodeName(path).constData(), rights) == 0;
}

mode_t rightsOf(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// What a user's copy of the game said and how it ended.
struct Run
{
    bool finished = false;
    int exitCode = -1;
    QString said;
};

} // namespace

class TestFameUsers : public QObject
{
    Q_OBJECT

    QString m_suffix = QString::number(::getpid());
    QString m_group = QStringLiteral("zf%1g").arg(m_suffix);
    gid_t m_groupId = 0;
    User m_owner, m_player, m_intruder;    // A, B, M
    std::unique_ptr<QTemporaryDir> m_base; // reachable by every test user
    QString m_copy;                        // the hall of fame that the users run

    QString game(const QString &relative = QString()) const
    {
        const QString folder = m_base->filePath(QStringLiteral("game"));
        return relative.isEmpty() ? folder : folder + u'/' + relative;
    }
    static QString dataCopy(const User &user, int level)
    {
        return user.home + QStringLiteral("/.local/share/zibrunki/fame/fame%1").arg(level);
    }

    bool makeUser(const QString &name, User &user)
    {
        if (!run(QStringLiteral("useradd"),
                 {"-M", "-U", "-G", m_group, "-s", "/usr/sbin/nologin", name}))
            return false;
        const passwd *entry = ::getpwnam(name.toLatin1().constData());
        if (!entry)
            return false;
        user = {name, entry->pw_uid, entry->pw_gid, QString()};
        return true;
    }

    // Opens the level as the user, with an entry when points are given, and
    // closes; a copy that hangs is stopped and reported unfinished.
    Run runAs(const User &user, const QString &folder, const QStringList &arguments)
    {
        QProcess copy;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), user.home);
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        // Its leaks are not what is tested, and the suppressions file may
        // lie where the user cannot read it.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        environment.remove(QStringLiteral("LSAN_OPTIONS"));
        copy.setProcessEnvironment(environment);
        copy.setWorkingDirectory(folder);
        copy.start(QStringLiteral("setpriv"),
                   QStringList{"--reuid=" + user.name, "--regid=" + user.name, "--init-groups",
                               "--", m_copy} +
                       arguments);
        Run result;
        result.finished = copy.waitForFinished(20000);
        if (!result.finished) {
            copy.kill();
            copy.waitForFinished();
        }
        result.exitCode = copy.exitCode();
        result.said = QString::fromUtf8(copy.readAllStandardOutput() + copy.readAllStandardError());
        return result;
    }

    // Every file of the game folder that M can read, and its bytes.
    QStringList readableByIntruder(const QByteArray &secret) const
    {
        QStringList found;
        QDirIterator it(game(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (fileBytes(path).contains(secret))
                found.append(path);
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("making test users needs root; the suite runs as root in CI");
        QVERIFY(run(QStringLiteral("groupadd"), {m_group}));
        const group *shared = ::getgrnam(m_group.toLatin1().constData());
        QVERIFY(shared);
        m_groupId = shared->gr_gid;
        QVERIFY(makeUser(QStringLiteral("zf%1a").arg(m_suffix), m_owner));
        QVERIFY(makeUser(QStringLiteral("zf%1b").arg(m_suffix), m_player));
        QVERIFY(makeUser(QStringLiteral("zf%1m").arg(m_suffix), m_intruder));
    }

    void cleanupTestCase()
    {
        for (const User *user : {&m_owner, &m_player, &m_intruder}) {
            if (!user->name.isEmpty())
                run(QStringLiteral("userdel"), {user->name});
        }
        run(QStringLiteral("groupdel"), {m_group});
    }

    // The game folder of A with fame/ in the games group (2775, tables
    // 0664), a private home for each user, and the hall of fame copied where
    // every user can run it, wherever the checkout is.
    void init()
    {
        m_base = std::make_unique<QTemporaryDir>();
        QVERIFY(setRights(m_base->path(), 0755));
        m_copy = m_base->filePath(QStringLiteral("famesavecopy"));
        QVERIFY(QFile::copy(QStringLiteral(ZIB_FAME_SAVE_COPY), m_copy));
        QVERIFY(setRights(m_copy, 0755));
        QVERIFY(QDir().mkpath(game(QStringLiteral("fame"))));
        QVERIFY(giveTo(game(), m_owner.uid, m_owner.gid) && setRights(game(), 0755));
        QVERIFY(giveTo(game(QStringLiteral("fame")), m_owner.uid, m_groupId) &&
                setRights(game(QStringLiteral("fame")), 02775));
        for (int level = 0; level <= 9; ++level) {
            const QString table = game(QStringLiteral("fame/fame%1").arg(level));
            QVERIFY(writeFile(table, windows1251(tableLines(level, QStringLiteral("Общий")))));
            QVERIFY(giveTo(table, m_owner.uid, m_groupId) && setRights(table, 0664));
        }
        for (User *user : {&m_owner, &m_player, &m_intruder}) {
            user->home = m_base->filePath(user->name);
            QVERIFY(QDir().mkpath(user->home));
            QVERIFY(giveTo(user->home, user->uid, user->gid) && setRights(user->home, 0700));
        }
    }

    void cleanup() { m_base.reset(); }

    // M replaces the table with a link to a private file of the user who
    // then views it: that file is neither written nor copied anywhere M can
    // read, and the user's table is saved in the user's own data folder.
    void plantedLink_data()
    {
        QTest::addColumn<bool>("ownerSaves"); // A, else B
        QTest::newRow("to a file of B's, B saves") << false;
        QTest::newRow("to a file of A's, A saves") << true;
    }
    void plantedLink()
    {
        QFETCH(bool, ownerSaves);
        const User &victim = ownerSaves ? m_owner : m_player;
        const QString secret = victim.home + QStringLiteral("/secret");
        // Shaped as a fame line, so it would show in any table read through the link.
        const QByteArray secretBytes = windows1251({QStringLiteral("Тайна®0®5®")});
        QVERIFY(writeFile(secret, secretBytes));
        QVERIFY(giveTo(secret, victim.uid, victim.gid) && setRights(secret, 0600));
        const QString table = game(QStringLiteral("fame/fame0"));
        QVERIFY(QFile::remove(table) && QFile::link(secret, table));
        QVERIFY(giveTo(table, m_intruder.uid, m_intruder.gid));

        const Run viewed = runAs(victim, game(), {QStringLiteral("0")});
        QVERIFY2(viewed.finished && viewed.exitCode == 0, qPrintable(viewed.said));

        QCOMPARE(fileBytes(secret), secretBytes);
        QCOMPARE(rightsOf(secret), mode_t(0600));
        QCOMPARE(readableByIntruder(secretBytes.left(5)), QStringList());
        QVERIFY(QFileInfo(table).isSymLink());
        QCOMPARE(fileBytes(dataCopy(victim, 0)),
                 windows1251(QStringList(10, QStringLiteral("Аноним®0®0®"))));
    }

    // M puts a pipe, or a link to /dev/zero, where a lock file of fame/
    // would go: no save hangs or reads it, and each lands in the data folder.
    void plantedLockFile_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("a named pipe") << "pipe";
        QTest::newRow("a link to /dev/zero") << "zero";
    }
    void plantedLockFile()
    {
        QFETCH(QString, planted);
        const QString lock = game(QStringLiteral("fame/fame0.lock"));
        if (planted == u"pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0666), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), lock));
        QVERIFY(giveTo(lock, m_intruder.uid, m_intruder.gid));
        const QByteArray shared = fileBytes(game(QStringLiteral("fame/fame0")));

        for (const User *user : {&m_owner, &m_player}) {
            const Run saved = runAs(*user, game(), {"0", "Вася", "99999"});
            QVERIFY2(saved.finished && saved.exitCode == 0, qPrintable(saved.said));
            QVERIFY(fromWindows1251(fileBytes(dataCopy(*user, 0)))
                        .startsWith(QStringLiteral("Вася®0®99999®\r\nОбщий 1®0®1000®")));
        }
        QCOMPARE(fileBytes(game(QStringLiteral("fame/fame0"))), shared);
    }

    // M's own table, set-id and writable by all, in the table's place: a
    // copy of it gets the user's umask rights, never M's.
    void plantedSetIdTable()
    {
        const QString table = game(QStringLiteral("fame/fame0"));
        QVERIFY(QFile::remove(table));
        QVERIFY(writeFile(table, windows1251(tableLines(0, QStringLiteral("Чужой")))));
        QVERIFY(giveTo(table, m_intruder.uid, m_intruder.gid) && setRights(table, 06777));

        const mode_t mask = ::umask(022);
        ::umask(mask);
        for (const User *user : {&m_owner, &m_player}) {
            const Run saved = runAs(*user, game(), {"0", "Вася", "99999"});
            QVERIFY2(saved.finished && saved.exitCode == 0, qPrintable(saved.said));
            QCOMPARE(rightsOf(dataCopy(*user, 0)), mode_t(0666 & ~mask));
            QVERIFY(fromWindows1251(fileBytes(dataCopy(*user, 0)))
                        .startsWith(QStringLiteral("Вася®0®99999®\r\nЧужой 1®0®1000®")));
        }
        QCOMPARE(rightsOf(table), mode_t(06777));
    }

    // Group-writable is only the user's own when the group is the user's
    // private one: then the table is saved beside the program.
    void groupOfTheFolder_data()
    {
        QTest::addColumn<bool>("privateGroup");
        QTest::newRow("A's private group") << true;
        QTest::newRow("the games group") << false;
    }
    void groupOfTheFolder()
    {
        QFETCH(bool, privateGroup);
        const gid_t group = privateGroup ? m_owner.gid : m_groupId;
        QVERIFY(giveTo(game(QStringLiteral("fame")), m_owner.uid, group));
        QVERIFY(setRights(game(QStringLiteral("fame")), 0775));
        const QString table = game(QStringLiteral("fame/fame0"));
        QVERIFY(giveTo(table, m_owner.uid, group) && setRights(table, 0664));
        const QByteArray before = fileBytes(table);

        const Run saved = runAs(m_owner, game(), {"0", "Вася", "99999"});
        QVERIFY2(saved.finished && saved.exitCode == 0, qPrintable(saved.said));
        const QString expected = privateGroup ? table : dataCopy(m_owner, 0);
        QVERIFY(fromWindows1251(fileBytes(expected)).startsWith(QStringLiteral("Вася®0®99999®")));
        if (!privateGroup)
            QCOMPARE(fileBytes(table), before);
        QCOMPARE(QFileInfo::exists(dataCopy(m_owner, 0)), !privateGroup);
    }

    // A table of A's own that A cannot read is reported, and left as it is,
    // after a viewing and after a won game alike.
    void unreadableOwnTable()
    {
        QVERIFY(giveTo(game(QStringLiteral("fame")), m_owner.uid, m_owner.gid));
        QVERIFY(setRights(game(QStringLiteral("fame")), 0755));
        const QString table = game(QStringLiteral("fame/fame0"));
        QVERIFY(giveTo(table, m_owner.uid, m_owner.gid) && setRights(table, 0200));
        const QByteArray before = fileBytes(table);

        for (const QStringList &arguments : {QStringList{"0"}, QStringList{"0", "Вася", "99999"}}) {
            const Run closed = runAs(m_owner, game(), arguments);
            QVERIFY(closed.finished);
            QCOMPARE(closed.exitCode, 1);
            QVERIFY2(closed.said.contains(QStringLiteral(
                         "Cannot open file fame/fame0: it cannot be read, and is left as it is")),
                     qPrintable(closed.said));
            QVERIFY2(closed.said.contains(QStringLiteral(
                         "Cannot create file fame/fame0: it cannot be read, and is left as it is")),
                     qPrintable(closed.said));
            QCOMPARE(fileBytes(table), before);
            QCOMPARE(rightsOf(table), mode_t(0200));
            QVERIFY(!QFileInfo::exists(dataCopy(m_owner, 0)));
        }
    }
};

QTEST_GUILESS_MAIN(TestFameUsers)
#include "test_fameusers.moc"
