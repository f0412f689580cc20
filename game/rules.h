// The rules of a press as small pure steps over a board. Each step reports
// what it did, so that the main window can draw and play in the right order.
#pragma once

#include "board.h"

#include <bitset>
#include <span>
#include <vector>

// The cells a piece destroys besides itself, in the order they are resolved.
// Neighbours wrap around the board's edges; there are no diagonals.
struct Targets
{
    std::array<Cell, 4> cells{};
    int count = 0;

    std::span<const Cell> list() const & { return {cells.data(), std::size_t(count)}; }
    // A span into a temporary would dangle at the end of a range-for header.
    std::span<const Cell> list() const && = delete;
};

Targets targetsOf(CellCode piece, Cell at);

// Empties a target cell. A piece hit as a target does not fire: there is no
// chain reaction. Returns whether a moth was destroyed.
bool resolveTarget(Board &board, Cell target);

// Lets every column fall over its empty cells in one pass from the top down.
// Returns the columns in which a cell moved.
using ColumnSet = std::bitset<Columns>;
ColumnSet dropPass(Board &board);

// Closes up empty columns towards the left. Returns whether column 20 ended
// empty, which is when the whole board must be redrawn.
bool collapseColumns(Board &board);

// The cells the bonus sweep blows up after a win: row by row from the top,
// left to right within a row.
std::vector<Cell> sweepOrder(const Board &board);
