// The tile pictures against pictures of them drawn in the test, and the
// playfield picture.
#include "playfield.h"
#include "tiles.h"

#include <QApplication>
#include <QTest>

// Lets the picture and code tables carry a tile as a column of their own type.
Q_DECLARE_METATYPE(Tile)

namespace {

// qRgb sets full opacity, so these values can be compared directly with what QImage::pixel returns
// for an opaque picture.
constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb Grey = qRgb(128, 128, 128);
constexpr QRgb Red = qRgb(255, 0, 0);
constexpr QRgb Yellow = qRgb(255, 255, 0);
constexpr QRgb White = qRgb(255, 255, 255);

// The colour of a letter in a tile picture: '#' black, '.' the tile's
// ground, 'y' yellow, 'o' olive, 'R' red.
QRgb colourOf(char letter, QRgb ground)
{
    // The ground is passed in because it differs from tile to tile. Any letter not listed also
    // falls to the ground colour, so a mistyped letter in a picture is not reported as such but
    // shows up as a wrong pixel wherever the tile is not ground.
    switch (letter) {
    case '#':
        return Black;
    case 'y':
        return Yellow;
    case 'o':
        return qRgb(185, 185, 0);
    case 'R':
        return Red;
    default:
        return ground;
    }
}

// Installed as an event filter on a widget, this sees each paint event before the widget does,
// which tells a request to repaint from a repaint that has really happened.
struct PaintCounter : QObject
{
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False hands the event on; returning true would swallow it and the playfield would never
        // draw.
        return false;
    }
};

} // namespace

