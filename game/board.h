// The board: 21 columns by 14 rows of cell codes, indexed [column][row].
#pragma once

#include "cellcode.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

constexpr int Columns = 21;
constexpr int Rows = 14;

struct Cell
{
    int c = 0; // column, 0 at the left
    int r = 0; // row, 0 at the top
    friend bool operator==(const Cell &, const Cell &) = default;
};

// A column is the unit the settling moves as a whole, so the board is a row
// of columns: board[c][r].
using Column = std::array<CellCode, Rows>;

struct Board
{
    std::array<Column, Columns> columns{};

    Column &operator[](int c) { return columns[c]; }
    const Column &operator[](int c) const { return columns[c]; }
    CellCode &at(Cell cell) { return columns[cell.c][cell.r]; }
    CellCode at(Cell cell) const { return columns[cell.c][cell.r]; }

    bool columnEmpty(int c) const;
    int pieceCount() const;
    int mothCount() const;

    // A picture of the board, one line per row from the top, one letter
    // per cell (see codeLetter). Handy for tests and for debugging.
    std::string toText() const;
    // Reads such a picture; blanks and empty lines are ignored. Nothing is
    // returned unless it holds exactly 14 rows of 21 known letters.
    static std::optional<Board> fromText(std::string_view picture);

    friend bool operator==(const Board &, const Board &) = default;
};
