// Where the game's start-up goes: main's steps, each window on its own, and
// the wait for the first painted board, timed inside the process on a real X
// display (run it through bench/measure-startup-split). The steps and their
// order are main's and GameWindows'; ZIB_EXEC_NS, the wall clock in
// nanoseconds just before exec, adds the time spent before main.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit6.h"
#include "Unit7.h"
#include "application.h"
#include "playfield.h"
#include "serversync.h"
#include "soundoutput.h"
#include "windowframe.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// Ends the event loop at the board's first paint. The game itself waits for
// no paint, so the watch is the benchmark's own, on the playfield found by
// its name as a player's tools find it.
class FirstPaintEndsLoop : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // The loop ends once this round of events is done, so the
            // painted picture has been flushed to the server by then.
            QCoreApplication::exit(0);
        }
        return QObject::eventFilter(watched, event);
    }
};

qint64 wallClockNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

class StepClock
{
public:
    StepClock() : m_last(wallClockNs()), m_start(m_last)
    {
        if (const char *exec = std::getenv("ZIB_EXEC_NS"))
            m_exec = std::strtoll(exec, nullptr, 10);
        if (m_exec > 0)
            std::printf("%-48s %7.1f ms\n", "exec to main (loading the libraries)",
                        double(m_start - m_exec) / 1e6);
    }

    void step(const char *what)
    {
        const qint64 now = wallClockNs();
        std::printf("%-48s %7.1f ms\n", what, double(now - m_last) / 1e6);
        m_last = now;
    }

    void total()
    {
        const qint64 now = wallClockNs();
        std::printf("%-48s %7.1f ms\n", "main to the first painted board",
                    double(now - m_start) / 1e6);
        if (m_exec > 0)
            std::printf("%-48s %7.1f ms\n", "exec to the first painted board",
                        double(now - m_exec) / 1e6);
    }

private:
    qint64 m_last;
    qint64 m_start;
    qint64 m_exec = 0;
};

} // namespace

int main(int argc, char **argv)
{
    StepClock clock;
    QDir::setCurrent(QStringLiteral(ZIB_BIN_DIR));
    SoundOutput sound(SoundOutput::MusicLoading::WhenAsked);
    clock.step("audio device opened");

    Application app(argc, argv);
    clock.step("application (X connection, platform plug-in)");
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "bench_startup_split: run it on an X display\n");
        return 2;
    }

    // The first font asked for loads the whole font database; the main
    // window would pay it otherwise.
    QFontDatabase::families();
    clock.step("font database");

    // The windows in GameWindows' order, handed each other as it hands
    // them, and destroyed in reverse.
    auto form1 = std::make_unique<TForm1>(sound);
    clock.step("main window");
    auto form2x = std::make_unique<Tform2x>(*form1);
    clock.step("exit confirmation");
    auto goverWindow = std::make_unique<Tgover>(sound, *form1, *form2x);
    clock.step("game-over window");
    auto toptenWindow = std::make_unique<Ttopten>(form1->game().level(), form1.get());
    clock.step("hall of fame");
    auto rulesWindow = std::make_unique<Trules>(form1.get());
    clock.step("rules");
    auto about = std::make_unique<Taboutbox1>(form1.get());
    clock.step("about");
    form1->setSecondaryWindows({form2x.get(), goverWindow.get(), toptenWindow.get(),
                                rulesWindow.get(), about.get()});
    form2x->setGameOverWindow(goverWindow.get());

    FirstPaintEndsLoop firstPaint;
    form1->findChild<PlayfieldControl *>(QStringLiteral("Playfield"))->installEventFilter(&firstPaint);
    form1->windowFrame().showWindow();
    // As the program does, the music's font starts loading at the event
    // loop's first turn; ZIB_BENCH_FONT=after-paint leaves it until after
    // the first painted board, as the game did before.
    if (qgetenv("ZIB_BENCH_FONT") != "after-paint")
        QTimer::singleShot(0, [&sound] { sound.loadMusic(); });
    clock.step("main window shown");
    app.exec();
    syncWithServer();
    clock.step("event loop to the first painted board");
    clock.total();
    form1->setSecondaryWindows({});
    form2x->setGameOverWindow(nullptr);
    return 0;
}
