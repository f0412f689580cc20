// The real program on a real (virtual) X desktop: start-up, presses checked
// against the rules core, a new game, the step back, the exit confirmation
// and exit codes, a missing sound file and a foreign working folder. The
// board is read back from screenshots; input goes through XTEST.
#include "deal.h"
#include "desktop.h"
#include "game.h"
#include "gameundertest.h"
#include "playfield.h"
#include "rules.h"
#include "screenboard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

const QString MainTitle = QStringLiteral("Зибрунки");
const QString ConfirmationTitle = QStringLiteral("Выход из программы");
constexpr int Level0Moths = mothCountForLevel(0);

bool fullBoard(const Board &board)
{
    return board.pieceCount() + board.mothCount() == Columns * Rows;
}

// The first cell, column by column, that satisfies the test.
std::optional<Cell> findCell(const std::function<bool(Cell)> &test)
{
    for (int c = 0; c < Columns; ++c)
        for (int r = 0; r < Rows; ++r)
            if (test({c, r}))
                return Cell{c, r};
    return std::nullopt;
}

bool hitsMoth(const Board &board, Cell at)
{
    if (!isPiece(board.at(at)))
        return false;
    const Targets targets = targetsOf(board.at(at), at);
    for (Cell target : targets.list())
        if (isMoth(board.at(target)))
            return true;
    return false;
}

// A piece whose target lies across the board's edge.
bool wrapsAround(const Board &board, Cell at)
{
    switch (board.at(at)) {
    case CellCode::U:
        return at.r == 0;
    case CellCode::D:
        return at.r == Rows - 1;
    case CellCode::L:
        return at.c == 0;
    case CellCode::R:
        return at.c == Columns - 1;
    case CellCode::A:
        return at.c == 0 || at.r == 0 || at.r == Rows - 1;
    default:
        return false;
    }
}

QString describe(const std::optional<Board> &board)
{
    return board ? QString::fromStdString(board->toText()) : QStringLiteral("(no readable board)");
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase() { m_desktop.reset(); } // stops openbox and Xvfb by their ids

    void startUp();
    void pressesFollowTheRules();
    void f2DealsANewBoard();
    void altBackspaceStepsBack();
    void closingAsksFirst();
    void closingTheDisabledMainWindowChangesNothing_data();
    void closingTheDisabledMainWindowChangesNothing();
    void missingStartUpSoundEndsStartUp_data();
    void missingStartUpSoundEndsStartUp();
    void missingMusicIsReportedAndTheGameDeals();
    void startsFromAnotherWorkingFolder();
    void musicSoundsAfterStartUp();

private:
    // Starts a fresh copy of the game and finds its main window and board.
    void startGame(const QString &workingFolder = {});
    // Screenshot of the main window.
    QImage mainShot() const;
    std::optional<Board> boardNow() const;
    // Waits until the screen shows exactly this board and a gauge for its
    // moths; fails the test with both boards otherwise.
    void expectScreen(const Board &expected, std::chrono::milliseconds timeout = 60s);
    void press(Cell cell, int button = 1);
    // Presses the first piece that destroys a moth, plays the same press on
    // model, and waits for the screen to show the result.
    void pressAPieceThatHitsAMoth(Board &model);
    // Presses the first piece of the start board and waits for the screen
    // to show the result.
    void pressTheFirstPiece();

    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<GameUnderTest> m_game;
    QString m_main;     // the main window's X id
    QPoint m_playfield; // the playfield picture's origin in its screenshots
    Board m_startBoard;
};

void TestEndToEnd::initTestCase()
{
    m_desktop = std::make_unique<Desktop>();
    QString why;
    QVERIFY2(m_desktop->start(&why), qPrintable(why));
}

void TestEndToEnd::cleanup()
{
    m_main.clear();
    stopAndCheckLog(m_game);
}

void TestEndToEnd::startGame(const QString &workingFolder)
{
    m_game = std::make_unique<GameUnderTest>(*m_desktop);
    QVERIFY(m_game->start(workingFolder));
    m_main = m_game->waitForWindow(MainTitle);
    QVERIFY2(!m_main.isEmpty(), "the main window did not appear");

    // The first repaint may lag behind the mapping of the window.
    std::optional<QPoint> origin;
    QVERIFY2(waitFor([&] { return (origin = findPlayfield(mainShot())).has_value(); }, 30s),
             "no playfield with a whole board in the main window");
    m_playfield = *origin;
    const std::optional<Board> board = boardNow();
    QVERIFY(board);
    m_startBoard = *board;
}

QImage TestEndToEnd::mainShot() const
{
    return m_desktop->screenshot(m_main);
}

std::optional<Board> TestEndToEnd::boardNow() const
{
    return boardOnScreen(mainShot(), m_playfield);
}

