// The game's music loop with a sound font that turns out broken after the
// music opened: the failure is reported once, like a missing music file, and
// no new game reports it again or loads the font again. The game's folder
// holds a broken music font.
#include "Unit1.h"
#include "files.h"
#include "gamefixture.h"
#include "musicsynthpool.h"
#include "soundfiles.h"
#include "soundoutput.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

class TestMusicFailureBox : public QObject
{
    Q_OBJECT

private slots:
    void reportedOnceAcrossNewGames()
    {
        GameFixture game;
        QVERIFY(writeFile(game.folder.filePath("snd/music.sf2"), SoundFixtures::brokenFont()));
        game.start();
        const QString failure = QStringLiteral("snd/music.mid: Cannot load the sound font %1.")
                                    .arg(SoundOutput::instance().soundFont());
        QTRY_COMPARE(errorBoxTexts(), QStringList{failure});

        const QTimer *musicLoop = partNamed<QTimer>(Form1, QStringLiteral("mustimer"));
        for (int newGame = 0; newGame < 3; ++newGame) {
            menuItem(QStringLiteral("N1"))->trigger(); // "Новая"
            // The loop has looked at the failed music and gone to sleep.
            QTRY_VERIFY(!musicLoop->isActive());
        }
        QCOMPARE(errorBoxTexts(), QStringList{failure});
        QCOMPARE(SoundOutput::instance().musicSynths()->loadCount(), 1);
        closeErrorBoxes();
    }

    // Off and on again through "Выключить" and "Включить": the switch plays
    // the music from its start, and a font that failed it is not reported
    // again, while the switch and the status bar still follow each press.
    void reportedOnceAcrossMusicSwitches()
    {
        GameFixture game;
        QVERIFY(writeFile(game.folder.filePath("snd/music.sf2"), SoundFixtures::brokenFont()));
        game.start();
        const QString failure = QStringLiteral("snd/music.mid: Cannot load the sound font %1.")
                                    .arg(SoundOutput::instance().soundFont());
        QTRY_COMPARE(errorBoxTexts(), QStringList{failure});
        QAction *musicSwitch = menuItem(QStringLiteral("N9"));
        auto *musicPanel = partNamed<QLabel>(Form1, QStringLiteral("sbarPanel1"));
        QVERIFY(musicSwitch && musicPanel);

        for (int round = 0; round < 3; ++round) {
            musicSwitch->trigger(); // "Выключить"
            QCOMPARE(musicSwitch->text(), QStringLiteral("Включить"));
            QCOMPARE(musicPanel->text(), QStringLiteral("Музыка - выкл"));
            musicSwitch->trigger(); // "Включить"
            QCOMPARE(musicSwitch->text(), QStringLiteral("Выключить"));
            QCOMPARE(musicPanel->text(), QStringLiteral("Музыка - включ"));
        }
        QCOMPARE(errorBoxTexts(), QStringList{failure});
        closeErrorBoxes();
    }
};

QTEST_MAIN(TestMusicFailureBox)
#include "test_musicfailurebox.moc"
