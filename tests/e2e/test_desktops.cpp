// The game's windows under the window manager of each desktop players run
// (openbox, GNOME's mutter, KDE's KWin, Xfce's xfwm4; ZIB_WINDOW_MANAGER
// names it): where each window appears and comes back, which stays in
// front, what its frame tells the manager, minimising, shading, fullscreen
// requests, close requests and the game's entry in a task list. Read back
// from the X server as the manager left it.
#include "desktop.h"
#include "extraframebuttons.h"
#include "gamewindowpaths.h"
#include "gameundertest.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

// Keys on the main window that open a window (the menus through the keyboard).
const QString OpenRules = keysOnly(RulesPath);
const QString OpenAbout = keysOnly(AboutPath);
const QString OpenFame = keysOnly(FamePath);
const QString OpenConfirmation = keysOnly(ConfirmationPath);
const QString GiveUp = keysOnly(GiveUpPath);

struct GameWindow
{
    const char *row;
    QString keys; // empty: the main window
    QString title;
    QString leave;
};

// Each window's way in and out, once.
const GameWindow GameWindows[] = {
    {"main window", QString(), MainTitle, QString()},
    {"exit confirmation", OpenConfirmation, ConfirmationTitle, QStringLiteral("Escape")},
    {"game-over", GiveUp, GameOverTitle, QStringLiteral("Return")},
    {"hall of fame", OpenFame, FameTitle, QStringLiteral("Return")},
    {"rules", OpenRules, RulesTitle, QStringLiteral("Return")},
    {"about", OpenAbout, AboutTitle, QStringLiteral("Return")},
};

// Rows for the windows named, in that order: the columns keys, title and leave.
void addWindowRows(std::initializer_list<const char *> rows)
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("leave");
    for (const char *row : rows)
        for (const GameWindow &window : GameWindows)
            if (qstrcmp(window.row, row) == 0)
                QTest::newRow(row) << window.keys << window.title << window.leave;
}

// The Motif hints words: flags, functions, decorations.
struct Motif
{
    quint32 flags, functions, decorations;
};

} // namespace

class TestDesktops : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase() { m_desktop.reset(); }

    void placeIsKept();
    void secondaryStaysInFront_data();
    void secondaryStaysInFront();
    void frameHints_data();
    void frameHints();
    void minimisedWindowComesBack_data();
    void minimisedWindowComesBack();
    void gameOverStaysOnTheScreen();
    void fullscreenIsRefused();
    void closeRequests_data();
    void closeRequests();
    void prefersX11OnAWaylandDesktop();
    void shadedWindowComesBack_data();
    void shadedWindowComesBack();
    void mainWindowMinimisedWithItsWindowOpen_data();
    void mainWindowMinimisedWithItsWindowOpen();
    void alwaysOnTheTaskList_data();
    void alwaysOnTheTaskList();
    void buttonsTheDesignDoesNotGive_data();
    void buttonsTheDesignDoesNotGive();
    void wayBackToTheMainWindow_data();
    void wayBackToTheMainWindow();
    void sizeKeysLeaveTheSize_data();
    void sizeKeysLeaveTheSize();

private:
    bool hasState(const QString &window, const QString &state) const;
    QStringList clientList() const;
    void startGame();
    QString open(const QString &keys, const QString &title);
    QString tool(const QString &program, const QStringList &arguments) const;
    QRect geometry(const QString &window) const;
    QString property(const QString &window, const QString &name) const;
    QStringList stacking() const; // bottom to top, decimal ids
    QString activeWindow() const;
    bool iconic(const QString &window) const;
    QRect frame(const QString &window) const;
    bool pressAt(QPoint onScreen) const;

    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<GameUnderTest> m_game;
    QString m_main;
};

void TestDesktops::initTestCase()
{
    const QString name = qEnvironmentVariable("ZIB_WINDOW_MANAGER", QStringLiteral("openbox"));
    const std::optional<WindowManager> manager = windowManagerNamed(name);
    QVERIFY2(manager, qPrintable(QStringLiteral("no window manager ") + name));
    m_desktop = std::make_unique<Desktop>(*manager);
    QString why;
    QVERIFY2(m_desktop->start(&why), qPrintable(why));
}

void TestDesktops::cleanup()
{
    m_main.clear();
    stopAndCheckLog(m_game);
}

void TestDesktops::startGame()
{
    m_game = std::make_unique<GameUnderTest>(*m_desktop);
    QVERIFY(m_game->start());
    m_main = m_game->waitForWindow(MainTitle);
    QVERIFY2(!m_main.isEmpty(), "the main window did not appear");
    // The manager has taken the window in once it says which one is active.
    QVERIFY2(waitFor([&] { return activeWindow() == m_main; }, 30s),
             "the main window did not become active");
}

QString TestDesktops::open(const QString &keys, const QString &title)
{
    if (!m_desktop->keys(m_main, keys))
        return {};
    return m_game->waitForWindow(title);
}

QString TestDesktops::tool(const QString &program, const QStringList &arguments) const
{
    return QString::fromUtf8(m_desktop->run(program, arguments).output);
}

QRect TestDesktops::geometry(const QString &window) const
{
    // The client area on the screen, as the X server has it.
    const QString shell = tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                           QStringLiteral("--shell"), window});
    auto value = [&](const char *key) {
        const QRegularExpression line(QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(key)),
                                      QRegularExpression::MultilineOption);
        return line.match(shell).captured(1).toInt();
    };
    return {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
}

