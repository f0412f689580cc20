// The secondary windows and their discipline, with the real windows: who
// shows what, what the main window does meanwhile, each way back, the
// application-wide shortcut keys and the one way out of the program.
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit6.h"
#include "Unit7.h"
#include "activewindow.h"
#include "boardpicture.h"
#include "gametestcase.h"
#include "gamewindows.h"
#include "soundoutput.h"
#include "windowframe.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

// QTest::keyClick sends a key straight to the widget it is given, so the key goes to the window's
// focused part, or to the window itself when no part has the focus. act() and shortcuts() both ask
// here, so that the counter watches the widget the key is sent to.
QWidget *keyTarget(QWidget *window)
{
    return window->focusWidget() ? window->focusWidget() : window;
}

// Counts the key presses that reach one widget, the modifier keys aside.
class KeyCounter : public QObject
{
public:
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // QTest presses the modifier as a key of its own before the main key. Without this
            // test Alt+Backspace would count one press for Alt even when the Backspace was taken
            // as a shortcut.
            if (key != Qt::Key_Alt && key != Qt::Key_Shift && key != Qt::Key_Control)
                ++presses;
        }
        // False lets the event go on to the widget, so counting changes nothing about what the key
        // does.
        return false;
    }
};

// One step as a player takes it: "N15" triggers a menu item, "gover.Button2"
// clicks a button, "rules.close" asks a window to close (its close box),
// "F2@gover" presses a key in a window.
void act(const QString &step)
{
    // The sign in the step decides its kind: "@" for a key, "." for a window's part, neither for a
    // menu item of the main window.
    if (step.contains(u'@')) {
        const QStringList keyAndWindow = step.split(u'@');
        // Only the first key of the sequence is used: "Alt+Backspace@gover" gives Key_Backspace
        // with AltModifier, sent to the window gover.
        const QKeyCombination key = QKeySequence::fromString(keyAndWindow[0])[0];
        QWidget *target = windowNamed(keyAndWindow[1]);
        // Only a window on the screen can become active, so a hidden one is not waited for. A
        // window that stays inactive brings a warning, not a failure, and the key is still sent to
        // it.
        if (target->isVisible() && !waitUntilActive(target))
            qWarning("%s did not become active", qPrintable(keyAndWindow[1]));
        QTest::keyClick(keyTarget(target), key.key(), key.keyboardModifiers());
    } else if (step.contains(u'.')) {
        const QStringList windowAndPart = step.split(u'.');
        QWidget *target = windowNamed(windowAndPart[0]);
        if (windowAndPart[1] == QLatin1String("close"))
            target->close();
        else
            QTest::mouseClick(partNamed<QPushButton>(target, windowAndPart[1]), Qt::LeftButton);
    } else {
        partNamed<QAction>(Form1, step)->trigger();
    }
}

// Takes the steps from left to right: "N15;gover.Button2" triggers the menu item, then clicks the
// button in the window it brought up. An empty text has no steps and does nothing, which the first
// row of shortcuts() needs.
void actAll(const QString &steps)
{
    for (const QString &step : steps.split(u';', Qt::SkipEmptyParts))
        act(step);
}

// Everything in the fame folder, names and contents.
QByteArray fameFolderPrint(const QString &folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QDirIterator files(folder + QStringLiteral("/fame"), QDir::Files, QDirIterator::Subdirectories);
    QStringList names;
    while (files.hasNext())
        names << files.next();
    // QDirIterator promises no order, so the names are sorted; otherwise the same files could give
    // two different prints. The full paths go into the hash too, so prints can be compared only
    // for one and the same folder.
    names.sort();
    for (const QString &name : names) {
        QFile file(name);
        file.open(QIODevice::ReadOnly);
        hash.addData(name.toUtf8());
        hash.addData(file.readAll());
    }
    return hash.result();
}

} // namespace

// The exit confirmation's "Да".
static QPushButton *yesButton()
{
    return partNamed<QPushButton>(form2x, QStringLiteral("OKBtnx"));
}

// Most tests here are tables: the columns hold steps for actAll() and the state expected after
// them, and the test function plays one row. init() of GameTestCase runs before each row, so no
// row sees windows or scores left by another.
class TestDialogs : public GameTestCase
{
    Q_OBJECT

private slots:

