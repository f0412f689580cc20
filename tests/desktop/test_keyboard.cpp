// Keyboard play on the real main window: the cursor's moves and wrap-around,
// Space and Enter pressing as a left click on the cursor's cell does, the
// marks on the cells a piece would destroy, and the menu shortcuts beside it.
#include "Unit1.h"
#include "Unit6.h"
#include "boardpicture.h"
#include "channel.h"
#include "gametestcase.h"
#include "mothgauge.h"
#include "playfield.h"
#include "rules.h"
#include "tiles.h"

#include <QAction>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTestEventList>

#include <set>

namespace {

const char *const Base = ThreeMothsBoard;

// A short board whose columns close up under the cursor.
const char *const Short = R"(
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
    eudr.................
)";

QTestEventList keys(std::initializer_list<Qt::Key> list)
{
    QTestEventList events;
    for (const Qt::Key key : list)
        events.addKeyClick(key);
    return events;
}

// The cells whose squares the screen shows differently from the picture:
// the cursor and the marks, which are never drawn into the picture itself.
std::set<std::pair<int, int>> cellsDrawnOver()
{
    const QImage shown = playfield()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = playfield()->picture().convertToFormat(QImage::Format_RGB32);
    std::set<std::pair<int, int>> cells;
    for (int c = 0; c < Columns; ++c) {
        for (int r = 0; r < Rows; ++r) {
            const QRect square(c * 21 + 1, r * 21 + 1, 21, 21);
            if (shown.copy(square) != picture.copy(square))
                cells.insert({c, r});
        }
    }
    return cells;
}

bool pictureShowsBoard()
{
    const QImage &picture = playfield()->picture();
    for (int c = 0; c < Columns; ++c)
        for (int r = 0; r < Rows; ++r)
            if (picture.copy(c * 21 + 1, r * 21 + 1, 21, 21) !=
                tileImage(TileForCode(Form1->game().board()[c][r])))
                return false;
    return true;
}

} // namespace

Q_DECLARE_METATYPE(Cell)

class TestKeyboard : public GameTestCase
{
    Q_OBJECT

private slots:
    void init()
    {
        GameTestCase::init();
        QCOMPARE(Form1->focusWidget(), playfield()); // the board has the keys
    }

    // The keys are a way to click: Space and Enter report the cursor's cell
    // to the very handler a left click on it runs. What a press then does to
    // the board is the rules', which the main window's tests check; here the
    // same presses made with the mouse must leave the same game.
    void keysPlayThroughThePressHandler_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QTestEventList>("typed");
        QTest::addColumn<QList<Cell>>("presses"); // as the control reports them

