// Real users sharing one game folder, as a family or a lab machine does: the
// folder's owner A and a player B save tables while a third member M of the
// games group plants links, pipes and set-id files in fame/. Each user runs
// the game's hall of fame without a window (famesavecopy) through setpriv.
// Makes its own users and group, so it needs root; the suite runs as root in CI.
#include "fametables.h"
#include "files.h"
#include "filesizelimit.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// An account made for one run of the tests. The name stays empty until makeUser has succeeded, and
// cleanupTestCase deletes only users that have one. A default User{} has both ids 0, so
// hostileCases also uses it to make folders that belong to root.
struct User
{
    QString name;
    uid_t uid = 0;
    gid_t gid = 0; // the user's private group
    QString home;
};

// True only when the program started, ended by itself within 60 seconds and returned 0. A tool
// that is not installed therefore gives false like one that failed, and a QVERIFY around the call
// stops the case there.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// lchown changes a link itself and not what it leads to, which is how a case makes a link M's
// while its target stays another user's. Linux may drop set-id bits when a file changes owner, so
// callers give first and set the rights afterwards.
bool giveTo(const QString &path, uid_t user, gid_t group)
{
    return ::lchown(QFile::encodeName(path).constData(), user, group) == 0;
}

// chmod sets exactly these bits whatever the umask, set-id and sticky bits included. It follows
// links, so call it on real files and folders: on a link it would change the target.
bool setRights(const QString &path, mode_t rights)
{
    return ::chmod(QFile::encodeName(path).constData(), rights) == 0;
}

// The mask removes the file type and keeps set-id and sticky bits: 0100644 becomes 0644 and a
// setgid folder gives 02775. A missing path gives 0, the same as a file under chmod 000, so where
// 0 is expected another check has to show that the file exists.
mode_t rightsOf(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// What a user's copy of the game said and how it ended.
struct Run
{
    // False when the copy did not start or had to be killed after 60 seconds. The tests check it
    // before exitCode, which tells nothing about a process that was killed.
    bool finished = false;
    int exitCode = -1;
    // Standard output first, then standard error, whatever order they were written in.
    QString said;
};

} // namespace

// The users and the group live for the whole run, the folders for one data row. initTestCase makes
// the accounts, init builds a fresh game folder and homes before each row, and cleanup deletes
// them. The test itself stays root, so it can plant files in anyone's name and read results of any
// rights; only the copies started by runAs act with a user's limited rights. Messages and files
// left behind are the only evidence checked.
class TestFameUsers : public QObject
{
    Q_OBJECT

    QString m_suffix = QString::number(::getpid());
    // The process number keeps two runs on one machine apart: process 4321 makes the group zf4321g
    // and the users zf4321a, zf4321b and zf4321m. Members are initialised in order of declaration,
    // so m_suffix has to stay above this one.
    QString m_group = QStringLiteral("zf%1g").arg(m_suffix);
    gid_t m_groupId = 0;
    // Each of the three has a private group of the same name and is also a member of the games
    // group.
    User m_owner, m_player, m_intruder;    // A, B, M
    std::unique_ptr<QTemporaryDir> m_base; // reachable by every test user
    QString m_copy;                        // the hall of fame that the users run

    // Without an argument it gives the game folder itself, which most cases pass to runAs as the
    // working directory. That is why the expected messages name tables by the relative path
    // fame/fame0.
    QString game(const QString &relative = QString()) const
    {
        const QString folder = m_base->filePath(QStringLiteral("game"));
        return relative.isEmpty() ? folder : folder + u'/' + relative;
    }
    // Where a user's own table lies when XDG_DATA_HOME is not set, which holds for runs without a
    // dataHome argument. Cases that do pass one have to build the path themselves.
    static QString dataCopy(const User &user, int level)
    {
        return user.home + QStringLiteral("/.local/share/zibrunki/fame/fame%1").arg(level);
    }

    // The games group must exist before this is called, or useradd fails on -G. The -U option
    // gives the user a private group of the same name, which runAs relies on when it passes the
    // user's name to --regid. No home is made here, and the user argument changes only on success.
    bool makeUser(const QString &name, User &user)
    {
        if (!run(QStringLiteral("useradd"),
                 {"-M", "-U", "-G", m_group, "-s", "/usr/sbin/nologin", name}))
            return false;
        // getpwnam returns a pointer into storage that the next such call may overwrite, so the
        // ids are copied out at once.
        const passwd *entry = ::getpwnam(name.toLatin1().constData());
        if (!entry)
            return false;
        // The home is left empty because it lies under m_base, which init makes anew for each data
        // row.
        user = {name, entry->pw_uid, entry->pw_gid, QString()};
        return true;
    }

