// What a screen reader is told: the moth gauge as a progress bar with the
// moths left, the board as a table of named cells whose focused cell is the
// keyboard cursor's, what a press destroyed, the status panels, and a name
// for every button and picture; and the change events it follows as the
// game goes on.
#include "Unit1.h"
#include "Unit6.h"
#include "boardpicture.h"
#include "gametestcase.h"
#include "mothgauge.h"
#include "picturelabel.h"
#include "playfield.h"
#include "playfieldaccessible.h"

#include <QAccessible>
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTest>

#include <vector>

namespace {

const char *const Base = ThreeMothsBoard;

struct Heard
{
    QAccessible::Event type;
    QObject *object;
    int child; // -1 for the object itself
    QVariant value;
};

// Every accessibility event the game sends, as a screen reader would get it.
std::vector<Heard> heard;

void listen(QAccessibleEvent *event)
{
    Heard item{event->type(), event->object(), event->child(), {}};
    if (event->type() == QAccessible::ValueChanged)
        item.value = static_cast<QAccessibleValueChangeEvent *>(event)->value();
    heard.push_back(item);
}

int heardCount(QAccessible::Event type, const QObject *object)
{
    int count = 0;
    for (const Heard &item : heard)
        count += item.type == type && item.object == object;
    return count;
}

// The events of this type about one cell of the board.
QList<int> heardAboutCells(QAccessible::Event type)
{
    QList<int> cells;
    for (const Heard &item : heard)
        if (item.type == type && item.object == playfield() && item.child >= 0)
            cells.append(item.child);
    return cells;
}

// A key stroke handed straight to the board. Typed as a user's would be,
// with a reader listening, Qt's bridge first offers every key to the
// reader's side and the board gets it only on the answer; this test reads
// the board, not the keyboard's way there.
void strike(Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(playfield(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(playfield(), &release);
}

QAccessibleInterface *boardTable()
{
    return QAccessible::queryAccessibleInterface(playfield());
}

QAccessibleInterface *boardCell(Cell cell)
{
    QAccessibleTableInterface *table = boardTable()->tableInterface();
    return table ? table->cellAt(cell.r, cell.c) : nullptr;
}

QString said(QObject *object, QAccessible::Text kind)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(kind) : QStringLiteral("(not accessible)");
}

} // namespace

Q_DECLARE_METATYPE(Cell)

class TestAccessible : public GameTestCase
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Events flow only while an assistive technology listens; the bridge
        // says so once it has joined the accessibility bus.
        QAccessible::installUpdateHandler(listen);
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    }
    void init()
    {
        GameTestCase::init();
        heard.clear();
    }

    void gaugeSaysTheMothsLeft()
    {
        QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(gauge());
        QVERIFY(shown);
        QCOMPARE(shown->role(), QAccessible::ProgressBar);
        QCOMPARE(shown->text(QAccessible::Name), QStringLiteral("Осталось моли: 9 из 9"));
        QCOMPARE(shown->text(QAccessible::Description), QStringLiteral("Осталось прибить моли"));
        QAccessibleValueInterface *value = shown->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), 9);
        QCOMPARE(value->maximumValue().toInt(), 9);
        QCOMPARE(value->minimumValue().toInt(), 0);

        startOn(boardPicture(Base));
        heard.clear();
        QVERIFY(moveCursorTo({0, 7})); // l, its target the moth across the edge
        QTest::keyClick(playfield(), Qt::Key_Space);
        QCOMPARE(shown->text(QAccessible::Name), QStringLiteral("Осталось моли: 2 из 3"));
        QCOMPARE(value->currentValue().toInt(), 2);
        QList<int> values;
        for (const Heard &item : heard)
            if (item.type == QAccessible::ValueChanged && item.object == gauge())
                values.append(item.value.toInt());
        QCOMPARE(values, QList<int>{2});
        QCOMPARE(heardCount(QAccessible::NameChanged, gauge()), 1);

        menuItem(QStringLiteral("N01"))->trigger(); // a new game of 18 moths
        QCOMPARE(shown->text(QAccessible::Name), QStringLiteral("Осталось моли: 18 из 18"));
    }

    // 21 columns by 14 rows with a header for each; the table itself keeps
    // its name whatever the cursor does.
    void boardIsATable()
    {
        startOn(boardPicture(Base));
        QAccessibleInterface *table = boardTable();
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Игровое поле"));
        QAccessibleTableInterface *grid = table->tableInterface();
        QVERIFY(grid);
        QCOMPARE(grid->columnCount(), Columns);
        QCOMPARE(grid->rowCount(), Rows);
        QCOMPARE(grid->cellAt(Rows, 0), nullptr);

        QAccessibleInterface *corner = boardCell({20, 13});
        QVERIFY(corner);
        QCOMPARE(corner->role(), QAccessible::Cell);
        QCOMPARE(corner->parent(), table);
        QCOMPARE(table->indexOfChild(corner), cellIndex({20, 13}));
        QAccessibleTableCellInterface *place = corner->tableCellInterface();
        QVERIFY(place);
        QCOMPARE(place->columnIndex(), 20);
        QCOMPARE(place->rowIndex(), 13);
        QCOMPARE(place->columnHeaderCells().size(), 1);
        QCOMPARE(place->columnHeaderCells().first()->text(QAccessible::Name),
                 QStringLiteral("Столбец 21"));
        QCOMPARE(place->columnHeaderCells().first()->role(), QAccessible::ColumnHeader);
        QCOMPARE(place->rowHeaderCells().first()->text(QAccessible::Name),
                 QStringLiteral("Строка 14"));
        QCOMPARE(place->rowHeaderCells().first()->role(), QAccessible::RowHeader);

        // Where a player would point: the cell's own square on the screen.
        const QRect square = corner->rect();
        QCOMPARE(square.size(), QSize(TileSize, TileSize));
        QCOMPARE(table->childAt(square.center().x(), square.center().y()), corner);

        QVERIFY(moveCursorTo({3, 4}));
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Игровое поле"));
        QCOMPARE(heardCount(QAccessible::NameChanged, playfield()), 0);
    }

    void cursorCellIsSaid_data()
    {
        QTest::addColumn<char>("code");
        QTest::addColumn<Cell>("cell");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("moth") << 'e' << Cell{4, 2} << "моль" << "Нажатие ничего не уничтожит";
        QTest::newRow("up") << 'u' << Cell{4, 2} << "стрелка вверх"
                            << "Уничтожит: стрелку вверх (столбец 5, строка 2)";
        QTest::newRow("down at the bottom")
            << 'd' << Cell{5, 13} << "стрелка вниз" << "Уничтожит: моль (столбец 6, строка 1)";
        QTest::newRow("left at the left edge")
            << 'l' << Cell{0, 7} << "стрелка влево" << "Уничтожит: моль (столбец 21, строка 8)";
        QTest::newRow("right") << 'r' << Cell{0, 13} << "стрелка вправо"
                               << "Уничтожит: моль (столбец 2, строка 14)";
        QTest::newRow("all ways in the corner")
            << 'a' << Cell{20, 13} << "стрелки во все стороны"
            << "Уничтожит: стрелку вверх (столбец 20, строка 14); стрелку вниз (столбец 1, "
               "строка 14); стрелку вверх (столбец 21, строка 1); стрелку вверх (столбец 21, "
               "строка 13)";
        QTest::newRow("empty") << '.' << Cell{20, 0} << "пусто" << "Нажатие ничего не уничтожит";
    }
    // The cursor's cell is the focused one, named by its piece, and says
    // what a press there would destroy.
    void cursorCellIsSaid()
    {
        QFETCH(char, code);
        QFETCH(Cell, cell);
        QFETCH(QString, name);
        QFETCH(QString, description);
        Board board = boardPicture(Base);
        board.at(cell) = *codeFromLetter(code);
        startOn(board);
        QTRY_VERIFY(playfield()->hasFocus());
        QCOMPARE(boardTable()->focusChild(), nullptr);

        QVERIFY(moveCursorTo(cell));
        QAccessibleInterface *current = boardCell(cell);
        QCOMPARE(current->text(QAccessible::Name), name);
        QCOMPARE(current->text(QAccessible::Description), description);
        QVERIFY(current->state().focused);
        QVERIFY(!boardCell({cell.c, (cell.r + 1) % Rows})->state().focused);
        QCOMPARE(boardTable()->focusChild(), current);
        QVERIFY(!heardAboutCells(QAccessible::Focus).isEmpty());
        QCOMPARE(heardAboutCells(QAccessible::Focus).last(), cellIndex(cell));
    }

    // Every arrow key moves the focus to a cell; after a press the cell's
    // new piece and what the press destroyed are heard once the board has
    // settled; a mouse press hands the focus back to the board as a whole.
    void cursorChangesAreHeard()
    {
        startOn(boardPicture(Base));
        QVERIFY(moveCursorTo({0, 12}));
        heard.clear();
        QTest::keyClick(playfield(), Qt::Key_Right);
        QCOMPARE(heardAboutCells(QAccessible::Focus), QList<int>{cellIndex({1, 12})});
        QCOMPARE(heardAboutCells(QAccessible::NameChanged), QList<int>{});

        QTest::keyClick(playfield(), Qt::Key_Left);
        heard.clear();
        QTest::keyClick(playfield(), Qt::Key_Space); // r at (0,12) empties (1,12)
        QCoreApplication::processEvents();
        QCOMPARE(heardAboutCells(QAccessible::NameChanged), QList<int>{cellIndex({0, 12})});
        QCOMPARE(heardAboutCells(QAccessible::DescriptionChanged),
                 QList<int>{cellIndex({0, 12})});
        QCOMPARE(boardCell({0, 12})->text(QAccessible::Name), QStringLiteral("стрелка вверх"));
        QCOMPARE(boardCell({0, 12})->text(QAccessible::Description),
                 QStringLiteral("Уничтожено: 2 зибрунка. Осталось: 3 моли и 289 зибрунков"));

        // A press that destroys nothing says so, every time.
        QVERIFY(moveCursorTo({5, 0})); // a moth
        for (int press = 0; press < 2; ++press) {
            heard.clear();
            QTest::keyClick(playfield(), Qt::Key_Space);
            QCoreApplication::processEvents();
            QCOMPARE(heardAboutCells(QAccessible::DescriptionChanged),
                     QList<int>{cellIndex({5, 0})});
            QCOMPARE(boardCell({5, 0})->text(QAccessible::Description),
                     QStringLiteral("Ничего не уничтожено. Осталось: 3 моли и 289 зибрунков"));
        }

        heard.clear();
        QTest::mouseClick(playfield(), Qt::RightButton, {}, centreOf({3, 3}));
        QCOMPARE(boardTable()->focusChild(), nullptr);
        QCOMPARE(heardCount(QAccessible::Focus, playfield()), 1);
        QCOMPARE(heardAboutCells(QAccessible::Focus), QList<int>{});
    }

    // The same board read from another process through the accessibility
    // bus, as a screen reader reads it: the table, every cell's name, no
    // unnamed element, and the events of an arrow key and a press.
    void boardIsReadThroughTheBus()
    {
        const Board board = boardPicture(Base);
        startOn(board);
        QVERIFY(moveCursorTo({1, 12}));
        // This test's own listener stands in for the bridge; the bus needs
        // the bridge back for a while.
        QAccessible::installUpdateHandler(nullptr);
        const auto listenAgain = qScopeGuard([] { QAccessible::installUpdateHandler(listen); });
        QTemporaryFile expectations;
        QVERIFY(expectations.open());
        expectations.write(QStringLiteral("focus 12 0 стрелка вправо\n"
                                          "description 12 0 Уничтожено: 2 зибрунка. Осталось: "
                                          "3 моли и 289 зибрунков\n")
                               .toUtf8());
        expectations.flush();

        QProcess reader;
        reader.setProcessChannelMode(QProcess::MergedChannels);
        QByteArray output;
        connect(&reader, &QProcess::readyRead, this, [&] { output += reader.readAll(); });
        // The system's own Python, for which the distribution builds pyatspi.
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {QFINDTESTDATA("atspi_board.py"),
                      QString::number(QCoreApplication::applicationPid()),
                      QString::fromStdString(board.toText()), expectations.fileName()});
        QTRY_VERIFY2_WITH_TIMEOUT(output.contains("listening\n") ||
                                      reader.state() == QProcess::NotRunning,
                                  output.constData(), 60000);
        QVERIFY2(reader.state() == QProcess::Running, output.constData());

        // The bridge learns of a new listener on its own time; until it has,
        // the cursor's moves are not passed on. Up and down leave it in place;
        // only every twentieth look moves it, so that the reader does not
        // fall behind with what it is sent meanwhile.
        int looks = 0;
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                if (looks++ % 20 == 0) {
                    strike(Qt::Key_Up);
                    strike(Qt::Key_Down);
                }
                return output.contains("ready\n");
            }(),
            output.constData(), 30000);

        strike(Qt::Key_Left);
        // Heard before the press changes what the cell holds.
        QTRY_VERIFY2_WITH_TIMEOUT(output.contains("heard focus 12 0 стрелка вправо\n"),
                                  output.constData(), 30000);
        strike(Qt::Key_Space); // r at (0,12) empties (1,12)
        QTRY_VERIFY2_WITH_TIMEOUT(reader.state() == QProcess::NotRunning, output.constData(),
                                  30000);
        QVERIFY2(reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0,
                 output.constData());
    }

    void statusPanelsSayWhatTheyAre()
    {
        const QString roles[] = {QStringLiteral("Счет"), QStringLiteral("Музыка"),
                                 QStringLiteral("Уровень сложности"), QStringLiteral("Подсказка")};
        for (int panel = 0; panel < 4; ++panel)
            QCOMPARE(said(statusPanel(panel), QAccessible::Description), roles[panel]);
        QCOMPARE(said(statusPanel(0), QAccessible::Name), QStringLiteral("Счет: 0"));
        QCOMPARE(said(statusPanel(1), QAccessible::Name), QStringLiteral("Музыка включена"));
        menuItem(QStringLiteral("N9"))->trigger();
        QCOMPARE(said(statusPanel(1), QAccessible::Name), QStringLiteral("Музыка выключена"));
        QVERIFY(heardCount(QAccessible::NameChanged, statusPanel(1)) >= 1);
        menuItem(QStringLiteral("N9"))->trigger();
        QCOMPARE(said(statusPanel(1), QAccessible::Name), QStringLiteral("Музыка включена"));
    }

    // Every button of every window, and every picture, has something to be
    // read by; a button also says what it does.
    void buttonsAndPicturesHaveWords()
    {
        int buttons = 0;
        int pictures = 0;
        for (QWidget *widget : QApplication::allWidgets()) {
            const QString where = widget->window()->objectName() + u'/' + widget->objectName();
            if (auto *button = qobject_cast<QPushButton *>(widget)) {
                ++buttons;
                QVERIFY2(!said(button, QAccessible::Name).isEmpty(), qPrintable(where));
                QVERIFY2(!said(button, QAccessible::Description).isEmpty(), qPrintable(where));
            }
            auto *label = qobject_cast<QLabel *>(widget);
            auto *pictureLabel = qobject_cast<PictureLabel *>(widget);
            if (label && !(pictureLabel ? pictureLabel->picture() : label->pixmap()).isNull()) {
                ++pictures;
                QVERIFY2(!said(label, QAccessible::Name).isEmpty(), qPrintable(where));
            }
        }
        QVERIFY(buttons >= 8); // Да, Нет, two on game over, two in the hall, Играть twice
        QVERIFY(pictures >= 17); // icons, frames, tiles, the about picture
        QCOMPARE(said(partNamed<QLabel>(rules, QStringLiteral("all")), QAccessible::Name),
                 QStringLiteral("стрелки во все стороны"));
    }
};

QTEST_MAIN(TestAccessible)
#include "test_accessible.moc"
