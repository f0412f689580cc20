// The real program on a real desktop sound server: PipeWire with
// wireplumber and pipewire-pulse in a private runtime folder, playing into
// a null sink whose monitor is recorded. The server is stopped by its
// processes' ids and started again while the music plays, while the game
// rests and in the middle of an effect, as a player restarting PipeWire
// would; the sound comes back each time without restarting the game, no
// press hangs, and an outage that a sound ran into is told once.
#include "desktop.h"
#include "gameundertest.h"
#include "playfield.h"
#include "rules.h"
#include "screenboard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace {

const QString MainTitle = QStringLiteral("Зибрунки");
const QString Sink = QStringLiteral("zibsink");

// The daemons of a desktop's sound, each with its own session bus, in a
// runtime folder of their own (so they work as CI's root as well).
class SoundServer
{
public:
    bool start(QString *why) { return startBus(why) && startDaemons(why); }

    // The runtime folder and the session bus, without the sound daemons: a
    // desktop whose sound server has not started yet.
    bool startBus(QString *why)
    {
        if (!m_runtime.isValid() || ::chmod(QFile::encodeName(m_runtime.path()), 0700) != 0) {
            *why = QStringLiteral("no private runtime folder");
            return false;
        }
        m_bus.setProcessEnvironment(environment());
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"),
                     QStringLiteral("--address=unix:path=") + m_runtime.filePath("bus")});
        if (!m_bus.waitForStarted() ||
            !waitFor([&] { return QFile::exists(m_runtime.filePath("bus")); }, 10s)) {
            *why = QStringLiteral("the session bus did not start");
            return false;
        }
        return true;
    }

    bool startDaemons(QString *why)
    {
        const QProcessEnvironment env = environment();
        m_pipewire.setProcessEnvironment(env);
        m_pipewire.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_pipewire.start(QStringLiteral("pipewire"), {});
        if (!m_pipewire.waitForStarted() ||
            !waitFor([&] { return QFile::exists(m_runtime.filePath("pipewire-0")); }, 10s)) {
            *why = QStringLiteral("pipewire did not start");
            return false;
        }
        m_wireplumber.setProcessEnvironment(env);
        m_wireplumber.start(QStringLiteral("wireplumber"), {});
        m_pulse.setProcessEnvironment(env);
        m_pulse.start(QStringLiteral("pipewire-pulse"), {});
        if (!m_wireplumber.waitForStarted() || !m_pulse.waitForStarted()) {
            *why = QStringLiteral("wireplumber or pipewire-pulse did not start");
            return false;
        }
        // Asking before the server's socket is there makes a client set up
        // the folder the server then refuses to take.
        if (!waitFor(
                [&] {
                    return QFileInfo(m_runtime.filePath("pulse/native")).exists() &&
                           pactl({QStringLiteral("info")}).exitCode == 0;
                },
                20s)) {
            *why = QStringLiteral("pipewire-pulse does not answer");
            return false;
        }
        // A server still settling in may refuse the module: asked again.
        if (!waitFor(
                [&] {
                    if (!pactl({QStringLiteral("list"), QStringLiteral("short"),
                                QStringLiteral("sinks")})
                             .output.contains(Sink.toUtf8()))
                        pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                               QStringLiteral("sink_name=") + Sink});
                    pactl({QStringLiteral("set-default-sink"), Sink});
                    return pactl({QStringLiteral("get-default-sink")}).output.trimmed() ==
                           Sink.toUtf8();
                },
                20s)) {
            *why = QStringLiteral("no null sink to play into");
            return false;
        }
        return true;
    }

    // As a player's `systemctl --user restart pipewire` does: every daemon
    // goes, by its own id.
    void stopDaemons()
    {
        stopProcess(m_pulse);
        stopProcess(m_wireplumber);
        stopProcess(m_pipewire);
    }

    ~SoundServer()
    {
        stopDaemons();
        stopProcess(m_bus);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("PIPEWIRE_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("HOME"), m_runtime.path());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + m_runtime.filePath("bus"));
        env.remove(QStringLiteral("PULSE_SERVER"));
        return env;
    }
    QString runtimeFolder() const { return m_runtime.path(); }

    // The loudest sample the sink's monitor hears over the next stretch.
    int loudestOver(std::chrono::milliseconds stretch, const std::function<void()> &meanwhile = {})
    {
        const QString file = m_runtime.filePath("heard.wav");
        QFile::remove(file);
        QProcess recorder;
        recorder.setProcessEnvironment(environment());
        recorder.start(QStringLiteral("pw-record"),
                       {QStringLiteral("--target"), Sink, QStringLiteral("--format"),
                        QStringLiteral("s16"), QStringLiteral("--channels"), QStringLiteral("1"),
                        QStringLiteral("--rate"), QStringLiteral("48000"), file});
        if (!recorder.waitForStarted())
            return -1;
        QTest::qWait(200); // connected to the monitor
        if (meanwhile)
            meanwhile();
        QTest::qWait(int(stretch.count()));
        stopProcess(recorder);
        QFile heard(file);
        if (!heard.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray bytes = heard.readAll();
        const qsizetype data = bytes.indexOf("data");
        if (data < 0)
            return -1;
        const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData() + data + 8);
        int loudest = 0;
        for (qsizetype i = 0; i < (bytes.size() - data - 8) / 2; ++i)
            loudest = std::max(loudest, std::abs(int(samples[i])));
        return loudest;
    }

private:
    ToolRun pactl(const QStringList &arguments) const
    {
        QProcess tool;
        tool.setProcessEnvironment(environment());
        tool.start(QStringLiteral("pactl"), arguments);
        ToolRun run;
        run.finished = tool.waitForFinished(10000);
        if (!run.finished)
            stopProcess(tool);
        run.exitCode = tool.exitCode();
        run.output = tool.readAllStandardOutput();
        return run;
    }

    QTemporaryDir m_runtime;
    QProcess m_bus, m_pipewire, m_wireplumber, m_pulse;
};

