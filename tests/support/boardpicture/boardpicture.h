// Boards in tests are drawn as text pictures, one letter per cell (see
// Board::fromText); a picture that does not parse is a fault of the test.
#pragma once

#include "board.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

inline Board boardPicture(const char *text)
{
    const std::optional<Board> board = Board::fromText(text);
    if (!board)
        qFatal("bad board picture:\n%s", text);
    return *board;
}

// A board whose few occupied cells stand in its bottom-left corner, for the
// cases that need only a handful of cells: its bottom rows, apart by '/',
// each read from column 0 and the rest of the row empty. "e.u/elue" is
//     e.u..................
//     elue.................
// in rows 12 and 13, and every cell above them empty.
inline Board cornerBoard(const QString &bottomRows)
{
    QStringList rows = bottomRows.split(u'/');
    while (rows.size() < Rows)
        rows.prepend(QString());
    QString picture;
    for (const QString &row : rows)
        picture += row.leftJustified(Columns, u'.') + u'\n';
    return boardPicture(picture.toLatin1().constData());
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
