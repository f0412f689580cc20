// Runs the game, a bare Qt 6 window and a peer puzzle (SGT Same Game) under
// one Xvfb + openbox, taking turns run by run so that a busy machine weighs on
// all alike, and prints for each the start-up from exec to the first painted
// window, the resident memory 2 s later, the idle processor and wake-ups over
// 10 s and, for the game, the same again with its music switched off through
// the menu; then the game's ratios to the others. The game takes its turns a
// second time seeing every installed font, as it did before it held only its
// own, and an earlier build can take its turns as well: before and after in
// one run. FONTCONFIG_FILE, when set, chooses the fonts every program sees.
#include "desktop.h"
#include "gameundertest.h"
#include "probetools.h"
#include "rules.h"
#include "screenboard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace {

constexpr int IdleSeconds = 10;

struct Figures
{
    std::vector<double> startMs, residentMiB, idlePercent, idleWakeups;
    // Only for a program with music to switch off.
    std::vector<double> offPercent, offWakeups;
};

struct Idle
{
    double percent = 0;
    double wakeupsPerSecond = 0;
};

// A thread's own counts: processor nanoseconds and voluntary switches.
struct ThreadCounts
{
    std::int64_t ns = 0;
    long woken = 0;
};

std::map<qint64, ThreadCounts> threadCounts(qint64 pid)
{
    std::map<qint64, ThreadCounts> counts;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        ThreadCounts &thread = counts[task.toLongLong()];
        thread.ns = cpuNs(pid, task.toLongLong());
        QFile status(tasks + u'/' + task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                thread.woken = line.mid(24).trimmed().toLong();
    }
    return counts;
}

// The counts of a thread that ends during the spell (the audio thread, when
// the game closes its device after a silence) leave /proc with it, so a sum
// taken only at both ends would lose them, even go negative. The threads are
// read every 100 ms instead, and each counts up to its last reading; what a
// dying thread did in its last tenth of a second is all that is missed. The
// readings wake this process, not the one measured.
Idle measureIdle(qint64 pid)
{
    const std::map<qint64, ThreadCounts> first = threadCounts(pid);
    std::map<qint64, ThreadCounts> last = first;
    for (int reading = 0; reading < IdleSeconds * 10; ++reading) {
        QThread::msleep(100);
        for (const auto &[thread, counts] : threadCounts(pid))
            last[thread] = counts;
    }
    std::int64_t ns = 0;
    long woken = 0;
    for (const auto &[thread, counts] : last) {
        const auto before = first.find(thread);
        const ThreadCounts start = before == first.end() ? ThreadCounts{} : before->second;
        ns += counts.ns - start.ns;
        woken += counts.woken - start.woken;
    }
    return {double(ns) / 1e7 / IdleSeconds, double(woken) / IdleSeconds};
}

// Puts the files of an earlier build of the game in place of the copy's.
void replaceProgram(const QString &earlier, const QString &copy)
{
    QStringList names{QStringLiteral("zibrunki")};
    for (const QString &sound : QDir(earlier + QStringLiteral("/snd")).entryList(QDir::Files))
        names << QStringLiteral("snd/") + sound;
    for (const QString &name : names) {
        QFile::remove(copy + u'/' + name);
        if (!QFile::copy(earlier + u'/' + name, copy + u'/' + name))
            fail("cannot copy the earlier build");
    }
}

// One program being measured: how to start it and how to tell that its
// window has been painted.
class Contender
{
public:
    virtual ~Contender() = default;
    virtual const char *name() const = 0;
    virtual bool start() = 0;
    virtual qint64 pid() const = 0;
    // When a grab showed the program's window painted; nothing while it
    // does not. The time is that of the grab, not of the look at it after.
    virtual std::optional<Clock::time_point> paintedAt(const XView &screen) = 0;
    // Switches its music off; false for a program without music.
    virtual bool switchMusicOff(const XView & /*screen*/) { return false; }
    virtual void stop() = 0;
};