std::optional<Cell> firstPiece(const Board &board)
{
    for (int c = 0; c < Columns; ++c)
        for (int r = 0; r < Rows; ++r)
            if (isPiece(board.at({c, r})))
                return Cell{c, r};
    return std::nullopt;
}

} // namespace

class TestSoundServer : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<SoundServer> m_server;
    std::unique_ptr<GameUnderTest> m_game;
    QString m_main;
    QPoint m_playfield;

    std::optional<Board> boardNow() const
    {
        return boardOnScreen(m_desktop->screenshot(m_main), m_playfield);
    }

    // The game's error boxes: its windows titled as the main window, but
    // for the main window itself.
    QStringList reports() const
    {
        QStringList boxes = m_desktop->visibleWindows(
            m_game->pid(), u'^' + QRegularExpression::escape(MainTitle) + u'$');
        boxes.removeAll(m_main);
        return boxes;
    }

    // Stops every daemon of the server, waits, and starts them again.
    void restartServer(std::chrono::milliseconds away)
    {
        m_server->stopDaemons();
        QTest::qWait(int(away.count()));
        QString why;
        QVERIFY2(m_server->startDaemons(&why), qPrintable(why));
    }

    // Presses the first piece and waits until the board has changed: the
    // press is over. Fails when it held the game far past its sound.
    void pressAPiece(const std::function<void()> &meanwhile = {})
    {
        const std::optional<Board> before = boardNow();
        QVERIFY(before);
        const std::optional<Cell> cell = firstPiece(*before);
        QVERIFY(cell);
        QElapsedTimer held;
        held.start();
        QVERIFY(m_desktop->click(m_main, m_playfield +
                                             PlayfieldControl::cellSquare(*cell).center()));
        if (meanwhile)
            meanwhile();
        std::optional<Board> after;
        QVERIFY2(waitFor(
                     [&] {
                         after = boardNow();
                         return after && *after != *before;
                     },
                     20s),
                 "the press never ended");
        // The effect lasts 380 ms at most; the screen is read back slowly.
        QVERIFY2(held.elapsed() < 2500,
                 qPrintable(QStringLiteral("a press held the game %1 ms").arg(held.elapsed())));
    }

private slots:
    void initTestCase()
    {
        for (const char *tool : {"pipewire", "wireplumber", "pipewire-pulse", "pactl", "pw-record",
                                 "dbus-daemon"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1 is missing: scripts/setup-debian test "
                                                "installs it")
                                     .arg(QString::fromLatin1(tool))));
        m_desktop = std::make_unique<Desktop>();
        QString why;
        QVERIFY2(m_desktop->start(&why), qPrintable(why));
    }

    void cleanup()
    {
        if (m_game)
            stopAndCheckLog(m_game);
        m_server.reset();
    }

    void cleanupTestCase() { m_desktop.reset(); }