QString TestDesktops::property(const QString &window, const QString &name) const
{
    return tool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, name}).trimmed();
}

QStringList TestDesktops::stacking() const
{
    const QString list =
        tool(QStringLiteral("xprop"),
             {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QStringList ids;
    const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (const QRegularExpressionMatch &match : hex.globalMatch(list))
        ids << QString::number(match.captured().toULongLong(nullptr, 16));
    return ids;
}

QString TestDesktops::activeWindow() const
{
    const QString active = tool(QStringLiteral("xprop"),
                                {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("0x[0-9a-fA-F]+")).match(active);
    return match.hasMatch() ? QString::number(match.captured().toULongLong(nullptr, 16))
                            : QString();
}

bool TestDesktops::iconic(const QString &window) const
{
    return property(window, QStringLiteral("WM_STATE")).contains(QStringLiteral("Iconic"));
}

// Centred at the first showing, and exactly there again after every hiding:
// three rounds of giving up and starting again, and the rules moved away.
void TestDesktops::placeIsKept()
{
    startGame();
    if (QTest::currentTestFailed())
        return;
    const QRect screen(0, 0, 1280, 1024);
    // The client area is centred; the manager's title bar may shift it a
    // little, and the manager may report the window before placing it.
    QRect first;
    QVERIFY2(waitFor(
                 [&] {
                     first = geometry(m_main);
                     return (first.center() - screen.center()).manhattanLength() <= 40;
                 },
                 10s),
             qPrintable(QStringLiteral("main window at %1,%2").arg(first.x()).arg(first.y())));

    QRect gameOverPlace;
    for (int round = 0; round < 3; ++round) {
        const QString gameOver = open(GiveUp, GameOverTitle);
        QVERIFY2(!gameOver.isEmpty(), "no game-over window");
        // A manager may report the new window before it has placed it (KWin
        // has been seen at 0,0 for a moment): wait for the place to settle.
        if (round == 0) {
            QVERIFY2(
                waitFor(
                    [&] {
                        return (geometry(gameOver).center() - screen.center()).manhattanLength() <=
                               40;
                    },
                    10s),
                qPrintable(QStringLiteral("game-over window at %1,%2")
                               .arg(geometry(gameOver).x())
                               .arg(geometry(gameOver).y())));
            gameOverPlace = geometry(gameOver);
        }
        QVERIFY2(
            waitFor([&] { return geometry(gameOver).topLeft() == gameOverPlace.topLeft(); }, 10s),
            qPrintable(QStringLiteral("round %1: game-over window at %2,%3, first at %4,%5")
                           .arg(round)
                           .arg(geometry(gameOver).x())
                           .arg(geometry(gameOver).y())
                           .arg(gameOverPlace.x())
                           .arg(gameOverPlace.y())));
        QVERIFY(m_desktop->keys(gameOver, QStringLiteral("Return"))); // Начать заново
        m_main = m_game->waitForWindow(MainTitle);
        QVERIFY2(!m_main.isEmpty(), "the main window did not come back");
        QVERIFY2(waitFor([&] { return geometry(m_main).topLeft() == first.topLeft(); }, 10s),
                 qPrintable(QStringLiteral("round %1: main window at %2,%3, first at %4,%5")
                                .arg(round)
                                .arg(geometry(m_main).x())
                                .arg(geometry(m_main).y())
                                .arg(first.x())
                                .arg(first.y())));
    }

    // Moved by the player, a window comes back where the player left it.
    QString rules = open(OpenRules, RulesTitle);
    QVERIFY(!rules.isEmpty());
    QVERIFY(m_desktop
                ->run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), rules,
                                                  QStringLiteral("60"), QStringLiteral("80")})
                .exitCode == 0);
    QRect moved;
    QVERIFY(waitFor(
        [&] {
            moved = geometry(rules);
            return moved.topLeft() != geometry(m_main).topLeft() && moved.x() < 200;
        },
        10s));
    QVERIFY(m_desktop->keys(rules, QStringLiteral("Return")));
    QVERIFY(m_game->waitUntilGone(RulesTitle));
    rules = open(OpenRules, RulesTitle);
    QVERIFY(!rules.isEmpty());
    QVERIFY2(waitFor([&] { return geometry(rules).topLeft() == moved.topLeft(); }, 10s),
             qPrintable(QStringLiteral("rules at %1,%2, left at %3,%4")
                            .arg(geometry(rules).x())
                            .arg(geometry(rules).y())
                            .arg(moved.x())
                            .arg(moved.y())));
}

void TestDesktops::secondaryStaysInFront_data()
{
    addWindowRows({"rules", "exit confirmation"});
}