// The game counts as painted when its main window shows a whole board of
// recognised tiles, as the program probe sees it.
class GameContender : public Contender
{
public:
    // earlier: the bin folder of another build to run in place of this one;
    // allFonts: the game sees every installed font, as it did before it held
    // only its own.
    GameContender(const Desktop &desktop, const char *name, QString earlier = {},
                  bool allFonts = false)
        : m_desktop(desktop), m_name(name), m_earlier(std::move(earlier)), m_allFonts(allFonts)
    {
    }
    const char *name() const override { return m_name; }
    bool start() override
    {
        m_game = std::make_unique<GameUnderTest>(m_desktop);
        if (!m_earlier.isEmpty())
            replaceProgram(m_earlier, m_game->programFolder());
        if (m_allFonts)
            m_game->changeEnvironment(QStringLiteral("ZIBRUNKI_ALL_FONTS"), QStringLiteral("1"));
        return m_game->start();
    }
    qint64 pid() const override { return m_game->pid(); }
    std::optional<Clock::time_point> paintedAt(const XView &screen) override
    {
        const Window window = screen.mainWindow(pid());
        if (!window)
            return {};
        const Clock::time_point grabbed = Clock::now();
        const QImage shot = screen.grab(window);
        // Recognising a board takes several milliseconds; an unpainted
        // window is not worth it.
        if (!showsMoreThanOneColour(shot))
            return {};
        const std::optional<QPoint> origin = findPlayfield(shot);
        if (!origin)
            return {};
        const std::optional<Board> board = boardOnScreen(shot, *origin);
        if (!board || board->pieceCount() + board->mothCount() != Columns * Rows)
            return {};
        m_window = window;
        return grabbed;
    }
    bool switchMusicOff(const XView &screen) override
    {
        ::switchMusicOff(m_desktop, screen, m_window);
        return true;
    }
    void stop() override { m_game.reset(); }

private:
    const Desktop &m_desktop;
    const char *m_name;
    QString m_earlier;
    bool m_allFonts;
    std::unique_ptr<GameUnderTest> m_game;
    Window m_window = 0;
};

// Any other program counts as painted once one of its windows is viewable
// and shows more than one colour.
class ProgramContender : public Contender
{
public:
    ProgramContender(const Desktop &desktop, const char *name, QString program)
        : m_desktop(desktop), m_name(name), m_program(std::move(program))
    {
    }
    const char *name() const override { return m_name; }
    bool start() override
    {
        QProcessEnvironment environment = m_desktop.environment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(m_program, {});
        return m_process.waitForStarted(10000);
    }
    qint64 pid() const override { return m_process.processId(); }
    std::optional<Clock::time_point> paintedAt(const XView &screen) override
    {
        const Window window = screen.anyWindow(pid());
        if (!window)
            return {};
        const Clock::time_point grabbed = Clock::now();
        if (!showsMoreThanOneColour(screen.grab(window)))
            return {};
        return grabbed;
    }
    void stop() override { stopProcess(m_process); }

private:
    const Desktop &m_desktop;
    const char *m_name;
    QString m_program;
    QProcess m_process;
};

