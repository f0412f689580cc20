// The deal and the board pictures.
#include "board.h"
#include "deal.h"

#include <QTest>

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
    void boardPictureRoundTrip()
    {
        GameRandom random(7);
        const Board board = deal(3, random);
        QCOMPARE(Board::fromText(board.toText()), std::optional<Board>(board));
        QVERIFY(!Board::fromText("uuu\n").has_value());
        QVERIFY(!Board::fromText(std::string(Rows * Columns, 'x')).has_value());
    }
};

QTEST_GUILESS_MAIN(TestCore)
#include "test_core.moc"