        QTest::newRow("Space before any arrow only shows the cursor")
            << Base << keys({Qt::Key_Space}) << QList<Cell>{};
        QTest::newRow("the first arrow only shows; Space presses at the bottom-left")
            << Base << keys({Qt::Key_Right, Qt::Key_Space}) << QList<Cell>{{0, 13}};
        QTest::newRow("Left from column 0 wraps to column 20")
            << Base << keys({Qt::Key_Left, Qt::Key_Left, Qt::Key_Space}) << QList<Cell>{{20, 13}};
        QTest::newRow("Down from row 13 wraps to row 0; Space on a moth")
            << Base
            << keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                     Qt::Key_Right, Qt::Key_Right, Qt::Key_Space})
            << QList<Cell>{{5, 0}};
        QTest::newRow("Enter")
            << Base
            << keys({Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up,
                     Qt::Key_Up, Qt::Key_Return})
            << QList<Cell>{{0, 7}};

        QTestEventList keypadEnter = keys({Qt::Key_Right, Qt::Key_Right, Qt::Key_Right});
        keypadEnter.addKeyClick(Qt::Key_Enter, Qt::KeypadModifier);
        QTest::newRow("keypad Enter") << Base << keypadEnter << QList<Cell>{{2, 13}};

        QTestEventList withCtrl = keys({Qt::Key_Right});
        withCtrl.addKeyClick(Qt::Key_Space, Qt::ControlModifier);
        withCtrl.addKeyClick(Qt::Key_Right, Qt::ControlModifier);
        withCtrl.addKeyClick(Qt::Key_Space);
        QTest::newRow("keys with Ctrl are not the board's")
            << Base << withCtrl << QList<Cell>{{0, 13}};

        // The cursor is a cell: when its column empties and the next one
        // moves in, the next Space presses the piece that moved into it.
        QTest::newRow("the cursor stays on its cell while columns close up")
            << Short
            << keys({Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Space, Qt::Key_Space})
            << QList<Cell>{{2, 13}, {2, 13}};
    }
    void keysPlayThroughThePressHandler()
    {
        QFETCH(QString, start);
        QFETCH(QTestEventList, typed);
        QFETCH(QList<Cell>, presses);
        startOn(boardPicture(qPrintable(start)));
        QSignalSpy reported(playfield(), &PlayfieldControl::pressed);
        QSignalSpy tear(channel(QStringLiteral("Mplayer")), &Channel::playStarted);
        QSignalSpy die(channel(QStringLiteral("dier")), &Channel::playStarted);

        typed.simulate(playfield());

        QList<Cell> cells;
        for (const QList<QVariant> &press : reported) {
            QCOMPARE(press.at(0).value<Qt::MouseButton>(), Qt::LeftButton);
            const auto cell = press.at(1).value<std::optional<Cell>>();
            QVERIFY(cell);
            cells.append(*cell);
        }
        QCOMPARE(cells, presses);
        QVERIFY(playfield()->cursorShown());
        const QString byKeys = QString::fromStdString(Form1->game().board().toText());
        const int scoreByKeys = Form1->game().score();
        const qsizetype soundsByKeys = tear.count() + die.count();
        const bool stepBackByKeys = menuItem(QStringLiteral("N5001"))->isEnabled();

        startOn(boardPicture(qPrintable(start)));
        tear.clear();
        die.clear();
        for (const Cell cell : presses)
            clickCell(cell);
        QCOMPARE(QString::fromStdString(Form1->game().board().toText()), byKeys);
        QCOMPARE(Form1->game().score(), scoreByKeys);
        QCOMPARE(tear.count() + die.count(), soundsByKeys);
        QCOMPARE(menuItem(QStringLiteral("N5001"))->isEnabled(), stepBackByKeys);
    }

    // A held Space fires once, as a held mouse button does.
    void aHeldKeyPressesOnce()
    {
        startOn(boardPicture(Base));
        QVERIFY(moveCursorTo({0, 12}));
        QSignalSpy reported(playfield(), &PlayfieldControl::pressed);
        QTest::keyPress(playfield(), Qt::Key_Space);
        for (int repeat = 0; repeat < 3; ++repeat) {
            QKeyEvent held(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                           true);
            QApplication::sendEvent(playfield(), &held);
        }
        QCOMPARE(reported.count(), 1);
    }

    void marksTheTargetsAcrossTheEdges_data()
    {
        QTest::addColumn<char>("code");
        QTest::addColumn<Cell>("cursor");
        QTest::addColumn<QList<Cell>>("targets");
        QTest::newRow("a at the top-left")
            << 'a' << Cell{0, 0} << QList<Cell>{{20, 0}, {1, 0}, {0, 1}, {0, 13}};
        QTest::newRow("a at the bottom-right")
            << 'a' << Cell{20, 13} << QList<Cell>{{19, 13}, {0, 13}, {20, 0}, {20, 12}};
        QTest::newRow("l in column 0") << 'l' << Cell{0, 5} << QList<Cell>{{20, 5}};
        QTest::newRow("r in column 20") << 'r' << Cell{20, 5} << QList<Cell>{{0, 5}};
        QTest::newRow("u in row 0") << 'u' << Cell{7, 0} << QList<Cell>{{7, 13}};
        QTest::newRow("d in row 13") << 'd' << Cell{7, 13} << QList<Cell>{{7, 0}};
        QTest::newRow("d inside") << 'd' << Cell{9, 6} << QList<Cell>{{9, 7}};
        QTest::newRow("a moth marks nothing") << 'e' << Cell{3, 3} << QList<Cell>{};
        QTest::newRow("an empty cell marks nothing") << '.' << Cell{20, 0} << QList<Cell>{};
    }
    void marksTheTargetsAcrossTheEdges()
    {
        QFETCH(char, code);
        QFETCH(Cell, cursor);
        QFETCH(QList<Cell>, targets);
        Board board = boardPicture(Base);
        board.at(cursor) = *codeFromLetter(code);
        startOn(board);
        QVERIFY(cellsDrawnOver().empty()); // hidden until the first arrow key

        QVERIFY(moveCursorTo(cursor));
        std::set<std::pair<int, int>> expected{{cursor.c, cursor.r}};
        for (const Cell target : targets)
            expected.insert({target.c, target.r});
        QCOMPARE(cellsDrawnOver(), expected);
        QVERIFY(pictureShowsBoard()); // drawn over the screen, never into the picture

        // A mouse press hides the cursor and its marks: a player back on the
        // mouse sees no second chosen cell.
        QTest::mouseClick(playfield(), Qt::RightButton, {}, centreOf({10, 10}));
        QVERIFY(!playfield()->cursorShown());
        QVERIFY(cellsDrawnOver().empty());
    }

    // The marks follow the board: once the piece under the cursor is gone,
    // what fell into its cell decides them.
    void marksFollowTheCellsNewPiece()
    {
        startOn(boardPicture(Base));
        QVERIFY(moveCursorTo({0, 12}));
        QCOMPARE(cellsDrawnOver(), (std::set<std::pair<int, int>>{{0, 12}, {1, 12}})); // r
        QTest::keyClick(playfield(), Qt::Key_Space);
        QCOMPARE(Form1->game().board()[0][12], CellCode::U); // fell from above
        QCOMPARE(cellsDrawnOver(), (std::set<std::pair<int, int>>{{0, 12}, {0, 11}}));
    }

    // The menu's shortcuts still act while the board has the keys, and the
    // keys the board uses are not theirs.
    void shortcutsWorkBesideTheBoard()
    {
        const Board before = boardPicture(Base);
        startOn(before);
        QVERIFY(moveCursorTo({0, 12}));
        QTest::keyClick(playfield(), Qt::Key_Space);
        QVERIFY(Form1->game().board() != before);
        QTest::keyClick(playfield(), Qt::Key_Backspace, Qt::AltModifier);
        QCOMPARE(Form1->game().board(), before); // stepped back
        QVERIFY(playfield()->cursorShown());
        QCOMPARE(playfield()->cursorCell(), (Cell{0, 12}));

        QSignalSpy newGames(menuItem(QStringLiteral("N1")), &QAction::triggered);
        QTest::keyClick(playfield(), Qt::Key_F2);
        QCOMPARE(newGames.count(), 1);
        QCOMPARE(Form1->game().board().mothCount(), 9);
        QTest::keyClick(playfield(), Qt::Key_Left);
        QCOMPARE(playfield()->cursorCell(), (Cell{20, 12}));
    }

    // A secondary window takes the keys; closing it gives them back to the
    // board, without the player having to find it first.
    void theBoardTakesTheKeysBackAfterTheRules()
    {
        QTest::keyClick(playfield(), Qt::Key_F1);
        QVERIFY(!Form1->isEnabled());
        QVERIFY(rules->isVisible());
        partNamed<QPushButton>(rules, QStringLiteral("Button1"))->click();
        QVERIFY(Form1->isEnabled());
        QCOMPARE(Form1->focusWidget(), playfield());
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
