// The rules of a press: targets with wrap-around, resolving targets, the
// drop pass and the column collapse.
#include "board.h"
#include "boardpicture.h"
#include "game.h"
#include "rules.h"

#include <QTest>

// The data functions carry their columns as metatypes, so addColumn and QFETCH need these types
// declared before the first table uses them.
Q_DECLARE_METATYPE(Cell)
Q_DECLARE_METATYPE(CellCode)
Q_DECLARE_METATYPE(std::vector<Cell>)

namespace {

// A board full of one code, for cases that only need a few cells changed.
Board fullOf(CellCode code)
{
    // A fresh board is all empty cells, which other tests here rely on. This one overwrites every
    // column, so callers get no empty cell unless they put one in.
    Board board;
    for (Column &column : board.columns)
        column.fill(code);
    return board;
}

} // namespace

class TestRules : public QObject
{
    Q_OBJECT
private slots:
    // Expected targets are listed in the order targetsOf returns them, because the comparison is
    // by sequence. For a piece that fires all four ways that order is left, right, below, above.
    void targets_data()
    {
        QTest::addColumn<CellCode>("code");
        QTest::addColumn<Cell>("at");
        QTest::addColumn<std::vector<Cell>>("expected");
        using V = std::vector<Cell>;
        QTest::newRow("l middle") << CellCode::L << Cell{5, 6} << V{{4, 6}};
        // Left of column 0 is column 20 in the same row, since the board's 21 columns close into a
        // ring. The 14 rows do so too, so above row 0 is row 13.
        QTest::newRow("l column 0 wraps") << CellCode::L << Cell{0, 6} << V{{20, 6}};
        QTest::newRow("r column 20 wraps") << CellCode::R << Cell{20, 3} << V{{0, 3}};
        QTest::newRow("r middle") << CellCode::R << Cell{7, 3} << V{{8, 3}};
        QTest::newRow("u row 0 wraps") << CellCode::U << Cell{4, 0} << V{{4, 13}};
        QTest::newRow("u middle") << CellCode::U << Cell{4, 9} << V{{4, 8}};
        QTest::newRow("d row 13 wraps") << CellCode::D << Cell{9, 13} << V{{9, 0}};
        QTest::newRow("d middle") << CellCode::D << Cell{9, 2} << V{{9, 3}};
        // The corner makes two of the four targets wrap at once: left of column 0 gives 20 and
        // above row 0 gives 13, while {1, 0} and {0, 1} are plain neighbours.
        QTest::newRow("a top-left corner")
            << CellCode::A << Cell{0, 0} << V{{20, 0}, {1, 0}, {0, 1}, {0, 13}};
        QTest::newRow("a bottom-right corner")
            << CellCode::A << Cell{20, 13} << V{{19, 13}, {0, 13}, {20, 0}, {20, 12}};
        QTest::newRow("a middle, no diagonals")
            << CellCode::A << Cell{10, 7} << V{{9, 7}, {11, 7}, {10, 8}, {10, 6}};
        // A moth or an empty cell must give an empty list, not a list holding the cell itself.
        QTest::newRow("moth fires nothing") << CellCode::E << Cell{3, 3} << V{};
        QTest::newRow("empty fires nothing") << CellCode::No << Cell{3, 3} << V{};
    }
    void targets()
    {
        QFETCH(CellCode, code);
        QFETCH(Cell, at);
        QFETCH(std::vector<Cell>, expected);
        const Targets found = targetsOf(code, at);
        // Copying the list into a vector lets length, contents and order be compared in one step
        // with the expected column.
        QCOMPARE(std::vector<Cell>(found.list().begin(), found.list().end()), expected);
    }

