// How long the bonus sweep of a won game takes in the real main window on a
// real X display (run it under xvfb-run): every piece left is blown up with
// two immediate repaints, as the player sees it. The board is the first deal
// of level 0 with its nine moths gone and settled: 285 pieces.
#include "Unit1.h"
#include "Unit4.h"
#include "gamefixture.h"
#include "gamewindows.h"
#include "soundoutput.h"
#include "playfield.h"
#include "rules.h"
#include "serversync.h"
#include "windowframe.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "bench_sweep: run it on an X display, e.g. under xvfb-run\n");
        return 2;
    }
    // The built program's folder, for its sounds and fame files.
    QDir::setCurrent(QStringLiteral(ZIB_BIN_DIR));
    SoundOutput sound(SoundOutput::MusicLoading::AtOnce);
    GameWindows windows(sound);
    Form1->windowFrame().showWindow();
    settle(500);

    constexpr int Runs = 7;
    std::vector<double> times;
    int pieces = 0;
    for (int run = 0; run < Runs; ++run) {
        Form1->restart(); // a fresh board, the playfield enabled
        Board board = Form1->game().board();
        for (int c = 0; c < Columns; ++c)
            for (int r = 0; r < Rows; ++r)
                if (isMoth(board[c][r]))
                    board[c][r] = CellCode::No;
        dropPass(board);
        collapseColumns(board);
        pieces = board.pieceCount();
        startOn(board); // no moth left, so the gauge stands at 0
        settle(300);

        // A left press on the grey strip fires nothing; the outcome step
        // then finds no moth left in the game and runs the sweep and the
        // hand-off.
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(playfield(), Qt::LeftButton, {}, QPoint(442, 100));
        syncWithServer();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (Form1->game().score() != pieces * 100 || Form1->game().board().pieceCount() != 0 ||
            !topten->isVisible()) {
            std::fprintf(stderr, "bench_sweep: the press did not run the whole sweep\n");
            return 1;
        }
        std::printf("  run %d: %.0f ms\n", run + 1, times.back());

        topten->hide();
        Form1->setEnabled(true);
        settle(200);
    }
    std::sort(times.begin(), times.end());
    std::printf("bonus sweep of %d pieces, with the hand-off to the hall of fame: median %.0f ms "
                "of %d runs (%.0f .. %.0f), %.2f ms a piece\n",
                pieces, times[Runs / 2], Runs, times.front(), times.back(),
                times[Runs / 2] / pieces);
    return 0;
}