// A click on the disabled main window: the manager raises and focuses it,
// and the window it waits for comes back in front of it, active.
void TestDesktops::secondaryStaysInFront()
{
    QFETCH(QString, keys);
    QFETCH(QString, title);
    startGame();
    if (QTest::currentTestFailed())
        return;
    const QString secondary = open(keys, title);
    QVERIFY2(!secondary.isEmpty(), qPrintable(title + QStringLiteral(" did not open")));
    // Out of the way, so the click lands on the main window.
    QVERIFY(m_desktop
                ->run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), secondary,
                                                  QStringLiteral("0"), QStringLiteral("700")})
                .exitCode == 0);
    QVERIFY(waitFor([&] { return geometry(secondary).y() >= 600; }, 10s));
    QVERIFY(m_desktop->click(m_main, {240, 150}));

    const bool inFront = waitFor(
        [&] {
            const QStringList order = stacking();
            return order.indexOf(secondary) > order.indexOf(m_main) && order.indexOf(m_main) >= 0 &&
                   activeWindow() == secondary;
        },
        15s);
    QVERIFY2(inFront,
             qPrintable(QStringLiteral("stacking %1, active %2, main %3, %4 %5")
                            .arg(stacking().join(u' '), activeWindow(), m_main, title, secondary)));
}

void TestDesktops::frameHints_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("title");
    QTest::addColumn<quint32>("functions");
    QTest::addColumn<quint32>("decorations");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("transient");
    // Functions: move 4, minimise 8, close 32. Decorations: border 2,
    // title 8, system menu 16, minimise box 32. Nothing resizes or maximises.
    QTest::newRow("main window") << QString() << MainTitle << quint32(4 | 8 | 32)
                                 << quint32(2 | 8 | 16 | 32) << "_NET_WM_WINDOW_TYPE_NORMAL"
                                 << false;
    QTest::newRow("exit confirmation") << OpenConfirmation << ConfirmationTitle << quint32(4)
                                       << quint32(2 | 8) << "_NET_WM_WINDOW_TYPE_DIALOG" << true;
    QTest::newRow("game-over") << GiveUp << GameOverTitle << quint32(4) << quint32(2 | 8)
                               << "_NET_WM_WINDOW_TYPE_DIALOG" << true;
    QTest::newRow("hall of fame") << OpenFame << FameTitle << quint32(4) << quint32(2 | 8)
                                  << "_NET_WM_WINDOW_TYPE_DIALOG" << true;
    QTest::newRow("rules") << OpenRules << RulesTitle << quint32(4 | 32) << quint32(2 | 8 | 16)
                           << "_NET_WM_WINDOW_TYPE_DIALOG" << true;
    QTest::newRow("about") << OpenAbout << AboutTitle << quint32(4 | 32) << quint32(2 | 8)
                           << "_NET_WM_WINDOW_TYPE_UTILITY" << true;
}

void TestDesktops::frameHints()
{
    QFETCH(QString, keys);
    QFETCH(QString, title);
    QFETCH(quint32, functions);
    QFETCH(quint32, decorations);
    QFETCH(QString, type);
    QFETCH(bool, transient);
    startGame();
    if (QTest::currentTestFailed())
        return;
    const QString window = keys.isEmpty() ? m_main : open(keys, title);
    QVERIFY2(!window.isEmpty(), qPrintable(title + QStringLiteral(" did not open")));

    // Both parts of the hint, as the manager reads them.
    const QString motif = property(window, QStringLiteral("_MOTIF_WM_HINTS"));
    const QStringList words = motif.section(u'=', 1).split(u',', Qt::SkipEmptyParts);
    QVERIFY2(words.size() >= 3, qPrintable(motif));
    QCOMPARE(words[0].trimmed().toUInt(nullptr, 0), quint32(1 | 2));
    QCOMPARE(words[1].trimmed().toUInt(nullptr, 0), functions);
    QCOMPARE(words[2].trimmed().toUInt(nullptr, 0), decorations);

    QVERIFY2(property(window, QStringLiteral("_NET_WM_WINDOW_TYPE")).contains(type),
             qPrintable(property(window, QStringLiteral("_NET_WM_WINDOW_TYPE"))));
    const QString transientFor = property(window, QStringLiteral("WM_TRANSIENT_FOR"));
    const QRegularExpressionMatch parent =
        QRegularExpression(QStringLiteral("0x[0-9a-fA-F]+")).match(transientFor);
    if (!transient) {
        QVERIFY2(!parent.hasMatch(), qPrintable(transientFor));
        return;
    }
    QVERIFY2(parent.hasMatch(), qPrintable(transientFor));
    // The main window's own X window; the game-over window stands in for
    // the hidden main window, whose id the search for visible ones misses.
    if (title != GameOverTitle)
        QCOMPARE(QString::number(parent.captured().toULongLong(nullptr, 16)), m_main);

    // What the manager then allows: never maximising. (Whether it still
    // lists closing differs between managers; the close requests below show
    // that none gets through where the design has no way to close.)
    const QString allowed = property(window, QStringLiteral("_NET_WM_ALLOWED_ACTIONS"));
    QVERIFY2(!allowed.contains(QStringLiteral("MAXIMIZE")), qPrintable(allowed));
}

void TestDesktops::minimisedWindowComesBack_data()
{
    addWindowRows({"rules", "about", "hall of fame", "exit confirmation"});
}