    // One call for each kind of cell a target can hold: a moth gives true, a piece gives false
    // although it is emptied, and the last call finds the same cell already empty and gives false
    // again. The return value therefore counts moths, not changes.
    void resolvingTargets()
    {
        Board board = fullOf(CellCode::L);
        board[4][4] = CellCode::E;
        QVERIFY(resolveTarget(board, {4, 4}));
        QCOMPARE(board[4][4], CellCode::No);
        QVERIFY(!resolveTarget(board, {5, 4})); // a piece is only emptied
        QCOMPARE(board[5][4], CellCode::No);
        QCOMPARE(board[6][4], CellCode::L); // and does not fire
        QVERIFY(!resolveTarget(board, {5, 4}));
    }

    // The piece at {10, 7} reaches {9, 7}, {11, 7}, {10, 8} and {10, 6}; two of these hold moths
    // and two hold pieces. The third moth touches it only at a corner and must survive.
    void pressOnAnAllPieceWithTwoMoths()
    {
        Board board = fullOf(CellCode::U);
        board[10][7] = CellCode::A;
        board[9][7] = CellCode::E;
        board[10][6] = CellCode::E;
        board[9][6] = CellCode::E; // diagonal: stays
        const PressReport report = playPress(board, {10, 7});
        QVERIFY(report.fired);
        QCOMPARE(report.mothsHit, 2);
        QCOMPARE(board.mothCount(), 1);
        // Of 294 cells, five are emptied, the fired piece and its four targets, and one still
        // holds the diagonal moth, which leaves 288 pieces. Counting cells instead of naming them
        // keeps the check independent of where pieces fall.
        QCOMPARE(board.pieceCount(), Columns * Rows - 5 - 1);
    }

    void pressOnMothOrEmptyFiresNothing()
    {
        Board board = fullOf(CellCode::R);
        board[2][13] = CellCode::E;
        // The copy is taken after the moth is placed, so the final comparison covers the whole
        // board as the press found it.
        const Board before = board;
        const PressReport report = playPress(board, {2, 13});
        QVERIFY(!report.fired);
        QCOMPARE(board, before);
    }

    void dropPass_data()
    {
        QTest::addColumn<Board>("before");
        QTest::addColumn<Board>("after");
        QTest::addColumn<QString>("moved"); // one character per column, 'x' moved

        // Column 0 has a moth on top of thirteen pieces. The moth marks the top of the stack, so a
        // fall by one row can be seen although the pieces are all alike.
        Board full = fullOf(CellCode::U);
        full[0][0] = CellCode::E;
        Board fullAfter = full;
        full[0][13] = CellCode::No; // row 13 emptied under a full column
        // The loop runs upwards from the bottom row so that each cell is read before it is
        // overwritten. Going the other way would copy the moth of row 0 into every row below.
        for (int r = 13; r >= 1; --r)
            fullAfter[0][r] = fullAfter[0][r - 1];
        fullAfter[0][0] = CellCode::No;
        QTest::newRow("row 13 emptied under a full column")
            << full << fullAfter << QStringLiteral("x....................");

        // Each cell falls by the number of gaps beneath it and the order of the stack is kept: the
        // "l" has one gap below and goes from row 11 to 12, the "e" has seven and goes from row 0
        // to 7, and the lowest "u" stays.
        QTest::newRow("several gaps, adjacent and apart") << boardPicture(R"(
            e....................
            .....................
            u....................
            .....................
            .....................
            d....................
            .....................
            .....................
            r....................
            a....................
            .....................
            l....................
            .....................
            u....................
        )") << boardPicture(R"(
            .....................
            .....................
            .....................
            .....................
            .....................
            .....................
            .....................
            e....................
            u....................
            d....................
            r....................
            a....................
            l....................
            u....................
        )") << QStringLiteral("x....................");

        // A gap with nothing above it is no movement, so column 0 must not be reported even though
        // it has an empty cell.
        QTest::newRow("row 0 emptied moves nothing") << boardPicture(R"(
            .uuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuua
        )") << boardPicture(R"(
            .uuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuua
        )") << QStringLiteral(".....................");
    }
    void dropPass()
    {
        QFETCH(Board, before);
        QFETCH(Board, after);
        QFETCH(QString, moved);
        Board board = before;
        // The leading colons are needed: inside the class the plain name finds this test slot,
        // which takes no argument, and hides the function under test.
        const ColumnSet movedColumns = ::dropPass(board);
        QCOMPARE(QString::fromStdString(board.toText()), QString::fromStdString(after.toText()));
        // Turning the set into text makes a failure show which of the 21 columns differ.
        QString movedText;
        for (int c = 0; c < Columns; ++c)
            movedText += movedColumns.test(c) ? u'x' : u'.';
        QCOMPARE(movedText, moved);
    }

