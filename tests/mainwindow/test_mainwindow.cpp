// The main window, offscreen: start-up, new games, the press with its
// drawing, sounds and settling, the step back, the music and the end of a game.
#include "Unit1.h"
#include "Unit3.h"
#include "Unit4.h"
#include "boardpicture.h"
#include "channel.h"
#include "fameentry.h"
#include "files.h"
#include "gamefixture.h"
#include "mothgauge.h"
#include "playfield.h"
#include "screenboard.h"
#include "soundfiles.h"
#include "tiles.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <memory>

Q_DECLARE_METATYPE(Cell)

namespace {

const char *const Base = ThreeMothsBoard;

QString panel(int index)
{
    return statusPanel(index)->text();
}

// The board the playfield shows, read from its pixels.
QString boardShown()
{
    const std::optional<Board> shown = boardOnScreen(playfield()->grab().toImage(), {});
    return shown ? QString::fromStdString(shown->toText()) : QStringLiteral("(not a board)");
}

QString text(const Board &board)
{
    return QString::fromStdString(board.toText());
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<GameFixture> m_game;

    void start() { QVERIFY(m_game->start()); }

private slots:
    void init() { m_game = std::make_unique<GameFixture>(); }
    void cleanup() { m_game.reset(); }

    void startUp()
    {
        start();
        QCOMPARE(panel(0), QStringLiteral("Счет: 0"));
        QCOMPARE(panel(1), QStringLiteral("Музыка - включ"));
        QCOMPARE(panel(2), QStringLiteral("Уровень 0"));
        QCOMPARE(panel(3), QStringLiteral("Убивайте всю моль, которую видите"));
        QCOMPARE(gauge()->value(), 9);
        QCOMPARE(gauge()->maximum(), 9);
        QCOMPARE(gauge()->percentage(), 100);
        QVERIFY(!menuItem(QStringLiteral("N5001"))->isEnabled());
        QVERIFY(menuItem(QStringLiteral("N00"))->isChecked());
        QCOMPARE(Form1->game().board().mothCount(), 9);
        QCOMPARE(Form1->game().board().pieceCount(), Columns * Rows - 9);
        QCOMPARE(channel(QStringLiteral("musplayer"))->Mode(), ChannelMode::Playing);
        QCOMPARE(Form1->size(), Form1->minimumSize()); // not resizable
        QCOMPARE(Form1->centralWidget()->size() +
                     QSize(0, partNamed<QStatusBar>(Form1, QStringLiteral("sbar"))->height()),
                 QSize(485, 376));
        QCOMPARE(Form1->width(), 485);
        QCOMPARE(playfield()->geometry(), QRect(17, 3, 443, 296));
        QCOMPARE(boardShown(), text(Form1->game().board()));
    }

    // The fixed panels are narrow; every text they ever show must fit whole.
    void statusPanelsHoldTheirTexts_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("score") << 0 << QStringLiteral("Счет: 999999");
        QTest::newRow("music on") << 1 << QStringLiteral("Музыка - включ");
        QTest::newRow("music off") << 1 << QStringLiteral("Музыка - выкл");
        QTest::newRow("level") << 2 << QStringLiteral("Уровень 9");
    }
    void statusPanelsHoldTheirTexts()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        start();
        const QLabel *label = statusPanel(index);
        QVERIFY2(label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width(),
                 qPrintable(text));
    }

    void levelItemDealsItsLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("0 again") << 0;
        QTest::newRow("4") << 4;
        QTest::newRow("9") << 9;
    }
    void levelItemDealsItsLevel()
    {
        QFETCH(int, level);
        start();
        menuItem(QStringLiteral("N0%1").arg(level))->trigger();
        QCOMPARE(Form1->game().level(), level);
        QCOMPARE(Form1->game().board().mothCount(), level * 9 + 9);
        QCOMPARE(gauge()->maximum(), level * 9 + 9);
        QCOMPARE(gauge()->value(), level * 9 + 9);
        QVERIFY(menuItem(QStringLiteral("N0%1").arg(level))->isChecked());
        QCOMPARE(panel(2), QStringLiteral("Уровень %1").arg(level));
        QCOMPARE(panel(0), QStringLiteral("Счет: 0"));
        QCOMPARE(channel(QStringLiteral("musplayer"))->Mode(), ChannelMode::Playing);
        QCOMPARE(boardShown(), text(Form1->game().board()));
    }

    // The board after each press is drawn here as the rules give it: the
    // fired piece and its targets emptied, then every column fallen shut.
    void leftPress_data()
    {
        QTest::addColumn<Cell>("cell");
        QTest::addColumn<QString>("sound"); // which effect played, if any
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("after");
        QTest::newRow("l wraps onto the moth in column 20") << Cell{0, 7} << "Die.wav" << 100 << R"(
            .uuuueuuuuuuuuuuuuuu.
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            ruuuuuuuuuuuuuuuuuuuu
            dealuuuuuuuuuuuuuuuur
        )";
        QTest::newRow("d in row 13 wraps onto row 0") << Cell{0, 13} << "Tear.wav" << 0 << R"(
            .uuuueuuuuuuuuuuuuuuu
            .uuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuue
            luuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            realuuuuuuuuuuuuuuuur
        )";
        QTest::newRow("u under a moth: nothing above falls")
            << Cell{5, 1} << "Die.wav" << 100 << R"(
            uuuuu.uuuuuuuuuuuuuuu
            uuuuu.uuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            luuuuuuuuuuuuuuuuuuue
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            ruuuuuuuuuuuuuuuuuuuu
            dealuuuuuuuuuuuuuuuur
        )";
        QTest::newRow("a with a moth beside it") << Cell{2, 13} << "Die.wav" << 100 << R"(
            u...ueuuuuuuuuuuuuuuu
            uu.uuuuuuuuuuuuuuuuuu
            uu.uuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            luuuuuuuuuuuuuuuuuuue
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            ruuuuuuuuuuuuuuuuuuuu
            duuuuuuuuuuuuuuuuuuur
        )";
        QTest::newRow("r into a piece") << Cell{0, 12} << "Tear.wav" << 0 << R"(
            ..uuueuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuue
            luuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            uuuuuuuuuuuuuuuuuuuuu
            dealuuuuuuuuuuuuuuuur
        )";
        QTest::newRow("moth: nothing fires") << Cell{20, 7} << "" << 0 << QString::fromLatin1(Base);
    }
    void leftPress()
    {
        QFETCH(Cell, cell);
        QFETCH(QString, sound);
        QFETCH(int, score);
        QFETCH(QString, after);
        start();
        const Board before = boardPicture(Base);
        startOn(before);
        QSignalSpy tear(channel(QStringLiteral("Mplayer")), &Channel::playStarted);
        QSignalSpy die(channel(QStringLiteral("dier")), &Channel::playStarted);

        clickCell(cell);

        const Board expected = boardPicture(qPrintable(after));
        QCOMPARE(text(Form1->game().board()), text(expected));
        QCOMPARE(panel(0), QStringLiteral("Счет: %1").arg(score));
        QCOMPARE(gauge()->value(), expected.mothCount());
        QCOMPARE(tear.count(), sound == QLatin1String("Tear.wav") ? 1 : 0);
        QCOMPARE(die.count(), sound == QLatin1String("Die.wav") ? 1 : 0);
        const bool fired = !sound.isEmpty();
        QCOMPARE(menuItem(QStringLiteral("N5001"))->isEnabled(), fired);
        QCoreApplication::processEvents();
        QCOMPARE(boardShown(), text(expected));
        if (fired) {
            menuItem(QStringLiteral("N5001"))->trigger();
            QCOMPARE(boardShown(), text(before));
        }
    }

    // Which sound a press chooses depends only on its own targets: a press
    // that hits no moth after one that did still plays Tear.
    void effectSoundFollowsEachPress()
    {
        start();
        startOn(Base);
        QSignalSpy tear(channel(QStringLiteral("Mplayer")), &Channel::playStarted);
        QSignalSpy die(channel(QStringLiteral("dier")), &Channel::playStarted);
        clickCell({0, 7});  // onto the moth at (20,7)
        clickCell({0, 12}); // its target is a piece
        QCOMPARE(die.count(), 1);
        QCOMPARE(tear.count(), 1);
    }

    // While the effect sound plays, the explosions and the lowered gauge are
    // on the screen but the score text waits until the board has settled.
    void whatShowsDuringTheSound()
    {
        start();
        startOn(boardPicture(Base));
        QString scoreDuringSound;
        int gaugeDuringSound = -1;
        QImage shownDuringSound;
        connect(channel(QStringLiteral("dier")), &Channel::playStarted, this, [&] {
            scoreDuringSound = panel(0);
            gaugeDuringSound = gauge()->value();
            shownDuringSound = playfield()->grab().toImage();
        });
        clickCell({0, 7});
        QCOMPARE(scoreDuringSound, QStringLiteral("Счет: 0"));
        QCOMPARE(gaugeDuringSound, 2);
        const QImage explosion = tileImage(Tile::Expl).convertToFormat(shownDuringSound.format());
        QCOMPARE(shownDuringSound.copy(1, 7 * 21 + 1, 21, 21), explosion);   // the piece
        QCOMPARE(shownDuringSound.copy(421, 7 * 21 + 1, 21, 21), explosion); // its target
        QCOMPARE(panel(0), QStringLiteral("Счет: 100"));
    }

    void otherButtonsOnlyCollapse()
    {
        start();
        Board board = boardPicture(Base);
        board[3][5] = CellCode::No;  // a hole that must stay
        board[7].fill(CellCode::No); // an empty column that must close
        startOn(board);
        QSignalSpy tear(channel(QStringLiteral("Mplayer")), &Channel::playStarted);
        clickCell({4, 4}, Qt::RightButton);
        const Board expected = boardPicture(R"(
            uuuuueuuuuuuuuuuuuuu.
            uuuuuuuuuuuuuuuuuuuu.
            uuuuuuuuuuuuuuuuuuuu.
            uuuuuuuuuuuuuuuuuuuu.
            uuuuuuuuuuuuuuuuuuuu.
            uuu.uuuuuuuuuuuuuuuu.
            uuuuuuuuuuuuuuuuuuuu.
            luuuuuuuuuuuuuuuuuue.
            uuuuuuuuuuuuuuuuuuuu.
            uuuuuuuuuuuuuuuuuuuu.
            uuuuuuuuuuuuuuuuuuuu.
            uuuuuuuuuuuuuuuuuuuu.
            ruuuuuuuuuuuuuuuuuuu.
            dealuuuuuuuuuuuuuuur.
        )");
        QCOMPARE(text(Form1->game().board()), text(expected));
        QCoreApplication::processEvents();
        QCOMPARE(boardShown(), text(expected));
        QCOMPARE(panel(0), QStringLiteral("Счет: 0"));
        QCOMPARE(tear.count(), 0);
        QVERIFY(!menuItem(QStringLiteral("N5001"))->isEnabled());
    }

    void pressesOutsideTheCellsDoNothingButSettle()
    {
        start();
        Board board = boardPicture(Base);
        board[3][5] = CellCode::No;
        startOn(board);
        QTest::mouseClick(playfield(), Qt::LeftButton, {}, QPoint(442, 100));
        QCOMPARE(Form1->game().board()[3][5], CellCode::U); // the drop pass ran
        QCOMPARE(Form1->game().board()[3][0], CellCode::No);
        QCOMPARE(panel(0), QStringLiteral("Счет: 0"));
        QVERIFY(!menuItem(QStringLiteral("N5001"))->isEnabled());
    }

    void stepBackAfterAnAllPiece()
    {
        start();
        Board before = boardPicture(Base);
        before[3].fill(CellCode::No); // column 3 holds only an "a" at the bottom
        before[3][13] = CellCode::A;
        before[4][13] = CellCode::E;
        startOn(before);
        QSignalSpy backSound(channel(QStringLiteral("back")), &Channel::playStarted);

        clickCell({3, 13}); // destroys (2,13), the moth at (4,13), (3,0) and (3,12);
                            // column 3 is left empty and the columns right of it move
        QVERIFY(Form1->game().board() != before);
        QCOMPARE(Form1->game().score(), 100);
        QVERIFY(menuItem(QStringLiteral("N5001"))->isEnabled());

        menuItem(QStringLiteral("N5001"))->trigger();
        QCOMPARE(Form1->game().board(), before);
        QCOMPARE(Form1->game().score(), 0);
        QCOMPARE(panel(0), QStringLiteral("Счет: 0"));
        QCOMPARE(gauge()->value(), before.mothCount());
        QVERIFY(!menuItem(QStringLiteral("N5001"))->isEnabled());
        QCOMPARE(backSound.count(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(boardShown(), text(before));

        menuItem(QStringLiteral("N5001"))->trigger(); // disabled: nothing happens
        QCOMPARE(backSound.count(), 1);
    }

    void aPressThatFiresNothingKeepsTheSnapshot()
    {
        start();
        const Board before = boardPicture(Base);
        startOn(before);
        clickCell({0, 12}); // fires
        clickCell({20, 7}); // a moth: no new snapshot
        QVERIFY(menuItem(QStringLiteral("N5001"))->isEnabled());
        menuItem(QStringLiteral("N5001"))->trigger();
        QCOMPARE(Form1->game().board(), before);
    }

    void newGameDisablesStepBack()
    {
        start();
        startOn(Base);
        clickCell({0, 12});
        QVERIFY(menuItem(QStringLiteral("N5001"))->isEnabled());
        menuItem(QStringLiteral("N1"))->trigger();
        QVERIFY(!menuItem(QStringLiteral("N5001"))->isEnabled());
        QVERIFY(playfield()->isEnabled());
    }

    void musicSwitch()
    {
        start();
        menuItem(QStringLiteral("N9"))->trigger();
        QCOMPARE(menuItem(QStringLiteral("N9"))->text(), QStringLiteral("Включить"));
        QCOMPARE(panel(1), QStringLiteral("Музыка - выкл"));
        QCOMPARE(channel(QStringLiteral("musplayer"))->Mode(), ChannelMode::Stopped);
        QCOMPARE(channel(QStringLiteral("musplayer"))->Position(), 0);

        menuItem(QStringLiteral("N1"))->trigger(); // a new game starts the track ...
        QCOMPARE(channel(QStringLiteral("musplayer"))->Mode(), ChannelMode::Playing);
        QTRY_COMPARE_WITH_TIMEOUT(channel(QStringLiteral("musplayer"))->Mode(),
                                  ChannelMode::Stopped,
                                  2000); // ... the timer stops it

        QTest::qWait(100);
        menuItem(QStringLiteral("N9"))->trigger();
        QCOMPARE(menuItem(QStringLiteral("N9"))->text(), QStringLiteral("Выключить"));
        QCOMPARE(panel(1), QStringLiteral("Музыка - включ"));
        QCOMPARE(channel(QStringLiteral("musplayer"))->Mode(), ChannelMode::Playing);
        QVERIFY(channel(QStringLiteral("musplayer"))->Position() < 100); // from its beginning
    }

    void musicTimerSleepsWhileTheMusicStandsStill()
    {
        start();
        auto *timer = partNamed<QTimer>(Form1, QStringLiteral("mustimer"));
        QAction *musicSwitch = menuItem(QStringLiteral("N9"));
        QAction *newGame = menuItem(QStringLiteral("N1"));
        Channel *music = channel(QStringLiteral("musplayer")); // each found, or the test stops
        QVERIFY(timer->isActive());                            // the music plays and must loop

        musicSwitch->trigger(); // off: stopped at its beginning
        QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 5000);
        QCOMPARE(music->Mode(), ChannelMode::Stopped);

        // A new game starts the track; the woken timer stops it at its tick
        // and sleeps again.
        newGame->trigger();
        QVERIFY(timer->isActive());
        QCOMPARE(music->Mode(), ChannelMode::Playing);
        QTRY_COMPARE_WITH_TIMEOUT(music->Mode(), ChannelMode::Stopped, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 5000);

        // On: from its beginning, and looping again. The tick may have come
        // before the device, opened again for the new game, played anything,
        // so where it stopped is not asked.
        musicSwitch->trigger();
        QVERIFY(timer->isActive());
        QCOMPARE(music->Mode(), ChannelMode::Playing);
        QVERIFY(music->Position() < 100);
    }

    void musicLoops()
    {
        QVERIFY(writeFile(m_game->folder.filePath(QStringLiteral("snd/music.mid")),
                          SoundFixtures::shortMusic()));
        start();
        QSignalSpy plays(channel(QStringLiteral("musplayer")), &Channel::playStarted);
        QTRY_VERIFY_WITH_TIMEOUT(plays.count() >= 2, 5000);
    }

    void missingMusicIsReportedOnceAndTheGameGoesOn()
    {
        QFile::remove(m_game->folder.filePath(QStringLiteral("snd/music.mid")));
        start();
        QCOMPARE(errorBoxTexts().size(), 1);
        QCOMPARE(Form1->game().board().mothCount(), 9);
        // The music loop looks once, finds nothing to play and goes to sleep.
        QTRY_VERIFY(!partNamed<QTimer>(Form1, QStringLiteral("mustimer"))->isActive());
        menuItem(QStringLiteral("N9"))->trigger();
        menuItem(QStringLiteral("N1"))->trigger();
        QCOMPARE(errorBoxTexts().size(), 1);
    }

    // Each effect sound is reported once per run on its own: a Tear failure
    // already shown does not hide a missing Die sound, nor the other way.
    void missingEffectSoundsAreEachReportedOnce_data()
    {
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QString>("presses");  // t: a piece that hits no moth, d: one that does
        QTest::addColumn<QList<int>>("boxes"); // error boxes up after each press
        QTest::newRow("both, Tear first")
            << QStringList{"Tear.wav", "Die.wav"} << "ttdd" << QList<int>{1, 1, 2, 2};
        QTest::newRow("both, Die first")
            << QStringList{"Tear.wav", "Die.wav"} << "ddtt" << QList<int>{1, 1, 2, 2};
        QTest::newRow("Die only") << QStringList{"Die.wav"} << "tdtd" << QList<int>{0, 1, 1, 1};
    }
    void missingEffectSoundsAreEachReportedOnce()
    {
        QFETCH(QStringList, missing);
        QFETCH(QString, presses);
        QFETCH(QList<int>, boxes);
        for (const QString &file : missing)
            QVERIFY(QFile::remove(m_game->folder.filePath(QStringLiteral("snd/") + file)));
        start();
        startOn(Base);
        const auto hitsMoth = [](Cell at) {
            const Targets targets = targetsOf(Form1->game().board().at(at), at);
            for (Cell target : targets.list())
                if (isMoth(Form1->game().board().at(target)))
                    return true;
            return false;
        };
        for (int k = 0; k < presses.size(); ++k) {
            const bool die = presses[k] == u'd';
            std::optional<Cell> piece;
            for (int c = 0; c < Columns && !piece; ++c)
                for (int r = 0; r < Rows && !piece; ++r)
                    if (isPiece(Form1->game().board()[c][r]) && hitsMoth({c, r}) == die)
                        piece = Cell{c, r};
            QVERIFY(piece);
            clickCell(*piece);
            QCOMPARE(errorBoxTexts().size(), boxes[k]);
        }
        for (const QString &file : missing)
            QCOMPARE(errorBoxTexts().filter(file).size(), 1);
        QVERIFY(Form1->isEnabled());
        QCOMPARE(Form1->game().board().mothCount(),
                 1); // every press settled the board all the same
    }

    // What the window shows at the end of a game; the score and the board
    // of each case are the game model's, tested on their own.
    void endOfAGame_data()
    {
        QTest::addColumn<QString>("start"); // the bottom rows, see cornerBoard
        QTest::addColumn<Cell>("cell");
        QTest::addColumn<QString>("score");
        QTest::addColumn<bool>("won");
        // The "l" fires onto the moth at (20,13); the "u", "d" and "a" left
        // over are swept for 100 points each.
        QTest::newRow("won with pieces left")
            << ".....d/l....u...a..........e" << Cell{0, 13} << "Счет: 400" << true;
        QTest::newRow("the last moth and the last piece together")
            << "el" << Cell{1, 13} << "Счет: 100" << true;
        QTest::newRow("no piece left but a moth") << "er" << Cell{1, 13} << "Счет: 0" << false;
    }
    void endOfAGame()
    {
        QFETCH(QString, start);
        QFETCH(Cell, cell);
        QFETCH(QString, score);
        QFETCH(bool, won);
        this->start();
        startOn(cornerBoard(start));
        clickCell(cell);
        QCOMPARE(panel(0), score);
        QCOMPARE(topten->isVisible(), won);
        QCOMPARE(gover->isVisible(), !won);
        QCOMPARE(Form1->isVisible(), won);  // a lost game hides it behind gover
        QCOMPARE(Form1->isEnabled(), !won); // a won one waits for the hall of fame
        QCOMPARE(menuItem(QStringLiteral("N5001"))->isEnabled(),
                 !won); // only a loss can be stepped back
        if (!won)
            return;
        QCOMPARE(fameLabel(QStringLiteral("levno"))->text(), QStringLiteral("( уровень 0 )"));
        // Back from the hall of fame the window takes the menus again, but
        // the swept board takes no more presses until a new game.
        QTest::mouseClick(fameCloseButton(), Qt::LeftButton);
        QVERIFY(Form1->isEnabled());
        QVERIFY(!playfield()->isEnabled());
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
