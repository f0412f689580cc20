// The deal and the board pictures.
#include "board.h"
#include "deal.h"

#include <QTest>

#include <array>
#include <map>

class TestCore : public QObject
{
    Q_OBJECT
private slots:
    void dealCountsPerLevel_data()
    {
        QTest::addColumn<int>("level");
        for (int level = MinLevel; level <= MaxLevel; ++level)
            QTest::addRow("level %d", level) << level;
    }
    void dealCountsPerLevel()
    {
        QFETCH(int, level);
        for (unsigned seed = 1; seed <= 50; ++seed) {
            GameRandom random(seed);
            const Board board = deal(level, random);
            QCOMPARE(board.mothCount(), level * 9 + 9);
            QCOMPARE(board.pieceCount() + board.mothCount(), Columns * Rows);
        }
    }
    // Every piece comes up about as often as the others, and a moth can land
    // on any cell, the edges included.
    void dealVariety()
    {
        std::map<CellCode, int> pieces;
        std::array<std::array<int, Rows>, Columns> mothsIn{};
        constexpr unsigned Deals = 50;
        for (unsigned seed = 1; seed <= Deals; ++seed) {
            GameRandom random(seed);
            const Board board = deal(MaxLevel, random);
            for (int c = 0; c < Columns; ++c)
                for (int r = 0; r < Rows; ++r) {
                    if (isPiece(board[c][r]))
                        ++pieces[board[c][r]];
                    else if (isMoth(board[c][r]))
                        ++mothsIn[c][r];
                }
        }
        // 50 deals of 204 pieces: 2040 of each code expected, give or take
        // some 40; a code short of a fifth by a tenth is not chance.
        constexpr int Expected = Deals * (Columns * Rows - mothCountForLevel(MaxLevel)) / 5;
        for (CellCode code : {CellCode::U, CellCode::D, CellCode::L, CellCode::R, CellCode::A}) {
            QVERIFY2(pieces[code] > Expected * 9 / 10 && pieces[code] < Expected * 11 / 10,
                     qPrintable(QStringLiteral("%1 pieces \"%2\"")
                                    .arg(pieces[code])
                                    .arg(QChar::fromLatin1(codeLetter(code)))));
        }
        // 4500 moths over 294 cells: about 15 a cell.
        for (int c = 0; c < Columns; ++c)
            for (int r = 0; r < Rows; ++r)
                QVERIFY2(mothsIn[c][r] > 0,
                         qPrintable(QStringLiteral("no moth ever at %1,%2").arg(c).arg(r)));
    }

    void boardPictureRoundTrip()
    {
        GameRandom random(7);
        const Board board = deal(3, random);
        QCOMPARE(Board::fromText(board.toText()), std::optional<Board>(board));
        QVERIFY(!Board::fromText("uuu\n").has_value());
        QVERIFY(!Board::fromText(std::string(std::size_t(Rows) * Columns, 'x')).has_value());
    }
};

QTEST_GUILESS_MAIN(TestCore)
#include "test_core.moc"
