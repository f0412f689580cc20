/*
 * Makes a temporary folder with the built program and its snd/ and fame/ files, runs that copy on
 * the test desktop and watches it from outside through its process id, its windows and its output
 * file. Environment changes are collected first and take effect in start(); the waiting methods
 * then poll the desktop or the process. The folder belongs to the object, so the output can be
 * read only while the object exists, which is why stopAndCheckLog() stops the program, takes the
 * log and only then destroys the object.
 */
#include "gameundertest.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

void copyFolder(const QString &from, const QString &to, const QString &prefix,
                const QStringList &leaveOut)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QString &name : source.entryList(QDir::Files)) {
        // The prefix turns a bare name into the form the caller lists: in the snd folder
        // "back.wav" is compared as "snd/back.wav", so a file of the same name in fame/ is not
        // left out with it.
        if (leaveOut.contains(prefix + name))
            continue;
        const QString copy = to + u'/' + name;
        QFile::copy(source.filePath(name), copy);
        // Fame files must stay writable in the copy whatever the originals are.
        QFile(copy).setPermissions(QFile(copy).permissions() | QFile::WriteOwner);
    }
}

} // namespace

GameUnderTest::GameUnderTest(const Desktop &desktop, const QStringList &leaveOut)
    : m_desktop(desktop)
{
    const QDir built(QStringLiteral(ZIB_BIN_DIR));
    const QString program = m_folder.filePath(QStringLiteral("zibrunki"));
    QFile::copy(built.filePath(QStringLiteral("zibrunki")), program);
    copyFolder(built.filePath(QStringLiteral("snd")), m_folder.filePath(QStringLiteral("snd")),
               QStringLiteral("snd/"), leaveOut);
    copyFolder(built.filePath(QStringLiteral("fame")), m_folder.filePath(QStringLiteral("fame")),
               QStringLiteral("fame/"), leaveOut);
}

GameUnderTest::~GameUnderTest()
{
    // The program has to end before the members go, because m_folder removes the folder it runs
    // from and writes its output to.
    stop();
}

void GameUnderTest::stop()
{
    stopProcess(m_process);
}

void GameUnderTest::changeEnvironment(const QString &name, const std::optional<QString> &value)
{
    m_environmentChanges.emplace_back(name, value);
}

bool GameUnderTest::start(const QString &workingFolder)
{
    QProcessEnvironment environment = m_desktop.environment();
    // The test runner itself is headless; the game must use the desktop's
    // display: the X server, or the Wayland compositor on it.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), m_desktop.qtPlatform());
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    // A private runtime folder, as a desktop session would give.
    const QString runtime = m_folder.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // These go in last so that they can replace or remove the values set above, QT_QPA_PLATFORM
    // for instance. The list is not cleared, so it applies again at a later start, and for a name
    // given twice the later change wins.
    for (const auto &[name, value] : m_environmentChanges) {
        if (value)
            environment.insert(name, *value);
        else
            environment.remove(name);
    }
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(workingFolder.isEmpty() ? m_folder.path() : workingFolder);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Into a file, so a chatty program can never block on a full pipe.
    m_process.setStandardOutputFile(m_folder.filePath(QStringLiteral("output.log")));
    m_process.start(m_folder.filePath(QStringLiteral("zibrunki")), {});
    return m_process.waitForStarted(10000);
}

QString GameUnderTest::waitForWindow(const QString &title, std::chrono::milliseconds timeout) const
{
    const QString pattern = u'^' + QRegularExpression::escape(title) + u'$';
    QString found;
    waitFor(
        [&] {
            // A program that has ended will show no more windows, so the wait stops at once and
            // the caller gets an empty title instead of sitting out the time limit.
            if (!running())
                return true;
            const QStringList windows = m_desktop.visibleWindows(pid(), pattern);
            // Two windows with the same title are no answer either: the wait goes on until exactly
            // one is left.
            if (windows.size() == 1)
                found = windows.front();
            return !found.isEmpty();
        },
        timeout);
    return found;
}

bool GameUnderTest::waitUntilGone(const QString &title, std::chrono::milliseconds timeout) const
{
    const QString pattern = u'^' + QRegularExpression::escape(title) + u'$';
    return waitFor([&] { return m_desktop.visibleWindows(pid(), pattern).isEmpty(); }, timeout);
}

std::optional<int> GameUnderTest::waitForExit(std::chrono::milliseconds timeout)
{
    // waitForFinished() also returns false when the process had already ended before the call, so
    // only a program that still runs counts as a timeout.
    if (!m_process.waitForFinished(int(timeout.count())) && running())
        return std::nullopt;
    if (m_process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return m_process.exitCode();
}

QString GameUnderTest::log() const
{
    QFile file(m_folder.filePath(QStringLiteral("output.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void stopAndCheckLog(std::unique_ptr<GameUnderTest> &game)
{
    if (!game)
        return;
    game->stop();
    const QString log = game->log();
    game.reset();
    // A case that has already failed gets the log as a message; checking it as well would only add
    // a second failure.
    if (QTest::currentTestFailed())
        qWarning("the game wrote:\n%s", qPrintable(log));
    else
        QVERIFY2(!log.contains(QStringLiteral("Sanitizer")) &&
                     !log.contains(QStringLiteral("runtime error")),
                 qPrintable(log));
}
