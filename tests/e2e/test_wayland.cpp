// The game on native Wayland, with the title bars Qt draws itself: weston
// (its desktop shell, drawing into an X window on Xvfb) is the compositor,
// xdotool gives the input on weston's window and weston's scene graph tells
// which windows are up, where and in what order. Every window opens and
// closes, no button of any title bar ends the game or strands it, and a
// game won as a player wins it leaves its entry in the table.
#include "desktop.h"
#include "files.h"
#include "game.h"
#include "gameundertest.h"
#include "gamewindowpaths.h"
#include "plans.h"
#include "playfield.h"
#include "screenboard.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <memory>

namespace {

// Where a menu's title is in the menu bar, from the frame's top left. (Alt
// and the menu bar's keys race with the compositor's activation, so a menu
// is opened with a click.)
QPoint menuPlace(Menu menu)
{
    switch (menu) {
    case Menu::None:
        break;
    case Menu::Game:
        return {25, 40};
    case Menu::Crisis:
        return {118, 40};
    case Menu::Help:
        return {173, 40};
    }
    return {};
}

// The buttons of Qt's own title bar, right to left from the frame's right
// edge, all on the middle of the 30 pixels of the bar.
enum class TitleButton
{
    Close,
    Maximise,
    Minimise,
};

QPoint buttonCentre(const QRect &frame, TitleButton button)
{
    const int fromRight[] = {17, 40, 63};
    return {frame.right() + 1 - fromRight[int(button)], frame.top() + 15};
}

} // namespace

class TestWayland : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase() { m_desktop.reset(); }

    void startUp();
    void secondaryWindowOpensAndCloses_data();
    void secondaryWindowOpensAndCloses();
    void maximiseChangesNothing_data();
    void maximiseChangesNothing();
    void minimise_data();
    void minimise();
    void closeButton_data();
    void closeButton();
    void wonGameIsSaved_data();
    void wonGameIsSaved();

private:
    void startGame();
    QImage windowShot(const QString &title) const;
    std::optional<Board> boardShown() const;
    void winAsAPlayer(Game &model);
    bool typeText(const QString &title, const QString &text) const;
    std::optional<SceneWindow> shown(const QString &title) const;
    bool waitUntilShown(const QString &title) const;
    bool waitUntilGone(const QString &title) const;
    bool onTopOf(const QString &upper, const QString &lower) const;
    bool click(QPoint at) const;
    bool movePointerAside() const;
    bool focusCompositor() const;
    bool waitUntilActive(const QString &title) const;
    bool keys(const QString &title, const QString &keys) const;
    int menusShown() const;
    bool closeMenus() const;
    bool answer(const QString &title, const QString &keys) const;
    bool clickTitleButton(const QString &title, TitleButton button) const;
    QString open(const QString &title);
    bool focusMain();

    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<GameUnderTest> m_game;
    QPoint m_playfield; // the playfield picture's origin in the main window's frame
};

void TestWayland::initTestCase()
{
    m_desktop = std::make_unique<Desktop>(WindowManager::Weston);
    QString why;
    QVERIFY2(m_desktop->start(&why), qPrintable(why));
}

void TestWayland::cleanup()
{
    // A compositor cuts a client off for a protocol error; Qt then says so.
    if (m_game) {
        const QString log = m_game->log();
        QVERIFY2(!log.contains(QStringLiteral("Protocol error")) &&
                     !log.contains(QStringLiteral("protocol error")),
                 qPrintable(log));
    }
    stopAndCheckLog(m_game);
}

void TestWayland::startGame()
{
    m_game = std::make_unique<GameUnderTest>(*m_desktop);
    QVERIFY(m_game->start());
    QVERIFY2(waitUntilShown(MainTitle), qPrintable(m_game->log()));
}

std::optional<SceneWindow> TestWayland::shown(const QString &title) const
{
    for (const SceneWindow &window : m_desktop->sceneWindows())
        if (window.pid == m_game->pid() && window.title == title)
            return window;
    return std::nullopt;
}

bool TestWayland::waitUntilShown(const QString &title) const
{
    return waitFor([&] { return !m_game->running() || shown(title); }, 60s) && shown(title);
}

bool TestWayland::waitUntilGone(const QString &title) const
{
    return waitFor([&] { return !shown(title); }, 30s);
}

