// Measures the real program from outside, on a private X display (Xvfb with
// openbox): the time from its start to the first painted board, its resident
// memory, the processor time it takes while idle and while an effect sound
// holds a press, and the time from a mouse press to the explosion on the
// screen. Input goes through XTEST and the screen is read with XGetImage, so
// every figure includes the X server, as a player would see it.
#include "desktop.h"
#include "gameundertest.h"
#include "playfield.h"
#include "probetools.h"
#include "rules.h"
#include "screenboard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

struct Started
{
    Window window = 0;
    QPoint playfield;
    double ms = 0;
};

// Starts the game and waits, polling every millisecond, until its main
// window shows the whole first board.
Started startAndWatch(const XView &screen, GameUnderTest &game)
{
    Started started;
    const Clock::time_point start = Clock::now();
    if (!game.start())
        fail("the game did not start");
    while (msBetween(start, Clock::now()) < 60000) {
        if (!started.window)
            started.window = screen.mainWindow(game.pid());
        if (started.window) {
            // The time of the grab: recognising the board takes longer.
            const Clock::time_point grabbed = Clock::now();
            const QImage shot = screen.grab(started.window);
            const std::optional<QPoint> origin =
                showsMoreThanOneColour(shot) ? findPlayfield(shot) : std::nullopt;
            if (origin) {
                const std::optional<Board> board = boardOnScreen(shot, *origin);
                if (board && board->pieceCount() + board->mothCount() == Columns * Rows) {
                    started.ms = msBetween(start, grabbed);
                    started.playfield = *origin;
                    return started;
                }
            }
        }
        QThread::usleep(1000);
    }
    fail("no board on the screen within a minute");
}

void measureStartUp(const Desktop &desktop, const XView &screen, int runs)
{
    std::vector<double> times, memory;
    for (int run = 0; run < runs; ++run) {
        GameUnderTest game(desktop);
        const Started started = startAndWatch(screen, game);
        times.push_back(started.ms);
        QThread::sleep(2); // let the start-up's last allocations settle
        memory.push_back(double(residentKb(game.pid())) / 1024.0);
        game.stop();
        std::printf("  run %d: first board after %.0f ms, %.1f MiB resident\n", run + 1, started.ms,
                    memory.back());
    }
    std::printf("start-up to the first painted board: median %.0f ms of %d runs (%.0f .. %.0f)\n",
                median(times), runs, *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()));
    std::printf("resident memory after start-up: median %.1f MiB\n", median(memory));
}

// What each thread of the process did: its name, nanoseconds on the
// processor and voluntary context switches (its wakeups, near enough).
struct ThreadSample
{
    QString name;
    std::int64_t ns = 0;
    long wakeups = 0;
};

std::map<QString, ThreadSample> sampleThreads(qint64 pid)
{
    std::map<QString, ThreadSample> threads;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        ThreadSample sample;
        QFile comm(tasks + u'/' + tid + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly))
            sample.name = QString::fromUtf8(comm.readAll().trimmed());
        sample.ns = cpuNs(pid, tid.toLongLong());
        QFile status(tasks + u'/' + tid + QStringLiteral("/status"));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("voluntary_ctxt_switches:"))
                    sample.wakeups = line.mid(24).trimmed().toLong();
        threads[tid] = sample;
    }
    return threads;
}

void printIdle(qint64 pid, int seconds, const char *what)
{
    const long ticks = cpuTicks(pid);
    const std::map<QString, ThreadSample> before = sampleThreads(pid);
    QThread::sleep(seconds);
    const std::map<QString, ThreadSample> after = sampleThreads(pid);
    const double tickSeconds = double(cpuTicks(pid) - ticks) / double(sysconf(_SC_CLK_TCK));
    std::printf("idle for %d s, %s: %.2f %% of one core (utime+stime %.2f s)\n", seconds, what,
                tickSeconds * 100.0 / seconds, tickSeconds);
    for (const auto &[tid, end] : after) {
        const auto start = before.find(tid);
        if (start == before.end() || end.ns == start->second.ns)
            continue;
        std::printf("  thread %-16s %.2f %% of one core, %ld wakeups a second\n",
                    qPrintable(end.name), double(end.ns - start->second.ns) / 1e7 / seconds,
                    (end.wakeups - start->second.wakeups) / seconds);
    }
}

// Idle, first with the music playing as after start-up, then with the music
// switched off through the menu (Опции › Музыка › Выключить, by keyboard).
void measureIdle(const Desktop &desktop, const XView &screen, int seconds)
{
    GameUnderTest game(desktop);
    const Started started = startAndWatch(screen, game);
    QThread::sleep(2);
    printIdle(game.pid(), seconds, "music playing");

    switchMusicOff(desktop, screen, started.window);
    QThread::sleep(2); // the reverb tail fades out
    printIdle(game.pid(), seconds, "music switched off");
}