void TestEndToEnd::expectScreen(const Board &expected, std::chrono::milliseconds timeout)
{
    const int bar = expectedBarWidth(expected.mothCount(), Level0Moths);
    std::optional<Board> seen;
    std::optional<int> seenBar;
    const bool shown = waitFor(
        [&] {
            const QImage shot = mainShot();
            seen = boardOnScreen(shot, m_playfield);
            seenBar = gaugeBarWidth(shot, m_playfield);
            return seen == expected && seenBar == bar;
        },
        timeout);
    QVERIFY2(shown,
             qPrintable(QStringLiteral("expected\n%1 with a bar of %2 px, the screen shows\n"
                                       "%3 with a bar of %4 px")
                            .arg(describe(expected))
                            .arg(bar)
                            .arg(describe(seen))
                            .arg(seenBar ? QString::number(*seenBar) : QStringLiteral("?"))));
}

void TestEndToEnd::press(Cell cell, int button)
{
    const QPoint centre = m_playfield + PlayfieldControl::cellSquare(cell).center();
    QVERIFY(m_desktop->click(m_main, centre, button));
}

void TestEndToEnd::pressAPieceThatHitsAMoth(Board &model)
{
    const std::optional<Cell> cell = findCell([&](Cell at) { return hitsMoth(model, at); });
    QVERIFY(cell);
    playPress(model, *cell);
    press(*cell);
    expectScreen(model);
}

void TestEndToEnd::pressTheFirstPiece()
{
    Board model = m_startBoard;
    const std::optional<Cell> cell = findCell([&](Cell at) { return isPiece(model.at(at)); });
    QVERIFY(cell);
    playPress(model, *cell);
    press(*cell);
    expectScreen(model);
}

void TestEndToEnd::startUp()
{
    startGame();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_desktop->windowTitle(m_main), MainTitle);
    // The other five windows are built hidden.
    QCOMPARE(m_desktop->visibleWindows(m_game->pid(), QStringLiteral(".*")).size(), 1);

    const QImage shot = mainShot();
    QVERIFY(stripsGrey(shot, m_playfield));
    QVERIFY2(fullBoard(m_startBoard), qPrintable(describe(m_startBoard)));
    QCOMPARE(m_startBoard.mothCount(), Level0Moths);
    QCOMPARE(gaugeBarWidth(shot, m_playfield), expectedBarWidth(Level0Moths, Level0Moths));
}

