// A whole evening in one run, through the real windows: games won, won
// again, lost and given up, the hall of fame, a level switch, a step back and
// every secondary window opened and closed, twice; then a run without the
// effect sounds. The games are planned on the dealt board with the rules
// core, and after every step the windows, the board on the screen, the
// score, the gauge and the fame file are checked.
#include "Unit1.h"
#include "files.h"
#include "game.h"
#include "gamefixture.h"
#include "mothgauge.h"
#include "plans.h"
#include "playfield.h"
#include "screenboard.h"
#include "typetext.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <memory>

// A step of a test that fails stops the test: what follows would only
// report the same fault again.
#define STEP(call)                                                                                 \
    do {                                                                                           \
        call;                                                                                      \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

namespace {

const QStringList SecondaryWindows = {"form2x", "gover", "topten", "rules", "aboutbox1"};

QWidget *window(const QString &name)
{
    return windowNamed(name);
}

template <typename T = QWidget> T *part(const QString &windowName, const QString &name)
{
    return partNamed<T>(windowNamed(windowName), name);
}

QAction *item(const char *name)
{
    return part<QAction>(QStringLiteral("Form1"), QString::fromLatin1(name));
}

void click(const QString &windowName, const char *button)
{
    QTest::mouseClick(part<QPushButton>(windowName, QString::fromLatin1(button)), Qt::LeftButton);
}

// Types the text and Enter into whatever widget has the focus.
void typeIntoFocus(const QString &text)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus, "nothing has the keyboard focus");
    type(focus, text);
    QTest::keyClick(focus, Qt::Key_Return);
}

// What the window manager does when the window in front goes away; the
// offscreen platform leaves it undone.
void windowManagerFocusesTheMainWindow()
{
    if (Form1->isVisible() && Form1->isEnabled() && QApplication::activeWindow() != Form1) {
        Form1->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), Form1);
    }
}

} // namespace

class TestSession : public QObject
{
    Q_OBJECT

    std::unique_ptr<GameFixture> m_game;
    // The game as the game model, played alone alongside, says it must stand.
    Game m_expected;
    QByteArray m_fame[10]; // each level's file as it must stand
    // The presses that asked for Tear.wav [0] and for Die.wav [1],
    // and the error boxes that named each.
    int m_pressesFor[2] = {0, 0};
    int m_reported[2] = {0, 0};

    // Counts the error boxes up and closes them.
    void takeErrorBoxes()
    {
        const QStringList boxes = errorBoxTexts();
        m_reported[0] += int(boxes.filter(QStringLiteral("Tear.wav")).size());
        m_reported[1] += int(boxes.filter(QStringLiteral("Die.wav")).size());
        closeErrorBoxes();
    }

    PlayfieldControl *playfield() const { return part<PlayfieldControl>("Form1", "Playfield"); }
    MothGauge *gauge() const { return part<MothGauge>("Form1", "molb"); }
    QString panel(int index) const
    {
        return part<QLabel>("Form1", QStringLiteral("sbarPanel%1").arg(index))->text();
    }
    QString famePath(int level) const { return m_game->famePath(level); }
    QByteArray fameBytes(int level) const { return m_game->fameBytes(level); }

    void startRun(const QStringList &leaveOut)
    {
        m_game = std::make_unique<GameFixture>(leaveOut); // short effect sounds
        QVERIFY(m_game->start());
        for (int level = 0; level < 10; ++level)
            m_fame[level] = fameBytes(level);
        STEP(readNewBoard(0));
    }

    // A new game was dealt: its board is read from the screen, every other
    // thing is what a new game at the level must show.
    void readNewBoard(int level)
    {
        const std::optional<Board> dealt = boardOnScreen(playfield()->grab().toImage(), {});
        QVERIFY(dealt);
        QCOMPARE(dealt->mothCount(), mothCountForLevel(level));
        QCOMPARE(dealt->pieceCount() + dealt->mothCount(), Columns * Rows);
        m_expected.setLevel(level);
        m_expected.startFrom(*dealt);
    }