class TestTiles : public QObject
{
    Q_OBJECT
private slots:
    // Each tile drawn out pixel by pixel from its description, once, by
    // hand: the arrows, the cross of the explosion and the moth as a player
    // sees them, so any pixel out of place shows.
    void tilesMatchTheirPictures_data()
    {
        // Each picture is 21 lines of 21 letters. Ground must be written as a dot and never as a
        // blank, because the test trims the lines and drops blank ones.
        QTest::addColumn<Tile>("tile");
        QTest::addColumn<QRgb>("ground");
        QTest::addColumn<QString>("picture");
        QTest::newRow("no") << Tile::No << Grey << R"(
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
        )";
        // This tile has no black frame, unlike the arrows and the moth; its outermost pixels are
        // plain ground.
        QTest::newRow("expl") << Tile::Expl << Red << R"(
            .....................
            .yy...............yy.
            .yyy.............yyy.
            ..yyy...........yyy..
            ...yyy.........yyy...
            ....yyy.......yyy....
            .....yyy.....yyy.....
            ......yyy...yyy......
            .......yyy.yyy.......
            ........yyyyy........
            .........yyy.........
            ........yyyyy........
            .......yyy.yyy.......
            ......yyy...yyy......
            .....yyy.....yyy.....
            ....yyy.......yyy....
            ...yyy.........yyy...
            ..yyy...........yyy..
            .yyy.............yyy.
            .yy...............yy.
            .....................
        )";
        // Row y of the arrowhead, for y from 1 to 10, has 2y - 1 black pixels centred on column
        // 10: one at the tip, 19 in row 10, where the base meets the frame on both sides.
        QTest::newRow("up") << Tile::Up << qRgb(255, 0, 255) << R"(
            #####################
            #.........#.........#
            #........###........#
            #.......#####.......#
            #......#######......#
            #.....#########.....#
            #....###########....#
            #...#############...#
            #..###############..#
            #.#################.#
            #####################
            #...................#
            #...................#
            #...................#
            #...................#
            #...................#
            #...................#
            #...................#
            #...................#
            #...................#
            #####################
        )";
        // The same shape as the upward arrow turned over, so row y here equals row 20 - y there.
        // Only the ground colour differs besides.
        QTest::newRow("dn") << Tile::Dn << qRgb(0, 255, 0) << R"(
            #####################
            #...................#
            #...................#
            #...................#
            #...................#
            #...................#
            #...................#
            #...................#
            #...................#
            #...................#
            #####################
            #.#################.#
            #..###############..#
            #...#############...#
            #....###########....#
            #.....#########.....#
            #......#######......#
            #.......#####.......#
            #........###........#
            #.........#.........#
            #####################
        )";
        // The upward arrow with x and y exchanged: the base is now column 10 and row 5 has its
        // five black pixels in columns 6 to 10. The next tile is its mirror image.
        QTest::newRow("lt") << Tile::Lt << Yellow << R"(
            #####################
            #.........#.........#
            #........##.........#
            #.......###.........#
            #......####.........#
            #.....#####.........#
            #....######.........#
            #...#######.........#
            #..########.........#
            #.#########.........#
            ###########.........#
            #.#########.........#
            #..########.........#
            #...#######.........#
            #....######.........#
            #.....#####.........#
            #......####.........#
            #.......###.........#
            #........##.........#
            #.........#.........#
            #####################
        )";
        QTest::newRow("rt") << Tile::Rt << qRgb(128, 255, 255) << R"(
            #####################
            #.........#.........#
            #.........##........#
            #.........###.......#
            #.........####......#
            #.........#####.....#
            #.........######....#
            #.........#######...#
            #.........########..#
            #.........#########.#
            #.........###########
            #.........#########.#
            #.........########..#
            #.........#######...#
            #.........######....#
            #.........#####.....#
            #.........####......#
            #.........###.......#
            #.........##........#
            #.........#.........#
            #####################
        )";
        // Four arrowheads point outwards around an unpainted square of 9 by 9 pixels, columns and
        // rows 6 to 14. The ground is the same red as the explosion's, so only the drawing tells
        // the two apart.
        QTest::newRow("all") << Tile::All << Red << R"(
            #####################
            #.........#.........#
            #........###........#
            #.......#####.......#
            #......#######......#
            #.....#########.....#
            #....#.........#....#
            #...##.........##...#
            #..###.........###..#
            #.####.........####.#
            ######.........######
            #.####.........####.#
            #..###.........###..#
            #...##.........##...#
            #....#.........#....#
            #.....#########.....#
            #......#######......#
            #.......#####.......#
            #........###........#
            #.........#.........#
            #####################
        )";
        // The only tile that uses the olive and red letters. It is the same left and right of
        // column 10, but not top to bottom.
        QTest::newRow("ml") << Tile::Ml << White << R"(
            #####################
            #...................#
            #.....#.......#.....#
            #......##...##......#
            #........RoR........#
            #........ooo........#
            #.........#.........#
            #......##.#.##......#
            #....####o#o####....#
            #......#oo#oo#......#
            #.....#ooo#ooo#.....#
            #..###oooo#oooo###..#
            #....#oooo#oooo#....#
            #....#oooo#oooo#....#
            #..###oooo#oooo###..#
            #..####ooo#ooo####..#
            #.....#ooo#ooo#.....#
            #......#oo#oo#......#
            #.......#####.......#
            #...................#
            #####################
        )";
    }
    void tilesMatchTheirPictures()
    {
        QFETCH(Tile, tile);
        QFETCH(QRgb, ground);
        QFETCH(QString, picture);
        QStringList rows;
        // A raw string starts with a line break and ends with an indented blank line. Skipping
        // blank lines and trimming the rest leaves just the rows of the tile.
        for (const QString &line : picture.split(u'\n'))
            if (!line.trimmed().isEmpty())
                rows.append(line.trimmed());
        QCOMPARE(rows.size(), 21);
        const QImage &image = tileImage(tile);
        // Sizes are checked before pixels are read: a failed QCOMPARE leaves the function, so the
        // loops below cannot run past the edge of the image, nor past a row that is too short.
        QCOMPARE(image.size(), QSize(21, 21));
        for (int y = 0; y < 21; ++y) {
            QCOMPARE(rows[y].size(), 21);
            for (int x = 0; x < 21; ++x) {
                const QRgb expected = colourOf(rows[y][x].toLatin1(), ground);
                // Comparing by hand lets the failure name the place and both colours as eight
                // hexadecimal digits, alpha first, so grey reads ff808080. The first wrong pixel
                // ends this row of the table.
                if (image.pixel(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, not %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(image.pixel(x, y), 8, 16)
                                         .arg(expected, 8, 16)));
            }
        }
    }

    void tileForEveryCode()
    {
        // The explosion has no entry, since no cell code stands for it; it gets on the playfield
        // only when drawn as a tile.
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
        // Both sizes are the tiles plus a strip of one pixel on each side: 21 columns of 21 pixels
        // and 2 make 443, 14 rows of 21 and 2 make 296.
        QCOMPARE(playfield.size(), QSize(443, 296));
        Board board;
        // A tile with a black frame in every cell makes the check strict: one pixel too far in any
        // direction would put black on a strip. Empty cells are grey themselves and would hide it.
        for (Column &column : board.columns)
            column.fill(CellCode::A);
        playfield.RedrawBoard(board);
        const QImage &picture = playfield.picture();
        QCOMPARE(picture.size(), QSize(446, 340));
        for (int y = 0; y < 296; ++y) {
            // The picture is larger than the control, so the right and bottom strips are looked
            // for at the control's edge, 442 and 295, not at the picture's.
            QCOMPARE(picture.pixel(0, y), Grey);
            QCOMPARE(picture.pixel(442, y), Grey);
        }
        for (int x = 0; x < 443; ++x) {
            QCOMPARE(picture.pixel(x, 0), Grey);
            QCOMPARE(picture.pixel(x, 295), Grey);
        }
        // Column 20 covers x = 421..441 and row 13 covers y = 274..294.
        QCOMPARE(picture.pixel(421, 274), Black);
        // The first and last pixels of the last cell are frame pixels, so both corners together
        // fix where the tile begins and ends.
        QCOMPARE(picture.pixel(441, 294), Black);
        // QImage counts images of different formats as unequal, so the tile is brought to the
        // picture's format and only the pixels decide.
        QCOMPARE(picture.copy(421, 274, 21, 21),
                 tileImage(Tile::All).convertToFormat(picture.format()));
    }

    void drawingWaitsForTheEventLoopUnlessRefreshed()
    {
        PaintCounter counter;
        PlayfieldControl playfield;
        // The filter goes in before the window is shown, and the counter is declared before the
        // playfield so that it outlives it.
        playfield.installEventFilter(&counter);
        playfield.show();
        QVERIFY(QTest::qWaitForWindowExposed(&playfield));
        // Showing the window causes paints of its own. They are let through here and the count is
        // then set to zero, so that the numbers below come from the drawing calls alone.
        QCoreApplication::processEvents();
        counter.paints = 0;

        // The next check must follow without running the event loop, or the waiting paint could
        // arrive and hide whether the call painted at once.
        playfield.DrawTile(Tile::Expl, 0, 0);
        QCOMPARE(counter.paints, 0); // only marked for repainting
        playfield.RefreshPlayfield();
        QCOMPARE(counter.paints, 1); // on the screen before the call returns

        playfield.DrawTile(Tile::No, 0, 0);
        QCOMPARE(counter.paints, 1);
        // This check runs the event loop until the count reaches 2 or time runs out, which is what
        // lets the waiting paint come through.
        QTRY_COMPARE(counter.paints, 2); // the event loop brings it
    }

    void explosionLeavesTheCodeAlone()
    {
        PlayfieldControl playfield;
        Board board;
        // The moth stays in the board throughout, while the explosion is only painted over its
        // place; DrawTile is not even given the board.
        board[3][4] = CellCode::E;
        playfield.DrawTile(Tile::Expl, 3, 4);
        // The cell's corner follows from the strip and the tile size: 1 + 3 * 21 = 64 across and 1
        // + 4 * 21 = 85 down.
        QCOMPARE(playfield.picture().copy(64, 85, 21, 21), tileImage(Tile::Expl));
        // Drawing the cell takes the tile from the board's code again, so the moth coming back
        // shows that the explosion left no trace in the picture.
        playfield.DrawCell(board, 3, 4);
        QCOMPARE(playfield.picture().copy(64, 85, 21, 21), tileImage(Tile::Ml));
    }
};

// The playfield is a widget, so a full QApplication has to exist before any test creates one.
QTEST_MAIN(TestTiles)
#include "test_tiles.moc"
