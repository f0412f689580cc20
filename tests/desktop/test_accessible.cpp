// What a screen reader is told: the moth gauge as a progress bar with the
// moths left, the cell under the keyboard cursor with its column and row and
// what it would destroy, the status panels, and a name for every button and
// picture; and the change events it follows as the game goes on.
#include "Unit1.h"
#include "Unit6.h"
#include "boardpicture.h"
#include "gametestcase.h"
#include "mothgauge.h"
#include "picturelabel.h"
#include "playfield.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <vector>

namespace {

const char *const Base = ThreeMothsBoard;

struct Heard
{
    QAccessible::Event type;
    QObject *object;
    QVariant value;
};

// Every accessibility event the game sends, as a screen reader would get it.
std::vector<Heard> heard;

void listen(QAccessibleEvent *event)
{
    Heard item{event->type(), event->object(), {}};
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

    void cursorCellIsSaid_data()
    {
        QTest::addColumn<char>("code");
        QTest::addColumn<Cell>("cell");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("moth") << 'e' << Cell{4, 2} << "моль, столбец 5, строка 3"
                              << "Нажатие ничего не уничтожит";
        QTest::newRow("up") << 'u' << Cell{4, 2} << "стрелка вверх, столбец 5, строка 3"
                            << "Уничтожит: стрелку вверх (столбец 5, строка 2)";
        QTest::newRow("down at the bottom")
            << 'd' << Cell{5, 13} << "стрелка вниз, столбец 6, строка 14"
            << "Уничтожит: моль (столбец 6, строка 1)";
        QTest::newRow("left at the left edge")
            << 'l' << Cell{0, 7} << "стрелка влево, столбец 1, строка 8"
            << "Уничтожит: моль (столбец 21, строка 8)";
        QTest::newRow("right") << 'r' << Cell{0, 13} << "стрелка вправо, столбец 1, строка 14"
                               << "Уничтожит: моль (столбец 2, строка 14)";
        QTest::newRow("all ways in the corner")
            << 'a' << Cell{20, 13} << "стрелки во все стороны, столбец 21, строка 14"
            << "Уничтожит: стрелку вверх (столбец 20, строка 14); стрелку вниз (столбец 1, "
               "строка 14); стрелку вверх (столбец 21, строка 1); стрелку вверх (столбец 21, "
               "строка 13)";
        QTest::newRow("empty") << '.' << Cell{20, 0} << "пусто, столбец 21, строка 1"
                               << "Нажатие ничего не уничтожит";
    }
    void cursorCellIsSaid()
    {
        QFETCH(char, code);
        QFETCH(Cell, cell);
        QFETCH(QString, name);
        QFETCH(QString, description);
        Board board = boardPicture(Base);
        board.at(cell) = *codeFromLetter(code);
        startOn(board);
        QCOMPARE(said(playfield(), QAccessible::Name), QStringLiteral("Игровое поле"));

        QVERIFY(moveCursorTo(cell));
        QCOMPARE(said(playfield(), QAccessible::Name), name);
        QCOMPARE(said(playfield(), QAccessible::Description), description);
        QVERIFY(heardCount(QAccessible::NameChanged, playfield()) >= 1);
    }

    // Every arrow key is heard; after a press the cell is said anew once
    // the board has settled, whatever fell into it.
    void cursorChangesAreHeard()
    {
        startOn(boardPicture(Base));
        QVERIFY(moveCursorTo({0, 12}));
        heard.clear();
        QTest::keyClick(playfield(), Qt::Key_Right);
        QCOMPARE(heardCount(QAccessible::NameChanged, playfield()), 1);
        QCOMPARE(said(playfield(), QAccessible::Name),
                 QStringLiteral("стрелка вверх, столбец 2, строка 13"));

        QTest::keyClick(playfield(), Qt::Key_Left);
        heard.clear();
        QTest::keyClick(playfield(), Qt::Key_Space); // r at (0,12) empties (1,12)
        QCoreApplication::processEvents();
        QCOMPARE(heardCount(QAccessible::NameChanged, playfield()), 1);
        QCOMPARE(said(playfield(), QAccessible::Name),
                 QStringLiteral("стрелка вверх, столбец 1, строка 13"));
        QCOMPARE(said(playfield(), QAccessible::Description),
                 QStringLiteral("Уничтожит: стрелку вверх (столбец 1, строка 12)"));

        QTest::mouseClick(playfield(), Qt::RightButton, {}, centreOf({3, 3}));
        QCOMPARE(said(playfield(), QAccessible::Name), QStringLiteral("Игровое поле"));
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