    // The windows up, whether the main window is enabled, which window is
    // active, and the game on the screen.
    void check(const QStringList &up, bool mainEnabled, const QString &active)
    {
        STEP(windowManagerFocusesTheMainWindow());
        QStringList visible;
        for (const QString &name : SecondaryWindows)
            if (window(name)->isVisible())
                visible.append(name);
        QCOMPARE(visible, up);
        QCOMPARE(Form1->isVisible(), !up.contains(QLatin1String("gover")));
        QCOMPARE(Form1->isEnabled(), mainEnabled);
        QTRY_COMPARE(QApplication::activeWindow(), window(active));

        const std::optional<Board> shown = boardOnScreen(playfield()->grab().toImage(), {});
        QVERIFY(shown);
        if (*shown != m_expected.board())
            QFAIL(qPrintable(QStringLiteral("the screen shows\n%1\ninstead of\n%2")
                                 .arg(QString::fromStdString(shown->toText()),
                                      QString::fromStdString(m_expected.board().toText()))));
        QCOMPARE(panel(0), QStringLiteral("Счет: %1").arg(m_expected.score()));
        QCOMPARE(panel(2), QStringLiteral("Уровень %1").arg(m_expected.level()));
        QCOMPARE(gauge()->maximum(), mothCountForLevel(m_expected.level()));
        QCOMPARE(gauge()->value(), m_expected.mothsLeft());
        if (Form1->isVisible()) {
            const QImage shot = Form1->grab().toImage();
            const std::optional<QPoint> origin = findPlayfield(shot);
            QVERIFY(origin);
            QCOMPARE(
                gaugeBarWidth(shot, *origin),
                expectedBarWidth(m_expected.mothsLeft(), mothCountForLevel(m_expected.level())));
        }
        for (int level = 0; level < 10; ++level)
            QVERIFY2(fameBytes(level) == m_fame[level], qPrintable(famePath(level)));
    }

    // Each press goes to the model and, as a click, to the playfield.
    void play(const Plan &plan)
    {
        for (const Cell cell : plan.presses) {
            const Board before = m_expected.board();
            const int mothsBefore = m_expected.mothsLeft();
            PressView unseen;
            m_expected.press(Game::Button::Left, cell, unseen);
            ++m_pressesFor[m_expected.mothsLeft() < mothsBefore ? 1 : 0];
            QTest::mouseClick(playfield(), Qt::LeftButton, {}, centreOf(cell));
            QVERIFY(m_expected.board() != before);
        }
    }

    // Wins the game on the screen and enters the name by typing alone,
    // wherever the focus is, then closes the hall of fame.
    void winAndEnter(const QString &name)
    {
        const std::optional<Plan> plan = planWin(m_expected.board());
        QVERIFY2(plan, "no winning plan for this deal");
        STEP(play(*plan));
        STEP(check({"topten"}, false, "topten"));
        QVERIFY2(part("topten", "Edit1")->isEnabled(),
                 qPrintable(name + QStringLiteral(": no entry offered for ") + panel(0)));
        STEP(typeIntoFocus(name));
        QVERIFY2(!part("topten", "Edit1")->isEnabled(), "the name did not reach the name field");
        click("topten", "Button1");

        const int level = m_expected.level();
        const QString saved = fromWindows1251(fameBytes(level));
        const QString line =
            QStringLiteral("%1®%2®%3®").arg(name).arg(level).arg(m_expected.score());
        QVERIFY2(saved.split(QStringLiteral("\r\n")).contains(line), qPrintable(saved));
        m_fame[level] = fameBytes(level);
        STEP(check({}, true, "Form1"));
    }

    void newGame()
    {
        QTest::keyClick(Form1, Qt::Key_F2);
        STEP(readNewBoard(m_expected.level()));
        STEP(check({}, true, "Form1"));
    }

    void loseAndRestart()
    {
        const std::optional<Plan> plan = planLoss(m_expected.board());
        QVERIFY2(plan, "no losing plan for this deal");
        STEP(play(*plan));
        STEP(check({"gover"}, true, "gover"));
        click("gover", "Button1"); // Начать заново
        STEP(readNewBoard(m_expected.level()));
        STEP(check({}, true, "Form1"));
    }

private slots:
    void cleanup() { m_game.reset(); }

