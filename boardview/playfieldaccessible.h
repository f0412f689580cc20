// The playfield as assistive technology sees it: a table of 21 columns by
// 14 rows whose cells are named by what they hold, with a header for every
// row and column, and the keyboard cursor's cell as the focused one.
#pragma once

#include "board.h"

// Makes Qt build the table for every playfield control; idempotent.
void installPlayfieldAccessible();

// The table's children: the cells row by row from the top left, then the
// column headers, then the row headers. Events about a cell name its index.
constexpr int cellIndex(Cell cell)
{
    return cell.r * Columns + cell.c;
}