void measureOnce(Contender &contender, const XView &screen, Figures &figures)
{
    const Clock::time_point start = Clock::now();
    if (!contender.start())
        fail("a program did not start");
    std::optional<Clock::time_point> painted;
    while (!(painted = contender.paintedAt(screen))) {
        if (msBetween(start, Clock::now()) > 60000)
            fail("no painted window within a minute");
        QThread::usleep(1000);
    }
    figures.startMs.push_back(msBetween(start, *painted));
    QThread::sleep(2);
    figures.residentMiB.push_back(double(residentKb(contender.pid())) / 1024.0);
    const Idle idle = measureIdle(contender.pid());
    figures.idlePercent.push_back(idle.percent);
    figures.idleWakeups.push_back(idle.wakeupsPerSecond);
    std::printf("  %-16s %6.0f ms %6.1f MiB   idle %6.3f %% %5.1f wake-ups/s", contender.name(),
                figures.startMs.back(), figures.residentMiB.back(), idle.percent,
                idle.wakeupsPerSecond);
    if (contender.switchMusicOff(screen)) {
        QThread::sleep(2); // the reverb tail fades out
        const Idle off = measureIdle(contender.pid());
        figures.offPercent.push_back(off.percent);
        figures.offWakeups.push_back(off.wakeupsPerSecond);
        std::printf("   music off %6.3f %% %5.1f wake-ups/s", off.percent, off.wakeupsPerSecond);
    }
    std::printf("\n");
    std::fflush(stdout);
    contender.stop();
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

void printRow(const char *what, const std::vector<double> &values, const char *unit, int decimals)
{
    if (values.empty())
        return;
    std::printf("  %-19s median %.*f %s (%.*f .. %.*f)\n", what, decimals, median(values), unit,
                decimals, *std::min_element(values.begin(), values.end()), decimals,
                *std::max_element(values.begin(), values.end()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = std::max(1, app.arguments().value(1, QStringLiteral("5")).toInt());
    const QString earlier = app.arguments().value(2);
    if (!earlier.isEmpty() && !QFileInfo(earlier + QStringLiteral("/zibrunki")).isExecutable())
        fail("the earlier build's folder holds no zibrunki");
    const QString bareWindow = QCoreApplication::applicationDirPath() + "/bench_bare_window";
    const QString peer = QStringLiteral("/usr/games/sgt-samegame");
    if (!QFileInfo(peer).isExecutable())
        fail("/usr/games/sgt-samegame is missing: apt-get install sgt-puzzles");

    Desktop desktop;
    QString why;
    if (!desktop.start(&why))
        fail(qPrintable(why));
    const XView screen(desktop.display());

    GameContender game(desktop, "Зибрунки");
    ProgramContender bare(desktop, "bare Qt 6", bareWindow);
    ProgramContender sameGame(desktop, "SGT Same Game", peer);
    GameContender everyFont(desktop, "Зибрунки, all fonts", {}, true);
    GameContender before(desktop, "Зибрунки before", earlier);
    std::vector<Contender *> contenders{&game, &bare, &sameGame, &everyFont};
    if (!earlier.isEmpty())
        contenders.push_back(&before);
    const int count = int(contenders.size());
    std::vector<Figures> figures(count);

    std::printf("font configuration: %s\n",
                qEnvironmentVariableIsEmpty("FONTCONFIG_FILE")
                    ? "the system's"
                    : qPrintable(qEnvironmentVariable("FONTCONFIG_FILE")));
    std::printf("load average at the start: %s\n", qPrintable(loadAverage()));
    // Each round starts with the next program, so none always goes first.
    for (int round = 0; round < rounds; ++round) {
        std::printf("round %d of %d\n", round + 1, rounds);
        for (int turn = 0; turn < count; ++turn) {
            const int which = (round + turn) % count;
            measureOnce(*contenders[which], screen, figures[which]);
        }
    }
    std::printf("load average at the end: %s\n", qPrintable(loadAverage()));

    std::printf("\nmedians and ranges of %d runs each (start-up: exec to the first painted "
                "window; memory: VmRSS 2 s later; idle: processor and wake-ups over the next "
                "%d s, then as long again with the music switched off)\n",
                rounds, IdleSeconds);
    for (int which = 0; which < count; ++which) {
        std::printf("%s\n", contenders[which]->name());
        printRow("start-up", figures[which].startMs, "ms", 0);
        printRow("resident memory", figures[which].residentMiB, "MiB", 1);
        printRow("idle processor", figures[which].idlePercent, "% of one core", 3);
        printRow("idle wake-ups", figures[which].idleWakeups, "a second", 1);
        printRow("music off", figures[which].offPercent, "% of one core", 3);
        printRow("music off wake-ups", figures[which].offWakeups, "a second", 1);
    }
    const auto ratio = [&](int which, auto field) {
        return median(figures[0].*field) / std::max(median(figures[which].*field), 1e-9);
    };
    for (int which = 1; which < count; ++which)
        std::printf("Зибрунки / %s: start-up %.2f, resident memory %.2f\n",
                    contenders[which]->name(), ratio(which, &Figures::startMs),
                    ratio(which, &Figures::residentMiB));
    return 0;
}