    void anEveningOfGames()
    {
        STEP(startRun({}));
        STEP(check({}, true, "Form1"));

        STEP(winAndEnter(QStringLiteral("Аня")));
        STEP(newGame());
        // The focus must not stay on "Закрыть", where the first win left it.
        STEP(winAndEnter(QStringLiteral("Боря")));
        STEP(newGame());
        STEP(loseAndRestart());

        item("N15")->trigger(); // Закончить игру
        STEP(check({"gover"}, true, "gover"));
        click("gover", "Button1");
        STEP(readNewBoard(0));
        STEP(check({}, true, "Form1"));

        item("N4")->trigger(); // viewing: no entry, the file written back unchanged
        STEP(check({"topten"}, false, "topten"));
        QVERIFY(!part("topten", "Edit1")->isEnabled());
        click("topten", "Button1");
        STEP(check({}, true, "Form1"));

        item("N03")->trigger();
        STEP(readNewBoard(3));
        STEP(check({}, true, "Form1"));

        const Board before = m_expected.board();
        std::optional<Cell> moth;
        for (int c = 0; c < Columns && !moth; ++c)
            for (int r = 0; r < Rows && !moth; ++r)
                if (isPiece(before[c][r]) && mothsHitBy(before, {c, r}) > 0)
                    moth = Cell{c, r};
        QVERIFY(moth);
        STEP(play(Plan{{*moth}, {}, 0}));
        STEP(check({}, true, "Form1"));
        QVERIFY(item("N5001")->isEnabled());
        item("N5001")->trigger(); // Шаг назад
        QVERIFY(m_expected.stepBack());
        QCOMPARE(m_expected.board(), before);
        STEP(check({}, true, "Form1"));
        QVERIFY(!item("N5001")->isEnabled());

        // Every secondary window twice, each way back; a frame close of the
        // main window meanwhile changes nothing.
        const struct
        {
            const char *show;
            const char *shown;
            const char *back; // a button, or "close" for the window's close box
        } visits[] = {
            {"N8", "rules", "Button1"},      {"N8", "rules", "close"},
            {"N11", "aboutbox1", "Button1"}, {"N11", "aboutbox1", "close"},
            {"N4", "topten", "Button1"},     {"N4", "topten", "Button1"},
            {"N2", "form2x", "CancelBtnx"},  {"N2", "form2x", "CancelBtnx"},
        };
        for (const auto &visit : visits) {
            const QString shown = QString::fromLatin1(visit.shown);
            item(visit.show)->trigger();
            STEP(check({shown}, false, shown));
            Form1->windowHandle()->close();
            STEP(check({shown}, false, shown));
            if (qstrcmp(visit.back, "close") == 0)
                window(shown)->windowHandle()->close();
            else
                click(shown, visit.back);
            STEP(check({}, true, "Form1"));
        }
        QVERIFY(errorBoxTexts().isEmpty());

        // Back at level 0, a third win enters its name as the first did.
        item("N00")->trigger();
        STEP(readNewBoard(0));
        STEP(winAndEnter(QStringLiteral("Вера")));
    }

    // Without Tear.wav and Die.wav each is reported once in the whole run,
    // and every game goes on silently.
    void anEveningWithoutEffectSounds()
    {
        STEP(startRun({"snd/Tear.wav", "snd/Die.wav"}));
        const std::optional<Plan> plan = planWin(m_expected.board());
        QVERIFY(plan);
        STEP(play(*plan));
        takeErrorBoxes();
        STEP(check({"topten"}, false, "topten"));
        STEP(typeIntoFocus(QStringLiteral("Тихоня")));
        click("topten", "Button1");
        m_fame[0] = fameBytes(0);
        const QString saved = fromWindows1251(m_fame[0]);
        QVERIFY(saved.contains(QStringLiteral("Тихоня")));
        STEP(check({}, true, "Form1"));

        STEP(newGame());
        const std::optional<Plan> loss = planLoss(m_expected.board());
        QVERIFY(loss);
        STEP(play(*loss));
        takeErrorBoxes();
        STEP(check({"gover"}, true, "gover"));
        click("gover", "Button1");
        STEP(readNewBoard(0));
        STEP(winAndEnter(QStringLiteral("Тихоня 2")));
        takeErrorBoxes();

        // A loss presses pieces that hit no moth, a win ones that do.
        QVERIFY(m_pressesFor[0] > 0 && m_pressesFor[1] > 0);
        QCOMPARE(m_reported[0], 1);
        QCOMPARE(m_reported[1], 1);
    }
};

QTEST_MAIN(TestSession)
#include "test_session.moc"