// Minimised from the manager (its key, the task bar), a secondary window is
// never lost: activating the main window brings it back in front, active,
// and its way back gives the main window back.
void TestDesktops::minimisedWindowComesBack()
{
    QFETCH(QString, keys);
    QFETCH(QString, title);
    QFETCH(QString, leave);
    startGame();
    if (QTest::currentTestFailed())
        return;
    QString secondary = open(keys, title);
    QVERIFY2(!secondary.isEmpty(), qPrintable(title + QStringLiteral(" did not open")));
    QVERIFY(waitFor([&] { return activeWindow() == secondary; }, 15s));

    QVERIFY(m_desktop->run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), secondary})
                .exitCode == 0);
    // Minimised alone, or together with the main window it belongs to; some
    // managers keep a dialog up and only move the focus to the main window.
    waitFor([&] { return iconic(secondary) || activeWindow() != secondary; }, 15s);

    // The player comes back to the main window (the task bar) and clicks it.
    QVERIFY(m_desktop->run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), m_main})
                .exitCode == 0);
    QVERIFY(waitFor([&] { return !iconic(m_main); }, 15s));
    const auto back = [&] {
        return !iconic(secondary) && !iconic(m_main) && activeWindow() == secondary;
    };
    // On a loaded machine openbox has been seen to leave no window active
    // after the first click, the dialog already back in front: the player
    // clicks again, as anyone would.
    for (int click = 0; click < 3 && !waitFor(back, click == 0 ? 1s : 7s); ++click)
        QVERIFY(m_desktop->click(m_main, {240, 5}));
    QVERIFY2(waitFor(back, 7s), qPrintable(QStringLiteral("%1 iconic %2, active %3")
                                               .arg(title)
                                               .arg(iconic(secondary))
                                               .arg(activeWindow())));
    QVERIFY(m_desktop->keys(secondary, leave));
    QVERIFY(m_game->waitUntilGone(title));
    // The main window takes commands again: F1 opens the rules.
    if (title != RulesTitle)
        QVERIFY(!open(OpenRules, RulesTitle).isEmpty());
}

// With the main window hidden, the game-over window is all there is of the
// game: it refuses to be minimised.
void TestDesktops::gameOverStaysOnTheScreen()
{
    startGame();
    if (QTest::currentTestFailed())
        return;
    const QString gameOver = open(GiveUp, GameOverTitle);
    QVERIFY2(!gameOver.isEmpty(), "no game-over window");
    QVERIFY(m_desktop->run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), gameOver})
                .exitCode == 0);
    // Back on the screen (some managers never minimise it at all).
    QVERIFY2(waitFor([&] { return !iconic(gameOver) && activeWindow() == gameOver; }, 20s),
             "the game-over window stayed minimised");
    QVERIFY(m_desktop->keys(gameOver, QStringLiteral("Return")));
    QVERIFY(!m_game->waitForWindow(MainTitle).isEmpty());
}

// A fullscreen request from the manager (wmctrl, a key binding) leaves the
// fixed-size main window at its size.
void TestDesktops::fullscreenIsRefused()
{
    startGame();
    if (QTest::currentTestFailed())
        return;
    const QRect before = geometry(m_main);
    QVERIFY(m_desktop
                ->run(QStringLiteral("wmctrl"),
                      {QStringLiteral("-i"), QStringLiteral("-r"), m_main, QStringLiteral("-b"),
                       QStringLiteral("add,fullscreen")})
                .exitCode == 0);
    auto fullscreen = [&] {
        return property(m_main, QStringLiteral("_NET_WM_STATE"))
                   .contains(QStringLiteral("FULLSCREEN")) ||
               geometry(m_main).size() != before.size();
    };
    // The manager may grant the request for a moment before the game turns
    // it down, or refuse it itself; either way the window ends at its size.
    waitFor(fullscreen, 5s);
    QVERIFY2(waitFor([&] { return !fullscreen(); }, 20s),
             qPrintable(property(m_main, QStringLiteral("_NET_WM_STATE"))));
    QCOMPARE(geometry(m_main).size(), before.size());
}

void TestDesktops::closeRequests_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("toMain");      // the request goes to the main window
    QTest::addColumn<QString>("expected"); // the window then in front
    QTest::newRow("main window, rules open") << OpenRules << RulesTitle << true << RulesTitle;
    QTest::newRow("hall of fame") << OpenFame << FameTitle << false << FameTitle;
    QTest::newRow("exit confirmation")
        << OpenConfirmation << ConfirmationTitle << false << ConfirmationTitle;
    QTest::newRow("game-over") << GiveUp << GameOverTitle << false << ConfirmationTitle;
    QTest::newRow("rules") << OpenRules << RulesTitle << false << MainTitle;
}

// A close request through the manager (_NET_CLOSE_WINDOW, as a task bar or
// a title bar's close asks), whether or not the frame offers closing.
void TestDesktops::closeRequests()
{
    QFETCH(QString, keys);
    QFETCH(QString, title);
    QFETCH(bool, toMain);
    QFETCH(QString, expected);
    startGame();
    if (QTest::currentTestFailed())
        return;
    const QString secondary = open(keys, title);
    QVERIFY2(!secondary.isEmpty(), qPrintable(title + QStringLiteral(" did not open")));
    QVERIFY(m_desktop
                ->run(QStringLiteral("wmctrl"),
                      {QStringLiteral("-i"), QStringLiteral("-c"), toMain ? m_main : secondary})
                .exitCode == 0);
    // The game-over window asks for the exit when asked to close; a manager
    // that offers no closing where the frame has none (KWin) passes no
    // request on, and the window simply stays.
    if (title == GameOverTitle &&
        !waitFor(
            [&] { return !m_desktop->visibleWindows(m_game->pid(), ConfirmationTitle).isEmpty(); },
            10s))
        expected = GameOverTitle;
    if (expected == MainTitle) {
        QVERIFY(m_game->waitUntilGone(title));
        QVERIFY(!open(OpenAbout, AboutTitle).isEmpty()); // enabled again
        return;
    }
    const QString front = m_game->waitForWindow(expected);
    QVERIFY2(!front.isEmpty(), qPrintable(expected + QStringLiteral(" is not up")));
    QVERIFY(waitFor([&] { return activeWindow() == front; }, 15s));
    QVERIFY(m_game->running());
    if (expected == title)
        QCOMPARE(m_game->waitForWindow(title), secondary);
    // Nothing else came up: no confirmation unasked, no window lost. (The
    // game-over window's close asks for the exit, whenever it gets through.)
    if (expected != ConfirmationTitle && title != GameOverTitle)
        QVERIFY(m_desktop->visibleWindows(m_game->pid(), ConfirmationTitle).isEmpty());
}

