// Boards in tests are drawn as text pictures, one letter per cell (see
// Board::fromText); a picture that does not parse is a fault of the test.
#pragma once

#include "board.h"

#include <QtGlobal>

inline Board boardPicture(const char *text)
{
    const std::optional<Board> board = Board::fromText(text);
    if (!board)
        qFatal("bad board picture:\n%s", text);
    return *board;
}

// The board most window tests start from: moths at (5,0), (20,7) and (1,13),
// and beside them pieces that point across the board's edges; a test changes
// only the cells its case needs.
inline constexpr const char *ThreeMothsBoard = R"(
    uuuuueuuuuuuuuuuuuuuu
    uuuuuuuuuuuuuuuuuuuuu
    uuuuuuuuuuuuuuuuuuuuu
    uuuuuuuuuuuuuuuuuuuuu
    uuuuuuuuuuuuuuuuuuuuu
    uuuuuuuuuuuuuuuuuuuuu
    uuuuuuuuuuuuuuuuuuuuu
    luuuuuuuuuuuuuuuuuuue
    uuuuuuuuuuuuuuuuuuuuu
    uuuuuuuuuuuuuuuuuuuuu
    uuuuuuuuuuuuuuuuuuuuu
    uuuuuuuuuuuuuuuuuuuuu
    ruuuuuuuuuuuuuuuuuuuu
    dealuuuuuuuuuuuuuuuur
)";