private:
    // The game on SDL's driver (an empty name: the game's own choice), on a
    // server that is up when asked.
    void startGame(const QString &driver = {}, bool serverUp = true)
    {
        m_server = std::make_unique<SoundServer>();
        QString why;
        QVERIFY2(serverUp ? m_server->start(&why) : m_server->startBus(&why), qPrintable(why));
        m_game = std::make_unique<GameUnderTest>(*m_desktop);
        const QProcessEnvironment env = m_server->environment();
        for (const char *name : {"XDG_RUNTIME_DIR", "PIPEWIRE_RUNTIME_DIR"})
            m_game->changeEnvironment(QString::fromLatin1(name),
                                      env.value(QString::fromLatin1(name)));
        m_game->changeEnvironment(QStringLiteral("SDL_AUDIODRIVER"),
                                  driver.isEmpty() ? std::nullopt : std::optional(driver));
        // The sanitizers' allocator keeps freed memory aside for a while;
        // here only what the game itself keeps may count.
        m_game->changeEnvironment(QStringLiteral("ASAN_OPTIONS"),
                                  QStringLiteral("quarantine_size_mb=0:detect_leaks=1:abort_on_error=0"));
        QVERIFY(m_game->start());
        m_main = m_game->waitForWindow(MainTitle);
        QVERIFY2(!m_main.isEmpty(), "the main window did not appear");
        std::optional<QPoint> origin;
        QVERIFY(waitFor(
            [&] { return (origin = findPlayfield(m_desktop->screenshot(m_main))).has_value(); },
            30s));
        m_playfield = *origin;
    }

    // The music is heard within the time (it peaks near 11000).
    bool musicHeardWithin(std::chrono::milliseconds time, int *loudest)
    {
        return waitFor([&] { return (*loudest = m_server->loudestOver(1s)) > 2000; }, time);
    }

    // Closes the error boxes up, each once it is there; how many there were.
    int closeReports()
    {
        int closed = 0;
        QStringList boxes;
        // Never the main window: without it every window would count.
        constexpr int AtMost = 5;
        while (!m_main.isEmpty() && closed < AtMost && !(boxes = reports()).isEmpty()) {
            m_desktop->keys(boxes.first(), QStringLiteral("Return"));
            waitFor([&] { return reports().size() < boxes.size(); }, 10s);
            ++closed;
        }
        return closed;
    }

    // A line of the game's /proc status ("VmRSS", "Threads"), in its units.
    qint64 gameStatus(const char *field) const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_game->pid()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith(QByteArray(field) + ':'))
                return line.mid(qsizetype(qstrlen(field)) + 1).trimmed().split(' ').first().toLongLong();
        return -1;
    }
    qint64 gameDescriptors() const
    {
        return QDir(QStringLiteral("/proc/%1/fd").arg(m_game->pid()))
            .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)
            .size();
    }