// Presses pieces whose target is a piece (so the game never ends) and times
// each explosion's arrival on the screen, then the processor time spent
// while the effect sound holds the press.
void measurePresses(const Desktop &desktop, const XView &screen, int presses)
{
    GameUnderTest game(desktop);
    const Started started = startAndWatch(screen, game);
    const QImage explosion = tileImage(Tile::Expl).convertToFormat(QImage::Format_RGB32);
    std::vector<double> latencies;
    double heldMs = 0;
    std::int64_t heldNs = 0, heldUiNs = 0;

    for (int press = 0; press < presses; ++press) {
        std::optional<Board> board;
        const Clock::time_point waitStart = Clock::now();
        while (!(board = boardOnScreen(screen.grab(started.window), started.playfield))) {
            if (msBetween(waitStart, Clock::now()) > 30000)
                fail("the board did not settle");
            QThread::usleep(2000);
        }
        std::optional<Cell> chosen;
        for (int c = Columns - 1; c >= 0 && !chosen; --c)
            for (int r = Rows - 1; r >= 0 && !chosen; --r) {
                const CellCode code = (*board)[c][r];
                if (!isPiece(code) || code == CellCode::A)
                    continue;
                const Cell target = targetsOf(code, {c, r}).cells[0];
                if (isPiece(board->at(target)))
                    chosen = Cell{c, r};
            }
        if (!chosen)
            fail("no piece left to press");
        const QRect square = PlayfieldControl::cellSquare(*chosen).translated(started.playfield);
        const QPoint centre = square.center();

        screen.pressAt(started.window, centre, true);
        const Clock::time_point pressed = Clock::now();
        while (screen.grab(started.window, square) != explosion) {
            if (msBetween(pressed, Clock::now()) > 10000)
                fail("no explosion on the screen");
            QThread::usleep(100);
        }
        const Clock::time_point shown = Clock::now();
        const std::int64_t ns = cpuNs(game.pid()), uiNs = cpuNs(game.pid(), game.pid());
        screen.pressAt(started.window, centre, false);
        latencies.push_back(msBetween(pressed, shown));

        // The explosion stays until the sound has ended and the press is done.
        while (screen.grab(started.window, square) == explosion)
            QThread::usleep(1000);
        const Clock::time_point gone = Clock::now();
        heldMs += msBetween(shown, gone);
        heldNs += cpuNs(game.pid()) - ns;
        heldUiNs += cpuNs(game.pid(), game.pid()) - uiNs;
    }
    std::printf("press to explosion on the screen: median %.1f ms, worst %.1f ms of %d presses\n",
                median(latencies), *std::max_element(latencies.begin(), latencies.end()), presses);
    std::printf("while the effect sound holds the press (%.0f ms in all): %.2f %% of one core, "
                "of which the UI thread %.2f %%\n",
                heldMs, double(heldNs) / 1e4 / heldMs, double(heldUiNs) / 1e4 / heldMs);
}

// Presses F2 and times until the screen shows a new whole board: the new
// game as the player sees it, the music's reopening included.
void measureNewGames(const Desktop &desktop, const XView &screen, int games)
{
    GameUnderTest game(desktop);
    const Started started = startAndWatch(screen, game);
    QThread::sleep(2);
    std::vector<double> times;
    for (int round = 0; round < games; ++round) {
        const QImage beforeImage = screen.grab(started.window);
        const std::optional<Board> before = boardOnScreen(beforeImage, started.playfield);
        if (!before)
            fail("no board before F2");
        screen.tapKey("F2");
        const Clock::time_point pressed = Clock::now();
        // Recognising a board takes longer than the game needs for F2, so a
        // poll only compares pixels, and a grab that differs is recognised.
        // The time is that of the grab that shows the new board.
        Clock::time_point shown;
        for (;;) {
            shown = Clock::now();
            const QImage image = screen.grab(started.window);
            if (image != beforeImage) {
                const std::optional<Board> now = boardOnScreen(image, started.playfield);
                if (now && !(*now == *before) &&
                    now->pieceCount() + now->mothCount() == Columns * Rows)
                    break;
            }
            if (msBetween(pressed, Clock::now()) > 10000)
                fail("F2 dealt no new board");
            QThread::usleep(100);
        }
        times.push_back(msBetween(pressed, shown));
        QThread::msleep(200);
    }
    std::printf("F2 to a new board on the screen: median %.1f ms, range %.1f .. %.1f ms of %d "
                "games; resident memory after them %.1f MiB\n",
                median(times), *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()), games,
                double(residentKb(game.pid())) / 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const QString what = arguments.value(0, QStringLiteral("all"));
    if (!QStringList{"all", "startup", "idle", "press", "newgame"}.contains(what)) {
        std::fprintf(stderr, "usage: zib_probe [all|startup|idle|press|newgame]\n");
        return 2;
    }

    Desktop desktop;
    QString why;
    if (!desktop.start(&why))
        fail(qPrintable(why));
    const XView screen(desktop.display());

    if (what == "all" || what == "startup")
        measureStartUp(desktop, screen, 7);
    if (what == "all" || what == "idle")
        measureIdle(desktop, screen, 10);
    if (what == "all" || what == "press")
        measurePresses(desktop, screen, 20);
    if (what == "all" || what == "newgame")
        measureNewGames(desktop, screen, 30);
    return 0;
}
