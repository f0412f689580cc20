// What the windows tell the desktop and how they hold up against it, with
// the real windows: every secondary window belongs to the main window, the
// disabled main window always has a window to answer for it, and the hall
// of fame is left by "Закрыть" only. What a window manager makes of it is
// tested under the managers themselves (tests/e2e/test_desktops), as are
// maximise and fullscreen requests, which the offscreen platform ignores.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit6.h"
#include "Unit7.h"
#include "activewindow.h"
#include "fameentry.h"
#include "gamefixture.h"
#include "gametestcase.h"
#include "namefield.h"
#include "playfield.h"
#include "windowplacement.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QStringDecoder>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

void trigger(const QString &item)
{
    partNamed<QAction>(Form1, item)->trigger();
}

// The hand-off of a won game, as the main window makes it.
void winWithEntry(int score)
{
    Form1->setEnabled(false);
    topten->offerEntry(0, score);
}

} // namespace

class TestWindowFrames : public GameTestCase
{
    Q_OBJECT

private slots:

    void secondaryWindowsBelongToTheMainWindow_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::newRow("exit confirmation") << "N2"
                                           << "form2x" << int(Qt::Dialog);
        QTest::newRow("game-over") << "N15"
                                   << "gover" << int(Qt::Dialog);
        QTest::newRow("hall of fame") << "N4"
                                      << "topten" << int(Qt::Dialog);
        QTest::newRow("rules") << "N8"
                               << "rules" << int(Qt::Dialog);
        QTest::newRow("about") << "N11"
                               << "aboutbox1" << int(Qt::Tool);
    }
    // Transient for the main window: kept above it, minimised with it, and
    // centred on it by a Wayland compositor, which places nothing else.
    void secondaryWindowsBelongToTheMainWindow()
    {
        QFETCH(QString, item);
        QFETCH(QString, name);
        QFETCH(int, type);
        trigger(item);
        QWidget *secondary = windowNamed(name);
        QVERIFY(secondary->isVisible());
        QCOMPARE(int(secondary->windowType()), type);
        QVERIFY(secondary->windowHandle());
        QCOMPARE(secondary->windowHandle()->transientParent(), Form1->windowHandle());
        // Owned by the main window on the desktop only: a child widget would
        // be disabled with it.
        QVERIFY(secondary->isEnabled());
        QCOMPARE(int(Form1->windowType()), int(Qt::Window));
        QVERIFY(!Form1->windowHandle()->transientParent());
    }

    void disabledMainWindowBringsItsWindowBack_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("how");
        for (const auto &[item, name] : {std::pair{"N8", "rules"}, std::pair{"N11", "aboutbox1"},
                                         std::pair{"N4", "topten"}, std::pair{"N2", "form2x"}})
            for (const char *how : {"activation", "click", "close request"})
                QTest::addRow("%s, %s", name, how) << item << name << how;
    }
    // Minimised by the desktop, the window the main window waits for comes
    // back in front, active, at the player's first move on the main window.
    void disabledMainWindowBringsItsWindowBack()
    {
        QFETCH(QString, item);
        QFETCH(QString, name);
        QFETCH(QString, how);
        trigger(item);
        QWidget *secondary = windowNamed(name);
        QVERIFY(waitUntilActive(secondary));
        secondary->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(secondary->isMinimized());
        QVERIFY(!Form1->isEnabled());

        if (how == QLatin1String("activation")) {
            Form1->activateWindow();
        } else if (how == QLatin1String("click")) {
            QTest::mouseClick(playfield(), Qt::LeftButton, {}, QPoint(100, 100));
        } else {
            Form1->windowHandle()->close();
        }
        QTRY_VERIFY(!secondary->isMinimized());
        QVERIFY(secondary->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), secondary);
        QVERIFY(!Form1->isEnabled());
        QCOMPARE(form2x->isVisible(), secondary == form2x);
    }

    // Should the main window ever be disabled with no window open to enable
    // it again, the player's first move on it enables it: never stuck.
    void disabledMainWindowWithNothingToAnswerIsEnabled_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("activation") << "activation";
        QTest::newRow("click") << "click";
        QTest::newRow("close request") << "close request";
    }
    void disabledMainWindowWithNothingToAnswerIsEnabled()
    {
        QFETCH(QString, how);
        QWidget elsewhere; // another program's window, say
        elsewhere.show();
        QVERIFY(waitUntilActive(&elsewhere));
        Form1->setEnabled(false);
        if (how == QLatin1String("activation")) {
            Form1->activateWindow();
        } else if (how == QLatin1String("click")) {
            QTest::mouseClick(playfield(), Qt::LeftButton, {}, QPoint(100, 100));
        } else {
            Form1->windowHandle()->close();
        }
        QTRY_VERIFY(Form1->isEnabled());
        QVERIFY(!form2x->isVisible());
        QVERIFY(Form1->isVisible());
    }

    // With the main window hidden, a minimised game-over window (or the
    // exit confirmation it asked for) would leave nothing on the screen.
    void nothingMinimisedWhileTheMainWindowIsHidden_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("name");
        QTest::newRow("game-over") << "N15"
                                   << "gover";
        QTest::newRow("exit confirmation from the game-over window") << "N15;Button2"
                                                                     << "form2x";
    }
    void nothingMinimisedWhileTheMainWindowIsHidden()
    {
        QFETCH(QString, steps);
        QFETCH(QString, name);
        for (const QString &step : steps.split(u';')) {
            if (step == QLatin1String("Button2"))
                QTest::mouseClick(partNamed<QPushButton>(gover, QStringLiteral("Button2")),
                                  Qt::LeftButton);
            else
                trigger(step);
        }
        QWidget *secondary = windowNamed(name);
        QVERIFY(!Form1->isVisible());
        secondary->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(!secondary->isMinimized());
        QVERIFY(secondary->isVisible());

        // The main window's own dialogs may still go down with it.
        if (name == QLatin1String("form2x"))
            return;
        QTest::mouseClick(partNamed<QPushButton>(gover, QStringLiteral("Button1")),
                          Qt::LeftButton); // Начать заново
        trigger(QStringLiteral("N8"));
        rules->setWindowState(Qt::WindowMinimized);
        QApplication::processEvents(); // a refusal would have been handled here
        QVERIFY(rules->isMinimized());
    }

    void mainWindowComesBackWhenItsWindowIsAnswered_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("answer");
        QTest::newRow("rules") << "N8"
                               << "rules"
                               << "Button1";
        QTest::newRow("about") << "N11"
                               << "aboutbox1"
                               << "Button1";
        QTest::newRow("hall of fame") << "N4"
                                      << "topten"
                                      << "Button1";
        QTest::newRow("exit confirmation") << "N2"
                                           << "form2x"
                                           << "CancelBtnx";
    }
    // Minimised by the player while a secondary window waits (a manager
    // that leaves that window on the desktop alone), the main window is
    // back on the screen once the window is answered.
    void mainWindowComesBackWhenItsWindowIsAnswered()
    {
        QFETCH(QString, item);
        QFETCH(QString, name);
        QFETCH(QString, answer);
        trigger(item);
        QWidget *secondary = windowNamed(name);
        QVERIFY(waitUntilActive(secondary));
        Form1->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(Form1->isMinimized());
        QVERIFY(secondary->isVisible());

        QTest::mouseClick(partNamed<QPushButton>(secondary, answer), Qt::LeftButton);
        QVERIFY(!secondary->isVisible());
        QVERIFY(Form1->isEnabled());
        QTRY_VERIFY(!Form1->isMinimized());
        QVERIFY(Form1->isVisible());
    }

    // Without the main window on the screen it stays hidden when the exit
    // confirmation asked from the game-over window is answered.
    void hiddenMainWindowStaysHiddenWhenAnswered()
    {
        trigger(QStringLiteral("N15"));
        Form1->setWindowState(Qt::WindowMinimized);
        QTest::mouseClick(partNamed<QPushButton>(gover, QStringLiteral("Button2")),
                          Qt::LeftButton); // Выйти
        QVERIFY(form2x->isVisible());
        QTest::mouseClick(partNamed<QPushButton>(form2x, QStringLiteral("CancelBtnx")),
                          Qt::LeftButton);
        QApplication::processEvents();
        QVERIFY(!Form1->isVisible());
        QVERIFY(gover->isVisible());
    }

    void hallOfFameClosedByItsButtonOnly_data()
    {
        QTest::addColumn<bool>("entry");
        QTest::addColumn<bool>("throughPlatform"); // or through the widget
        QTest::newRow("viewing, platform window") << false << true;
        QTest::newRow("viewing, widget") << false << false;
        QTest::newRow("entry offered, platform window") << true << true;
        QTest::newRow("entry offered, widget") << true << false;
    }
    // Whatever the close request's origin, the window stays with the entry
    // still offered and the main window waiting; "Закрыть" then saves.
    void hallOfFameClosedByItsButtonOnly()
    {
        QFETCH(bool, entry);
        QFETCH(bool, throughPlatform);
        QFile file(m_game->folder.path() + QStringLiteral("/fame/fame0"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        if (entry)
            winWithEntry(999999);
        else
            trigger(QStringLiteral("N4"));
        QVERIFY(topten->isVisible());
        QCOMPARE(fameNameField()->isEnabled(), entry);

        for (int request = 0; request < 2; ++request) {
            if (throughPlatform)
                topten->windowHandle()->close();
            else
                topten->close();
            QApplication::processEvents();
            QVERIFY(topten->isVisible());
            QVERIFY(!Form1->isEnabled());
            QCOMPARE(fameNameField()->isEnabled(), entry);
            QCOMPARE(topten->session().fameEntryPending(), entry);
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();

        if (entry) {
            fameNameField()->setText(QStringLiteral("Вася"));
            QTest::mouseClick(fameOkButton(), Qt::LeftButton);
        }
        QTest::mouseClick(fameCloseButton(), Qt::LeftButton);
        QVERIFY(!topten->isVisible());
        QVERIFY(Form1->isEnabled());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString saved = QStringDecoder("windows-1251").decode(file.readAll());
        QCOMPARE(saved.startsWith(QStringLiteral("Вася®0®999999®")), entry);
    }
};

QTEST_MAIN(TestWindowFrames)
#include "test_windowframes.moc"
