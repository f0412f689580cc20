// The main window, offscreen: start-up, new games, the press with its
// drawing, sounds and settling, the step back, the music and the end of a game.
#include "Unit1.h"
#include "Unit3.h"
#include "Unit4.h"
#include "boardpicture.h"
#include "channel.h"
#include "game.h"
#include "gamewindows.h"
#include "mothgauge.h"
#include "playfield.h"
#include "testprogramfolder.h"
#include "tiles.h"
#include "windowplacement.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(Cell)

namespace {

const char *const Base = ThreeMothsBoard;

QPoint centreOf(Cell cell)
{
    return {cell.c * 21 + 11, cell.r * 21 + 11};
}

QString panel(int index)
{
    return Form1->sbarPanels[index]->text();
}

// A General MIDI file of one short note, so the music loops quickly.
QByteArray shortMidi()
{
    const QByteArray track = QByteArray::fromHex("00c000"                  // program 0
                                                 "00903c64"                // note on
                                                 "8360803c00"              // 480 ticks later: off
                                                 "00ff2f00");              // end of track
    QByteArray file = QByteArray::fromHex("4d546864000000060000000101e0"); // 480 per beat
    file += QByteArray::fromHex("4d54726b");
    const quint32 length = quint32(track.size());
    file += char(length >> 24);
    file += char(length >> 16);
    file += char(length >> 8);
    file += char(length);
    return file + track;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<GameWindows> m_windows;

    void start()
    {
        m_windows = std::make_unique<GameWindows>();
        showWindow(Form1);
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }

    void setBoard(const Board &board)
    {
        Form1->game.startFrom(board);
        Form1->Playfield->RedrawBoard(board);
        Form1->molb->setMaximum(board.mothCount());
        Form1->molb->setValue(board.mothCount());
    }

    void press(Cell cell, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(Form1->Playfield, button, {}, centreOf(cell));
    }

    void checkPictureShowsBoard()
    {
        const QImage &shown = Form1->Playfield->picture();
        for (int c = 0; c < Columns; ++c)
            for (int r = 0; r < Rows; ++r)
                if (shown.copy(c * 21 + 1, r * 21 + 1, 21, 21) !=
                    tileImage(TileForCode(Form1->game.board()[c][r])))
                    QFAIL(qPrintable(
                        QStringLiteral("cell %1,%2 shows the wrong tile").arg(c).arg(r)));
    }

private slots:
    void init() { m_folder = std::make_unique<TestProgramFolder>(); }
    void cleanup()
    {
        m_windows.reset();
        m_folder.reset();
        for (QWidget *box : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox *>(box))
                delete box;
    }

    void startUp()
    {
        start();
        QCOMPARE(panel(0), QStringLiteral("Счет: 0"));
        QCOMPARE(panel(1), QStringLiteral("Музыка - включ"));
        QCOMPARE(panel(2), QStringLiteral("Уровень 0"));
        QCOMPARE(panel(3), QStringLiteral("Убивайте всю моль, которую видите"));
        QCOMPARE(Form1->molb->value(), 9);
        QCOMPARE(Form1->molb->maximum(), 9);
        QCOMPARE(Form1->molb->percentage(), 100);
        QVERIFY(!Form1->N5001->isEnabled());
        QVERIFY(Form1->levelItems[0]->isChecked());
        QVERIFY(Form1->scoreText.isEmpty());
        QCOMPARE(Form1->game.board().mothCount(), 9);
        QCOMPARE(Form1->game.board().pieceCount(), Columns * Rows - 9);
        QCOMPARE(Form1->musplayer->Mode(), ChannelMode::Playing);
        QCOMPARE(Form1->size(), Form1->minimumSize()); // not resizable
        QCOMPARE(Form1->centralWidget()->size() + QSize(0, Form1->sbar->height()), QSize(485, 376));
        QCOMPARE(Form1->width(), 485);
        QCOMPARE(Form1->Playfield->geometry(), QRect(17, 3, 443, 296));
        checkPictureShowsBoard();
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
        const QLabel *label = Form1->sbarPanels[index];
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
        Form1->levelItems[level]->trigger();
        QCOMPARE(Form1->game.level(), level);
        QCOMPARE(Form1->game.board().mothCount(), level * 9 + 9);
        QCOMPARE(Form1->molb->maximum(), level * 9 + 9);
        QCOMPARE(Form1->molb->value(), level * 9 + 9);
        QVERIFY(Form1->levelItems[level]->isChecked());
        QCOMPARE(panel(2), QStringLiteral("Уровень %1").arg(level));
        QCOMPARE(panel(0), QStringLiteral("Счет: 0"));
        QCOMPARE(Form1->musplayer->Mode(), ChannelMode::Playing);
        checkPictureShowsBoard();
    }

    void leftPress_data()
    {
        QTest::addColumn<Cell>("cell");
        QTest::addColumn<QString>("sound"); // which effect played, if any
        QTest::addColumn<int>("score");
        QTest::newRow("l wraps onto the moth in column 20") << Cell{0, 7} << "Die.wav" << 100;
        QTest::newRow("d in row 13 wraps onto row 0") << Cell{0, 13} << "Tear.wav" << 0;
        QTest::newRow("u under a moth") << Cell{5, 1} << "Die.wav" << 100;
        QTest::newRow("a with a moth beside it") << Cell{2, 13} << "Die.wav" << 100;
        QTest::newRow("r into a piece") << Cell{0, 12} << "Tear.wav" << 0;
        QTest::newRow("moth") << Cell{20, 7} << "" << 0;
    }
    void leftPress()
    {
        QFETCH(Cell, cell);
        QFETCH(QString, sound);
        QFETCH(int, score);
        start();
        const Board before = boardPicture(Base);
        setBoard(before);
        QSignalSpy tear(Form1->Mplayer, &Channel::playStarted);
        QSignalSpy die(Form1->dier, &Channel::playStarted);

        press(cell);

        Board expected = before;
        const PressReport report = playPress(expected, cell);
        QCOMPARE(QString::fromStdString(Form1->game.board().toText()),
                 QString::fromStdString(expected.toText()));
        QCOMPARE(Form1->game.score(), score);
        QCOMPARE(panel(0), QStringLiteral("Счет: %1").arg(score));
        QCOMPARE(Form1->molb->value(), before.mothCount() - score / 100);
        QCOMPARE(tear.count(), sound == QLatin1String("Tear.wav") ? 1 : 0);
        QCOMPARE(die.count(), sound == QLatin1String("Die.wav") ? 1 : 0);
        QVERIFY(!Form1->mothHit);
        QCOMPARE(Form1->N5001->isEnabled(), report.fired);
        if (report.fired)
            QCOMPARE(Form1->game.undoBoard(), before);
        QCoreApplication::processEvents();
        checkPictureShowsBoard();
    }

    // While the effect sound plays, the explosions and the lowered gauge are
    // on the screen but the score text waits until the board has settled.
    void whatShowsDuringTheSound()
    {
        start();
        setBoard(boardPicture(Base));
        QString scoreDuringSound;
        int gaugeDuringSound = -1;
        QImage shownDuringSound;
        connect(Form1->dier, &Channel::playStarted, this, [&] {
            scoreDuringSound = panel(0);
            gaugeDuringSound = Form1->molb->value();
            shownDuringSound = Form1->Playfield->grab().toImage();
        });
        press({0, 7});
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
        setBoard(board);
        QSignalSpy tear(Form1->Mplayer, &Channel::playStarted);
        press({4, 4}, Qt::RightButton);
        Board expected = board;
        collapseColumns(expected);
        QCOMPARE(Form1->game.board(), expected);
        QCOMPARE(Form1->game.board()[3][5], CellCode::No);
        QVERIFY(Form1->scoreText.isEmpty()); // no score text without a left press
        QCOMPARE(tear.count(), 0);
        QVERIFY(!Form1->N5001->isEnabled());
    }

    void pressesOutsideTheCellsDoNothingButSettle()
    {
        start();
        Board board = boardPicture(Base);
        board[3][5] = CellCode::No;
        setBoard(board);
        QTest::mouseClick(Form1->Playfield, Qt::LeftButton, {}, QPoint(442, 100));
        QCOMPARE(Form1->game.board()[3][5], CellCode::U); // the drop pass ran
        QCOMPARE(Form1->game.board()[3][0], CellCode::No);
        QCOMPARE(panel(0), QStringLiteral("Счет: 0"));
        QVERIFY(!Form1->N5001->isEnabled());
    }

    void stepBackAfterAnAllPiece()
    {
        start();
        Board before = boardPicture(Base);
        before[3].fill(CellCode::No); // column 3 holds only an "a" at the bottom
        before[3][13] = CellCode::A;
        before[4][13] = CellCode::E;
        setBoard(before);
        QSignalSpy backSound(Form1->back, &Channel::playStarted);

        press({3, 13}); // destroys (2,13), the moth at (4,13), (3,0) and (3,12);
                        // column 3 is left empty and the columns right of it move
        QVERIFY(Form1->game.board() != before);
        QCOMPARE(Form1->game.score(), 100);
        QVERIFY(Form1->N5001->isEnabled());

        Form1->N5001->trigger();
        QCOMPARE(Form1->game.board(), before);
        QCOMPARE(Form1->game.score(), 0);
        QCOMPARE(panel(0), QStringLiteral("Счет: 0"));
        QCOMPARE(Form1->molb->value(), before.mothCount());
        QVERIFY(!Form1->N5001->isEnabled());
        QCOMPARE(backSound.count(), 1);
        QCoreApplication::processEvents();
        checkPictureShowsBoard();

        Form1->N5001->trigger(); // disabled: nothing happens
        QCOMPARE(backSound.count(), 1);
    }

    void aPressThatFiresNothingKeepsTheSnapshot()
    {
        start();
        const Board before = boardPicture(Base);
        setBoard(before);
        press({0, 12}); // fires
        press({20, 7}); // a moth: no new snapshot
        QVERIFY(Form1->N5001->isEnabled());
        Form1->N5001->trigger();
        QCOMPARE(Form1->game.board(), before);
    }

    void newGameDisablesStepBack()
    {
        start();
        setBoard(boardPicture(Base));
        press({0, 12});
        QVERIFY(Form1->N5001->isEnabled());
        Form1->N1->trigger();
        QVERIFY(!Form1->N5001->isEnabled());
        QVERIFY(Form1->Playfield->isEnabled());
    }

    void musicSwitch()
    {
        start();
        Form1->N9->trigger();
        QCOMPARE(Form1->N9->text(), QStringLiteral("Включить"));
        QCOMPARE(panel(1), QStringLiteral("Музыка - выкл"));
        QCOMPARE(Form1->musplayer->Mode(), ChannelMode::Stopped);
        QCOMPARE(Form1->musplayer->Position(), 0);

        Form1->N1->trigger(); // a new game starts the track ...
        QCOMPARE(Form1->musplayer->Mode(), ChannelMode::Playing);
        QTRY_COMPARE_WITH_TIMEOUT(Form1->musplayer->Mode(), ChannelMode::Stopped,
                                  2000); // ... the timer stops it

        QTest::qWait(100);
        Form1->N9->trigger();
        QCOMPARE(Form1->N9->text(), QStringLiteral("Выключить"));
        QCOMPARE(panel(1), QStringLiteral("Музыка - включ"));
        QCOMPARE(Form1->musplayer->Mode(), ChannelMode::Playing);
        QVERIFY(Form1->musplayer->Position() < 100); // from its beginning
    }

    void musicLoops()
    {
        QFile music(m_folder->filePath(QStringLiteral("snd/music.mid")));
        QVERIFY(music.open(QIODevice::WriteOnly | QIODevice::Truncate));
        music.write(shortMidi());
        music.close();
        start();
        QSignalSpy plays(Form1->musplayer, &Channel::playStarted);
        QTRY_VERIFY_WITH_TIMEOUT(plays.count() >= 2, 5000);
        QCOMPARE(plays.count() >= 2, true);
    }

    void missingMusicIsReportedOnceAndTheGameGoesOn()
    {
        QFile::remove(m_folder->filePath(QStringLiteral("snd/music.mid")));
        start();
        auto errorBoxes = [] {
            int boxes = 0;
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (widget->objectName() == QLatin1String("errorBox") && widget->isVisible())
                    ++boxes;
            return boxes;
        };
        QCOMPARE(errorBoxes(), 1);
        QCOMPARE(Form1->game.board().mothCount(), 9);
        QTest::qWait(1200); // two music timer ticks
        Form1->N9->trigger();
        Form1->N1->trigger();
        QCOMPARE(errorBoxes(), 1);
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
            QVERIFY(QFile::remove(m_folder->filePath(QStringLiteral("snd/") + file)));
        start();
        setBoard(boardPicture(Base));
        const auto errorBoxes = [] {
            QStringList texts;
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (widget->objectName() == QLatin1String("errorBox") && widget->isVisible())
                    texts.append(static_cast<QMessageBox *>(widget)->text());
            return texts;
        };
        const auto hitsMoth = [](Cell at) {
            const Targets targets = targetsOf(Form1->game.board().at(at), at);
            for (Cell target : targets.list())
                if (isMoth(Form1->game.board().at(target)))
                    return true;
            return false;
        };
        for (int k = 0; k < presses.size(); ++k) {
            const bool die = presses[k] == u'd';
            std::optional<Cell> piece;
            for (int c = 0; c < Columns && !piece; ++c)
                for (int r = 0; r < Rows && !piece; ++r)
                    if (isPiece(Form1->game.board()[c][r]) && hitsMoth({c, r}) == die)
                        piece = Cell{c, r};
            QVERIFY(piece);
            press(*piece);
            QCOMPARE(errorBoxes().size(), boxes[k]);
        }
        for (const QString &file : missing)
            QCOMPARE(errorBoxes().filter(file).size(), 1);
        QVERIFY(Form1->isEnabled());
        QCOMPARE(Form1->game.board().mothCount(), 1); // every press settled the board all the same
    }

    void winWithPiecesLeft()
    {
        start();
        Board board;
        board[0][13] = CellCode::L; // fires onto the moth at (20,13)
        board[20][13] = CellCode::E;
        board[5][13] = CellCode::U;
        board[5][12] = CellCode::D;
        board[9][13] = CellCode::A;
        setBoard(board);
        press({0, 13});
        QCOMPARE(Form1->game.score(), 100 + 3 * 100);
        QCOMPARE(panel(0), QStringLiteral("Счет: 400"));
        QCOMPARE(topten->famePoints, QStringLiteral("400"));
        QCOMPARE(topten->fameLevel, QStringLiteral("0"));
        QVERIFY(topten->fameEntryPending);
        QCOMPARE(Form1->game.board().pieceCount() + Form1->game.board().mothCount(), 0);
        QVERIFY(!Form1->isEnabled());
        QVERIFY(topten->isVisible());
        QVERIFY(!Form1->Playfield->isEnabled());
        QVERIFY(!Form1->N5001->isEnabled());
    }

    void lastMothAndLastPieceTogether()
    {
        start();
        Board board;
        board[1][13] = CellCode::L;
        board[0][13] = CellCode::E;
        setBoard(board);
        press({1, 13});
        QCOMPARE(Form1->game.score(), 100);
        QCOMPARE(topten->famePoints, QStringLiteral("100"));
        QVERIFY(topten->isVisible());
        QVERIFY(!Form1->isEnabled());
    }

    void noPieceLeftButAMoth()
    {
        start();
        Board board;
        board[0][13] = CellCode::E;
        board[1][13] = CellCode::R; // hits the empty (2,13)
        setBoard(board);
        press({1, 13});
        QVERIFY(gover->isVisible());
        QVERIFY(Form1->isHidden());
        QVERIFY(Form1->isEnabled());
        QCOMPARE(Form1->game.score(), 0);
        QVERIFY(Form1->N5001->isEnabled()); // a lost game leaves the step back
        QCOMPARE(Form1->game.board().mothCount(), 1);
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