// On a Wayland desktop with XWayland, the game takes the X display unless
// the player chose a platform: Qt alone would try Wayland.
void TestDesktops::prefersX11OnAWaylandDesktop()
{
    m_game = std::make_unique<GameUnderTest>(*m_desktop);
    m_game->changeEnvironment(QStringLiteral("QT_QPA_PLATFORM"), std::nullopt);
    m_game->changeEnvironment(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    m_game->changeEnvironment(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-zib"));
    QVERIFY(m_game->start());
    m_main = m_game->waitForWindow(MainTitle);
    QVERIFY2(!m_main.isEmpty(), qPrintable(m_game->log()));
}

bool TestDesktops::hasState(const QString &window, const QString &state) const
{
    return property(window, QStringLiteral("_NET_WM_STATE")).contains(state);
}

// The windows the manager manages, as a task list reads them; decimal ids.
QStringList TestDesktops::clientList() const
{
    const QString list = tool(QStringLiteral("xprop"),
                              {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
    QStringList ids;
    const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (const QRegularExpressionMatch &match : hex.globalMatch(list))
        ids << QString::number(match.captured().toULongLong(nullptr, 16));
    return ids;
}

void TestDesktops::shadedWindowComesBack_data()
{
    addWindowRows({"rules", "about", "hall of fame", "exit confirmation"});
}

// Rolled up to its title bar (the shade button of xfwm4 and KWin, a double
// click on openbox's title), the window the main window waits for shows
// nothing and takes no keys: a click on the main window unrolls it, in front
// and active.
void TestDesktops::shadedWindowComesBack()
{
    QFETCH(QString, keys);
    QFETCH(QString, title);
    QFETCH(QString, leave);
    startGame();
    if (QTest::currentTestFailed())
        return;
    const QString secondary = open(keys, title);
    QVERIFY2(!secondary.isEmpty(), qPrintable(title + QStringLiteral(" did not open")));
    QVERIFY(waitFor([&] { return activeWindow() == secondary; }, 15s));
    // Out of the way, so the click lands on the main window.
    QVERIFY(m_desktop
                ->run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), secondary,
                                                  QStringLiteral("0"), QStringLiteral("700")})
                .exitCode == 0);
    QVERIFY(waitFor([&] { return geometry(secondary).y() >= 600; }, 10s));
    QVERIFY(
        m_desktop
            ->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), secondary,
                                             QStringLiteral("-b"), QStringLiteral("add,shaded")})
            .exitCode == 0);
    const QString shaded = QStringLiteral("_NET_WM_STATE_SHADED");
    if (!waitFor([&] { return hasState(secondary, shaded); }, 10s))
        QSKIP("this window manager does not shade the window");

    QVERIFY(m_desktop->click(m_main, {240, 150}));
    QVERIFY2(
        waitFor([&] { return !hasState(secondary, shaded) && activeWindow() == secondary; }, 20s),
        qPrintable(
            QStringLiteral("%1: %2, active %3")
                .arg(title, property(secondary, QStringLiteral("_NET_WM_STATE")), activeWindow())));
    QVERIFY(m_desktop->keys(secondary, leave));
    QVERIFY(m_game->waitUntilGone(title));
}

void TestDesktops::mainWindowMinimisedWithItsWindowOpen_data()
{
    addWindowRows({"rules", "hall of fame", "exit confirmation"});
}

// The player minimises the main window while a window it waits for is open.
// Most managers take that window along; one that leaves it on the desktop
// (xfwm4) gets the main window back once the window is answered.
void TestDesktops::mainWindowMinimisedWithItsWindowOpen()
{
    QFETCH(QString, keys);
    QFETCH(QString, title);
    QFETCH(QString, leave);
    startGame();
    if (QTest::currentTestFailed())
        return;
    const QString secondary = open(keys, title);
    QVERIFY2(!secondary.isEmpty(), qPrintable(title + QStringLiteral(" did not open")));
    QVERIFY(m_desktop->run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), m_main})
                .exitCode == 0);
    QVERIFY2(waitFor([&] { return iconic(m_main); }, 15s), "the main window was not minimised");
    // Taken along: the player comes back through the task list first.
    if (waitFor([&] { return iconic(secondary); }, 3s))
        QVERIFY(
            m_desktop->run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), m_main})
                .exitCode == 0);
    QVERIFY(waitFor([&] { return !iconic(secondary); }, 15s));
    QVERIFY(m_desktop->keys(secondary, leave));
    QVERIFY(m_game->waitUntilGone(title));
    QVERIFY2(waitFor([&] { return !iconic(m_main); }, 15s), "the main window stayed minimised");
    QVERIFY(!open(title == RulesTitle ? OpenAbout : OpenRules,
                  title == RulesTitle ? AboutTitle : RulesTitle)
                 .isEmpty());
}

