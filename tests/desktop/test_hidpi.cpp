// The windows on a screen scaled by two (run with QT_SCALE_FACTOR=2): the
// layout keeps its sizes in screen-independent pixels, and every pixel of
// the game's pictures becomes an exact 2 x 2 block, never a smoothed blur.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit6.h"
#include "Unit7.h"
#include "boardpicture.h"
#include "gamefixture.h"
#include "picturelabel.h"
#include "playfield.h"
#include "tiles.h"

#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QTest>

#include <memory>

namespace {

// Every code of the game, and empty cells, in every row and column.
const char *const AllCodes = R"(
    udlrae.udlrae.udlrae.
    dlrae.udlrae.udlrae.u
    lrae.udlrae.udlrae.ud
    rae.udlrae.udlrae.udl
    ae.udlrae.udlrae.udlr
    e.udlrae.udlrae.udlra
    .udlrae.udlrae.udlrae
    udlrae.udlrae.udlrae.
    dlrae.udlrae.udlrae.u
    lrae.udlrae.udlrae.ud
    rae.udlrae.udlrae.udl
    ae.udlrae.udlrae.udlr
    e.udlrae.udlrae.udlra
    .udlrae.udlrae.udlrae
)";

// Where a double-scale grab `shown` fails to show `picture` with its top-left
// at screen pixel `at`, each picture pixel as a 2 x 2 block of its colour;
// empty when it shows it. Transparent picture pixels show what lies behind.
QString doublingFault(const QImage &shown, QPoint at, const QImage &picture)
{
    const QImage screen = shown.convertToFormat(QImage::Format_ARGB32);
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb colour = source.pixel(x, y);
            if (qAlpha(colour) != 255)
                continue;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    if (screen.pixel(at.x() + 2 * x + dx, at.y() + 2 * y + dy) != colour)
                        return QStringLiteral("picture pixel %1,%2 is #%3 on the screen, not #%4")
                            .arg(x)
                            .arg(y)
                            .arg(screen.pixel(at.x() + 2 * x + dx, at.y() + 2 * y + dy), 8, 16)
                            .arg(colour, 8, 16);
        }
    }
    return {};
}

} // namespace

class TestHiDpi : public QObject
{
    Q_OBJECT

    std::unique_ptr<GameFixture> m_game;

private slots:
    void initTestCase()
    {
        QCOMPARE(qApp->devicePixelRatio(), 2.0); // QT_SCALE_FACTOR=2 from the test's set-up
        m_game = std::make_unique<GameFixture>();
        QVERIFY(m_game->start());
    }
    void cleanupTestCase() { m_game.reset(); }

    void layoutKeepsItsSizes()
    {
        QCOMPARE(Form1->devicePixelRatio(), 2.0);
        QCOMPARE(Form1->centralWidget()->size() +
                     QSize(0, partNamed<QStatusBar>(Form1, QStringLiteral("sbar"))->height()),
                 QSize(485, 376));
        QCOMPARE(playfield()->geometry(), QRect(17, 3, 443, 296));
        const QPixmap window = Form1->grab();
        QCOMPARE(window.devicePixelRatio(), 2.0);
        QCOMPARE(window.size(), Form1->size() * 2);
    }

    void playfieldShowsEveryPixelAsABlock()
    {
        const Board board = boardPicture(AllCodes);
        startOn(board);
        playfield()->DrawTile(Tile::Expl, 20, 13); // and the eighth tile
        const QImage shown = playfield()->grab().toImage();
        QCOMPARE(shown.size(), QSize(886, 592));
        for (int c = 0; c < Columns; ++c) {
            for (int r = 0; r < Rows; ++r) {
                const Tile tile = (c == 20 && r == 13) ? Tile::Expl : TileForCode(board[c][r]);
                const QString fault =
                    doublingFault(shown, QPoint(c * 21 + 1, r * 21 + 1) * 2, tileImage(tile));
                QVERIFY2(fault.isEmpty(),
                         qPrintable(QStringLiteral("cell %1,%2: %3").arg(c).arg(r).arg(fault)));
            }
        }
        // The grey strips around the cells are two screen pixels wide.
        QImage strip(1, 296, QImage::Format_RGB32);
        strip.fill(PlayfieldGrey);
        QCOMPARE(doublingFault(shown, {0, 0}, strip), QString());
        QCOMPARE(doublingFault(shown, {442 * 2, 0}, strip), QString());
    }

    void picturesShowEveryPixelAsABlock_data()
    {
        QTest::addColumn<QWidget *>("window");
        QTest::addColumn<QString>("name");
        QTest::newRow("icon of the exit confirmation")
            << static_cast<QWidget *>(form2x) << "Image1x";
        QTest::newRow("game-over frame 1") << static_cast<QWidget *>(gover) << "Image1";
        QTest::newRow("game-over frame 4") << static_cast<QWidget *>(gover) << "Image4";
        QTest::newRow("about picture") << static_cast<QWidget *>(aboutbox1) << "Image1";
        QTest::newRow("icon of the about window") << static_cast<QWidget *>(aboutbox1) << "Image2";
        QTest::newRow("arrow tile of the rules") << static_cast<QWidget *>(rules) << "all";
        QTest::newRow("moth tile of the rules") << static_cast<QWidget *>(rules) << "ml";
    }
    void picturesShowEveryPixelAsABlock()
    {
        QFETCH(QWidget *, window);
        QFETCH(QString, name);
        auto *label = partNamed<QLabel>(window, name);
        QVERIFY(label);
        auto *pictureLabel = qobject_cast<PictureLabel *>(label);
        const QPixmap picture = pictureLabel ? pictureLabel->picture() : label->pixmap();
        QVERIFY(!picture.isNull());
        const QImage shown = label->grab().toImage();
        QCOMPARE(shown.size(), label->size() * 2);
        const QRect place = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                                picture.size(), label->contentsRect());
        QCOMPARE(doublingFault(shown, place.topLeft() * 2, picture.toImage()), QString());
    }
};

QTEST_MAIN(TestHiDpi)
#include "test_hidpi.moc"