    void paths_data()
    {
        QTest::addColumn<QString>("show");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("mainVisible"); // meanwhile
        QTest::addColumn<bool>("mainEnabled");
        QTest::addColumn<QString>("back");
        QTest::addColumn<bool>("mainVisibleAfter"); // always enabled after
        QTest::addColumn<bool>("goverAfter");

        QTest::newRow("Выход, Нет")
            << "N2"
            << "form2x" << true << false << "form2x.CancelBtnx" << true << false;
        QTest::newRow("Совсем выйти, Esc")
            << "N19"
            << "form2x" << true << false << "Esc@form2x" << true << false;
        QTest::newRow("main close box, Нет")
            << "Form1.close"
            << "form2x" << true << false << "form2x.CancelBtnx" << true << false;
        // The second request finds the main window already disabled by the confirmation; a single
        // "Нет" must settle both and leave no second question behind.
        QTest::newRow("two close requests, one Нет")
            << "Form1.close;Form1.close"
            << "form2x" << true << false << "form2x.CancelBtnx" << true << false;
        QTest::newRow("Правила игры, Играть")
            << "N8"
            << "rules" << true << false << "rules.Button1" << true << false;
        QTest::newRow("F1, rules close box")
            << "F1@Form1"
            << "rules" << true << false << "rules.close" << true << false;
        QTest::newRow("О программе, Играть")
            << "N11"
            << "aboutbox1" << true << false << "aboutbox1.Button1" << true << false;
        QTest::newRow("О программе, close box")
            << "N11"
            << "aboutbox1" << true << false << "aboutbox1.close" << true << false;
        QTest::newRow("Закончить игру, Начать заново")
            << "N15"
            << "gover" << false << true << "gover.Button1" << true << false;
        // Here the confirmation stands over the game-over window, with the main window hidden but
        // enabled. "Нет" goes back to the game-over window, not to the board.
        QTest::newRow("game-over Выйти, Нет")
            << "N15;gover.Button2"
            << "form2x" << false << true << "form2x.CancelBtnx" << false << true;
        QTest::newRow("game-over close box, Esc")
            << "N15;gover.close"
            << "form2x" << false << true << "Esc@form2x" << false << true;
        QTest::newRow("rules, Enter on Играть")
            << "F1@Form1"
            << "rules" << true << false << "Return@rules" << true << false;
        QTest::newRow("about, Enter on Играть")
            << "N11"
            << "aboutbox1" << true << false << "Enter@aboutbox1" << true << false;
        QTest::newRow("game-over, Enter on Начать заново")
            << "N15"
            << "gover" << false << true << "Return@gover" << true << false;
        // With no steps back, paths() stops after checking the state while the window is shown, so
        // this row's last two values are not compared.
        QTest::newRow("Зал славы") << "N4"
                                   << "topten" << true << false << "" << true << false;
    }
    void paths()
    {
        QFETCH(QString, show);
        QFETCH(QString, shown);
        QFETCH(bool, mainVisible);
        QFETCH(bool, mainEnabled);
        QFETCH(QString, back);
        QFETCH(bool, mainVisibleAfter);
        QFETCH(bool, goverAfter);

        actAll(show);
        QWidget *secondary = windowNamed(shown);
        QVERIFY(secondary->isVisible());
        QVERIFY(secondary->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(Form1->isVisible(), mainVisible);
        QCOMPARE(Form1->isEnabled(), mainEnabled);
        // The main window is hidden only behind the game-over window, so a hidden main window
        // means gover must be up even when another window was asked for. In "N15;gover.Button2"
        // the window shown is form2x, mainVisible is false, and gover is expected to be visible.
        QCOMPARE(gover->isVisible(), shown == QLatin1String("gover") || !mainVisible);
        if (back.isEmpty())
            return; // the hall of fame's way back is its own window's business

        actAll(back);
        QVERIFY(!secondary->isVisible());
        QVERIFY(Form1->isEnabled());
        QCOMPARE(Form1->isVisible(), mainVisibleAfter);
        QCOMPARE(gover->isVisible(), goverAfter);
        // gover is left out because goverAfter has just been checked for it; none of these three
        // may stay up after the steps back, whichever was shown.
        for (QWidget *other : {static_cast<QWidget *>(form2x), static_cast<QWidget *>(rules),
                               static_cast<QWidget *>(aboutbox1)})
            QVERIFY2(!other->isVisible(), qPrintable(other->objectName()));
    }

    // The close request comes the way the window manager's does: through
    // the platform window, as a spontaneous close event.
    void frameCloseWhileDisabledChangesNothing_data()
    {
        QTest::addColumn<QString>("show");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("back");
        QTest::newRow("rules") << "N8"
                               << "rules"
                               << "rules.Button1";
        QTest::newRow("about") << "N11"
                               << "aboutbox1"
                               << "aboutbox1.Button1";
        QTest::newRow("hall of fame") << "N4"
                                      << "topten"
                                      << "topten.Button1";
        QTest::newRow("exit confirmation") << "N2"
                                           << "form2x"
                                           << "form2x.CancelBtnx";
    }
    void frameCloseWhileDisabledChangesNothing()
    {
        QFETCH(QString, show);
        QFETCH(QString, shown);
        QFETCH(QString, back);
        actAll(show);
        QWidget *secondary = windowNamed(shown);
        // The request is made twice, so that a first one which quietly changed some state would
        // show at the second. The events are processed each time before looking, as a close may
        // take effect only in the event loop.
        for (int request = 0; request < 2; ++request) {
            Form1->windowHandle()->close();
            QApplication::processEvents();
            QVERIFY(secondary->isVisible());
            QVERIFY(Form1->isVisible());
            QVERIFY(!Form1->isEnabled());
            // The confirmation may be up only when it is the window under test; for the other rows
            // its appearance would mean that the disabled main window had answered the close
            // request.
            QCOMPARE(form2x->isVisible(), secondary == form2x);
        }
        actAll(back);
        QVERIFY(!secondary->isVisible());
        QVERIFY(!form2x->isVisible());
        QVERIFY(Form1->isEnabled());

        // Enabled again, the main window asks for the exit as before.
        Form1->windowHandle()->close();
        QVERIFY(form2x->isVisible());
        QVERIFY(!Form1->isEnabled());
    }

    void aboutGivesTheMainWindowTheFront_data()
    {
        QTest::addColumn<QString>("back");
        QTest::newRow("Играть") << "aboutbox1.Button1";
        QTest::newRow("close box") << "aboutbox1.close";
    }
    void aboutGivesTheMainWindowTheFront()
    {
        QFETCH(QString, back);
        act(QStringLiteral("N11"));
        // The about window must have been active first. Otherwise the main window might never have
        // lost the front, and the last check would pass without showing that anything was given
        // back.
        QVERIFY(waitUntilActive(aboutbox1));
        actAll(back);
        // The window manager activates windows in its own time, so the check is repeated until it
        // holds or times out.
        QTRY_COMPARE(QApplication::activeWindow(), Form1);
    }

    void aboutTextsFitTheirLabelsWhenShown()
    {
        // Each text is a label sized to it; the title keeps its own height.
        act(QStringLiteral("N11"));
        QVERIFY(aboutbox1->isVisible());
        // The width must match the size hint for every label. StaticText7 alone is held to a
        // height of 27 instead of its hint's height.
        for (const char *name : {"StaticText7", "StaticText1", "StaticText2", "StaticText3",
                                 "StaticText4", "StaticText5", "Label1"}) {
            auto *label = partNamed<QLabel>(aboutbox1, QString::fromLatin1(name));
            QVERIFY2(label, name);
            const QSize text = label->sizeHint();
            QCOMPARE(label->width(), text.width());
            QCOMPARE(label->height(), qstrcmp(name, "StaticText7") == 0 ? 27 : text.height());
        }
    }

    void hallOfFameOpensForViewing()
    {
        act(QStringLiteral("N4"));
        // Opened from the menu there is no result to enter: the session expects no entry and the
        // name field Edit1 is disabled, so the window only shows the table.
        QVERIFY(!topten->session().fameEntryPending());
        QVERIFY(!partNamed<QWidget>(topten, QStringLiteral("Edit1"))->isEnabled());
        QVERIFY(topten->isVisible());
    }

    void shortcuts_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("stepBackEnabled");
        QTest::addColumn<int>("score"); // 200 untouched, 0 new game, 100 stepped back
        QTest::addColumn<bool>("keyReachesWindow");
        QTest::addColumn<QString>("windowsAfter");

        QTest::newRow("F2 in the main window") << ""
                                               << "F2@Form1" << false << 0 << false << "";
        // The game-over window leaves the main window enabled, so the shortcut still works: the
        // score falls from 200 to 0, but gover stays up and the board stays hidden.
        QTest::newRow("F2 behind the game-over window")
            << "N15"
            << "F2@gover" << false << 0 << false << "gover";
        QTest::newRow("Alt+Backspace behind the game-over window")
            << "N15"
            << "Alt+Backspace@gover" << true << 100 << false << "gover";
        QTest::newRow("Alt+Backspace with Шаг назад disabled")
            << "N15"
            << "Alt+Backspace@gover" << false << 200 << false << "gover";
        QTest::newRow("F1 behind the game-over window")
            << "N15"
            << "F1@gover" << false << 200 << false << "gover;rules";
        // The main window is disabled now, so F2 is no shortcut and arrives at the rules window as
        // an ordinary key; the score keeps its 200.
        QTest::newRow("F2 while the rules are up") << "N8"
                                                   << "F2@rules" << false << 200 << true << "rules";
        QTest::newRow("F2 while the about window is up")
            << "N11"
            << "F2@aboutbox1" << false << 200 << true << "aboutbox1";
        QTest::newRow("F2 while the exit confirmation is up")
            << "N2"
            << "F2@form2x" << false << 200 << true << "form2x";
        // The step back is enabled here, so it is the confirmation alone that keeps the score at
        // 200 and not 100.
        QTest::newRow("Alt+Backspace while the exit confirmation is up")
            << "N2"
            << "Alt+Backspace@form2x" << true << 200 << true << "form2x";
        // The same confirmation as in the row for N2, but asked by the game-over window, which
        // leaves the main window enabled. So F2 does start a new game, and both windows stay up.
        QTest::newRow("F2 at the confirmation asked by the game-over window")
            << "N15;gover.Button2"
            << "F2@form2x" << false << 0 << false << "gover;form2x";
    }
    void shortcuts()
    {
        QFETCH(QString, setup);
        QFETCH(QString, key);
        QFETCH(bool, stepBackEnabled);
        QFETCH(int, score);
        QFETCH(bool, keyReachesWindow);
        QFETCH(QString, windowsAfter);

        // Two pieces that each destroy a moth: 200 points, 100 a step back.
        startOn(ThreeMothsBoard);
        clickCell({0, 7});
        clickCell({5, 1});
        QCOMPARE(Form1->game().score(), 200);
        // Set by hand, and after the clicks, so that a row can have the command on or off with the
        // same 200 points on the board. Set earlier, it could be changed again by the play.
        menuItem(QStringLiteral("N5001"))->setEnabled(stepBackEnabled);
        actAll(setup);
        // Taken after the setup, because N15 hides the main window; a shortcut must neither bring
        // it back nor hide it.
        const bool mainVisible = Form1->isVisible();

        KeyCounter counter;
        // The part after "@" names the window, so "F2@gover" watches gover. The filter goes on
        // after the setup, so that keys pressed on the way there are not counted.
        keyTarget(windowNamed(key.section(u'@', 1)))->installEventFilter(&counter);
        act(key);
        QCOMPARE(Form1->game().score(), score);
        // No press counted means the key was taken as a shortcut before the widget saw it; a press
        // counted means no command claimed it.
        QCOMPARE(counter.presses > 0, keyReachesWindow);
        QCOMPARE(Form1->isVisible(), mainVisible);
        const QStringList expected = windowsAfter.split(u';', Qt::SkipEmptyParts);
        for (QWidget *other : {static_cast<QWidget *>(form2x), static_cast<QWidget *>(gover),
                               static_cast<QWidget *>(rules), static_cast<QWidget *>(aboutbox1)})
            QCOMPARE(other->isVisible(), expected.contains(other->objectName()));
    }