void TestDesktops::alwaysOnTheTaskList_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("title");
    QTest::newRow("playing") << QString() << MainTitle;
    QTest::newRow("rules open") << OpenRules << RulesTitle;
    QTest::newRow("game over") << GiveUp << GameOverTitle;
}

// A task list shows a managed window unless it asks to be skipped or is a
// dialog of a window the list already shows (the rule of the lists of Xfce,
// MATE and KDE). At every moment one of the game's windows is listed, the
// game-over window too, with the main window hidden behind it.
void TestDesktops::alwaysOnTheTaskList()
{
    QFETCH(QString, keys);
    QFETCH(QString, title);
    startGame();
    if (QTest::currentTestFailed())
        return;
    const QString window = keys.isEmpty() ? m_main : open(keys, title);
    QVERIFY2(!window.isEmpty(), qPrintable(title + QStringLiteral(" did not open")));
    if (title == GameOverTitle)
        QVERIFY(m_game->waitUntilGone(MainTitle));
    const auto listed = [&] {
        const QStringList managed = clientList();
        for (const QString &candidate :
             m_desktop->visibleWindows(m_game->pid(), QStringLiteral("."))) {
            if (!managed.contains(candidate) ||
                hasState(candidate, QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")))
                continue;
            const QRegularExpressionMatch parent =
                QRegularExpression(QStringLiteral("0x[0-9a-fA-F]+"))
                    .match(property(candidate, QStringLiteral("WM_TRANSIENT_FOR")));
            if (!parent.hasMatch() ||
                !managed.contains(QString::number(parent.captured().toULongLong(nullptr, 16))))
                return true;
        }
        return false;
    };
    QVERIFY2(waitFor(listed, 15s), "no window of the game on the task list");
}

// The window with its frame on the screen: the client area as the X server
// has it, grown by the frame the manager reports around it.
QRect TestDesktops::frame(const QString &window) const
{
    const QString info = tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    auto value = [&](const QString &key) {
        return QRegularExpression(key + QStringLiteral(":\\s*(-?\\d+)"))
            .match(info)
            .captured(1)
            .toInt();
    };
    const QRect client(value(QStringLiteral("Absolute upper-left X")),
                       value(QStringLiteral("Absolute upper-left Y")),
                       value(QStringLiteral("Width")), value(QStringLiteral("Height")));
    // left, right, top, bottom
    const QStringList extents = property(window, QStringLiteral("_NET_FRAME_EXTENTS"))
                                    .section(u'=', 1)
                                    .split(u',', Qt::SkipEmptyParts);
    if (extents.size() != 4)
        return client;
    return client.adjusted(-extents[0].toInt(), -extents[2].toInt(), extents[1].toInt(),
                           extents[3].toInt());
}

bool TestDesktops::pressAt(QPoint onScreen) const
{
    return m_desktop
               ->run(QStringLiteral("xdotool"),
                     {QStringLiteral("mousemove"), QString::number(onScreen.x()),
                      QString::number(onScreen.y()), QStringLiteral("click"), QStringLiteral("1")})
               .exitCode == 0;
}

void TestDesktops::buttonsTheDesignDoesNotGive_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("leave");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<ButtonEffect>("effect");
    const QString manager = qEnvironmentVariable("ZIB_WINDOW_MANAGER", QStringLiteral("openbox"));
    bool anyDrawn = false;
    for (const ExtraButton &button : ExtraButtons) {
        if (manager != QLatin1String(button.manager))
            continue;
        anyDrawn = true;
        for (const GameWindow &window : GameWindows)
            if (qstrcmp(window.row, button.window) == 0)
                QTest::addRow("%s, %s", button.window, button.button)
                    << window.keys << window.title << window.leave << button.place << button.effect;
    }
    if (!anyDrawn)
        QTest::newRow("none drawn")
            << QString() << QString() << QString() << QPoint() << ButtonEffect::Nothing;
}

// Each button a manager shows beyond the design, pressed once as a player
// would: it does what the table says, and no more. The window keeps its
// size, its way back works, and afterwards the game takes commands again.
void TestDesktops::buttonsTheDesignDoesNotGive()
{
    QFETCH(QString, keys);
    QFETCH(QString, title);
    QFETCH(QString, leave);
    QFETCH(QPoint, place);
    QFETCH(ButtonEffect, effect);
    if (title.isEmpty())
        QSKIP("this manager draws no button the design does not give");
    startGame();
    if (QTest::currentTestFailed())
        return;
    const QString window = keys.isEmpty() ? m_main : open(keys, title);
    QVERIFY2(!window.isEmpty(), qPrintable(title + QStringLiteral(" did not open")));
    QVERIFY(waitFor([&] { return activeWindow() == window; }, 15s));
    const QRect before = frame(window);
    const QPoint button(place.x() < 0 ? before.right() + 1 + place.x() : before.left() + place.x(),
                        before.top() + place.y());
    const QImage screen = m_desktop->screenshot(QStringLiteral("root"));
    // Something is drawn where the table places the button, not a bare title bar.
    const QImage atButton = screen.copy(QRect(button - QPoint(6, 6), QSize(13, 13)));
    bool drawn = false;
    for (int y = 0; y < atButton.height(); ++y)
        for (int x = 0; x < atButton.width(); ++x)
            drawn = drawn || atButton.pixel(x, y) != atButton.pixel(0, 0);
    QVERIFY2(drawn, "no button where the table places it");
    const QRect underButton(button + QPoint(-20, 10), QSize(120, 80));
    const QImage screenBefore = screen.copy(underButton);

    QVERIFY(pressAt(button));
    QVERIFY(m_desktop->settle(window));
    const QString shaded = QStringLiteral("_NET_WM_STATE_SHADED");
    switch (effect) {
    case ButtonEffect::Nothing:
    case ButtonEffect::Refused:
        break;
    case ButtonEffect::Minimises:
        QVERIFY2(waitFor([&] { return iconic(window); }, 10s), "the window was not minimised");
        QVERIFY(
            m_desktop->run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), m_main})
                .exitCode == 0);
        if (!waitFor([&] { return !iconic(window) && activeWindow() == window; }, 5s))
            QVERIFY(m_desktop->click(m_main, {240, 5}));
        break;
    case ButtonEffect::Shades:
        QVERIFY2(waitFor([&] { return hasState(window, shaded); }, 10s),
                 "the window was not rolled up");
        if (window != m_main) {
            QVERIFY(m_desktop->click(m_main, {240, 150}));
        } else {
            QVERIFY(pressAt(button));
        }
        break;
    case ButtonEffect::AsksToExit: {
        const QString confirmation = m_game->waitForWindow(ConfirmationTitle);
        QVERIFY2(!confirmation.isEmpty(), "no exit confirmation");
        QVERIFY(m_desktop->keys(confirmation, QStringLiteral("Escape")));
        QVERIFY(m_game->waitUntilGone(ConfirmationTitle));
        break;
    }
    case ButtonEffect::OpensWindowMenu:
        QVERIFY2(waitFor(
                     [&] {
                         return m_desktop->screenshot(QStringLiteral("root")).copy(underButton) !=
                                screenBefore;
                     },
                     10s),
                 "no menu under the button");
        QVERIFY(
            m_desktop
                ->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")})
                .exitCode == 0);
        QVERIFY2(waitFor(
                     [&] {
                         return m_desktop->screenshot(QStringLiteral("root")).copy(underButton) ==
                                screenBefore;
                     },
                     10s),
                 "the menu stayed open");
        break;
    }

    // Back as it was: up, unrolled, at its size, in front.
    const bool back = waitFor(
        [&] {
            return !iconic(window) && !hasState(window, shaded) && frame(window) == before &&
                   activeWindow() == window;
        },
        20s);
    QVERIFY2(back,
             qPrintable(QStringLiteral("%1: iconic %2, state %3, frame %4,%5 %6x%7, active %8")
                            .arg(title)
                            .arg(iconic(window))
                            .arg(property(window, QStringLiteral("_NET_WM_STATE")))
                            .arg(frame(window).x())
                            .arg(frame(window).y())
                            .arg(frame(window).width())
                            .arg(frame(window).height())
                            .arg(activeWindow())));
    QVERIFY(m_game->running());
    QCOMPARE(m_desktop->visibleWindows(m_game->pid(), ConfirmationTitle).isEmpty(),
             title != ConfirmationTitle);
    if (!leave.isEmpty()) {
        QVERIFY(m_desktop->keys(window, leave));
        QVERIFY(m_game->waitUntilGone(title));
        m_main = m_game->waitForWindow(MainTitle);
        QVERIFY(!m_main.isEmpty());
    }
    // The main window takes commands: F1 opens the rules.
    QVERIFY(!open(OpenRules, RulesTitle).isEmpty());
}

