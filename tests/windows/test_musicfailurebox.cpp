// The game's music loop with a sound font that turns out broken after the
// music opened: the failure is reported once, like a missing music file, and
// no new game reports it again or loads the font again. The game's folder
// holds a broken music font, and the windows play through a real device
// (SDL's dummy driver) with the music's synthesisers for that font.
#include "Unit1.h"
#include "audiodevice.h"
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

#include <memory>

const QString MusicFont = QStringLiteral("snd/music.sf2");

class TestMusicFailureBox : public QObject
{
    Q_OBJECT

    std::shared_ptr<AudioDevice> m_device;
    std::shared_ptr<MusicSynthPool> m_synths;
    std::unique_ptr<SoundOutput> m_sound;

    // Builds the windows on a fresh output whose synthesisers load the
    // game folder's font, as the program's own does.
    void startWithTheFolderFont(GameFixture &game)
    {
        m_synths = std::make_shared<MusicSynthPool>(MusicFont, m_device->framesPerSecond());
        m_sound = std::make_unique<SoundOutput>(m_device, m_synths);
        game.start(m_sound.get());
    }

private slots:
    void initTestCase()
    {
        m_device = AudioDevice::open();
        QVERIFY(m_device->isOpen());
    }
    // The windows have gone with each case's fixture.
    void cleanup()
    {
        m_sound.reset();
        m_synths.reset();
    }

    void reportedOnceAcrossNewGames()
    {
        GameFixture game;
        QVERIFY(writeFile(game.folder.filePath("snd/music.sf2"), SoundFixtures::brokenFont()));
        startWithTheFolderFont(game);
        const QString failure =
            QStringLiteral("snd/music.mid: Cannot load the sound font %1.").arg(MusicFont);
        QTRY_COMPARE(errorBoxTexts(), QStringList{failure});

        const QTimer *musicLoop = partNamed<QTimer>(Form1, QStringLiteral("mustimer"));
        for (int newGame = 0; newGame < 3; ++newGame) {
            menuItem(QStringLiteral("N1"))->trigger(); // "Новая"
            // The loop has looked at the failed music and gone to sleep.
            QTRY_VERIFY(!musicLoop->isActive());
        }
        QCOMPARE(errorBoxTexts(), QStringList{failure});
        QCOMPARE(m_synths->loadCount(), 1);
        closeErrorBoxes();
    }

    // Off and on again through "Выключить" and "Включить": the switch plays
    // the music from its start, and a font that failed it is not reported
    // again, while the switch and the status bar still follow each press.
    void reportedOnceAcrossMusicSwitches()
    {
        GameFixture game;
        QVERIFY(writeFile(game.folder.filePath("snd/music.sf2"), SoundFixtures::brokenFont()));
        startWithTheFolderFont(game);
        const QString failure =
            QStringLiteral("snd/music.mid: Cannot load the sound font %1.").arg(MusicFont);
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
