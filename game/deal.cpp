/*
 * Builds a board from the engine's draws alone: first one per cell for the pieces, then a column
 * and a row per moth. Changing that order changes the board a seed gives.
 */
#include "deal.h"

#include <iterator>

Board deal(int level, GameRandom &random)
{
    static constexpr CellCode pieces[] = {CellCode::U, CellCode::D, CellCode::L, CellCode::R,
                                          CellCode::A};
    std::uniform_int_distribution<int> pieceDraw(0, int(std::size(pieces)) - 1);
    std::uniform_int_distribution<int> columnDraw(0, Columns - 1);
    std::uniform_int_distribution<int> rowDraw(0, Rows - 1);

    Board board;
    for (int c = 0; c < Columns; ++c)
        for (int r = 0; r < Rows; ++r)
            board[c][r] = pieces[pieceDraw(random)];

    for (int moth = 0; moth < mothCountForLevel(level); ++moth) {
        Cell cell;
        // At level 9 at most 89 of the 294 cells are taken at any draw, so a free one turns up
        // soon; more than 294 moths would loop forever.
        do {
            cell.c = columnDraw(random);
            cell.r = rowDraw(random);
        } while (board.at(cell) == CellCode::E);
        board.at(cell) = CellCode::E;
    }
    return board;
}