void TestDesktops::wayBackToTheMainWindow_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("leave");
    QTest::addColumn<bool>("toFront");
    QTest::newRow("exit confirmation, Нет")
        << OpenConfirmation << ConfirmationTitle << "Escape" << false;
    QTest::newRow("rules, Играть") << OpenRules << RulesTitle << "Return" << false;
    QTest::newRow("rules, closed") << OpenRules << RulesTitle << "close request" << false;
    QTest::newRow("hall of fame, Закрыть") << OpenFame << FameTitle << "Return" << false;
    QTest::newRow("about, Играть") << OpenAbout << AboutTitle << "Return" << true;
    QTest::newRow("about, closed") << OpenAbout << AboutTitle << "close request" << true;
}

// Every window's way back gives the main window the player's input again;
// only the about window's also brings it to the front. Another program's
// window over the main window shows which: it stays over the main window
// unless the game raises it.
void TestDesktops::wayBackToTheMainWindow()
{
    QFETCH(QString, keys);
    QFETCH(QString, title);
    QFETCH(QString, leave);
    QFETCH(bool, toFront);
    startGame();
    if (QTest::currentTestFailed())
        return;
    const QString secondary = open(keys, title);
    QVERIFY2(!secondary.isEmpty(), qPrintable(title + QStringLiteral(" did not open")));

    const QRect main = geometry(m_main);
    QProcess other;
    other.setProcessEnvironment(m_desktop->environment());
    other.start(QStringLiteral("xmessage"),
                {QStringLiteral("-title"), QStringLiteral("other"), QStringLiteral("-geometry"),
                 QStringLiteral("%1x%2+%3+%4")
                     .arg(main.width())
                     .arg(main.height())
                     .arg(main.x())
                     .arg(main.y()),
                 QStringLiteral("another program")});
    const auto stopOther = qScopeGuard([&] { stopProcess(other); });
    QString otherWindow;
    const auto otherOverMain = [&] {
        const QStringList order = stacking();
        return order.indexOf(otherWindow) > order.indexOf(m_main) && order.indexOf(m_main) >= 0;
    };
    QVERIFY2(waitFor(
                 [&] {
                     otherWindow = tool(QStringLiteral("xdotool"),
                                        {QStringLiteral("search"), QStringLiteral("--name"),
                                         QStringLiteral("^other$")})
                                       .section(u'\n', 0, 0)
                                       .trimmed();
                     return !otherWindow.isEmpty();
                 },
                 15s),
             "the other program's window did not appear");
    // The window answered has the focus; some managers (KWin) raise the
    // main window with it, so the other window is raised over the main
    // window afterwards, without taking the focus.
    QVERIFY(m_desktop
                ->run(QStringLiteral("xdotool"),
                      {QStringLiteral("windowactivate"), QStringLiteral("--sync"), secondary})
                .exitCode == 0);
    QVERIFY(m_desktop->raiseAsPager(otherWindow));
    QVERIFY2(waitFor([&] { return otherOverMain() && activeWindow() == secondary; }, 15s),
             qPrintable(QStringLiteral("stacking %1, active %2, main %3, other %4")
                            .arg(stacking().join(u' '), activeWindow(), m_main, otherWindow)));

    // The close request as the frame's close box sends it; keys as typed.
    if (leave == QLatin1String("close request"))
        QVERIFY(m_desktop
                    ->run(QStringLiteral("wmctrl"),
                          {QStringLiteral("-i"), QStringLiteral("-c"), secondary})
                    .exitCode == 0);
    else
        QVERIFY(m_desktop->run(QStringLiteral("xdotool"), {QStringLiteral("key"), leave})
                    .exitCode == 0);
    QVERIFY(m_game->waitUntilGone(title));
    QVERIFY(m_desktop->settle(m_main));
    if (toFront) {
        QVERIFY2(waitFor([&] { return !otherOverMain() && activeWindow() == m_main; }, 15s),
                 qPrintable(QStringLiteral("stacking %1, active %2, main %3, other %4")
                                .arg(stacking().join(u' '), activeWindow(), m_main, otherWindow)));
    } else if (m_desktop->manager() != WindowManager::KWin &&
               m_desktop->manager() != WindowManager::Mutter) {
        QVERIFY2(otherOverMain(),
                 qPrintable(QStringLiteral("stacking %1, main %2, other %3")
                                .arg(stacking().join(u' '), m_main, otherWindow)));
    }
    // KWin and mutter themselves activate, and so raise, the main window of
    // a dialog that goes away: there the stacking says nothing of what the
    // game asked.
    // Enabled either way: the main window takes commands again.
    QVERIFY(!open(title == RulesTitle ? OpenAbout : OpenRules,
                  title == RulesTitle ? AboutTitle : RulesTitle)
                 .isEmpty());
}

