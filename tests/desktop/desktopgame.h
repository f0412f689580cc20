// The six real windows in a throw-away program folder, the main window shown,
// for the keyboard and screen-reader tests; and the moves they share.
#pragma once

#include "board.h"
#include "testprogramfolder.h"

#include <QPoint>

#include <memory>

class GameWindows;

class DesktopGame
{
public:
    DesktopGame();
    ~DesktopGame();

    // Builds the windows and shows the main window; false if it never showed.
    bool start();

    // Puts a board in play, with a full gauge for its moths.
    static void setBoard(const Board &board);

    // Shows the keyboard cursor and brings it to a cell with arrow keys
    // typed on the playfield; false if it never got there.
    static bool moveCursorTo(Cell cell);

    TestProgramFolder folder;

private:
    std::unique_ptr<GameWindows> m_windows;
};

// The centre of a cell's square in playfield pixels, where a click lands.
inline QPoint centreOf(Cell cell)
{
    return {cell.c * 21 + 11, cell.r * 21 + 11};
}