    void shortcutsShowInTheMenu()
    {
        // Qt shows the text after the tab as the shortcut column of a menu, so these comparisons
        // hold the name and the key shown beside it together.
        QCOMPARE(menuItem(QStringLiteral("N1"))->text(), QStringLiteral("Новая\tF2"));
        QCOMPARE(menuItem(QStringLiteral("N8"))->text(), QStringLiteral("Правила игры\tF1"));
        QCOMPARE(menuItem(QStringLiteral("N5001"))->text(), QStringLiteral("Шаг назад\tAlt+BkSp"));
    }

    void placement_data()
    {
        QTest::addColumn<QString>("show");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("back");
        QTest::newRow("exit confirmation") << "N2"
                                           << "form2x"
                                           << "form2x.CancelBtnx";
        QTest::newRow("game-over") << "N15"
                                   << "gover"
                                   << "gover.Button1";
        QTest::newRow("rules") << "N8"
                               << "rules"
                               << "rules.Button1";
        QTest::newRow("about") << "N11"
                               << "aboutbox1"
                               << "aboutbox1.Button1";
    }
    void placement()
    {
        QFETCH(QString, show);
        QFETCH(QString, shown);
        QFETCH(QString, back);
        QWidget *secondary = windowNamed(shown);
        actAll(show);
        const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
        // Centres are whole pixels and the frame may have an odd or even size, so up to two pixels
        // in all, across and down together, are let pass.
        QVERIFY((secondary->frameGeometry().center() - screenCentre).manhattanLength() <= 2);

        // The window is centred for its first showing only. Moved to (40, 30), closed and shown
        // again, it must come up where the player left it.
        const QPoint moved(40, 30);
        secondary->move(moved);
        actAll(back);
        actAll(show);
        QCOMPARE(secondary->pos(), moved);
    }