void TestEndToEnd::pressesFollowTheRules()
{
    startGame();
    if (QTest::currentTestFailed())
        return;
    Board model = m_startBoard;

    // Presses that fire nothing: a moth, a piece with the right button, the
    // grey strip at the left. Whatever they did would show in the board
    // expected after the next fired piece, which is worked out without them.
    const std::optional<Cell> moth = findCell([&](Cell at) { return isMoth(model.at(at)); });
    QVERIFY(moth);
    press(*moth);
    press({0, 0}, 3);
    QVERIFY(m_desktop->click(m_main, m_playfield + QPoint(0, 100)));

    // A piece that destroys a moth (the Die sound), one whose target lies
    // across the edge, then an "a" piece; each checked against the core.
    const std::vector<std::function<bool(const Board &, Cell)>> choices{
        hitsMoth,
        wrapsAround,
        [](const Board &board, Cell at) { return board.at(at) == CellCode::A; },
    };
    for (const auto &choice : choices) {
        std::optional<Cell> cell = findCell([&](Cell at) { return choice(model, at); });
        if (!cell) // a deal without such a piece is possible, if rare
            cell = findCell([&](Cell at) { return isPiece(model.at(at)); });
        QVERIFY(cell);
        const Board before = model;
        const PressReport report = playPress(model, *cell);
        QVERIFY(report.fired);
        QVERIFY(model != before);
        press(*cell);
        expectScreen(model);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestEndToEnd::f2DealsANewBoard()
{
    startGame();
    if (QTest::currentTestFailed())
        return;
    Board model = m_startBoard;
    pressAPieceThatHitsAMoth(model);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(m_desktop->keys(m_main, QStringLiteral("F2")));
    // The whole board dealt again, with a full gauge.
    std::optional<Board> dealt;
    const bool newGame = waitFor(
        [&] {
            const QImage shot = mainShot();
            dealt = boardOnScreen(shot, m_playfield);
            return dealt && fullBoard(*dealt) &&
                   gaugeBarWidth(shot, m_playfield) == expectedBarWidth(Level0Moths, Level0Moths);
        },
        30s);
    QVERIFY2(newGame, qPrintable(describe(dealt)));
    QCOMPARE(dealt->mothCount(), Level0Moths);
    QVERIFY(*dealt != m_startBoard);
}

void TestEndToEnd::altBackspaceStepsBack()
{
    startGame();
    if (QTest::currentTestFailed())
        return;
    Board model = m_startBoard;
    pressAPieceThatHitsAMoth(model);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(m_desktop->keys(m_main, QStringLiteral("alt+BackSpace")));
    expectScreen(m_startBoard);
    if (QTest::currentTestFailed())
        return;

    // A second step back finds "Шаг назад" disabled and changes nothing: the
    // next press acts on the restored board.
    QVERIFY(m_desktop->keys(m_main, QStringLiteral("alt+BackSpace")));
    model = m_startBoard;
    const std::optional<Cell> next = findCell([&](Cell at) { return isPiece(model.at(at)); });
    QVERIFY(next);
    playPress(model, *next);
    press(*next);
    expectScreen(model);
}

void TestEndToEnd::closingAsksFirst()
{
    startGame();
    if (QTest::currentTestFailed())
        return;

    // Alt+F4 makes the window manager ask the main window to close.
    QVERIFY(m_desktop->keys(m_main, QStringLiteral("alt+F4")));
    QString confirmation = m_game->waitForWindow(ConfirmationTitle);
    QVERIFY2(!confirmation.isEmpty(), "no exit confirmation");

    // Esc answers "Нет": the game goes on and takes presses again.
    QVERIFY(m_desktop->keys(confirmation, QStringLiteral("Escape")));
    QVERIFY(m_game->waitUntilGone(ConfirmationTitle));
    QVERIFY(m_game->running());
    pressTheFirstPiece();
    if (QTest::currentTestFailed())
        return;

    // Enter answers "Да": the program ends with exit code 0.
    QVERIFY(m_desktop->keys(m_main, QStringLiteral("alt+F4")));
    confirmation = m_game->waitForWindow(ConfirmationTitle);
    QVERIFY2(!confirmation.isEmpty(), "no exit confirmation the second time");
    QVERIFY(m_desktop->keys(confirmation, QStringLiteral("Return")));
    QCOMPARE(m_game->waitForExit(), std::optional<int>(0));
}

void TestEndToEnd::closingTheDisabledMainWindowChangesNothing_data()
{
    // How the player opens the window (xdotool keys on the main window, the
    // menus through the keyboard), its title, and the keys that leave it.
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("leave");
    QTest::newRow("rules") << "F1" << QStringLiteral("Правила игры") << "Return";
    QTest::newRow("about") << "alt Left Down Down Return" << QStringLiteral("О программе")
                           << "Return";
    QTest::newRow("hall of fame") << "alt Down Down Return" << QStringLiteral("Зал славы")
                                  << "Return";
    QTest::newRow("exit confirmation") << "alt+F4" << ConfirmationTitle << "Escape";
}

void TestEndToEnd::closingTheDisabledMainWindowChangesNothing()
{
    QFETCH(QString, open);
    QFETCH(QString, title);
    QFETCH(QString, leave);
    startGame();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_desktop->keys(m_main, open));
    QString secondary = m_game->waitForWindow(title);
    QVERIFY2(!secondary.isEmpty(), qPrintable(title + QStringLiteral(" did not open")));

    // The window manager asks the main window to close (its task bar entry;
    // Alt+F4 would reach the window in front, since activating the disabled
    // main window brings that window back).
    QVERIFY(
        m_desktop
            ->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), m_main})
            .exitCode == 0);
    QVERIFY2(m_desktop->settle(m_main), "the window manager or the program did not answer");
    QVERIFY(m_game->running());
    QCOMPARE(m_desktop->visibleWindows(m_game->pid(), u'^' + title + u'$'), QStringList{secondary});
    QVERIFY2(m_desktop->visibleWindows(m_game->pid(), ConfirmationTitle).size() ==
                 (title == ConfirmationTitle ? 1 : 0),
             "the exit confirmation came up unasked");

    QVERIFY(m_desktop->keys(secondary, leave));
    QVERIFY(m_game->waitUntilGone(title));
    QVERIFY(m_desktop->visibleWindows(m_game->pid(), ConfirmationTitle).isEmpty());
    // The main window takes presses again.
    pressTheFirstPiece();
}

void TestEndToEnd::missingStartUpSoundEndsStartUp_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("back.wav") << QStringLiteral("snd/back.wav");
    QTest::newRow("amba.wav") << QStringLiteral("snd/amba.wav");
}