    // Opens the level as the user, with an entry when points are given, and
    // closes; a copy that hangs is stopped and reported unfinished.
    // As root when asRoot, with the user's HOME, as `sudo -E` gives.
    Run runAs(const User &user, const QString &folder, const QStringList &arguments,
              const QString &dataHome = QString(), bool asRoot = false)
    {
        QProcess copy;
        // It starts from the test's own environment so that the copy still finds its libraries and
        // tools, then changes only what would lead it elsewhere.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), user.home);
        // The XDG_DATA_HOME of whoever runs the suite would send the tables away from dataCopy, so
        // it is removed and set only when the case asks for it.
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        if (!dataHome.isEmpty())
            environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        // Its leaks are not what is tested, and the suppressions file may
        // lie where the user cannot read it.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        // Options for the leak checker may name the suppressions file by path, so they are dropped
        // along with the leak check itself.
        environment.remove(QStringLiteral("LSAN_OPTIONS"));
        copy.setProcessEnvironment(environment);
        copy.setWorkingDirectory(folder);
        // Root starts the copy directly and keeps its full rights. For the others setpriv changes
        // the user and group and then loads the supplementary groups from the group database, so a
        // membership added just before the run, as in the duplicate group case, already counts.
        // The "--" keeps setpriv from reading the copy's arguments, such as --walk, as its own
        // options.
        if (asRoot)
            copy.start(m_copy, arguments);
        else
            copy.start(QStringLiteral("setpriv"),
                       QStringList{"--reuid=" + user.name, "--regid=" + user.name,
                                   "--init-groups", "--", m_copy} +
                           arguments);
        Run result;
        result.finished = copy.waitForFinished(60000);
        // setpriv replaces itself with the copy, so the kill reaches the copy and not a mere
        // parent of it. The second wait makes sure that it has ended before its output is
        // collected and before cleanup deletes the folder under it.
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
        // The walk runs as root, so no rights hide a file from it, and it lists the files that
        // contain the secret's bytes. An empty list thus means that no such file holds them
        // anywhere in the game folder, whatever its rights.
        QStringList found;
        // Links are left out, or the planted link fame/fame0 would itself be read through to the
        // secret and counted. Hidden names are included so that a temporary file beginning with a
        // dot would be found.
        QDirIterator it(game(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (fileBytes(path).contains(secret))
                found.append(path);
        }
        return found;
    }

    // A's game folder all A's own, as a player who builds the game has it.
    void ownGameFolder()
    {
        // init leaves fame/ setgid and writable by the games group, which sends saves to the data
        // folder. With 0755 and 0644 nobody but A can write there, so the cases that call this
        // expect the save in fame/ itself. A QVERIFY that fails here leaves only this helper, not
        // the calling case.
        const QString fame = game(QStringLiteral("fame"));
        QVERIFY(giveTo(fame, m_owner.uid, m_owner.gid) && setRights(fame, 0755));
        const QString table = game(QStringLiteral("fame/fame0"));
        QVERIFY(giveTo(table, m_owner.uid, m_owner.gid) && setRights(table, 0644));
    }
    // mkpath also makes missing parents, but only the last folder gets the owner and rights given
    // here; the parents stay root's. A chain that must belong to one user is therefore made from
    // the top down, one call for each folder. A folder that already exists is accepted and only
    // changes owner and rights.
    static bool makeFolderOf(const QString &path, uid_t user, gid_t group, mode_t rights)
    {
        return QDir().mkpath(path) && giveTo(path, user, group) && setRights(path, rights);
    }
    // B's data folder with B's table of the level in it, as a first save
    // made them.
    void makePlayersTable(gid_t folderGroup, mode_t folderRights, gid_t tableGroup)
    {
        const QString table = dataCopy(m_player, 0);
        const QString folder = QFileInfo(table).path();
        // Every folder on the way is made B's by a call of its own. Left to mkpath, .local and
        // share would be root's and the copy would meet folders of another user.
        for (const QString &path : {m_player.home + QStringLiteral("/.local"),
                                    m_player.home + QStringLiteral("/.local/share"),
                                    m_player.home + QStringLiteral("/.local/share/zibrunki")})
            QVERIFY(makeFolderOf(path, m_player.uid, m_player.gid, 0700));
        QVERIFY(makeFolderOf(folder, m_player.uid, folderGroup, folderRights));
        QVERIFY(writeFile(table, windows1251(tableLines(0, QStringLiteral("Мой")))));
        // The group may read the table, so a save has to decide whether the new file keeps that
        // bit and for which group. The cases that use this helper differ in just that answer.
        QVERIFY(giveTo(table, m_player.uid, tableGroup) && setRights(table, 0640));
    }
    // A missing path gives gid_t(-1), which is the id of no real group, so a comparison with an
    // expected group fails instead of matching by chance.
    static gid_t groupOf(const QString &path)
    {
        struct stat status = {};
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_gid
                                                                          : gid_t(-1);
    }

    // The cases of links the walk followed into folders others write, of
    // what follows the tenth line, of rights and groups, and of the system's
    // own limits.
    void moreHostileCases(const QString &setUp)
    {
        // Called by hostileCases for every set-up that it does not handle itself, after init has
        // built the shared game folder. The branches therefore start from a fame/ that the games
        // group can write, where saves go to the data folder, unless they call ownGameFolder
        // first.
        const QString table = game(QStringLiteral("fame/fame0"));
        const QStringList entry = {"0", "Вася", "99999"};
        const QString newBest = QStringLiteral("Вася®0®99999®");
        // A folder all may write, as /tmp or /srv/shared is.
        const QString shared = m_base->filePath(QStringLiteral("shared"));
        // Root gets a home under m_base, so the real home of the account is not touched. init does
        // not make this folder; each branch below makes what it needs of it.
        const User root{QStringLiteral("root"), 0, 0, m_base->filePath(QStringLiteral("root"))};
        // In both cases root itself made the link, so the link's owner is no reason to refuse it.
        // What has to be noticed is that it leads into a folder where everyone can write. One case
        // has the link as the last step of the path, the other as the first step below the home.
        if (setUp == u"root, table linked into shared" ||
            setUp == u"root, .local linked to shared") {
            // 01777 lets everyone create files while the sticky bit stops users from removing each
            // other's, the usual set-up of /tmp.
            QVERIFY(makeFolderOf(shared, 0, 0, 01777));
            QVERIFY(writeFile(shared + QStringLiteral("/victim"), "another's file"));
            const QString fame = root.home + QStringLiteral("/.local/share/zibrunki/fame");
            if (setUp == u"root, table linked into shared") {
                QVERIFY(makeFolderOf(fame, 0, 0, 0700));
                QVERIFY(QFile::link(shared + QStringLiteral("/victim"),
                                    fame + QStringLiteral("/fame0")));
            } else {
                QVERIFY(makeFolderOf(root.home, 0, 0, 0700));
                QVERIFY(QFile::link(shared, root.home + QStringLiteral("/.local")));
            }
            // The working directory is A's shared game folder, whose fame/ others can write, so
            // the table is headed for root's data folder and meets the link on the way.
            const Run saved = runAs(root, game(), entry, QString(), true);
            QVERIFY(saved.finished);
            QCOMPARE(saved.exitCode, 1);
            QVERIFY2(saved.said.contains(
                         QStringLiteral(
                             "the folder %1, reached through a link, is not the player's alone")
                             .arg(shared)),
                     qPrintable(saved.said));
            QCOMPARE(rightsOf(shared), mode_t(01777));
            QCOMPARE(fileBytes(shared + QStringLiteral("/victim")), QByteArray("another's file"));
            // Hidden names are listed too, so a lock file, a temporary file or a half-made
            // zibrunki folder left by the refused save would show up beside the victim.
            QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList{QStringLiteral("victim")});
        } else if (setUp == u"fame linked to team") {
            // Here the folder and the link are both B's own, yet the games group can write into
            // the folder. Being the owner is not enough: the folder has to be B's alone.
            const QString team = m_base->filePath(QStringLiteral("team"));
            QVERIFY(makeFolderOf(team, m_player.uid, m_groupId, 02775));
            const QByteArray teams = windows1251(tableLines(0, QStringLiteral("Команда")));
            QVERIFY(writeFile(team + QStringLiteral("/fame0"), teams));
            QVERIFY(giveTo(team + QStringLiteral("/fame0"), m_player.uid, m_groupId) &&
                    setRights(team + QStringLiteral("/fame0"), 0664));
            const QString zibrunki = m_player.home + QStringLiteral("/.local/share/zibrunki");
            QVERIFY(makeFolderOf(m_player.home + QStringLiteral("/.local"), m_player.uid,
                                 m_player.gid, 0700));
            QVERIFY(makeFolderOf(m_player.home + QStringLiteral("/.local/share"), m_player.uid,
                                 m_player.gid, 0700));
            QVERIFY(makeFolderOf(zibrunki, m_player.uid, m_player.gid, 0700));
            QVERIFY(QFile::link(team, zibrunki + QStringLiteral("/fame")));
            // QFile::link was called by root, so the new link is root's until it is given away.
            // Without this the copy would meet another user's link, and the case would test a
            // different refusal.
            QVERIFY(giveTo(zibrunki + QStringLiteral("/fame"), m_player.uid, m_player.gid));
            const Run viewed = runAs(m_player, game(), {"0"});
            QVERIFY(viewed.finished);
            QCOMPARE(viewed.exitCode, 1);
            QVERIFY2(viewed.said.contains(
                         QStringLiteral("reached through a link, is not the player's alone")),
                     qPrintable(viewed.said));
            // The refusal must not narrow the team's rights to make the folder acceptable: both
            // modes and the table's bytes stay as the team set them.
            QCOMPARE(rightsOf(team), mode_t(02775));
            QCOMPARE(rightsOf(team + QStringLiteral("/fame0")), mode_t(0664));
            QCOMPARE(fileBytes(team + QStringLiteral("/fame0")), teams);
        } else if (setUp == u"notes after the rows") {
            ownGameFolder();
            const QStringList lines = tableLines(0, QStringLiteral("Свой"));
            // Each note has 67 bytes with a one-digit number and 68 with two, line ending
            // included: 9 × 67 + 16 × 68 = 1691 bytes after the tenth row.
            QByteArray notes;
            // Together larger than ten rows can be, as the notes a player
            // keeps below a table may be.
            for (int line = 1; line <= 25; ++line)
                notes += "# a note kept below the table, of the games of the winter, line " +
                         QByteArray::number(line) + "\r\n";
            QVERIFY(writeFile(table, windows1251(lines) + notes));
            const Run viewed = runAs(m_owner, game(), {"0"});
            QVERIFY2(viewed.finished && viewed.exitCode == 0, qPrintable(viewed.said));
            // The whole output is compared, so any extra message about damage would fail the case.
            // The notes are not kept: the saved file is the ten rows alone, and no .damaged copy
            // is made for the sake of the notes.
            QCOMPARE(viewed.said, QStringLiteral("read\nsaved\n"));
            QCOMPARE(fileBytes(table), windows1251(lines));
            QVERIFY(!QFileInfo::exists(table + QStringLiteral(".damaged")));
        } else if (setUp == u"sparse damaged") {
            ownGameFolder();
            QVERIFY(writeFile(table, "damaged"));
            // The shift needs qint64, as 20 << 30 does not fit an int. The result, 21474836480
            // bytes, is nearly all a hole that takes no disk space, but reading or copying the
            // file would still mean going through all of it.
            QCOMPARE(::truncate(QFile::encodeName(table).constData(), qint64(20) << 30), 0);
            struct stat original = {};
            ::stat(QFile::encodeName(table).constData(), &original);
            Run saved;
            {
                // Room for 64 MB of writing: a copy of the table would not fit.
                const FileSizeLimit disk(64 << 20);
                // The limit is 67108864 bytes, about 1/320 of the table's length. The result is
                // declared outside the braces so that it outlives the limit, which must not apply
                // to the checks that follow.
                saved = runAs(m_owner, game(), entry);
            }
            QVERIFY2(saved.finished && saved.exitCode == 0, qPrintable(saved.said));
            struct stat kept = {};
            QCOMPARE(
                ::stat(QFile::encodeName(table + QStringLiteral(".damaged")).constData(), &kept),
                0);
            // The same inode number proves that the damaged table was renamed and not copied; a
            // copy would be a new file with a number of its own.
            QCOMPARE(kept.st_ino, original.st_ino);
            QCOMPARE(kept.st_size, original.st_size);
            QVERIFY(fromWindows1251(fileBytes(table)).startsWith(newBest));
        } else if (setUp == u"leftover of 1") {
            ownGameFolder();
            // Process 1 runs as long as the system does. A rule that spares the leftovers of
            // running processes would keep this one for ever, so its removal shows that the number
            // alone does not decide.
            const QString leftover = table + QStringLiteral(".saving-1");
            QVERIFY(writeFile(leftover, "left") && giveTo(leftover, m_owner.uid, m_owner.gid));
            const Run saved = runAs(m_owner, game(), entry);
            QVERIFY2(saved.finished && saved.exitCode == 0, qPrintable(saved.said));
            QVERIFY(!QFileInfo::exists(leftover));
        } else if (setUp == u"games group table" || setUp == u"setgid data folder" ||
                   setUp == u"foreign group table") {
            const bool setgid = setUp == u"setgid data folder";
            // Three groups for the old table: the games group, which B belongs to; B's private
            // group; and M's private group, which B is not in.
            const gid_t tableGroup = setUp == u"games group table" ? m_groupId
                                     : setgid                      ? m_player.gid
                                                                   : m_intruder.gid;
            const QString copy = dataCopy(m_player, 0);
            // A file made in a setgid folder takes the folder's group and not its maker's. In that
            // case the new table would start in the games group, and the save has to give it back
            // to B's private group, which the groupOf check below confirms.
            makePlayersTable(setgid ? m_groupId : m_player.gid, setgid ? 02700 : 0700, tableGroup);
            // A failed QVERIFY inside makePlayersTable returns only from that helper, so the case
            // has to stop itself here.
            if (QTest::currentTestFailed())
                return;
            const Run saved = runAs(m_player, game(), entry);
            QVERIFY2(saved.finished && saved.exitCode == 0, qPrintable(saved.said));
            QVERIFY(fromWindows1251(fileBytes(copy)).startsWith(newBest));
            // B cannot give a file to a group that B is not in. The old 0640 would then open the
            // new table to some other group, so the group's bit is dropped and 0600 is left.
            if (setUp == u"foreign group table") {
                QCOMPARE(rightsOf(copy), mode_t(0600));
            } else {
                QCOMPARE(rightsOf(copy), mode_t(0640));
                QCOMPARE(groupOf(copy), tableGroup);
            }
        } else if (setUp == u"out of descriptors") {
            // 1203 levels of "/x" add 2406 characters to the home's path, which stays below
            // Linux's limit of 4096 for one path. The depth exceeds 1024 descriptors, not the
            // permitted length.
            QString deep = m_player.home;
            for (int depth = 0; depth < 1203; ++depth)
                deep += QStringLiteral("/x");
            // mkdir runs as B so that each of the 1203 folders belongs to B; made by root, they
            // would be refused for their owner before the descriptors ran out.
            QVERIFY(run(QStringLiteral("setpriv"),
                        {"--reuid=" + m_player.name, "--regid=" + m_player.name, "--init-groups",
                         "--", "mkdir", "-p", deep}));
            rlimit previous = {};
            ::getrlimit(RLIMIT_NOFILE, &previous);
            // Only the soft limit is lowered, so it can be raised again afterwards. The copy
            // inherits it when it starts, and it is restored before the checks so that the test
            // itself can go on opening files.
            rlimit limited = previous;
            limited.rlim_cur = 1024;
            ::setrlimit(RLIMIT_NOFILE, &limited);
            const Run saved = runAs(m_player, game(), entry, deep);
            ::setrlimit(RLIMIT_NOFILE, &previous);
            QVERIFY(saved.finished);
            QCOMPARE(saved.exitCode, 1);
            // The user must be told the system's own reason. Reporting the folder as "not a
            // folder" would blame a path with which nothing is wrong.
            QVERIFY2(saved.said.contains(QString::fromLocal8Bit(std::strerror(EMFILE))),
                     qPrintable(saved.said));
            QVERIFY2(!saved.said.contains(QStringLiteral("is not a folder")),
                     qPrintable(saved.said));
        } else if (setUp == u"swapped links") {
            swappedLinks();
        } else if (setUp == u"shared table unreadable") {
            // The system's own reason, at the opening and at the save; the
            // table is left as it is and nothing is made from it.
            QVERIFY(setRights(table, 0600));
            const Run saved = runAs(m_player, game(), entry);
            const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
            QVERIFY(saved.finished);
            QCOMPARE(saved.exitCode, 1);
            QVERIFY2(saved.said.contains(QStringLiteral("Cannot open file fame/fame0: it cannot be "
                                                        "read (%1), and is left as it is")
                                             .arg(denied)),
                     qPrintable(saved.said));
            QVERIFY2(
                saved.said.contains(
                    QStringLiteral("the game's table fame/fame0 cannot be read (%1)").arg(denied)),
                qPrintable(saved.said));
            // A table made without reading the shared one would lack its rows, and B would have
            // lost sight of them, so no file may appear in the data folder.
            QVERIFY(!QFileInfo::exists(dataCopy(m_player, 0)));
            QCOMPARE(rightsOf(table), mode_t(0600));
        } else if (setUp.startsWith(u"home ")) {
            // The root folder, however written, is no home: nothing is
            // tried there, and the message says why.
            User rootHomed = m_player;
            // The prefix "home " has five characters: "home /." gives "/." and "home /home/.."
            // gives "/home/..". Only the home changes, so the copy still runs as B.
            rootHomed.home = setUp.mid(5);
            const Run saved = runAs(rootHomed, game(), entry);
            QVERIFY(saved.finished);
            QCOMPARE(saved.exitCode, 1);
            QVERIFY2(saved.said.contains(QStringLiteral(
                         "Cannot create file $HOME/.local/share/zibrunki/fame/fame0: there is "
                         "no home folder to keep it in")),
                     qPrintable(saved.said));
        } else {
            // A row whose text matches no branch fails here; otherwise a misspelt set-up would
            // pass without having tested anything.
            QFAIL("no such case");
        }
    }