    void frames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("wanted");    // window flags that must be set
        QTest::addColumn<int>("forbidden"); // and those that must not
        // The confirmation and the game-over window must have none of these four; the rules and
        // the about window are forbidden only the minimize and maximize buttons.
        const int buttons = Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                            Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint;
        QTest::newRow("exit confirmation: no close box, no system menu")
            << "form2x" << QSize(356, 122) << int(Qt::WindowStaysOnTopHint) << buttons;
        QTest::newRow("game-over: no title-bar buttons")
            << "gover" << QSize(427, 382) << int(Qt::WindowStaysOnTopHint) << buttons;
        QTest::newRow("rules: system menu and close box")
            << "rules" << QSize(481, 369)
            << int(Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
            << int(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
        QTest::newRow("about: a tool window with a close box")
            << "aboutbox1" << QSize(618, 360)
            << int(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint)
            << int(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    }
    void frames()
    {
        QFETCH(QString, name);
        QFETCH(QSize, client);
        QFETCH(int, wanted);
        QFETCH(int, forbidden);
        QWidget *secondary = windowNamed(name);
        // The windows are looked at as built, without being shown. Equal minimum and maximum sizes
        // are what keeps the player from resizing them.
        QCOMPARE(secondary->size(), client);
        QCOMPARE(secondary->minimumSize(), client); // not resizable
        QCOMPARE(secondary->maximumSize(), client);
        const int flags = int(secondary->windowFlags());
        // Compared with the whole of wanted and not just with zero: Qt::Tool is made of several
        // bits, some of which other window types have as well, so a partial match would prove
        // nothing.
        QCOMPARE(flags & wanted, wanted);
        QCOMPARE(flags & forbidden, 0);
    }

    void confirmationStartsOnYes()
    {
        act(QStringLiteral("N2"));
        // QApplication::focusWidget() speaks for the active window, so the confirmation has to be
        // active before its focus can be judged.
        QVERIFY(waitUntilActive(form2x));
        QCOMPARE(QApplication::focusWidget(), yesButton());
    }

    void yesEndsTheProcess_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("click on Да") << "click";
    }
    void yesEndsTheProcess()
    {
        // "Да" never comes back, so it is answered in a child: this very
        // program, told to start the game in our folder and say yes.
        QFETCH(QString, answer);
        // The print is taken while no child runs yet; the child plays in this same folder, so any
        // fame file it wrote, added or removed would change the second print.
        const QByteArray fameBefore = fameFolderPrint(m_game->folder.path());
        QProcess child;
        // The child's error output goes to this test's own, so its warnings can be read when the
        // exit code is wrong.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--answer-yes"), m_game->folder.path(), answer});
        QVERIFY(child.waitForFinished(60000));
        // Checked before the code, because the exit code means nothing after a crash.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(fameFolderPrint(m_game->folder.path()), fameBefore); // nothing written
    }
};

namespace {

// The child of yesEndsTheProcess: exit code 0 comes only from "Да"; every
// way back to here is a failure with its own code.
int answerYes(const QString &folder, const QString &answer)
{
    // The folder has to be the current one before the windows are built, as TestProgramFolder
    // makes it for the parent.
    QDir::setCurrent(folder);
    // Declared before the windows, so on a return from here it is destroyed after them and they
    // never hold an output that is gone.
    SoundOutput silent(nullptr, nullptr);
    GameWindows windows(silent);
    closeErrorBoxes();
    Form1->windowFrame().showWindow();
    menuItem(QStringLiteral("N2"))->trigger();
    // Enter works only if "Да" has the focus, so the child gives up with 2 when the confirmation
    // is not active or the focus is elsewhere. That keeps a bad start apart from an answer that
    // did not end the program.
    if (!waitUntilActive(form2x) || QApplication::focusWidget() != yesButton())
        return 2;
    if (answer == QLatin1String("Enter"))
        QTest::keyClick(yesButton(), Qt::Key_Return);
    else
        QTest::mouseClick(yesButton(), Qt::LeftButton);
    // Reached only when the key or the click came back, which means that "Да" did not end the
    // process.
    return 3;
}

} // namespace

int main(int argc, char **argv)
{
    // Made before the arguments are looked at, since the child's branch builds widgets just as the
    // tests do.
    QApplication app(argc, argv);
    // The child is started with the program's name, the marker, the folder and the answer, which
    // makes four. This comes before qExec(), which would take the marker for an option of its own;
    // with other arguments the tests run as usual.
    if (argc == 4 && qstrcmp(argv[1], "--answer-yes") == 0)
        return answerYes(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestDialogs test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_dialogs.moc"