// Above in the compositor's stacking: listed first.
bool TestWayland::onTopOf(const QString &upper, const QString &lower) const
{
    int upperAt = -1;
    int lowerAt = -1;
    const QList<SceneWindow> windows = m_desktop->sceneWindows();
    for (int k = 0; k < windows.size(); ++k) {
        if (windows[k].pid != m_game->pid())
            continue;
        if (windows[k].title == upper && upperAt < 0)
            upperAt = k;
        if (windows[k].title == lower && lowerAt < 0)
            lowerAt = k;
    }
    return upperAt >= 0 && lowerAt >= 0 && upperAt < lowerAt;
}

// weston follows the X pointer by its moves, not its place, and stops at
// the output's edge: a move to the corner first puts both pointers there.
bool TestWayland::click(QPoint at) const
{
    return m_desktop
               ->run(QStringLiteral("xdotool"),
                     {QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0"),
                      QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                      QStringLiteral("click"), QStringLiteral("1")})
               .exitCode == 0;
}

bool TestWayland::movePointerAside() const
{
    return m_desktop
               ->run(QStringLiteral("xdotool"),
                     {QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")})
               .exitCode == 0;
}

// Keys reach the compositor while weston's window has the X keyboard focus,
// which the desktop gave it for good.
bool TestWayland::focusCompositor() const
{
    const ToolRun focused =
        m_desktop->run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    const bool onCompositor =
        QString::fromUtf8(focused.output).trimmed() == m_desktop->compositorWindow();
    if (!onCompositor)
        qWarning("weston's window lost the X keyboard focus");
    return onCompositor;
}

// Qt writes the title of the active window in black, of another in grey.
// Keys sent before the game has taken its activation in go elsewhere.
bool TestWayland::waitUntilActive(const QString &title) const
{
    return waitFor(
        [&] {
            const std::optional<SceneWindow> window = shown(title);
            if (!window)
                return false;
            const QImage shot = m_desktop->screenshot(m_desktop->compositorWindow());
            const QRect bar = QRect(window->frame.left() + 40, window->frame.top() + 6,
                                    window->frame.width() - 120, 18)
                                  .intersected(shot.rect());
            for (int y = bar.top(); y <= bar.bottom(); ++y)
                for (int x = bar.left(); x <= bar.right(); ++x)
                    if (qGray(shot.pixel(x, y)) < 80)
                        return true;
            return false;
        },
        15s);
}

// The keys reach the compositor, which hands them to the window titled so
// once it is the active one (or to the open menu, with no title).
bool TestWayland::keys(const QString &title, const QString &keys) const
{
    // Qt may leave its title bar grey when a window it hid handed the
    // focus back (it skips a repaint of the bar): the keys go all the same,
    // and the caller looks for what they do.
    if (!title.isEmpty() && !waitUntilActive(title))
        qWarning("%s looks inactive; the keys go all the same", qPrintable(title));
    if (!focusCompositor())
        return false;
    const QStringList steps = keys.split(u'|');
    for (int step = 0; step < steps.size(); ++step) {
        const int menusBefore = menusShown();
        if (m_desktop
                ->run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} +
                                                     steps[step].split(u' ', Qt::SkipEmptyParts))
                .exitCode != 0)
            return false;
        if (step + 1 < steps.size() && !waitFor([&] { return menusShown() > menusBefore; }, 15s))
            return false;
    }
    return true;
}

// The key that answers the window titled so, until the window goes: a key
// that arrives while Qt is still taking the window's activation in (or the
// focus back into a window shown again) is lost, and sent once more.
bool TestWayland::answer(const QString &title, const QString &keySequence) const
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!keys(title, keySequence))
            return !shown(title);
        if (waitFor([&] { return !shown(title); }, 10s))
            return true;
    }
    return false;
}

// A button of the title bar Qt draws, once the window is active, so that
// Qt has the window's pointer and decoration in hand.
bool TestWayland::clickTitleButton(const QString &title, TitleButton button) const
{
    if (!waitUntilActive(title))
        return false;
    const std::optional<SceneWindow> window = shown(title);
    return window && click(buttonCentre(window->frame, button));
}