    // In a root:games 2775 folder on the way, B's link leads to B's folder
    // a, M's to B's folder b, and M swaps the two as fast as the system
    // lets it. Each walk through the link's name takes B's link to a, or
    // refuses M's: none ever ends in b.
    void swappedLinks()
    {
        const QString way = m_base->filePath(QStringLiteral("way"));
        // M is in the group, and without a sticky bit whoever can write a folder can also rename
        // files of others in it. That is what allows M to swap B's link away.
        QVERIFY(makeFolderOf(way, 0, m_groupId, 02775));
        const QString mine = m_player.home + QStringLiteral("/a");
        const QString other = m_player.home + QStringLiteral("/b");
        QVERIFY(makeFolderOf(mine, m_player.uid, m_player.gid, 0700));
        QVERIFY(makeFolderOf(other, m_player.uid, m_player.gid, 0700));
        // The encoded paths and the group list are prepared before the fork, since encoding a name
        // allocates memory, which the child of a threaded process must not do.
        const QByteArray players = QFile::encodeName(way + QStringLiteral("/data"));
        const QByteArray intruders = QFile::encodeName(way + QStringLiteral("/swap"));
        QVERIFY(QFile::link(mine, QFile::decodeName(players)) &&
                giveTo(QFile::decodeName(players), m_player.uid, m_player.gid));
        QVERIFY(QFile::link(other, QFile::decodeName(intruders)) &&
                giveTo(QFile::decodeName(intruders), m_intruder.uid, m_intruder.gid));

        const gid_t groups[] = {m_groupId};
        const pid_t swapper = ::fork();
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. With the games group set first, the child can write in the shared folder as M
        // would.
        if (swapper == 0) {
            // Nothing but system calls in the child of a threaded process.
            if (::setgroups(1, groups) != 0 || ::setgid(m_intruder.gid) != 0 ||
                ::setuid(m_intruder.uid) != 0)
                ::_exit(1);
            // RENAME_EXCHANGE swaps the two names in one step, so both exist at every moment and a
            // walk finds one link or the other, not a gap. The loop has no end of its own; the
            // parent's SIGKILL stops it.
            for (;;)
                ::renameat2(AT_FDCWD, players.constData(), AT_FDCWD, intruders.constData(),
                            RENAME_EXCHANGE);
        }
        // This check has to come before the kill: a failed fork returns -1, and kill(-1, SIGKILL)
        // run by root would reach nearly every process on the machine.
        QVERIFY(swapper > 0);
        const Run walked =
            runAs(m_player, game(), {"--walk", "20000", QFile::decodeName(players) + "/fame0"});
        ::kill(swapper, SIGKILL);
        int status = 0;
        ::waitpid(swapper, &status, 0);
        QVERIFY2(walked.finished && walked.exitCode == 0, qPrintable(walked.said));
        // Folder a must be named at least once, or walks that were all refused would pass as well.
        // Folder b must not be named at all, since a single walk that ended there would mean M's
        // link was followed.
        QVERIFY2(walked.said.contains(mine), qPrintable(walked.said));
        QVERIFY2(!walked.said.contains(other), qPrintable(walked.said));
    }

private slots:
    void initTestCase()
    {
        // Skipping here skips every test of the class, as none of them can do without the
        // accounts.
        if (::geteuid() != 0)
            QSKIP("making test users needs root; the suite runs as root in CI");
        // The group comes before the users because makeUser names it to useradd. Its id is then
        // read back from the system, which chose it.
        QVERIFY(run(QStringLiteral("groupadd"), {m_group}));
        const group *shared = ::getgrnam(m_group.toLatin1().constData());
        QVERIFY(shared);
        m_groupId = shared->gr_gid;
        QVERIFY(makeUser(QStringLiteral("zf%1a").arg(m_suffix), m_owner));
        QVERIFY(makeUser(QStringLiteral("zf%1b").arg(m_suffix), m_player));
        QVERIFY(makeUser(QStringLiteral("zf%1m").arg(m_suffix), m_intruder));
    }

