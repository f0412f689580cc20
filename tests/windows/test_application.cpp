// The game's own application object with the real windows, in its real event
// loop: closing a window, even the last one left on the screen, never starts
// an exit. The program ends only through "Да".
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "application.h"
#include "errorbox.h"
#include "gametestcase.h"

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

class TestApplication : public GameTestCase
{
    Q_OBJECT

private slots:

    // The main window hides behind the game-over window, which does not
    // count for quitting, so an error box is the last window the toolkit
    // sees; closing it used to ask every window to close.
    void closingTheLastWindowStartsNoExit_data()
    {
        QTest::addColumn<bool>("withOk");
        QTest::newRow("its OK button") << true;
        QTest::newRow("its frame") << false;
    }
    void closingTheLastWindowStartsNoExit()
    {
        QFETCH(bool, withOk);
        menuItem(QStringLiteral("N15"))->trigger();
        QVERIFY(gover->isVisible());
        QVERIFY(Form1->isHidden());
        showErrorBox(QStringLiteral("Cannot open file snd/Tear.wav"));
        QPointer<QMessageBox> box =
            visibleBoxes(QStringLiteral("errorBox")).value(0); // deletes itself when closed
        QVERIFY(box);

        // Only the event loop of exec() acts on the last window closing.
        QTimer::singleShot(0, box, [box, withOk] {
            if (withOk)
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            else
                box->windowHandle()->close();
        });
        QTimer::singleShot(500, [] { QCoreApplication::exit(7); });
        QCOMPARE(QApplication::exec(), 7);

        QVERIFY(!box || !box->isVisible());
        QVERIFY(!form2x->isVisible());
        QVERIFY(gover->isVisible());
        QVERIFY(Form1->isHidden());
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_application.moc"
