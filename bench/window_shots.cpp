// Compares what two builds of the game show: every window of each, opened
// the way a player opens it, on one Xvfb + openbox, pixel for pixel. The main
// window (its board left out: it is dealt at random), the exit confirmation,
// the game-over window (every frame of its moth), the hall of fame, the rules
// and the about window, and the icon each window gives the desktop. Under
// openbox unless another manager is named; every picture can be kept for a
// look.
#include "desktop.h"
#include "gameundertest.h"
#include "playfield.h"
#include "probetools.h"
#include "screenboard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

struct Opening
{
    const char *title;
    QStringList keys; // each group sent after the last has acted
};

const Opening Openings[] = {
    {"Зибрунки", {}},
    {"Выход из программы", {"alt", "Down", "Down Down", "Return"}},
    {"Игра окончена", {"alt", "Right Right Down", "Down", "Right", "Return"}},
    {"Зал славы", {"alt", "Down", "Down", "Return"}},
    {"Правила игры", {"F1"}},
    {"О программе", {"alt", "Right Right Right Down", "Down", "Return"}},
};

struct Shots
{
    std::vector<QImage> images; // the distinct pictures seen, in order
    std::vector<long> icon;
};

void putProgram(const QString &build, const QString &copy)
{
    QStringList names{QStringLiteral("zibrunki")};
    for (const QString &sound : QDir(build + QStringLiteral("/snd")).entryList(QDir::Files))
        names << QStringLiteral("snd/") + sound;
    for (const QString &name : names) {
        QFile::remove(copy + u'/' + name);
        if (!QFile::copy(build + u'/' + name, copy + u'/' + name))
            fail("cannot copy a build");
    }
}

// A grab that stays the same over 300 ms: the window is painted and settled.
QImage settled(const XView &screen, Window window)
{
    QImage last;
    for (int poll = 0; poll < 200; ++poll) {
        QImage now = screen.grab(window);
        if (showsMoreThanOneColour(now) && now == last)
            return now;
        last = now;
        QThread::msleep(300);
    }
    fail("a window never settled");
}

Shots shoot(const Desktop &desktop, const XView &screen, const QString &build,
            const Opening &opening)
{
    GameUnderTest game(desktop);
    putProgram(build, game.programFolder());
    if (!game.start())
        fail("the game did not start");
    Window main = 0;
    for (int poll = 0; poll < 6000 && !main; ++poll) {
        main = screen.mainWindow(game.pid());
        QThread::msleep(10);
    }
    if (!main)
        fail("no main window");
    QImage mainShot = settled(screen, main);
    for (const QString &keys : opening.keys) {
        if (!desktop.keys(QString::number(main), keys))
            fail("cannot type into the game");
        QThread::msleep(300);
    }
    Window window = 0;
    for (int poll = 0; poll < 6000 && !window; ++poll) {
        window = screen.windowTitled(game.pid(), QString::fromUtf8(opening.title));
        QThread::msleep(10);
    }
    if (!window)
        fail(opening.title);

    Shots shots;
    shots.icon = screen.icon(window);
    if (window == main) {
        // The board is dealt at random; all around it must match.
        const std::optional<QPoint> origin = findPlayfield(mainShot);
        if (!origin)
            fail("no playfield in the main window");
        mainShot = settled(screen, main);
        for (int y = 0; y < PlayfieldControl::ControlSize.height(); ++y)
            for (int x = 0; x < PlayfieldControl::ControlSize.width(); ++x)
                mainShot.setPixel(origin->x() + x, origin->y() + y, 0xff000000u);
        shots.images.push_back(mainShot);
        return shots;
    }
    // An animated window never settles; it shows its frames in turn. So
    // every picture seen after the first paint is gathered.
    for (int poll = 0; poll < 6000 && !showsMoreThanOneColour(screen.grab(window)); ++poll)
        QThread::msleep(10);
    QThread::msleep(500);
    for (int poll = 0; poll < 150; ++poll) {
        const QImage now = screen.grab(window);
        if (std::find(shots.images.begin(), shots.images.end(), now) == shots.images.end())
            shots.images.push_back(now);
        QThread::msleep(10);
    }
    return shots;
}

bool sameImages(std::vector<QImage> a, std::vector<QImage> b)
{
    if (a.size() != b.size())
        return false;
    return std::all_of(a.begin(), a.end(), [&](const QImage &image) {
        return std::find(b.begin(), b.end(), image) != b.end();
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList builds = app.arguments().mid(1);
    std::optional<WindowManager> manager = WindowManager::Openbox;
    QString keptIn;
    while (builds.size() > 2 && builds.constFirst().startsWith(QStringLiteral("--"))) {
        const QString option = builds.takeFirst();
        const QString value = builds.takeFirst();
        if (option == QStringLiteral("--manager"))
            manager = windowManagerNamed(value);
        else if (option == QStringLiteral("--keep"))
            keptIn = value;
        else
            manager.reset();
    }
    if (builds.size() != 2 || !manager) {
        std::fprintf(stderr, "usage: zib_window_shots [--manager openbox|mutter|kwin|xfwm4] "
                             "[--keep folder] <bin folder> <other bin folder>\n");
        return 2;
    }
    Desktop desktop(*manager);
    QString why;
    if (!desktop.start(&why))
        fail(qPrintable(why));
    const XView screen(desktop.display());

    int differing = 0;
    for (const Opening &opening : Openings) {
        const Shots first = shoot(desktop, screen, builds[0], opening);
        const Shots second = shoot(desktop, screen, builds[1], opening);
        const bool same = sameImages(first.images, second.images) && first.icon == second.icon;
        differing += same ? 0 : 1;
        std::printf("%-20s %s (%zu and %zu distinct pictures, icon of %zu and %zu values)\n",
                    opening.title, same ? "identical" : "DIFFERENT", first.images.size(),
                    second.images.size(), first.icon.size(), second.icon.size());
        const auto which = &opening - Openings;
        if (!keptIn.isEmpty()) {
            QDir().mkpath(keptIn);
            for (std::size_t k = 0; k < first.images.size(); ++k)
                first.images[k].save(
                    QStringLiteral("%1/%2-a-%3.png").arg(keptIn).arg(which).arg(k));
            for (std::size_t k = 0; k < second.images.size(); ++k)
                second.images[k].save(
                    QStringLiteral("%1/%2-b-%3.png").arg(keptIn).arg(which).arg(k));
        }
        if (!same) {
            // Kept for a look at what differs.
            for (std::size_t k = 0; k < first.images.size(); ++k)
                first.images[k].save(QStringLiteral("shot-a-%1-%2.png").arg(which).arg(k));
            for (std::size_t k = 0; k < second.images.size(); ++k)
                second.images[k].save(QStringLiteral("shot-b-%1-%2.png").arg(which).arg(k));
        }
    }
    return differing == 0 ? 0 : 1;
}
