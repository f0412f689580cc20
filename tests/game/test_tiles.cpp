// The tile pictures against their pixel formulas, and the playfield picture.
#include "playfield.h"
#include "tiles.h"

#include <QApplication>
#include <QTest>

#include <cstdlib>
#include <functional>

Q_DECLARE_METATYPE(Tile)

namespace {

using Formula = std::function<QRgb(int x, int y)>;

constexpr QRgb Black = qRgb(0, 0, 0);

bool frame(int x, int y) { return x == 0 || x == 20 || y == 0 || y == 20; }

// Each formula written out in full, as a second reading of the rules the
// tiles are drawn by.
Formula framed(QRgb ground, std::function<bool(int, int)> black)
{
    return [=](int x, int y) { return frame(x, y) || black(x, y) ? Black : ground; };
}

struct PaintCounter : QObject
{
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class TestTiles : public QObject
{
    Q_OBJECT
private slots:
    void formulaTiles_data()
    {
        QTest::addColumn<Tile>("tile");
        QTest::addColumn<Formula>("formula");
        QTest::newRow("no") << Tile::No << Formula([](int, int) { return qRgb(128, 128, 128); });
        QTest::newRow("expl") << Tile::Expl << Formula([](int x, int y) {
            const bool inside = x >= 1 && x <= 19 && y >= 1 && y <= 19;
            const bool cross = std::abs(x - y) <= 1 || std::abs(x + y - 20) <= 1;
            return inside && cross ? qRgb(255, 255, 0) : qRgb(255, 0, 0);
        });
        QTest::newRow("up") << Tile::Up << framed(qRgb(255, 0, 255), [](int x, int y) {
            return y == 10 || (y >= 1 && y <= 9 && x >= 11 - y && x <= 9 + y);
        });
        QTest::newRow("dn") << Tile::Dn << framed(qRgb(0, 255, 0), [](int x, int y) {
            return y == 10 || (y >= 11 && y <= 19 && x >= y - 9 && x <= 29 - y);
        });
        QTest::newRow("lt") << Tile::Lt << framed(qRgb(255, 255, 0), [](int x, int y) {
            return x == 10 || (y >= 1 && y <= 10 && x >= 11 - y && x <= 10)
                   || (y >= 11 && y <= 19 && x >= y - 9 && x <= 10);
        });
        QTest::newRow("rt") << Tile::Rt << framed(qRgb(128, 255, 255), [](int x, int y) {
            return x == 10 || (y >= 1 && y <= 10 && x >= 10 && x <= 9 + y)
                   || (y >= 11 && y <= 19 && x >= 10 && x <= 29 - y);
        });
        QTest::newRow("all") << Tile::All << framed(qRgb(255, 0, 0), [](int x, int y) {
            return (y >= 1 && y <= 5 && x >= 11 - y && x <= 9 + y)
                   || (y >= 15 && y <= 19 && x >= y - 9 && x <= 29 - y)
                   || (x >= 1 && x <= 5 && y >= 11 - x && y <= 9 + x)
                   || (x >= 15 && x <= 19 && y >= x - 9 && y <= 29 - x);
        });
    }
    void formulaTiles()
    {
        QFETCH(Tile, tile);
        QFETCH(Formula, formula);
        const QImage &image = tileImage(tile);
        QCOMPARE(image.size(), QSize(21, 21));
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 21; ++x)
                if (image.pixel(x, y) != formula(x, y))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(
                        image.pixel(x, y), 8, 16)));
    }

    void mothTile()
    {
        const QImage &moth = tileImage(Tile::Ml);
        for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 21; ++x) {
                if (frame(x, y))
                    QCOMPARE(moth.pixel(x, y), Black);
                QCOMPARE(moth.pixel(x, y), moth.pixel(20 - x, y)); // mirror about x = 10
            }
        }
        QCOMPARE(moth.pixel(9, 4), qRgb(255, 0, 0)); // eyes
        QCOMPARE(moth.pixel(11, 4), qRgb(255, 0, 0));
        QCOMPARE(moth.pixel(10, 12), Black); // the line between the wings
        QCOMPARE(moth.pixel(1, 1), qRgb(255, 255, 255));
        int olive = 0;
        for (int y = 8; y <= 18; ++y)
            for (int x = 1; x < 20; ++x)
                olive += moth.pixel(x, y) == qRgb(185, 185, 0) ? 1 : 0;
        QVERIFY(olive > 30); // the wings are there
    }

    void tileForEveryCode()
    {
        const std::pair<CellCode, Tile> table[] = {
            {CellCode::No, Tile::No}, {CellCode::U, Tile::Up}, {CellCode::D, Tile::Dn},
            {CellCode::L, Tile::Lt},  {CellCode::R, Tile::Rt}, {CellCode::A, Tile::All},
            {CellCode::E, Tile::Ml},
        };
        for (auto [code, tile] : table)
            QCOMPARE(TileForCode(code), tile);
    }

    void playfieldKeepsItsGreyStrips()
    {
        PlayfieldControl playfield;
        QCOMPARE(playfield.size(), QSize(443, 296));
        Board board;
        for (Column &column : board.columns)
            column.fill(CellCode::A);
        playfield.RedrawBoard(board);
        const QImage &picture = playfield.picture();
        QCOMPARE(picture.size(), QSize(446, 340));
        const QRgb grey = qRgb(128, 128, 128);
        for (int y = 0; y < 296; ++y) {
            QCOMPARE(picture.pixel(0, y), grey);
            QCOMPARE(picture.pixel(442, y), grey);
        }
        for (int x = 0; x < 443; ++x) {
            QCOMPARE(picture.pixel(x, 0), grey);
            QCOMPARE(picture.pixel(x, 295), grey);
        }
        // Column 20 covers x = 421..441 and row 13 covers y = 274..294.
        QCOMPARE(picture.pixel(421, 274), Black);
        QCOMPARE(picture.pixel(441, 294), Black);
        QCOMPARE(picture.copy(421, 274, 21, 21), tileImage(Tile::All).convertToFormat(picture.format()));
    }

    void drawingWaitsForTheEventLoopUnlessRefreshed()
    {
        PaintCounter counter;
        PlayfieldControl playfield;
        playfield.installEventFilter(&counter);
        playfield.show();
        QVERIFY(QTest::qWaitForWindowExposed(&playfield));
        QCoreApplication::processEvents();
        counter.paints = 0;

        playfield.DrawTile(Tile::Expl, 0, 0);
        QCOMPARE(counter.paints, 0); // only marked for repainting
        playfield.RefreshPlayfield();
        QCOMPARE(counter.paints, 1); // on the screen before the call returns

        playfield.DrawTile(Tile::No, 0, 0);
        QCOMPARE(counter.paints, 1);
        QTRY_COMPARE(counter.paints, 2); // the event loop brings it
    }

    void explosionLeavesTheCodeAlone()
    {
        PlayfieldControl playfield;
        Board board;
        board[3][4] = CellCode::E;
        playfield.DrawTile(Tile::Expl, 3, 4);
        QCOMPARE(playfield.picture().copy(64, 85, 21, 21), tileImage(Tile::Expl));
        QCOMPARE(board[3][4], CellCode::E);
        playfield.DrawCell(board, 3, 4);
        QCOMPARE(playfield.picture().copy(64, 85, 21, 21), tileImage(Tile::Ml));
    }
};

QTEST_MAIN(TestTiles)
#include "test_tiles.moc"
