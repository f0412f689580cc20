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
