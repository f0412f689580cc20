/*
 * Works out what a shot hits and closes the gaps it leaves, changing the board in place and
 * keeping no state between calls. The drop pass packs each column downwards; the collapse moves
 * whole columns only, so it never closes a gap inside one.
 */
#include "rules.h"

namespace {

Cell leftOf(Cell at)
{
    return {at.c == 0 ? Columns - 1 : at.c - 1, at.r};
}
Cell rightOf(Cell at)
{
    return {at.c == Columns - 1 ? 0 : at.c + 1, at.r};
}
Cell below(Cell at)
{
    return {at.c, at.r == Rows - 1 ? 0 : at.r + 1};
}
Cell above(Cell at)
{
    return {at.c, at.r == 0 ? Rows - 1 : at.r - 1};
}

} // namespace

Targets targetsOf(CellCode piece, Cell at)
{
    switch (piece) {
    case CellCode::L:
        return {{leftOf(at)}, 1};
    case CellCode::R:
        return {{rightOf(at)}, 1};
    case CellCode::D:
        return {{below(at)}, 1};
    case CellCode::U:
        return {{above(at)}, 1};
    case CellCode::A:
        // At the corner (0, 0) the wrap gives (20, 0), (1, 0), (0, 1) and (0, 13).
        return {{leftOf(at), rightOf(at), below(at), above(at)}, 4};
    case CellCode::No:
    case CellCode::E:
        break;
    }
    return {};
}

bool resolveTarget(Board &board, Cell target)
{
    const bool moth = board.at(target) == CellCode::E;
    board.at(target) = CellCode::No;
    return moth;
}

ColumnSet dropPass(Board &board)
{
    ColumnSet moved;
    for (int c = 0; c < Columns; ++c) {
        Column &column = board[c];
        // Going down, the cells above row r are already packed without gaps, so one shift by a row
        // fills r and keeps them packed. From the top, U, empty, D, empty becomes empty, U, D,
        // empty at r = 1 and empty, empty, U, D at r = 3.
        for (int r = 1; r < Rows; ++r) {
            if (column[r] != CellCode::No)
                continue;
            bool occupiedAbove = false;
            for (int k = 0; k < r && !occupiedAbove; ++k)
                occupiedAbove = column[k] != CellCode::No;
            if (!occupiedAbove)
                continue;
            for (int k = r; k >= 1; --k) {
                column[k] = column[k - 1];
                column[k - 1] = CellCode::No;
            }
            moved.set(c);
        }
    }
    return moved;
}

bool collapseColumns(Board &board)
{
    auto anyOccupiedRightOf = [&board](int c) {
        for (int k = c + 1; k < Columns; ++k)
            if (!board.columnEmpty(k))
                return true;
        return false;
    };
    for (int c = 0; c < Columns; ++c) {
        // Repeats because the column shifted into c may be empty too: with 3 and 4 empty, c = 3
        // shifts twice. Without the second test, an empty right end would loop forever.
        while (board.columnEmpty(c) && anyOccupiedRightOf(c)) {
            for (int k = c + 1; k < Columns; ++k)
                board[k - 1] = board[k];
            board[Columns - 1].fill(CellCode::No);
        }
    }
    // Also true when nothing was shifted but the last column was already empty.
    return board.columnEmpty(Columns - 1);
}

std::vector<Cell> sweepOrder(const Board &board)
{
    std::vector<Cell> cells;
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            if (board[c][r] != CellCode::No)
                cells.push_back({c, r});
    return cells;
}
