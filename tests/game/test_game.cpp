// Whole games played in the game model alone: won with the bonus sweep, lost,
// stepped back, begun anew; and many seeded random games checked for what
// must always hold between score, moths and board.
#include "boardpicture.h"
#include "game.h"

#include <QTest>

#include <random>
#include <stdexcept>

Q_DECLARE_METATYPE(Cell)

namespace {

// A board whose few occupied cells stand in its bottom-left corner: the
// picture's lines are its bottom rows, each read from column 0.
Board cornerBoard(const QString &bottomRows)
{
    QStringList rows = bottomRows.split(u'/');
    while (rows.size() < Rows)
        rows.prepend(QString());
    QString picture;
    for (const QString &row : rows)
        picture += row.leftJustified(Columns, u'.') + u'\n';
    return boardPicture(picture.toLatin1().constData());
}

// Writes down every step a press reports, in the order it comes.
struct StepLog final : PressView
{
    QStringList steps;
    int mothsDestroyed = 0;
    int piecesSwept = 0;

    void fired(const Shot &shot) override
    {
        mothsDestroyed += shot.mothsHit();
        steps << QStringLiteral("fired %1,%2 hit %3")
                     .arg(shot.at.c)
                     .arg(shot.at.r)
                     .arg(shot.mothsHit());
    }
    void settled(const ColumnSet &moved) override
    {
        steps << QStringLiteral("settled %1").arg(moved.count());
    }
    void scoreShown(int score) override { steps << QStringLiteral("score %1").arg(score); }
    void lost() override { steps << QStringLiteral("lost"); }
    void sweptPiece(Cell cell, int score) override
    {
        ++piecesSwept;
        steps << QStringLiteral("swept %1,%2 score %3").arg(cell.c).arg(cell.r).arg(score);
    }
    void won(int finalScore) override { steps << QStringLiteral("won %1").arg(finalScore); }
    void collapsed(bool boardMoved) override
    {
        steps << (boardMoved ? QStringLiteral("collapsed, redraw") : QStringLiteral("collapsed"));
    }
};

// Names each step as it is told, and throws at one of them, as a window
// whose drawing fails in the middle of a press would.
struct FailingView final : PressView
{
    QString failAt;
    QStringList told;

    void step(const QString &name)
    {
        told << name;
        if (name == failAt)
            throw std::runtime_error("the view failed");
    }
    void fired(const Shot &) override { step(QStringLiteral("fired")); }
    void settled(const ColumnSet &) override { step(QStringLiteral("settled")); }
    void scoreShown(int) override { step(QStringLiteral("scoreShown")); }
    void lost() override { step(QStringLiteral("lost")); }
    void sweptPiece(Cell, int) override { step(QStringLiteral("sweptPiece")); }
    void won(int) override { step(QStringLiteral("won")); }
    void collapsed(bool) override { step(QStringLiteral("collapsed")); }
};

// Plays "c,r" (a left press on a cell), "strip" (a left press outside the
// cells), "right" (another button) and "back" (a step back), separated by
// blanks.
void play(Game &game, const QString &moves, StepLog &log)
{
    for (const QString &move : moves.split(u' ', Qt::SkipEmptyParts)) {
        if (move == u"back") {
            log.steps << (game.stepBack() ? QStringLiteral("back") : QStringLiteral("no back"));
        } else if (move == u"right") {
            game.press(Game::Button::Other, Cell{0, 13}, log);
        } else if (move == u"strip") {
            game.press(Game::Button::Left, std::nullopt, log);
        } else {
            const QStringList at = move.split(u',');
            game.press(Game::Button::Left, Cell{at[0].toInt(), at[1].toInt()}, log);
        }
    }
}

} // namespace

class TestGame : public QObject
{
    Q_OBJECT
private slots:
    void wholeGames_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("moves");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("mothsLeft");
        QTest::addColumn<bool>("canStepBack");
        QTest::addColumn<QString>("steps");

