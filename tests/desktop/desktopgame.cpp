/*
 * Drives the real windows for tests: start must come first, since the board and cursor helpers
 * work through the global main window, and the destructor takes the windows down again.
 */
#include "desktopgame.h"

#include "Unit1.h"
#include "gamewindows.h"
#include "mothgauge.h"
#include "playfield.h"
#include "windowplacement.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>

DesktopGame::DesktopGame() = default;

DesktopGame::~DesktopGame()
{
    // Boxes owned by a window go with it, so the sweep below meets only those left over.
    m_windows.reset();
    for (QWidget *box : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox *>(box))
            delete box;
}

bool DesktopGame::start()
{
    m_windows = std::make_unique<GameWindows>();
    showWindow(Form1);
    return QTest::qWaitForWindowExposed(Form1);
}

void DesktopGame::setBoard(const Board &board)
{
    Form1->game.startFrom(board);
    Form1->Playfield->RedrawBoard(board);
    Form1->molb->setMaximum(board.mothCount());
    Form1->molb->setValue(board.mothCount());
}

bool DesktopGame::moveCursorTo(Cell cell)
{
    PlayfieldControl *playfield = Form1->Playfield;
    if (!playfield->cursorShown())
        QTest::keyClick(playfield, Qt::Key_Up); // the first arrow only shows it
    // Right alone is enough because the cursor wraps: from column 20 to 3 takes four strokes. The
    // bound ends the loop if the cursor does not respond.
    for (int step = 0; step < Columns && playfield->cursorCell().c != cell.c; ++step)
        QTest::keyClick(playfield, Qt::Key_Right);
    for (int step = 0; step < Rows && playfield->cursorCell().r != cell.r; ++step)
        QTest::keyClick(playfield, Qt::Key_Down);
    return playfield->cursorShown() && playfield->cursorCell() == cell;
}