void TestEndToEnd::missingStartUpSoundEndsStartUp()
{
    QFETCH(QString, file);
    m_game = std::make_unique<GameUnderTest>(*m_desktop, QStringList{file});
    QVERIFY(m_game->start());
    // The error box carries the application title, and no board is shown.
    const QString box = m_game->waitForWindow(MainTitle);
    QVERIFY2(!box.isEmpty(), "no error box");
    QVERIFY(!findPlayfield(m_desktop->screenshot(box)));
    QVERIFY(m_desktop->keys(box, QStringLiteral("Return")));
    QCOMPARE(m_game->waitForExit(), std::optional<int>(1));
    QVERIFY2(m_game->log().contains(QFileInfo(file).fileName()), qPrintable(m_game->log()));
}

void TestEndToEnd::missingMusicIsReportedAndTheGameDeals()
{
    m_game =
        std::make_unique<GameUnderTest>(*m_desktop, QStringList{QStringLiteral("snd/music.mid")});
    QVERIFY(m_game->start());
    // The error box and the main window both bear the application title;
    // the box is the smaller one, and stands over the board until answered.
    const QString titled = u'^' + QRegularExpression::escape(MainTitle) + u'$';
    QStringList windows;
    QVERIFY2(waitFor(
                 [&] {
                     windows = m_desktop->visibleWindows(m_game->pid(), titled);
                     return windows.size() == 2;
                 },
                 60s),
             "no error box beside the main window");
    const auto area = [&](const QString &window) {
        const QSize size = m_desktop->screenshot(window).size();
        return size.width() * size.height();
    };
    if (area(windows[0]) < area(windows[1]))
        windows.swapItemsAt(0, 1);
    m_main = windows[0];
    const QString box = windows[1];
    QVERIFY(m_desktop->keys(box, QStringLiteral("Return")));
    QVERIFY(
        waitFor([&] { return m_desktop->visibleWindows(m_game->pid(), titled).size() == 1; }, 30s));
    QElapsedTimer sinceAnswered;
    sinceAnswered.start();

    // The game was dealt all the same.
    std::optional<QPoint> origin;
    QVERIFY(waitFor([&] { return (origin = findPlayfield(mainShot())).has_value(); }, 30s));
    m_playfield = *origin;
    const std::optional<Board> board = boardNow();
    QVERIFY(board && fullBoard(*board));
    QCOMPARE(board->mothCount(), Level0Moths);

    // Reported once: the music timer's next ticks put up no box again. A
    // tick that finds no music does nothing seen from outside, so the
    // condition is time: three of the timer's half-second ticks since the
    // answer, mostly spent already reading the board, ending early on a box.
    // Then whatever the last tick asked of the desktop is let through.
    const auto windowsShown = [&] {
        return m_desktop->visibleWindows(m_game->pid(), QStringLiteral(".*")).size();
    };
    const std::chrono::milliseconds threeTicks(std::max<qint64>(1500 - sinceAnswered.elapsed(), 0));
    QVERIFY(!waitFor([&] { return windowsShown() > 1; }, threeTicks));
    QVERIFY2(m_desktop->settle(m_main), "the window manager or the program did not answer");
    QCOMPARE(windowsShown(), 1);
}

void TestEndToEnd::startsFromAnotherWorkingFolder()
{
    QTemporaryDir elsewhere;
    startGame(elsewhere.path());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(fullBoard(m_startBoard));
    QCOMPARE(m_startBoard.mothCount(), Level0Moths);
    // A sound or fame file not found would have put up an error box.
    QCOMPARE(m_desktop->visibleWindows(m_game->pid(), QStringLiteral(".*")).size(), 1);

    // The effect sounds are found too: a press plays one to its end.
    pressTheFirstPiece();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_desktop->visibleWindows(m_game->pid(), QStringLiteral(".*")).size(), 1);
    QVERIFY(QDir(elsewhere.path()).isEmpty());
}

// The music's sound font loads only once the board is on the screen; the
// music must then sound all the same. SDL's disk driver writes what the
// program plays to a file: 16-bit stereo, silent until something sounds.
void TestEndToEnd::musicSoundsAfterStartUp()
{
    m_game = std::make_unique<GameUnderTest>(*m_desktop);
    const QString captured = m_game->programFolder() + QStringLiteral("/captured.raw");
    m_game->changeEnvironment(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
    m_game->changeEnvironment(QStringLiteral("SDL_DISKAUDIOFILE"), captured);
    QVERIFY(m_game->start());
    m_main = m_game->waitForWindow(MainTitle);
    QVERIFY2(!m_main.isEmpty(), "the main window did not appear");
    const auto loudest = [&] {
        QFile file(captured);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray bytes = file.readAll();
        const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData());
        int peak = 0;
        for (qsizetype i = 0; i < bytes.size() / 2; ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        return peak;
    };
    QVERIFY2(waitFor([&] { return loudest() > 1000; }, 30s), "the music did not sound");
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "test_e2e.moc"