    // Deletes only what was made: a user that makeUser did not complete has no name. The results
    // are ignored, so one removal that fails does not keep the others from being tried.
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
        // QTemporaryDir makes its folder for the owner alone, here root. Without 0755 none of the
        // test users could reach the game folder, their home or the copy to run.
        QVERIFY(setRights(m_base->path(), 0755));
        m_copy = m_base->filePath(QStringLiteral("famesavecopy"));
        // ZIB_FAME_SAVE_COPY in the environment runs another build's copy,
        // to see what these cases did before a change.
        const QByteArray other = qgetenv("ZIB_FAME_SAVE_COPY");
        QVERIFY(QFile::copy(other.isEmpty() ? QStringLiteral(ZIB_FAME_SAVE_COPY)
                                            : QString::fromLocal8Bit(other),
                            m_copy));
        QVERIFY(setRights(m_copy, 0755));
        QVERIFY(QDir().mkpath(game(QStringLiteral("fame"))));
        QVERIFY(giveTo(game(), m_owner.uid, m_owner.gid) && setRights(game(), 0755));
        // The setgid bit puts new files of fame/ into the games group, and 0775 lets each of its
        // members create, rename and delete there. This is the starting point of every case that
        // does not call ownFolder or ownGameFolder.
        QVERIFY(giveTo(game(QStringLiteral("fame")), m_owner.uid, m_groupId) &&
                setRights(game(QStringLiteral("fame")), 02775));
        for (int level = 0; level <= 9; ++level) {
            const QString table = game(QStringLiteral("fame/fame%1").arg(level));
            QVERIFY(writeFile(table, windows1251(tableLines(level, QStringLiteral("Общий")))));
            QVERIFY(giveTo(table, m_owner.uid, m_groupId) && setRights(table, 0664));
        }
        // Each home is 0700, so what the users keep there is hidden from one another, and a copy
        // saved in one is out of M's reach.
        for (User *user : {&m_owner, &m_player, &m_intruder}) {
            user->home = m_base->filePath(user->name);
            QVERIFY(QDir().mkpath(user->home));
            QVERIFY(giveTo(user->home, user->uid, user->gid) && setRights(user->home, 0700));
        }
    }

    // Qt Test also calls this after a failed case, so files planted for one row do not reach the
    // next. Root can delete them whatever their owner and rights.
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
        // The link is made by root and then given to M with lchown: the link belongs to M while
        // its target stays the victim's private file.
        QVERIFY(QFile::remove(table) && QFile::link(secret, table));
        QVERIFY(giveTo(table, m_intruder.uid, m_intruder.gid));

        // Only the level is given, so nothing was won, but closing still saves a table. A viewing
        // alone would be enough to carry the secret somewhere if the link were followed.
        const Run viewed = runAs(victim, game(), {QStringLiteral("0")});
        QVERIFY2(viewed.finished && viewed.exitCode == 0, qPrintable(viewed.said));

        QCOMPARE(fileBytes(secret), secretBytes);
        QCOMPARE(rightsOf(secret), mode_t(0600));
        // In Windows-1251 each letter is one byte, so the first five bytes are the name "Тайна".
        // Searching for the name alone also finds a row that was rewritten with another level or
        // other points.
        QCOMPARE(readableByIntruder(secretBytes.left(5)), QStringList());
        QVERIFY(QFileInfo(table).isSymLink());
        // Ten anonymous rows with 0 points mean that nothing was read through the link. A row
        // "Тайна" with 5 points would have ranked above them.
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

        // Both users save against the same planted file, so it must also survive the first save.
        // A's run shows that owning the folder makes no difference here.
        for (const User *user : {&m_owner, &m_player}) {
            const Run saved = runAs(*user, game(), {"0", "Вася", "99999"});
            QVERIFY2(saved.finished && saved.exitCode == 0, qPrintable(saved.said));
            // The second row comes from the shared table: it was read and ranked, and only the
            // result went elsewhere. The new 99999 points push the first row's 1000 to place two.
            QVERIFY(fromWindows1251(fileBytes(dataCopy(*user, 0)))
                        .startsWith(QStringLiteral("Вася®0®99999®\r\nОбщий 1®0®1000®")));
        }
        QCOMPARE(fileBytes(game(QStringLiteral("fame/fame0"))), shared);
    }

    // M's own table, set-id and writable by all, in the table's place: a
    // copy of it is readable by all as the original is, and no more.
    void plantedSetIdTable()
    {
        const QString table = game(QStringLiteral("fame/fame0"));
        QVERIFY(QFile::remove(table));
        QVERIFY(writeFile(table, windows1251(tableLines(0, QStringLiteral("Чужой")))));
        // The owner is changed first and the rights set last, so the set-id bits are still there
        // when the copies run.
        QVERIFY(giveTo(table, m_intruder.uid, m_intruder.gid) && setRights(table, 06777));

        // The umask can only be read by setting it, so it is put back at once. The copies inherit
        // it: with 022 the expected rights are 0644, with 077 they are 0600.
        const mode_t mask = ::umask(022);
        ::umask(mask);
        for (const User *user : {&m_owner, &m_player}) {
            const Run saved = runAs(*user, game(), {"0", "Вася", "99999"});
            QVERIFY2(saved.finished && saved.exitCode == 0, qPrintable(saved.said));
            QCOMPARE(rightsOf(dataCopy(*user, 0)), mode_t(0644 & ~mask));
            // M's rows are taken over like those of any readable table; what must not be taken
            // over are the set-id bits and the right of all to write.
            QVERIFY(fromWindows1251(fileBytes(dataCopy(*user, 0)))
                        .startsWith(QStringLiteral("Вася®0®99999®\r\nЧужой 1®0®1000®")));
        }
        QCOMPARE(rightsOf(table), mode_t(06777));
    }

    // Group-writable is another user's writing, whatever the group, even
    // the user's private one: the table goes to the user's data folder.
    void groupOfTheFolder_data()
    {
        QTest::addColumn<bool>("privateGroup");
        QTest::newRow("A's private group") << true;
        QTest::newRow("the games group") << false;
    }
    void groupOfTheFolder()
    {
        QFETCH(bool, privateGroup);
        // Both rows get the same modes, 0775 and 0664, and differ only in the group. Both expect
        // the same outcome, so the copy may not treat A's private group as harmless.
        const gid_t group = privateGroup ? m_owner.gid : m_groupId;
        QVERIFY(giveTo(game(QStringLiteral("fame")), m_owner.uid, group));
        QVERIFY(setRights(game(QStringLiteral("fame")), 0775));
        const QString table = game(QStringLiteral("fame/fame0"));
        QVERIFY(giveTo(table, m_owner.uid, group) && setRights(table, 0664));
        const QByteArray before = fileBytes(table);

        const Run saved = runAs(m_owner, game(), {"0", "Вася", "99999"});
        QVERIFY2(saved.finished && saved.exitCode == 0, qPrintable(saved.said));
        QVERIFY(fromWindows1251(fileBytes(dataCopy(m_owner, 0)))
                    .startsWith(QStringLiteral("Вася®0®99999®")));
        QCOMPARE(fileBytes(table), before);
    }

    // A table of A's own that A cannot read is reported, and left as it is,
    // after a viewing and after a won game alike.
    void unreadableOwnTable()
    {
        QVERIFY(giveTo(game(QStringLiteral("fame")), m_owner.uid, m_owner.gid));
        QVERIFY(setRights(game(QStringLiteral("fame")), 0755));
        const QString table = game(QStringLiteral("fame/fame0"));
        // 0200 lets A write the table but not read it. A save that asked only whether it may write
        // would replace scores that it had not seen.
        QVERIFY(giveTo(table, m_owner.uid, m_owner.gid) && setRights(table, 0200));
        const QByteArray before = fileBytes(table);

        // One file serves both runs, as the first must leave it unchanged: a viewing, then a won
        // game. Each has to report the cause twice, at the opening and at the save, and end with
        // 1.
        for (const QStringList &arguments : {QStringList{"0"}, QStringList{"0", "Вася", "99999"}}) {
            const Run closed = runAs(m_owner, game(), arguments);
            QVERIFY(closed.finished);
            QCOMPARE(closed.exitCode, 1);
            QVERIFY2(closed.said.contains(
                         QStringLiteral("Cannot open file fame/fame0: it cannot be read (%1), and "
                                        "is left as it is")
                             .arg(QString::fromLocal8Bit(std::strerror(EACCES)))),
                     qPrintable(closed.said));
            QVERIFY2(closed.said.contains(
                         QStringLiteral("Cannot create file fame/fame0: it cannot be read (%1), "
                                        "and is left as it is")
                             .arg(QString::fromLocal8Bit(std::strerror(EACCES)))),
                     qPrintable(closed.said));
            QCOMPARE(fileBytes(table), before);
            QCOMPARE(rightsOf(table), mode_t(0200));
            QVERIFY(!QFileInfo::exists(dataCopy(m_owner, 0)));
        }
    }
    // The ways one user could still reach another's table, or a player's
    // own set-up broke the saving, each as one case: set up as root, then
    // the copy of the game run as the player, or as root with the player's
    // HOME, and what it left checked.
    void hostileCases_data()
    {
        // The text is compared literally in hostileCases and, failing that, in moreHostileCases. A
        // new row needs a branch in one of them, or it ends in the QFAIL there.
        QTest::addColumn<QString>("setUp");
        QTest::newRow("an ACL on fame/") << "acl";
        // Invisible in the mode: only the tables made later are shared.
        QTest::newRow("a default ACL on fame/ alone") << "default acl on fame";
        QTest::newRow("a default ACL on a parent") << "default acl";
        QTest::newRow("a second group line with the private group's id") << "duplicate group";
        QTest::newRow("root with B's HOME, zibrunki/ linked to an installed game")
            << "root, linked zibrunki";
        QTest::newRow("root with B's HOME, ~/.local linked to a folder of root's")
            << "root, linked .local";
        QTest::newRow("shared fame/ linked to B's private folder") << "fame linked to private";
        QTest::newRow("a group-readable shared table") << "group-readable table";
        QTest::newRow("B's own ~/.local/share linked to another disk") << "own linked share";
        QTest::newRow("B's own XDG_DATA_HOME a link") << "own linked XDG_DATA_HOME";
        QTest::newRow("A's own link fame/fame0") << "own linked table";
        QTest::newRow("mixed encodings, the bad byte in row 1") << "mixed 1";
        QTest::newRow("mixed encodings, the bad byte in row 6") << "mixed 6";
        QTest::newRow("mixed encodings, the bad byte in row 10") << "mixed 10";
        QTest::newRow("ten huge names in the shared table") << "huge names";
        QTest::newRow("a SIGKILLed save's leftover") << "leftover";
        QTest::newRow("the .damaged names used up") << "damaged names used up";
        QTest::newRow("chmod 000 on A's own table") << "unreadable own table";
        QTest::newRow("root, fame0 root's own link into a folder all may write")
            << "root, table linked into shared";
        QTest::newRow("root, ~/.local root's own link to a folder all may write")
            << "root, .local linked to shared";
        QTest::newRow("B's own link fame/ to B's team folder") << "fame linked to team";
        QTest::newRow("ten rows, then 25 lines of notes") << "notes after the rows";
        QTest::newRow("a damaged 20 GB sparse table, 64 MB to write") << "sparse damaged";
        QTest::newRow("the leftover of process 1") << "leftover of 1";
        QTest::newRow("B's own table in the games group") << "games group table";
        QTest::newRow("B's setgid data folder, table in B's group") << "setgid data folder";
        QTest::newRow("B's own table in a group B is not in") << "foreign group table";
        QTest::newRow("XDG_DATA_HOME 1203 folders deep, 1024 descriptors") << "out of descriptors";
        QTest::newRow("M swaps two links on the way again and again") << "swapped links";
        QTest::newRow("the shared table unreadable to B") << "shared table unreadable";
        QTest::newRow("B with HOME=/.") << "home /.";
        QTest::newRow("B with HOME=/home/..") << "home /home/..";
    }
    void hostileCases()
    {
        QFETCH(QString, setUp);
        const QString fame = game(QStringLiteral("fame"));
        const QString table = game(QStringLiteral("fame/fame0"));
        // Read before anything is changed. Most cases compare the table with these bytes
        // afterwards to show that the save left it alone.
        const QByteArray shared = fileBytes(table);
        const QStringList entry = {"0", "Вася", "99999"};
        const QString newBest = QStringLiteral("Вася®0®99999®");
        // A's game folder all A's own, as a player who builds the game has it.
        const auto ownFolder = [&] {
            QVERIFY(giveTo(fame, m_owner.uid, m_owner.gid) && setRights(fame, 0755));
            QVERIFY(giveTo(table, m_owner.uid, m_owner.gid) && setRights(table, 0644));
        };
        const auto makeFolder = [](const QString &path, const User &user, mode_t rights) {
            return QDir().mkpath(path) && giveTo(path, user.uid, user.gid) &&
                   setRights(path, rights);
        };

        if (setUp == u"acl" || setUp == u"default acl on fame" || setUp == u"duplicate group") {
            ownFolder();
            if (setUp != u"duplicate group") {
                QVERIFY(run(QStringLiteral("setfacl"),
                            {setUp == u"acl" ? "-m" : "-dm", "u:" + m_intruder.name + ":rwx", fame}));
                // With an ACL the group bits of the mode show the ACL's mask: an entry rwx for M
                // alone turns 0755 into 0775. A default ACL applies only to files made later and
                // leaves 0755, so the mode alone cannot reveal it.
                QCOMPARE(rightsOf(fame), mode_t(setUp == u"acl" ? 0775 : 0755));
            } else {
                // The -o option allows a second group with an id already in use. M joins that
                // group and so gets the rights of A's private group, though the entry of A's own
                // group does not name M.
                const QString duplicate = m_group + QStringLiteral("d");
                QVERIFY(run(QStringLiteral("groupadd"),
                            {"-o", "-g", QString::number(m_owner.gid), duplicate}));
                const bool added = run(QStringLiteral("usermod"), {"-aG", duplicate, m_intruder.name});
                QVERIFY(setRights(fame, 0775) && setRights(table, 0664));
                const Run saved = runAs(m_owner, game(), entry);
                run(QStringLiteral("gpasswd"), {"-d", m_intruder.name, duplicate});
                run(QStringLiteral("groupdel"), {duplicate});
                // Checked only after the membership and the group have been removed: a failed
                // QVERIFY returns at once and would leave both on the machine.
                QVERIFY(added);
                QVERIFY2(saved.finished && saved.exitCode == 0, qPrintable(saved.said));
                QCOMPARE(fileBytes(table), shared);
                QVERIFY(fromWindows1251(fileBytes(dataCopy(m_owner, 0))).startsWith(newBest));
                return;
            }
            const Run saved = runAs(m_owner, game(), entry);
            QVERIFY2(saved.finished && saved.exitCode == 0, qPrintable(saved.said));
            QCOMPARE(fileBytes(table), shared);
            QVERIFY(fromWindows1251(fileBytes(dataCopy(m_owner, 0))).startsWith(newBest));
        } else if (setUp == u"default acl") {
            const QString lab = m_base->filePath(QStringLiteral("lab"));
            QVERIFY(makeFolder(lab, m_owner, 0755));
            QVERIFY(run(QStringLiteral("setfacl"),
                        {"-d", "-m", "u:" + m_intruder.name + ":rwx", lab}));
            // A builds in lab/build: the folder and its table made by A.
            QVERIFY(run(QStringLiteral("setpriv"),
                        {"--reuid=" + m_owner.name, "--regid=" + m_owner.name, "--init-groups",
                         "--", "sh", "-c",
                         "umask 022 && mkdir -p " + lab + "/build/fame && cp " + table + " " +
                             lab + "/build/fame/fame0"}));
            // Where a parent has a default ACL, a new folder takes its entries and the umask is
            // not applied. M can therefore write in lab/build/fame although A made it under umask
            // 022, and the save has to go to A's data folder.
            const Run saved = runAs(m_owner, lab + QStringLiteral("/build"), entry);
            QVERIFY2(saved.finished && saved.exitCode == 0, qPrintable(saved.said));
            QCOMPARE(fileBytes(lab + QStringLiteral("/build/fame/fame0")), shared);
            QVERIFY(fromWindows1251(fileBytes(dataCopy(m_owner, 0))).startsWith(newBest));
        } else if (setUp == u"root, linked zibrunki" || setUp == u"root, linked .local") {
            // An installed game: root's, marked.
            const QString installed = m_base->filePath(QStringLiteral("installed-game"));
            // User{} has the ids 0, so this folder is root's. The file "installed" beside fame/
            // then marks the game as an installed one.
            QVERIFY(makeFolder(installed + QStringLiteral("/fame"), User{}, 0755));
            QVERIFY(writeFile(installed + QStringLiteral("/installed"), "installed\n"));
            QVERIFY(writeFile(installed + QStringLiteral("/fame/fame0"), shared));
            // As /usr is: root's, with a share/ in it.
            const QString rootsOwn = m_base->filePath(QStringLiteral("roots-own"));
            QVERIFY(makeFolder(rootsOwn + QStringLiteral("/share"), User{}, 0755));
            const QString local = m_player.home + QStringLiteral("/.local");
            if (setUp == u"root, linked zibrunki") {
                // The first call makes .local on the way and leaves it root's, so the second gives
                // it to B.
                QVERIFY(makeFolder(local + QStringLiteral("/share"), m_player, 0700));
                QVERIFY(makeFolder(local, m_player, 0700));
                QVERIFY(QFile::link(installed, local + QStringLiteral("/share/zibrunki")));
                QVERIFY(giveTo(local + QStringLiteral("/share/zibrunki"), m_player.uid,
                               m_player.gid));
            } else {
                QVERIFY(QFile::link(rootsOwn, local));
                QVERIFY(giveTo(local, m_player.uid, m_player.gid));
            }
            // Root could write to every place these links lead to, so no permission error would
            // stop the save. It has to be refused because the home belongs to B, before anything
            // is made below it.
            const Run saved = runAs(m_player, installed, entry, QString(), true);
            QVERIFY(saved.finished);
            QCOMPARE(saved.exitCode, 1);
            QCOMPARE(fileBytes(installed + QStringLiteral("/fame/fame0")), shared);
            QCOMPARE(QDir(rootsOwn + QStringLiteral("/share"))
                         .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                     QStringList());
            QVERIFY2(saved.said.contains(QStringLiteral("Cannot create file %1/.local/share/zibrunki/fame/fame0: the folder %1 belongs to another user")
                                             .arg(m_player.home)),
                     qPrintable(saved.said));
        } else if (setUp == u"fame linked to private") {
            // A swaps the shared fame/ for a link to B's private folder.
            const QString priv = m_player.home + QStringLiteral("/private");
            QVERIFY(makeFolder(priv, m_player, 0700));
            const QByteArray secret = windows1251(tableLines(0, QStringLiteral("Тайна")));
            QVERIFY(writeFile(priv + QStringLiteral("/fame0"), secret));
            QVERIFY(giveTo(priv + QStringLiteral("/fame0"), m_player.uid, m_player.gid) &&
                    setRights(priv + QStringLiteral("/fame0"), 0600));
            QVERIFY(QDir(fame).removeRecursively());
            QVERIFY(QFile::link(priv, fame));
            // The link is A's, as if A had replaced the folder. B is able to read the private
            // table behind it, so only the owner of the link tells B's copy not to follow.
            QVERIFY(giveTo(fame, m_owner.uid, m_owner.gid));
            const Run saved = runAs(m_player, game(), {"0"});
            QVERIFY2(saved.finished && saved.exitCode == 0, qPrintable(saved.said));
            // trimmed drops the line ending, with which the name could not match inside a longer
            // row such as "Тайна 1®0®1000®".
            QVERIFY(!fileBytes(dataCopy(m_player, 0)).contains(windows1251({"Тайна"}).trimmed()));
            QCOMPARE(fileBytes(priv + QStringLiteral("/fame0")), secret);
            QVERIFY2(saved.said.contains(QStringLiteral("is a link of another user")),
                     qPrintable(saved.said));
        } else if (setUp == u"group-readable table") {
            QVERIFY(setRights(table, 0640));
            const Run saved = runAs(m_player, game(), entry);
            QVERIFY2(saved.finished && saved.exitCode == 0, qPrintable(saved.said));
            // Never a group's: the group's members may not read the original.
            QCOMPARE(rightsOf(dataCopy(m_player, 0)), mode_t(0600));
        } else if (setUp == u"own linked share" || setUp == u"own linked XDG_DATA_HOME") {
            const QString disk = m_player.home + QStringLiteral("/disk");
            QVERIFY(makeFolder(disk, m_player, 0700));
            const bool share = setUp == u"own linked share";
            if (share)
                QVERIFY(makeFolder(m_player.home + QStringLiteral("/.local"), m_player, 0700));
            // The two cases differ in where B's own link stands: at the default ~/.local/share, or
            // at a path handed over as XDG_DATA_HOME. Both lead to the same private folder, and
            // both must work.
            const QString link = share ? m_player.home + QStringLiteral("/.local/share")
                                       : m_player.home + QStringLiteral("/data");
            QVERIFY(QFile::link(disk, link));
            QVERIFY(giveTo(link, m_player.uid, m_player.gid));
            const Run saved = runAs(m_player, game(), entry, share ? QString() : link);
            QVERIFY2(saved.finished && saved.exitCode == 0, qPrintable(saved.said));
            const QString copy = disk + QStringLiteral("/zibrunki/fame/fame0");
            QVERIFY(fromWindows1251(fileBytes(copy)).startsWith(newBest));
            // The folders that the save makes on its way are for B alone, also where they are
            // reached through a link.
            QCOMPARE(rightsOf(disk + QStringLiteral("/zibrunki")), mode_t(0700));
            QCOMPARE(rightsOf(disk + QStringLiteral("/zibrunki/fame")), mode_t(0700));
            QCOMPARE(fileBytes(table), shared);
        } else if (setUp == u"own linked table") {
            ownFolder();
            const QString mine = m_owner.home + QStringLiteral("/mine");
            QVERIFY(makeFolder(m_owner.home, m_owner, 0700));
            QVERIFY(writeFile(mine, windows1251(tableLines(0, QStringLiteral("Мой")))));
            QVERIFY(giveTo(mine, m_owner.uid, m_owner.gid) && setRights(mine, 0644));
            QVERIFY(QFile::remove(table) && QFile::link(mine, table));
            QVERIFY(giveTo(table, m_owner.uid, m_owner.gid));
            const Run saved = runAs(m_owner, game(), entry);
            QVERIFY2(saved.finished && saved.exitCode == 0, qPrintable(saved.said));
            QCOMPARE(saved.said, QStringLiteral("read\nsaved\n"));
            // The entry is saved into the file the link leads to, and the link stays a link. A
            // rename onto fame/fame0 itself would have replaced the link and left A's real table
            // without the entry.
            QCOMPARE(fileBytes(mine),
                     windows1251(withNewBest(tableLines(0, QStringLiteral("Мой")), 0)));
            QVERIFY(QFileInfo(table).isSymLink());
            QVERIFY(!QFileInfo::exists(dataCopy(m_owner, 0)));
        } else if (setUp.startsWith(u"mixed")) {
            ownFolder();
            // The number follows the six characters of "mixed ", so "mixed 10" gives 10. That one
            // row is written in Windows-1251 and the other nine in UTF-8, which puts the odd bytes
            // at the start, in the middle or at the end of the table.
            const int bad = setUp.mid(6).toInt();
            const QStringList lines = tableLines(0, QStringLiteral("Свой"));
            QByteArray bytes;
            for (int row = 1; row <= 10; ++row)
                bytes += (row == bad ? windows1251({lines[row - 1]}) : (lines[row - 1] + "\r\n").toUtf8());
            QVERIFY(writeFile(table, bytes));
            const Run saved = runAs(m_owner, game(), {"0"});
            QVERIFY2(saved.finished && saved.exitCode == 0, qPrintable(saved.said));
            QCOMPARE(saved.said, QStringLiteral("read\nsaved\n"));
            QCOMPARE(fileBytes(table), windows1251(lines));
            QVERIFY(!QFileInfo::exists(table + QStringLiteral(".damaged")));
        } else if (setUp == u"huge names") {
            // One letter is one byte in Windows-1251, so the table is about 4 MB. The points run
            // from 1100 - 100 = 1000 in row 1 down to 100 in row 10, in proper order, so the names
            // alone are out of the ordinary.
            QStringList lines;
            for (int row = 1; row <= 10; ++row)
                lines.append(QString(400000, u'Ж') + QStringLiteral("®0®%1®").arg(1100 - row * 100));
            QVERIFY(writeFile(table, windows1251(lines)));
            const Run saved = runAs(m_player, game(), entry);
            QVERIFY2(saved.finished && saved.exitCode == 0, qPrintable(saved.said));
            // Less than 1000 bytes for ten rows means that none of the huge names was carried
            // over, not even cut to a few thousand letters.
            QVERIFY(fileBytes(dataCopy(m_player, 0)).size() < 1000);
            QVERIFY2(saved.said.contains(QStringLiteral("damaged at line 1")),
                     qPrintable(saved.said));
            QCOMPARE(fileBytes(table), windows1251(lines));
        } else if (setUp == u"leftover") {
            ownFolder();
            // The number of a process that has ended, as a killed save's is.
            QProcess gone;
            // The shell prints its own process number and ends. After waitForFinished no process
            // has that number, unless the system has already given it out again.
            gone.start(QStringLiteral("sh"), {"-c", "echo $$"});
            QVERIFY(gone.waitForFinished());
            const int number = gone.readAllStandardOutput().trimmed().toInt();
            QVERIFY(number > 0);
            const QString leftover = table + QStringLiteral(".saving-%1").arg(number);
            QVERIFY(writeFile(leftover, shared));
            QVERIFY(giveTo(leftover, m_owner.uid, m_owner.gid));
            const Run saved = runAs(m_owner, game(), entry);
            QVERIFY2(saved.finished && saved.exitCode == 0, qPrintable(saved.said));
            QVERIFY(!QFileInfo::exists(leftover));
            QVERIFY(fromWindows1251(fileBytes(table)).startsWith(newBest));
        } else if (setUp == u"damaged names used up") {
            ownFolder();
            QVERIFY(writeFile(table, "damaged"));
            // Number 1 is the plain name fame0.damaged, and numbers 2 to 1000 add .2 to .1000, so
            // every name the message below speaks of is taken.
            for (int number = 1; number <= 1000; ++number) {
                const QString copy = table + QStringLiteral(".damaged") +
                                     (number == 1 ? QString() : QStringLiteral(".%1").arg(number));
                QVERIFY(writeFile(copy, "kept"));
            }
            const Run saved = runAs(m_owner, game(), entry);
            QVERIFY(saved.finished);
            QCOMPARE(saved.exitCode, 1);
            QVERIFY2(saved.said.contains(QStringLiteral(
                         "Cannot create file fame/fame0: every name for a copy of the damaged "
                         "table (fame0.damaged to fame0.damaged.1000) is taken")),
                     qPrintable(saved.said));
            // With no name left to keep the damaged table under, the save gives up and leaves it
            // in place; the won entry is not worth losing the original.
            QCOMPARE(fileBytes(table), QByteArray("damaged"));
        } else if (setUp == u"unreadable own table") {
            ownFolder();
            // A owns the file and could lift the ban with a chmod. The copy must not do that for
            // A, so the mode is still 0 at the end.
            QVERIFY(setRights(table, 0));
            const Run saved = runAs(m_owner, game(), entry);
            QVERIFY(saved.finished);
            QCOMPARE(saved.exitCode, 1);
            QVERIFY2(saved.said.contains(QStringLiteral("Cannot open file fame/fame0: it cannot be read")),
                     qPrintable(saved.said));
            QVERIFY(!QFileInfo::exists(dataCopy(m_owner, 0)));
            QCOMPARE(rightsOf(table), mode_t(0));
        } else {
            moreHostileCases(setUp);
        }
    }
};

QTEST_GUILESS_MAIN(TestFameUsers)
#include "test_fameusers.moc"