// The game's menus open as popups of their own.
int TestWayland::menusShown() const
{
    const QString scene = QString::fromUtf8(
        m_desktop->run(QStringLiteral("weston-debug"), {QStringLiteral("scene-graph")}).output);
    return int(scene.count(QStringLiteral("role xdg_popup, PID %1,").arg(m_game->pid())));
}

// Escape closes the open menus one by one.
bool TestWayland::closeMenus() const
{
    for (int press = 0; press < 4 && menusShown() > 0; ++press) {
        const int menusBefore = menusShown();
        if (m_desktop->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")})
                .exitCode != 0)
            return false;
        waitFor([&] { return menusShown() < menusBefore; }, 5s);
    }
    return menusShown() == 0;
}

// A click on the main window's status bar makes it the active window, so
// that keys reach it. (A click on the title would start a move.)
bool TestWayland::focusMain()
{
    const std::optional<SceneWindow> main = shown(MainTitle);
    return main && click(main->frame.bottomLeft() + QPoint(100, -8));
}

QString TestWayland::open(const QString &title)
{
    const MenuPath path = title == RulesTitle      ? RulesPath
                          : title == AboutTitle    ? AboutPath
                          : title == FameTitle     ? FamePath
                          : title == GameOverTitle ? GiveUpPath
                                                   : ConfirmationPath;
    const std::optional<SceneWindow> main = shown(MainTitle);
    if (!main || !focusMain()) {
        qWarning("no main window to click");
        return {};
    }
    // Keys that reach a menu before the compositor has given it the
    // keyboard are lost, and its submenu never opens: the menus are closed
    // and the way is taken once more from the menu bar.
    bool keysThrough = false;
    for (int attempt = 0; attempt < 2 && !keysThrough; ++attempt) {
        if (attempt > 0 && !closeMenus())
            break;
        if (path.menu != Menu::None) {
            const int menusBefore = menusShown();
            if (!click(main->frame.topLeft() + menuPlace(path.menu)) ||
                !waitFor([&] { return menusShown() > menusBefore; }, 15s)) {
                qWarning("no menu opened for %s", qPrintable(title));
                return {};
            }
        }
        keysThrough = keys(path.menu == Menu::None ? MainTitle : QString(), path.keys);
        if (path.menu == Menu::None)
            break;
    }
    if (!keysThrough) {
        qWarning("the keys %s did not get through", qPrintable(path.keys));
        return {};
    }
    // A shortcut key that came while Qt was still taking the main window's
    // activation in is lost; pressed again, it opens the window (a second
    // press once the window is open does nothing: the main window waits).
    for (int again = 0; again < 2 && path.menu == Menu::None; ++again)
        if (!waitFor([&] { return shown(title).has_value(); }, 10s))
            keys(MainTitle, path.keys);
    if (!waitUntilShown(title)) {
        qWarning("%s did not show", qPrintable(title));
        return {};
    }
    return title;
}

void TestWayland::startUp()
{
    startGame();
    if (QTest::currentTestFailed())
        return;
    // The main window alone; the other five are built hidden.
    int gameWindows = 0;
    for (const SceneWindow &window : m_desktop->sceneWindows())
        gameWindows += window.pid == m_game->pid() ? 1 : 0;
    QCOMPARE(gameWindows, 1);
    // The client area of 485 by 354 below a menu bar, with the frame Qt draws.
    const QRect frame = shown(MainTitle)->frame;
    QVERIFY2(frame.width() >= 485 && frame.height() >= 354 + 30,
             qPrintable(QStringLiteral("%1 x %2").arg(frame.width()).arg(frame.height())));
}

void TestWayland::secondaryWindowOpensAndCloses_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("leave");
    QTest::newRow("rules") << RulesTitle << "Return";
    QTest::newRow("about") << AboutTitle << "Return";
    QTest::newRow("hall of fame") << FameTitle << "Return";
    QTest::newRow("exit confirmation") << ConfirmationTitle << "Escape";
    QTest::newRow("game-over") << GameOverTitle << "Return";
}