        // The "r" destroys the last moth; the "d" above it falls into its
        // place, and the three pieces left go row by row from the top.
        QTest::newRow("won with the bonus sweep")
            << "d.a/reu"
            << "0,13"
            << "" << 400 << 0 << false
            << "fired 0,13 hit 1;settled 1;score 100;swept 2,12 score 200;"
               "swept 0,13 score 300;swept 2,13 score 400;won 400;collapsed, redraw";
        QTest::newRow("the last moth and the last piece together")
            << "el"
            << "1,13"
            << "" << 100 << 0 << false
            << "fired 1,13 hit 1;settled 0;score 100;won 100;collapsed, redraw";
        QTest::newRow("lost: a moth and no piece left")
            << "er"
            << "1,13"
            << "e" << 0 << 1 << true << "fired 1,13 hit 0;settled 0;score 0;lost;collapsed, redraw";
        QTest::newRow("a lost game can still step back")
            << "er"
            << "1,13 back"
            << "er" << 0 << 1 << false
            << "fired 1,13 hit 0;settled 0;score 0;lost;collapsed, redraw;back";
        // The "l" destroys a moth and leaves column 1 empty; the collapse
        // moves the columns right of it, the step back puts every cell back.
        QTest::newRow("step back after a press that moved columns")
            << "e.u/elue"
            << "1,13 back"
            << "e.u/elue" << 0 << 3 << false
            << "fired 1,13 hit 1;settled 1;score 100;collapsed, redraw;back";
        QTest::newRow("a press on an empty cell takes no snapshot")
            << "eu/ue"
            << "5,5 back"
            << "eu/ue" << 0 << 2 << false << "settled 0;score 0;collapsed, redraw;no back";
        QTest::newRow("presses that fire nothing keep the last snapshot")
            << "u/ue/ue"
            << "0,13 1,13 strip right back"
            << "u/ue/ue" << 0 << 2 << false
            << "fired 0,13 hit 0;settled 1;score 0;collapsed, redraw;"
               "settled 0;score 0;collapsed, redraw;settled 0;score 0;collapsed, redraw;"
               "collapsed, redraw;back";
        QTest::newRow("two steps back: the second finds nothing")
            << "uu/ue"
            << "0,13 back back"
            << "uu/ue" << 0 << 1 << false
            << "fired 0,13 hit 0;settled 0;score 0;collapsed, redraw;back;no back";
        QTest::newRow("another button only collapses")
            << ".u/.e"
            << "right"
            << "u/e" << 0 << 1 << false << "collapsed, redraw";
    }
    void wholeGames()
    {
        QFETCH(QString, start);
        QFETCH(QString, moves);
        QFETCH(QString, end);
        QFETCH(int, score);
        QFETCH(int, mothsLeft);
        QFETCH(bool, canStepBack);
        QFETCH(QString, steps);

        Game game;
        game.startFrom(cornerBoard(start));
        StepLog log;
        play(game, moves, log);

        QCOMPARE(game.board().toText(), cornerBoard(end).toText());
        QCOMPARE(game.score(), score);
        QCOMPARE(game.mothsLeft(), mothsLeft);
        QCOMPARE(game.mothsLeft(), game.board().mothCount());
        QCOMPARE(game.canStepBack(), canStepBack);
        QCOMPARE(log.steps.join(u';'), steps);
    }

    // A new game deals the level's moths and forgets the game before it,
    // whatever that game had come to.
    void newGameResetsEverything_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("before"); // how the previous game ended
        QTest::newRow("level 0 after a fired piece") << 0 << "fired";
        QTest::newRow("level 4 after a win") << 4 << "won";
        QTest::newRow("level 9 after a loss") << 9 << "lost";
    }
    void newGameResetsEverything()
    {
        QFETCH(int, level);
        QFETCH(QString, before);

        Game game;
        StepLog log;
        game.startFrom(cornerBoard(before == u"won" ? "el" : before == u"lost" ? "er" : "eu/ue"));
        play(game, before == u"fired" ? "0,13" : "1,13", log);
        QCOMPARE(game.score() > 0 || game.canStepBack(), true);

        game.setLevel(level);
        game.newGame(7);
        const int moths = level * 9 + 9;
        QCOMPARE(game.level(), level);
        QCOMPARE(game.score(), 0);
        QCOMPARE(game.mothsMaximum(), moths);
        QCOMPARE(game.mothsLeft(), moths);
        QCOMPARE(game.board().mothCount(), moths);
        QCOMPARE(game.board().pieceCount(), Columns * Rows - moths);
        QVERIFY(!game.canStepBack());
        const Board dealt = game.board();
        QVERIFY(!game.stepBack()); // the old snapshot is out of reach
        QCOMPARE(game.board(), dealt);

        Game again; // the same seed deals the same board
        again.setLevel(level);
        again.newGame(7);
        QCOMPARE(again.board(), dealt);
    }

    // A view that throws hears nothing more of the press, but the press
    // still runs to its end, and the error comes out after it: the board is
    // never left fired and unsettled, nor a won game unswept.
    void aFailingViewLeavesThePressWhole_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<Cell>("cell");
        QTest::addColumn<QString>("failAt");
        QTest::addColumn<QString>("told");
        // The "r" destroys the last moth; three pieces are left to sweep.
        const QString win = QStringLiteral("d.a/reu");
        QTest::newRow("the explosion") << win << Cell{0, 13} << "fired"
                                       << "fired";
        QTest::newRow("the drop pass") << win << Cell{0, 13} << "settled"
                                       << "fired settled";
        QTest::newRow("the first piece swept") << win << Cell{0, 13} << "sweptPiece"
                                               << "fired settled scoreShown sweptPiece";
        QTest::newRow("the hand-off of the win")
            << win << Cell{0, 13} << "won"
            << "fired settled scoreShown sweptPiece sweptPiece sweptPiece won";
        QTest::newRow("the column collapse")
            << win << Cell{0, 13} << "collapsed"
            << "fired settled scoreShown sweptPiece sweptPiece sweptPiece won collapsed";
        QTest::newRow("the game-over window") << "er" << Cell{1, 13} << "lost"
                                              << "fired settled scoreShown lost";
    }
    void aFailingViewLeavesThePressWhole()
    {
        QFETCH(QString, start);
        QFETCH(Cell, cell);
        QFETCH(QString, failAt);
        QFETCH(QString, told);

        Game untold;
        untold.startFrom(cornerBoard(start));
        PressView nothingShown;
        untold.press(Game::Button::Left, cell, nothingShown);

        Game game;
        game.startFrom(cornerBoard(start));
        FailingView view;
        view.failAt = failAt;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, game.press(Game::Button::Left, cell, view));

        QCOMPARE(view.told.join(u' '), told);
        QCOMPARE(game.board().toText(), untold.board().toText());
        QCOMPARE(game.score(), untold.score());
        QCOMPARE(game.mothsLeft(), untold.mothsLeft());
        QCOMPARE(game.canStepBack(), untold.canStepBack());
    }

    void levelsOutsideTheGameAreRefused()
    {
        Game game;
        game.setLevel(9);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, game.setLevel(10));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, game.setLevel(-1));
        QCOMPARE(game.level(), 9);
    }

    // Random presses until each game is won or lost, with step backs along
    // the way: what the window shows must always add up.
    void randomGamesAddUp()
    {
        std::mt19937 random(20240614);
        std::uniform_int_distribution<int> column(0, Columns - 1), row(0, Rows - 1);
        std::uniform_int_distribution<int> percent(0, 99);
        int won = 0;
        int lost = 0;
        for (unsigned gameNumber = 0; gameNumber < 300; ++gameNumber) {
            Game game;
            game.setLevel(int(gameNumber % 10));
            game.newGame(gameNumber);
            StepLog log;
            bool over = false;
            for (int press = 0; press < 5000 && !over; ++press) {
                const Board board = game.board();
                const int score = game.score();
                const int moths = game.mothsLeft();
                const int destroyed = log.mothsDestroyed;
                const qsizetype stepsBefore = log.steps.size();

                // Mostly a piece, else any cell, so that every game comes to
                // its end while presses on moths and empty cells are tried too.
                std::vector<Cell> pieces;
                for (int c = 0; c < Columns; ++c)
                    for (int r = 0; r < Rows; ++r)
                        if (isPiece(board[c][r]))
                            pieces.push_back({c, r});
                Cell cell{column(random), row(random)};
                if (!pieces.empty() && percent(random) < 80)
                    cell = pieces[std::size_t(percent(random)) % pieces.size()];
                const bool other = percent(random) < 5;
                game.press(other ? Game::Button::Other : Game::Button::Left, cell, log);
                const bool fired = !other && isPiece(board.at(cell));
                QCOMPARE(log.steps.value(stepsBefore).startsWith(u"fired"), fired);

                QCOMPARE(game.score(), 100 * log.mothsDestroyed + 100 * log.piecesSwept);
                QCOMPARE(game.mothsLeft(), game.board().mothCount());
                over = game.isWon() || game.isLost();
                QCOMPARE(log.steps.contains(QStringLiteral("won %1").arg(game.score())),
                         game.isWon());

                if (fired && !game.isWon() && percent(random) < 20) {
                    QVERIFY(game.stepBack());
                    QCOMPARE(game.board(), board);
                    QCOMPARE(game.score(), score);
                    QCOMPARE(game.mothsLeft(), moths);
                    QVERIFY(!game.stepBack());
                    log.mothsDestroyed = destroyed;
                    over = false;
                }
            }
            QVERIFY2(over, qPrintable(QStringLiteral("game %1 never ended").arg(gameNumber)));
            if (game.isWon()) {
                ++won;
                QCOMPARE(game.board(), Board{});
                QVERIFY(!game.canStepBack());
            } else {
                ++lost;
                QCOMPARE(game.board().pieceCount(), 0);
            }
        }
        QVERIFY2(won > 0 && lost > 0,
                 qPrintable(QStringLiteral("%1 won, %2 lost").arg(won).arg(lost)));
    }
};

QTEST_APPLESS_MAIN(TestGame)
#include "test_game.moc"
