// The playfield control's hit-testing: which cell a point of the picture
// falls in, and the cell that a mouse or keyboard press reports.
#include "playfield.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Press = std::pair<Qt::MouseButton, std::optional<Cell>>;

QList<Press> pressesOf(const QSignalSpy &spy)
{
    QList<Press> presses;
    for (const QList<QVariant> &arguments : spy)
        presses.append({arguments.at(0).value<Qt::MouseButton>(),
                        arguments.at(1).value<std::optional<Cell>>()});
    return presses;
}

} // namespace

class TestPlayfield : public QObject
{
    Q_OBJECT
private slots:
    void cellUnderPoint_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("c"); // -1: no cell
        QTest::addColumn<int>("r");
        QTest::newRow("first pixel of cell 0,0") << QPoint(1, 1) << 0 << 0;
        QTest::newRow("grey strip left") << QPoint(0, 5) << -1 << -1;
        QTest::newRow("grey strip top") << QPoint(5, 0) << -1 << -1;
        QTest::newRow("x = c*21+21 still column c") << QPoint(3 * 21 + 21, 10) << 3 << 0;
        QTest::newRow("x = c*21+22 is column c+1") << QPoint(3 * 21 + 22, 10) << 4 << 0;
        QTest::newRow("y = r*21+21 still row r") << QPoint(10, 5 * 21 + 21) << 0 << 5;
        QTest::newRow("y = r*21+22 is row r+1") << QPoint(10, 5 * 21 + 22) << 0 << 6;
        QTest::newRow("last pixel of cell 20,13") << QPoint(441, 294) << 20 << 13;
        QTest::newRow("grey strip right") << QPoint(442, 100) << -1 << -1;
        QTest::newRow("grey strip bottom") << QPoint(100, 295) << -1 << -1;
        // Outside the control: a division alone would round these into
        // column 0 or row 0.
        QTest::newRow("left of the control") << QPoint(-10, 5) << -1 << -1;
        QTest::newRow("above the control") << QPoint(5, -10) << -1 << -1;
        QTest::newRow("right of the picture's cells") << QPoint(460, 5) << -1 << -1;
    }
    void cellUnderPoint()
    {
        QFETCH(QPoint, point);
        QFETCH(int, c);
        QFETCH(int, r);
        const std::optional<Cell> hit = PlayfieldControl::cellAt(point);
        if (c < 0) {
            QVERIFY(!hit);
        } else {
            QVERIFY(hit);
            QCOMPARE(*hit, (Cell{c, r}));
            QVERIFY(PlayfieldControl::cellSquare(*hit).contains(point));
        }
    }

    // Every press reaches the handler with its cell; one between the
    // squares still reaches it, with none.
    void mousePressesReportTheirCell()
    {
        PlayfieldControl playfield;
        QSignalSpy spy(&playfield, &PlayfieldControl::pressed);
        QTest::mouseClick(&playfield, Qt::LeftButton, {}, QPoint(3 * 21 + 22, 5 * 21 + 21));
        QTest::mouseClick(&playfield, Qt::RightButton, {}, QPoint(441, 294));
        QTest::mouseClick(&playfield, Qt::LeftButton, {}, QPoint(442, 10));
        const QList<Press> expected = {{Qt::LeftButton, Cell{4, 5}},
                                       {Qt::RightButton, Cell{20, 13}},
                                       {Qt::LeftButton, std::nullopt}};
        QCOMPARE(pressesOf(spy), expected);
    }

    // The keyboard presses the cursor's own cell: the first stroke only shows
    // the cursor, in the bottom-left corner; arrows wrap at the edges.
    void keyPressesReportTheCursorsCell()
    {
        PlayfieldControl playfield;
        QSignalSpy spy(&playfield, &PlayfieldControl::pressed);
        QTest::keyClick(&playfield, Qt::Key_Space);
        QTest::keyClick(&playfield, Qt::Key_Space);
        QTest::keyClick(&playfield, Qt::Key_Left);
        QTest::keyClick(&playfield, Qt::Key_Down);
        QTest::keyClick(&playfield, Qt::Key_Return);
        const QList<Press> expected = {{Qt::LeftButton, Cell{0, 13}},
                                       {Qt::LeftButton, Cell{20, 0}}};
        QCOMPARE(pressesOf(spy), expected);
    }
};

QTEST_MAIN(TestPlayfield)
#include "test_playfield.moc"