// Opened from the main window's menu, a window shows above the main window
// (the game-over window in its place) and its way back gives the main
// window back, taking commands again.
void TestWayland::secondaryWindowOpensAndCloses()
{
    QFETCH(QString, title);
    QFETCH(QString, leave);
    startGame();
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(!open(title).isEmpty(), qPrintable(title + QStringLiteral(" did not open")));
    if (title == GameOverTitle)
        QVERIFY(waitUntilGone(MainTitle));
    else
        QVERIFY2(waitFor([&] { return onTopOf(title, MainTitle); }, 15s),
                 qPrintable(title + QStringLiteral(" is not above the main window")));
    QVERIFY(answer(title, leave));
    QVERIFY(waitUntilShown(MainTitle));
    QVERIFY2(!open(title == AboutTitle ? RulesTitle : AboutTitle).isEmpty(),
             "the main window takes no commands");
    QVERIFY(m_game->running());
}

void TestWayland::maximiseChangesNothing_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("leave");
    // Qt's title-bar button, or the compositor's own maximise on its key,
    // which Qt learns of only with the compositor's new size.
    QTest::addColumn<bool>("compositorKey");
    QTest::newRow("main window") << MainTitle << QString() << false;
    QTest::newRow("rules") << RulesTitle << "Return" << false;
    QTest::newRow("about") << AboutTitle << "Return" << false;
    QTest::newRow("hall of fame") << FameTitle << "Return" << false;
    QTest::newRow("exit confirmation") << ConfirmationTitle << "Escape" << false;
    QTest::newRow("game-over") << GameOverTitle << "Return" << false;
    QTest::newRow("main window, Super+Shift+M") << MainTitle << QString() << true;
    QTest::newRow("hall of fame, Super+Shift+M") << FameTitle << "Return" << true;
    QTest::newRow("game-over, Super+Shift+M") << GameOverTitle << "Return" << true;
}

// Every window has a fixed size: its maximise button (Qt draws one on
// every title bar), or the compositor's maximise key, leaves the window as
// it was and the game running.
void TestWayland::maximiseChangesNothing()
{
    QFETCH(QString, title);
    QFETCH(QString, leave);
    QFETCH(bool, compositorKey);
    startGame();
    if (QTest::currentTestFailed())
        return;
    if (title != MainTitle)
        QVERIFY2(!open(title).isEmpty(), qPrintable(title + QStringLiteral(" did not open")));
    const QRect before = shown(title)->frame;
    // Twice: a second request would undo a maximise the first made.
    for (int press = 0; press < 2; ++press) {
        if (compositorKey)
            QVERIFY(keys(title, QStringLiteral("super+shift+Cyrillic_softsign")));
        else
            QVERIFY(clickTitleButton(title, TitleButton::Maximise));
    }

    // The requests have been handled once what the keys after them do shows.
    if (title == MainTitle) {
        QVERIFY2(!open(RulesTitle).isEmpty(), qPrintable(m_game->log()));
    } else {
        QVERIFY2(answer(title, leave), qPrintable(m_game->log()));
        QVERIFY(waitUntilShown(MainTitle));
        QVERIFY(!open(title).isEmpty());
    }
    QVERIFY2(m_game->running(), qPrintable(m_game->log()));
    QCOMPARE(shown(title)->frame.size(), before.size());
}

void TestWayland::minimise_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("leave");
    QTest::newRow("rules") << RulesTitle << "Return";
    QTest::newRow("about") << AboutTitle << "Return";
    QTest::newRow("hall of fame") << FameTitle << "Return";
    QTest::newRow("exit confirmation") << ConfirmationTitle << "Escape";
    QTest::newRow("game-over") << GameOverTitle << "Return";
    QTest::newRow("main window") << MainTitle << QString();
}

