// The words a screen reader is given for the board: the three Russian count
// forms, nothing said about what a press did not destroy, and the targets
// of a piece across the board's edges.
#include "cellspeech.h"

#include <QTest>

// Checks Russian sentences built from boards. The outcome test gives a board before a press and
// one after it, row by row from its data function; the expected words hold only counts, so both
// boards are simply filled to those counts and no real press links them. The targets test starts
// from an empty board and places its pieces by hand.
class TestCellSpeech : public QObject
{
    Q_OBJECT

private slots:
    void pressOutcome_data()
    {
        QTest::addColumn<int>("mothsBefore");
        QTest::addColumn<int>("piecesBefore");
        QTest::addColumn<int>("mothsAfter");
        QTest::addColumn<int>("piecesAfter");
        QTest::addColumn<QString>("said");
        QTest::newRow("one of each") << 3 << 5 << 2 << 4
                                     << "Уничтожено: 1 моль и 1 зибрунок. Осталось: 2 моли и "
                                        "4 зибрунка";
        QTest::newRow("pieces only") << 3 << 7 << 3 << 5
                                     << "Уничтожено: 2 зибрунка. Осталось: 3 моли и 5 зибрунков";
        QTest::newRow("nothing") << 1 << 21 << 1 << 21
                                 << "Ничего не уничтожено. Осталось: 1 моль и 21 зибрунок";
        // Gone are 16 - 11 = 5 moths and 40 - 12 = 28 pieces. By their last digits alone, the 11
        // and 12 left would take the forms used for 1 and 2.
        QTest::newRow("eleven to fourteen take the many form")
            << 16 << 40 << 11 << 12 << "Уничтожено: 5 молей и 28 зибрунков. Осталось: 11 молей и "
                                       "12 зибрунков";
        QTest::newRow("the last moth") << 1 << 3 << 0 << 0
                                       << "Уничтожено: 1 моль и 3 зибрунка. Осталось: 0 молей и "
                                          "0 зибрунков";
    }
    void pressOutcome()
    {
        QFETCH(int, mothsBefore);
        QFETCH(int, piecesBefore);
        QFETCH(int, mothsAfter);
        QFETCH(int, piecesAfter);
        QFETCH(QString, said);
        QCOMPARE(pressOutcomeSpeech(boardWith(mothsBefore, piecesBefore),
                                    boardWith(mothsAfter, piecesAfter)),
                 said);
    }

    void targetsAcrossTheEdges()
    {
        Board board = boardWith(0, 0);
        board.at({0, 0}) = CellCode::A;
        board.at({20, 0}) = CellCode::E;
        board.at({0, 13}) = CellCode::D;
        // The expected order is left, right, down, up. Left of column 0 wraps to the moth in
        // column 20, up from row 0 wraps to row 13, and the words count both from 1.
        QCOMPARE(targetsSpeech(board, {0, 0}),
                 QStringLiteral("Уничтожит: моль (столбец 21, строка 1); пустую клетку "
                                "(столбец 2, строка 1); пустую клетку (столбец 1, строка 2); "
                                "стрелку вниз (столбец 1, строка 14)"));
        QCOMPARE(targetsSpeech(board, {20, 0}), QStringLiteral("Нажатие ничего не уничтожит"));
        // Named alone, the piece is in the nominative; as a target above it was in the accusative,
        // стрелку.
        QCOMPARE(pieceSpeech(board.at({0, 13})), QStringLiteral("стрелка вниз"));
        QCOMPARE(columnSpeech(20), QStringLiteral("Столбец 21"));
        QCOMPARE(rowSpeech(0), QStringLiteral("Строка 1"));
    }

private:
    // A board with this many moths and pieces, from the top left on.
    static Board boardWith(int moths, int pieces)
    {
        Board board;
        int placed = 0;
        // Fills down each column in turn, moths first: with 3 and 5, rows 0 to 2 of column 0 hold
        // moths and rows 3 to 7 pieces.
        for (int c = 0; c < Columns; ++c)
            for (int r = 0; r < Rows; ++r, ++placed)
                board[c][r] = placed < moths            ? CellCode::E
                              : placed < moths + pieces ? CellCode::U
                                                        : CellCode::No;
        return board;
    }
};

QTEST_APPLESS_MAIN(TestCellSpeech)
#include "test_cellspeech.moc"
