// While a message box waits for the player, no key reaches the board or the
// menu commands behind it, whichever window the window manager left the
// focus on; the box itself still takes its keys, and once it is gone the
// board takes them again.
#include "Unit1.h"
#include "cellcode.h"
#include "errorbox.h"
#include "gamefixture.h"
#include "gametestcase.h"
#include "playfield.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

namespace {

QMessageBox *errorBox()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(window);
        if (box && box->isVisible())
            return box;
    }
    return nullptr;
}

} // namespace

class TestBoxKeys : public GameTestCase
{
    Q_OBJECT

private slots:

    void keysBehindABox_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("F2, a new game") << int(Qt::Key_F2) << int(Qt::NoModifier);
        QTest::newRow("F1, the rules") << int(Qt::Key_F1) << int(Qt::NoModifier);
        QTest::newRow("Alt+Backspace, a step back")
            << int(Qt::Key_Backspace) << int(Qt::AltModifier);
        QTest::newRow("Space, the cursor") << int(Qt::Key_Space) << int(Qt::NoModifier);
        QTest::newRow("an arrow") << int(Qt::Key_Left) << int(Qt::NoModifier);
    }
    void keysBehindABox()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        // The cursor is shown and a piece fired, so a step back is there to
        // take: every key would change something if it got through.
        Cell piece{0, Rows - 1};
        while (!isPiece(Form1->game().board().at(piece)))
            ++piece.c; // a deal leaves pieces on every row
        QTest::mouseClick(playfield(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(piece.c * 21 + 11, piece.r * 21 + 11));
        QTest::keyClick(playfield(), Qt::Key_Space);
        QVERIFY(playfield()->cursorShown());
        QVERIFY(menuItem(QStringLiteral("N5001"))->isEnabled());
        const Cell cursor = playfield()->cursorCell();
        QSignalSpy newGames(menuItem(QStringLiteral("N1")), &QAction::triggered);
        QSignalSpy rulesShown(menuItem(QStringLiteral("N8")), &QAction::triggered);
        QSignalSpy stepsBack(menuItem(QStringLiteral("N5001")), &QAction::triggered);
        QSignalSpy presses(playfield(), &PlayfieldControl::pressed);

        showErrorBox(QStringLiteral("Cannot open file snd/Tear.wav"));
        QVERIFY(errorBox());
        Form1->activateWindow(); // the focus stays behind the box
        QTest::keyClick(playfield(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::keyClick(playfield(), Qt::Key_Space);

        QCOMPARE(newGames.count() + rulesShown.count() + stepsBack.count(), 0);
        QCOMPARE(presses.count(), 0);
        QCOMPARE(playfield()->cursorCell(), cursor);
        QVERIFY(Form1->isEnabled());

        // The box takes its own keys; then the board has them back.
        QTest::keyClick(errorBox(), Qt::Key_Return);
        QTRY_VERIFY(!errorBox());
        QTest::keyClick(playfield(), Qt::Key_Space);
        QCOMPARE(presses.count(), 1);
    }

    // The keys ask how many boxes are open, so the count must follow every
    // box as it is shown, hidden, shown again and deleted on the screen.
    void theOpenBoxesAreCounted()
    {
        QCOMPARE(openBoxCount(), 0);
        showErrorBox(QStringLiteral("Cannot open file snd/Tear.wav"));
        showErrorBox(QStringLiteral("Cannot open file snd/Die.wav"));
        QCOMPARE(openBoxCount(), 2);

        // A box of the game's own, as the failed save's question is.
        auto *question = new QMessageBox(QMessageBox::Critical, applicationTitle(),
                                         QStringLiteral("Cannot create file fame/fame0."),
                                         QMessageBox::NoButton);
        countAmongOpenBoxes(question);
        QCOMPARE(openBoxCount(), 2); // not on the screen yet
        question->show();
        QCOMPARE(openBoxCount(), 3);
        question->hide();
        QCOMPARE(openBoxCount(), 2);
        question->show();
        QCOMPARE(openBoxCount(), 3);
        delete question; // gone while on the screen
        QCOMPARE(openBoxCount(), 2);

        QTest::keyClick(visibleBoxes(QStringLiteral("errorBox")).value(0), Qt::Key_Return);
        QTRY_COMPARE(openBoxCount(), 1);
        closeErrorBoxes();
        QCOMPARE(openBoxCount(), 0);
    }
};

QTEST_MAIN(TestBoxKeys)
#include "test_boxkeys.moc"