// Qt draws a minimise button on every title bar. A window the main window
// waits for comes back at the player's first click on the main window; the
// game-over window, with the main window hidden, does not go at all; the
// main window goes down as its design says, and the game runs on.
void TestWayland::minimise()
{
    QFETCH(QString, title);
    QFETCH(QString, leave);
    startGame();
    if (QTest::currentTestFailed())
        return;
    if (title != MainTitle)
        QVERIFY2(!open(title).isEmpty(), qPrintable(title + QStringLiteral(" did not open")));
    QVERIFY(clickTitleButton(title, TitleButton::Minimise));

    if (title == MainTitle) {
        QVERIFY(waitUntilGone(MainTitle));
        QVERIFY(m_game->running());
        return;
    }
    if (title == GameOverTitle) {
        // Gone for a moment at most: it is shown again at once.
        QVERIFY2(waitUntilShown(GameOverTitle), "the game-over window stayed minimised");
    } else {
        QVERIFY(waitUntilGone(title));
        const std::optional<SceneWindow> main = shown(MainTitle);
        QVERIFY(main);
        QVERIFY(click(main->frame.bottomLeft() + QPoint(100, -8))); // the status bar
        QVERIFY2(waitUntilShown(title), qPrintable(title + QStringLiteral(" did not come back")));
        QVERIFY(waitFor([&] { return onTopOf(title, MainTitle); }, 15s));
    }
    QVERIFY(answer(title, leave));
    QVERIFY(waitUntilShown(MainTitle));
    QVERIFY(m_game->running());
}

void TestWayland::closeButton_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected"); // the window then up in front
    QTest::newRow("main window") << MainTitle << ConfirmationTitle;
    QTest::newRow("rules") << RulesTitle << MainTitle;
    QTest::newRow("about") << AboutTitle << MainTitle;
    QTest::newRow("hall of fame") << FameTitle << FameTitle;
    QTest::newRow("exit confirmation") << ConfirmationTitle << ConfirmationTitle;
    QTest::newRow("game-over") << GameOverTitle << ConfirmationTitle;
}

// The close button asks as a close request does on X11: the rules and the
// about window close, the main window and the game-over window ask for the
// exit, and the hall of fame and the exit confirmation stay to be answered.
void TestWayland::closeButton()
{
    QFETCH(QString, title);
    QFETCH(QString, expected);
    startGame();
    if (QTest::currentTestFailed())
        return;
    if (title != MainTitle)
        QVERIFY2(!open(title).isEmpty(), qPrintable(title + QStringLiteral(" did not open")));
    QVERIFY(clickTitleButton(title, TitleButton::Close));
    if (expected == MainTitle) {
        QVERIFY(waitUntilGone(title));
        QVERIFY(!open(title == AboutTitle ? RulesTitle : AboutTitle).isEmpty());
    } else if (expected != title) {
        QVERIFY2(waitUntilShown(expected), qPrintable(expected + QStringLiteral(" is not up")));
        QVERIFY(shown(title));
        QVERIFY(answer(expected, QStringLiteral("Escape"))); // Нет
    } else {
        // Still there, and answered by its own key.
        QVERIFY(answer(title,
                       title == FameTitle ? QStringLiteral("Return") : QStringLiteral("Escape")));
    }
    QVERIFY(m_game->running());
}

// The window as the compositor shows it, its title bar included.
QImage TestWayland::windowShot(const QString &title) const
{
    const std::optional<SceneWindow> window = shown(title);
    if (!window)
        return {};
    return m_desktop->screenshot(m_desktop->compositorWindow()).copy(window->frame);
}

std::optional<Board> TestWayland::boardShown() const
{
    return boardOnScreen(windowShot(MainTitle), m_playfield);
}

// Reads the board off the screen, plans a win on it with the rules core and
// clicks the plan's pieces one by one, each once the screen shows what the
// press before it left. The model plays along and ends won.
void TestWayland::winAsAPlayer(Game &model)
{
    // The compositor draws the pointer into the picture: it waits in the
    // screen's corner, away from the board, whenever the board is read.
    QVERIFY(movePointerAside());
    std::optional<QPoint> origin;
    QVERIFY2(
        waitFor([&] { return (origin = findPlayfield(windowShot(MainTitle))).has_value(); }, 30s),
        "no whole board in the main window");
    m_playfield = *origin;
    const std::optional<Board> dealt = boardShown();
    QVERIFY(dealt);
    model.startFrom(*dealt);
    // The main window stays where it is for the whole game.
    const std::optional<SceneWindow> main = shown(MainTitle);
    QVERIFY(main);
    const std::optional<Plan> plan = planWin(model.board());
    QVERIFY2(plan, qPrintable(QStringLiteral("no winning plan for\n") +
                              QString::fromStdString(dealt->toText())));

    for (const Cell cell : plan->presses) {
        PressView unseen;
        model.press(Game::Button::Left, cell, unseen);
        QVERIFY(click(main->frame.topLeft() + m_playfield +
                      PlayfieldControl::cellSquare(cell).center()));
        QVERIFY(movePointerAside());
        // The won board is shown grey behind the hall of fame.
        if (model.isWon())
            break;
        std::optional<Board> seen;
        QVERIFY2(waitFor([&] { return (seen = boardShown()) == model.board(); }, 30s),
                 qPrintable(QStringLiteral("expected\n%1the screen shows\n%2")
                                .arg(QString::fromStdString(model.board().toText()),
                                     seen ? QString::fromStdString(seen->toText())
                                          : QStringLiteral("no board"))));
    }
    QVERIFY(model.isWon());
}

