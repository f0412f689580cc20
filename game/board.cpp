/*
 * Counts are taken by scanning the cells at each call, so nothing has to be kept in step when a
 * cell changes. The text picture runs row by row while the storage runs by column, so writing and
 * reading both swap the indexes. What toText writes, fromText reads back into an equal board.
 */
#include "board.h"

#include <algorithm>

bool Board::columnEmpty(int c) const
{
    return std::ranges::all_of(columns[c], [](CellCode code) { return code == CellCode::No; });
}

int Board::pieceCount() const
{
    int count = 0;
    for (const Column &column : columns)
        count += int(std::ranges::count_if(column, isPiece));
    return count;
}

int Board::mothCount() const
{
    int count = 0;
    for (const Column &column : columns)
        count += int(std::ranges::count(column, CellCode::E));
    return count;
}

std::string Board::toText() const
{
    std::string text;
    text.reserve(std::size_t{Rows} * (Columns + 1));
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Columns; ++c)
            text += codeLetter(columns[c][r]);
        text += '\n';
    }
    return text;
}

std::optional<Board> Board::fromText(std::string_view picture)
{
    Board board;
    int r = 0;
    int c = 0;
    for (char ch : picture) {
        if (ch == ' ' || ch == '\t' || ch == '\r')
            continue;
        if (ch == '\n') {
            if (c == 0)
                continue; // empty line
            // A line that ends after 20 letters fails here: a row cannot go on in the next line.
            if (c != Columns)
                return std::nullopt;
            ++r;
            c = 0;
            continue;
        }
        const auto code = codeFromLetter(ch);
        // Checked before the store, so a 22nd letter in a row or a 15th row never writes outside
        // the arrays.
        if (!code || r >= Rows || c >= Columns)
            return std::nullopt;
        board[c++][r] = *code;
    }
    if (c == Columns) { // last row without a line end
        ++r;
        c = 0;
    }
    if (r != Rows || c != 0)
        return std::nullopt;
    return board;
}
