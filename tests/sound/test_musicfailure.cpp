// Music whose synthesiser fails after the channel has opened: the sound font
// turns out broken while it loads in the background. The music reaches its
// end instead of hanging at its start, the next start reports the failure,
// and no later new game loads the font again. Over the real FluidSynth; the
// broken system font is put in place by tests/support/brokenfont.sh.
#include "audiodevice.h"
#include "channel.h"
#include "files.h"
#include "musicsynthpool.h"
#include "soundfiles.h"
#include "soundoutput.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace SoundFixtures;

class TestMusicFailure : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    QString m_previousFolder;

private slots:
    void initTestCase()
    {
        QVERIFY(QDir(m_folder.path()).mkdir("snd"));
        QVERIFY(writeFile(m_folder.path() + "/snd/short.mid", shortMusic()));
        m_previousFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_folder.path()));
    }
    void cleanupTestCase() { QDir::setCurrent(m_previousFolder); }

    // A font that failed to load is not loaded again: every later taker
    // gets the same failure at once.
    void poolLoadsABrokenFontOnce()
    {
        const QString broken = m_folder.filePath("broken.sf2");
        QVERIFY(writeFile(broken, "not a sound font"));
        MusicSynthPool pool(broken, 44100);
        for (int game = 0; game < 5; ++game) {
            MusicSynthPool::Pending synth = pool.take();
            synth.wait();
            QVERIFY(MusicSynthPool::isReady(synth));
            QCOMPARE(errorOf([&] { synth.get(); }),
                     QStringLiteral("Cannot load the sound font %1").arg(broken));
            pool.giveBack(synth);
        }
        QCOMPARE(pool.loadCount(), 1);
    }

    void brokenFontAfterTheChannelOpened()
    {
        if (qgetenv("ZIB_BROKEN_SOUND_FONT") != "1")
            QSKIP("needs the broken system font of tests/support/brokenfont.sh (root)");
        QVERIFY(SoundOutput::instance().device().isOpen());
        QVERIFY(SoundOutput::instance().musicSynths());
        const QString failure = QStringLiteral("snd/short.mid: Cannot load the sound font %1")
                                    .arg(SoundOutput::instance().soundFont());

        // Opened and started while the font still loads, as at start-up.
        Channel music("snd/short.mid", true);
        music.Play();
        QTRY_COMPARE(music.Position(), music.Length());
        QCOMPARE(music.Mode(), ChannelMode::Stopped);
        // What the game's music loop does at the end: rewind and play.
        music.Rewind();
        QCOMPARE(errorOf([&] { music.Play(); }), failure);
        QCOMPARE(music.Position(), 0);

        // New games: the opening fails at once, like a missing music file,
        // and the font is not loaded again.
        for (int game = 0; game < 3; ++game)
            QCOMPARE(errorOf([&] { music.Open(); }), failure);
        QCOMPARE(SoundOutput::instance().musicSynths()->loadCount(), 1);
    }
};

QTEST_MAIN(TestMusicFailure)
#include "test_musicfailure.moc"