    void collapse_data()
    {
        // Letters here are only names for columns, not piece codes; a dot is an empty column. The
        // build function below turns them into cells.
        QTest::addColumn<QString>("columns"); // one letter per column for its bottom cell
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("redraw");
        QTest::newRow("nothing to do") << "uuuuuuuuuuuuuuuuuuuuu"
                                       << "uuuuuuuuuuuuuuuuuuuuu" << false;
        QTest::newRow("empty column in the middle") << "abcd.fghijklmnopqrstu"
                                                    << "abcdfghijklmnopqrstu." << true;
        QTest::newRow("three adjacent empty columns") << "abc...ghijklmnopqrstu"
                                                      << "abcghijklmnopqrstu..." << true;
        // The flag tells that an empty column was found, not that cells moved: here the board
        // stays as it was and the result is still true.
        QTest::newRow("only column 20 empty") << "abcdefghijklmnopqrst."
                                              << "abcdefghijklmnopqrst." << true;
        QTest::newRow("empty column 0") << ".bcdefghijklmnopqrstu"
                                        << "bcdefghijklmnopqrstu." << true;
        // The four filled columns 1, 3, 6 and 20 close up into columns 0 to 3 in their old order,
        // and all the emptiness gathers on the right.
        QTest::newRow("gaps everywhere") << ".a.b..c.............d"
                                         << "abcd................." << true;
    }
    void collapse()
    {
        // Columns are told apart by the code in their bottom row and by a
        // per-column mark of moths above it, so any mix-up shows.
        QFETCH(QString, columns);
        QFETCH(QString, expected);
        QFETCH(bool, redraw);
        // The letter's place in the alphabet is split into a bottom code (remainder by 5) and a
        // number of moths (quotient plus one), a pair no two letters share. For "i", which is 8,
        // that gives an "r" piece under two moths. The highest, "u", is 20 and needs five moths,
        // so a stack takes at most 6 of the 14 rows.
        auto build = [](const QString &letters) {
            static const CellCode cycle[] = {CellCode::U, CellCode::D, CellCode::L, CellCode::R,
                                             CellCode::A};
            Board board;
            for (int c = 0; c < Columns; ++c) {
                if (letters[c] == u'.')
                    continue;
                const int id = letters[c].unicode() - u'a';
                board[c][Rows - 1] = cycle[id % 5];
                for (int k = 0; k <= id / 5; ++k)
                    board[c][Rows - 2 - k] = CellCode::E;
            }
            return board;
        };
        Board board = build(columns);
        // The call changes the board in place, so it has to come before the text comparison.
        QCOMPARE(collapseColumns(board), redraw);
        QCOMPARE(QString::fromStdString(board.toText()),
                 QString::fromStdString(build(expected).toText()));
    }

    void sweepGoesRowByRowLeftToRight()
    {
        const Board board = boardPicture(R"(
            ...................u.
            .....................
            .....................
            .....................
            .....................
            .....................
            .....................
            .....................
            .....................
            .....................
            .....................
            .....................
            a..................d.
            r.l..................
        )");
        // The row is the leading key and the column the second. A scan by columns would begin with
        // {0, 12} and {0, 13} and reach {19, 0} only fourth.
        const std::vector<Cell> expected{{19, 0}, {0, 12}, {19, 12}, {0, 13}, {2, 13}};
        QVERIFY(sweepOrder(board) == expected);
    }
};

// Nothing here draws, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestRules)
#include "test_rules.moc"