private slots:
    // A game started before the desktop's sound server (autostarted at
    // login): the music and the effects come once the server does.
    void soundComesWhenTheServerStartsLate()
    {
        startGame({}, false);
        if (QTest::currentTestFailed())
            return;
        QTest::qWait(2000);
        QString why;
        QVERIFY2(m_server->startDaemons(&why), qPrintable(why));
        int loudest = 0;
        QVERIFY2(musicHeardWithin(15s, &loudest),
                 qPrintable(QStringLiteral("no music after the server started: %1").arg(loudest)));
        // Nothing the player heard went away: nothing is told.
        QCOMPARE(closeReports(), 0);
        loudest = m_server->loudestOver(1500ms, [&] { pressAPiece(); });
        QVERIFY2(loudest > 15000, qPrintable(QStringLiteral("the effect: %1").arg(loudest)));
    }

    // The music switched off and on again while the server is away: it
    // plays once the server is back, as the status bar says it does.
    void musicSwitchedOffAndOnDuringAnOutageComesBack()
    {
        startGame();
        if (QTest::currentTestFailed())
            return;
        int loudest = 0;
        QVERIFY2(musicHeardWithin(30s, &loudest), qPrintable(QString::number(loudest)));
        m_server->stopDaemons();
        // The music's loop runs into the outage and says so; the box is
        // closed before the switch is reached.
        QStringList boxes;
        QVERIFY2(waitFor([&] { return !(boxes = reports()).isEmpty(); }, 10s),
                 "the outage was not told");
        QCOMPARE(closeReports(), 1);
        // "Опции" › "Музыка" › "Выключить", then "Включить".
        for (int press = 0; press < 2; ++press)
            QVERIFY(m_desktop->keys(m_main, QStringLiteral("alt Right Down Right Return")));
        QString why;
        QVERIFY2(m_server->startDaemons(&why), qPrintable(why));
        QVERIFY2(musicHeardWithin(10s, &loudest),
                 qPrintable(QStringLiteral("the music did not come back: %1").arg(loudest)));
        QCOMPARE(closeReports(), 0);
    }

    // Outage after outage, the game keeps nothing of them: from the tenth
    // outage to the fiftieth (the first few set up once what the way back
    // needs) its descriptors and threads stay level. One that lives with the
    // server's connection may be counted at one end and not at the other,
    // but something kept per outage would show forty times over, and one
    // kept every fourth outage ten times. Its resident
    // memory is told, not judged: in this sanitized build it grew by 0.7 MB
    // in one run and 3 MB in another under load, which no fixed bound tells
    // from a slow leak; bench/README.md keeps the figures.
    void fiftyOutagesKeepNothing()
    {
        startGame();
        if (QTest::currentTestFailed())
            return;
        int loudest = 0;
        QVERIFY2(musicHeardWithin(30s, &loudest), qPrintable(QString::number(loudest)));
        qint64 rss = 0, descriptors = 0, threads = 0;
        constexpr int Outages = 50;
        constexpr int SettledAfter = 10;
        for (int outage = 1; outage <= Outages; ++outage) {
            restartServer(1s);
            QVERIFY2(musicHeardWithin(15s, &loudest),
                     qPrintable(QStringLiteral("outage %1: no music after it").arg(outage)));
            // Told once, unless the device was back before anything asked.
            QVERIFY(closeReports() <= 1);
            if (outage == SettledAfter) {
                rss = gameStatus("VmRSS");
                descriptors = gameDescriptors();
                threads = gameStatus("Threads");
            }
        }
        const qint64 grownKb = gameStatus("VmRSS") - rss;
        qInfo("after %d outages: resident memory grown %lld kB since outage %d", Outages, grownKb,
              SettledAfter);
        constexpr qint64 KeptEveryFourth = (Outages - SettledAfter) / 4;
        const qint64 moreDescriptors = gameDescriptors() - descriptors;
        const qint64 moreThreads = gameStatus("Threads") - threads;
        qInfo("and %lld more descriptors, %lld more threads", moreDescriptors, moreThreads);
        QVERIFY2(moreDescriptors < KeptEveryFourth,
                 qPrintable(QStringLiteral("%1 more descriptors").arg(moreDescriptors)));
        QVERIFY2(moreThreads < KeptEveryFourth,
                 qPrintable(QStringLiteral("%1 more threads").arg(moreThreads)));
    }

    void soundComesBackAfterEachRestart_data()
    {
        QTest::addColumn<QString>("driver");
        // The game's own choice (SDL's PipeWire driver where PipeWire runs),
        // and each driver a player may name: SDL's PulseAudio driver through
        // pipewire-pulse, and its PipeWire driver.
        QTest::newRow("the game's choice") << QString();
        QTest::newRow("pulseaudio driver") << QStringLiteral("pulseaudio");
        QTest::newRow("pipewire driver") << QStringLiteral("pipewire");
    }
    void soundComesBackAfterEachRestart()
    {
        QFETCH(QString, driver);
        startGame(driver);
        if (QTest::currentTestFailed())
            return;

        // The music plays (it peaks near 11000).
        int loudest = 0;
        QVERIFY2(waitFor([&] { return (loudest = m_server->loudestOver(1s)) > 2000; }, 30s),
                 qPrintable(QStringLiteral("no music: %1").arg(loudest)));

        // Restarted while the music plays: the music's loop runs into the
        // outage and says so once, and the music is back within seconds.
        restartServer(2s);
        QVERIFY2(waitFor([&] { return (loudest = m_server->loudestOver(1s)) > 2000; }, 10s),
                 qPrintable(QStringLiteral("the music did not come back: %1").arg(loudest)));
        QStringList boxes;
        QVERIFY2(waitFor([&] { return !(boxes = reports()).isEmpty(); }, 10s),
                 "the outage was not told");
        QTest::qWait(1000);
        QCOMPARE(reports().size(), 1);
        QVERIFY(m_desktop->keys(reports().first(), QStringLiteral("Return")));
        QVERIFY(waitFor([&] { return reports().isEmpty(); }, 10s));

        // The music off ("Опции" › "Музыка" › "Выключить"); the device rests.
        QVERIFY(m_desktop->keys(m_main, QStringLiteral("alt Right Down Right Return")));
        QTest::qWait(3000);
        QVERIFY2((loudest = m_server->loudestOver(1s)) < 100,
                 qPrintable(QStringLiteral("the music did not stop: %1").arg(loudest)));

        // Restarted while the game rests: nothing tried to play, nothing is
        // told, and the next press is heard (the effects peak near 26000).
        restartServer(1500ms);
        QTest::qWait(500);
        QVERIFY(reports().isEmpty());
        loudest = m_server->loudestOver(1500ms, [&] { pressAPiece(); });
        QVERIFY2(loudest > 15000,
                 qPrintable(QStringLiteral("the effect after the rest: %1").arg(loudest)));

        // Restarted in the middle of an effect: the press ends no later
        // than its sound, and the next press is heard again.
        pressAPiece([&] {
            QTest::qWait(100);
            m_server->stopDaemons();
        });
        QTest::qWait(1500);
        QString why;
        QVERIFY2(m_server->startDaemons(&why), qPrintable(why));
        QTest::qWait(500);
        loudest = m_server->loudestOver(1500ms, [&] { pressAPiece(); });
        QVERIFY2(loudest > 15000,
                 qPrintable(QStringLiteral("the effect after the cut: %1").arg(loudest)));
        QVERIFY(reports().isEmpty());
    }
};

QTEST_MAIN(TestSoundServer)
#include "test_soundserver.moc"
