// The game's music loop with a sound font that turns out broken after the
// music opened: the failure is reported once, like a missing music file, and
// no new game reports it again or loads the font again. Run with the broken
// system font of tests/support/brokenfont.sh (root).
#include "Unit1.h"
#include "gamefixture.h"
#include "musicsynthpool.h"
#include "soundoutput.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class TestMusicFailureBox : public QObject
{
    Q_OBJECT

private slots:
    void reportedOnceAcrossNewGames()
    {
        if (qgetenv("ZIB_BROKEN_SOUND_FONT") != "1")
            QSKIP("needs the broken system font of tests/support/brokenfont.sh (root)");
        GameFixture game;
        game.start();
        const QString failure = QStringLiteral("snd/music.mid: Cannot load the sound font %1.")
                                    .arg(SoundOutput::instance().soundFont());
        QTRY_COMPARE(errorBoxTexts(), QStringList{failure});

        QSignalSpy musicTicks(partNamed<QTimer>(Form1, QStringLiteral("mustimer")),
                              &QTimer::timeout);
        for (int newGame = 0; newGame < 3; ++newGame) {
            menuItem(QStringLiteral("N1"))->trigger(); // "Новая"
            musicTicks.clear();
            QTRY_VERIFY(musicTicks.count() >= 2); // two turns of the music loop
        }
        QCOMPARE(errorBoxTexts(), QStringList{failure});
        QCOMPARE(SoundOutput::instance().musicSynths()->loadCount(), 1);
        closeErrorBoxes();
    }
};

QTEST_MAIN(TestMusicFailureBox)
#include "test_musicfailurebox.moc"