// Typed on the keyboard, a character after another, once the window is the
// active one.
bool TestWayland::typeText(const QString &title, const QString &text) const
{
    if (!waitUntilActive(title))
        return false;
    return focusCompositor() &&
           m_desktop->run(QStringLiteral("xdotool"), {QStringLiteral("type"), text}).exitCode == 0;
}

void TestWayland::wonGameIsSaved_data()
{
    QTest::addColumn<bool>("frameButtons");
    QTest::newRow("entered and closed") << false;
    QTest::newRow("maximised and minimised before the entry") << true;
}

// A game won as a player wins it: pieces clicked on the board, the name
// typed in Cyrillic and entered with Enter, the hall of fame closed with
// "Закрыть" (Enter on it, where the entry leaves the focus). The table beside
// the program then holds the entry with its level and score. The hall of
// fame's maximise button once cut the game off here with the result in it:
// pressed twice (a second press would undo a maximise the first made), and
// the window then minimised and brought back, the name typed before is still
// entered and saved.
void TestWayland::wonGameIsSaved()
{
    QFETCH(bool, frameButtons);
    const QString name = QStringLiteral("Аня Ёлкина");
    m_game = std::make_unique<GameUnderTest>(*m_desktop);
    // A table that went to the player's folder would be looked for in vain;
    // it must not reach the real home either.
    const QString dataFolder = m_game->programFolder() + QStringLiteral("/data");
    m_game->changeEnvironment(QStringLiteral("XDG_DATA_HOME"), dataFolder);
    QVERIFY(m_game->start());
    QVERIFY2(waitUntilShown(MainTitle), qPrintable(m_game->log()));
    const QString table = m_game->programFolder() + QStringLiteral("/fame/fame0");
    const QString before = fromWindows1251(fileBytes(table));
    QVERIFY2(!before.isEmpty() && !before.contains(name), qPrintable(before));

    Game model;
    winAsAPlayer(model);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(waitUntilShown(FameTitle), "no hall of fame after the win");
    QVERIFY(typeText(FameTitle, name));

    if (frameButtons) {
        QVERIFY(clickTitleButton(FameTitle, TitleButton::Maximise));
        QVERIFY(clickTitleButton(FameTitle, TitleButton::Maximise));
        QVERIFY(clickTitleButton(FameTitle, TitleButton::Minimise));
        QVERIFY(waitUntilGone(FameTitle));
        QVERIFY2(m_game->running(), qPrintable(m_game->log()));
        const std::optional<SceneWindow> main = shown(MainTitle);
        QVERIFY(main);
        QVERIFY(click(main->frame.bottomLeft() + QPoint(100, -8))); // the status bar
        QVERIFY2(waitUntilShown(FameTitle), "the hall of fame did not come back");
    }

    QVERIFY(keys(FameTitle, QStringLiteral("Return")));   // the name
    QVERIFY(answer(FameTitle, QStringLiteral("Return"))); // Закрыть
    QVERIFY2(m_game->running(), qPrintable(m_game->log()));

    const QString saved = fromWindows1251(fileBytes(table));
    const QString entry = QStringLiteral("%1®0®%2®").arg(name).arg(model.score());
    QVERIFY2(saved.split(QStringLiteral("\r\n")).contains(entry),
             qPrintable(QStringLiteral("no \"%1\" in\n%2").arg(entry, saved)));
    QVERIFY2(!QDir(dataFolder).exists(), "a table went to the player's folder");
    // The main window takes commands again.
    QVERIFY(!open(RulesTitle).isEmpty());
}

QTEST_GUILESS_MAIN(TestWayland)
#include "test_wayland.moc"
