// Runs the game, a bare Qt 6 window and a peer puzzle (SGT Same Game) under
// one Xvfb + openbox, taking turns run by run so that a busy machine weighs on
// all three alike, and prints for each the start-up from exec to the first
// painted window, the resident memory 2 s later and the idle processor over
// 10 s, with the game's ratios to the other two.
#include "desktop.h"
#include "gameundertest.h"
#include "probetools.h"
#include "rules.h"
#include "screenboard.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace {

constexpr int IdleSeconds = 10;

struct Figures
{
    std::vector<double> startMs, residentMiB, idlePercent;
};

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
    virtual void stop() = 0;
};

// The game counts as painted when its main window shows a whole board of
// recognised tiles, as the program probe sees it.
class GameContender : public Contender
{
public:
    explicit GameContender(const Desktop &desktop) : m_desktop(desktop) {}
    const char *name() const override { return "Зибрунки"; }
    bool start() override
    {
        m_game = std::make_unique<GameUnderTest>(m_desktop);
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
        return grabbed;
    }
    void stop() override { m_game.reset(); }

private:
    const Desktop &m_desktop;
    std::unique_ptr<GameUnderTest> m_game;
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
    const std::int64_t before = cpuNs(contender.pid());
    QThread::sleep(IdleSeconds);
    figures.idlePercent.push_back(double(cpuNs(contender.pid()) - before) / 1e7 / IdleSeconds);
    contender.stop();
    std::printf("  %-12s %6.0f ms %6.1f MiB %6.3f %%\n", contender.name(), figures.startMs.back(),
                figures.residentMiB.back(), figures.idlePercent.back());
    std::fflush(stdout);
}

void printRow(const char *what, const std::vector<double> &values, const char *unit, int decimals)
{
    std::printf("  %-16s median %.*f %s (%.*f .. %.*f)\n", what, decimals, median(values), unit,
                decimals, *std::min_element(values.begin(), values.end()), decimals,
                *std::max_element(values.begin(), values.end()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = std::max(1, app.arguments().value(1, QStringLiteral("5")).toInt());
    const QString bareWindow = QCoreApplication::applicationDirPath() + "/bench_bare_window";
    const QString peer = QStringLiteral("/usr/games/sgt-samegame");
    if (!QFileInfo(peer).isExecutable())
        fail("/usr/games/sgt-samegame is missing: apt-get install sgt-puzzles");

    Desktop desktop;
    QString why;
    if (!desktop.start(&why))
        fail(qPrintable(why));
    const XView screen(desktop.display());

    GameContender game(desktop);
    ProgramContender bare(desktop, "bare Qt 6", bareWindow);
    ProgramContender sameGame(desktop, "SGT Same Game", peer);
    Contender *const contenders[] = {&game, &bare, &sameGame};
    Figures figures[3];

    // Each round starts with the next program, so none always goes first.
    for (int round = 0; round < rounds; ++round) {
        std::printf("round %d of %d\n", round + 1, rounds);
        for (int turn = 0; turn < 3; ++turn) {
            const int which = (round + turn) % 3;
            measureOnce(*contenders[which], screen, figures[which]);
        }
    }

    std::printf("\nmedians and ranges of %d runs each (start-up: exec to the first painted "
                "window; memory: VmRSS 2 s later; idle: processor over the next %d s)\n",
                rounds, IdleSeconds);
    for (int which = 0; which < 3; ++which) {
        std::printf("%s\n", contenders[which]->name());
        printRow("start-up", figures[which].startMs, "ms", 0);
        printRow("resident memory", figures[which].residentMiB, "MiB", 1);
        printRow("idle processor", figures[which].idlePercent, "% of one core", 3);
    }
    const auto ratio = [&](int which, auto field) {
        return median(figures[0].*field) / std::max(median(figures[which].*field), 1e-9);
    };
    for (int which : {1, 2})
        std::printf("Зибрунки / %s: start-up %.2f, resident memory %.2f\n",
                    contenders[which]->name(), ratio(which, &Figures::startMs),
                    ratio(which, &Figures::residentMiB));
    return 0;
}