void TestDesktops::sizeKeysLeaveTheSize_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("leave");
    QTest::addColumn<QString>("states");
    // What the managers' maximise and tiling keys ask for: both directions,
    // or one (half-screen tiling, a vertical maximise).
    for (const GameWindow &window : GameWindows)
        for (const char *states :
             {"maximized_vert,maximized_horz", "maximized_vert", "maximized_horz"})
            QTest::addRow("%s, %s", window.row, states) << window.keys << window.title
                                                        << window.leave
                                                        << QString::fromLatin1(states);
}

// The managers' maximise and tiling keys (asked here as a pager would ask,
// through wmctrl) leave a fixed-size window at its size, whether the
// manager turns them down or the game gives the size back.
void TestDesktops::sizeKeysLeaveTheSize()
{
    QFETCH(QString, keys);
    QFETCH(QString, title);
    QFETCH(QString, leave);
    QFETCH(QString, states);
    startGame();
    if (QTest::currentTestFailed())
        return;
    const QString window = keys.isEmpty() ? m_main : open(keys, title);
    QVERIFY2(!window.isEmpty(), qPrintable(title + QStringLiteral(" did not open")));
    QVERIFY(m_desktop->settle(window));
    const QRect before = geometry(window);
    QVERIFY(m_desktop
                ->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), window,
                                                 QStringLiteral("-b"), QStringLiteral("add,") + states})
                .exitCode == 0);
    QVERIFY(m_desktop->settle(window));
    QVERIFY2(waitFor([&] { return geometry(window).size() == before.size(); }, 20s),
             qPrintable(QStringLiteral("%1 x %2, was %3 x %4; %5")
                            .arg(geometry(window).width())
                            .arg(geometry(window).height())
                            .arg(before.width())
                            .arg(before.height())
                            .arg(property(window, QStringLiteral("_NET_WM_STATE")))));
    // Still the game's: its way on works.
    if (keys.isEmpty())
        QVERIFY(!open(OpenRules, RulesTitle).isEmpty());
    else
        QVERIFY(m_desktop->keys(window, leave) && m_game->waitUntilGone(title));
}

QTEST_GUILESS_MAIN(TestDesktops)
#include "test_desktops.moc"
