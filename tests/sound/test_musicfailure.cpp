// Music whose synthesiser fails after the channel has opened: the sound font
// turns out broken while it loads in the background. The music reaches its
// end instead of hanging at its start, the next start reports the failure,
// and no later new game loads the font again. Over the real FluidSynth, with
// a broken music font in the test's own snd/.
#include "audiodevice.h"
#include "channel.h"
#include "files.h"
#include "musicsynthpool.h"
#include "soundfiles.h"
#include "soundundertest.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace SoundFixtures;

class TestMusicFailure : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    std::unique_ptr<SoundUnderTest> m_sound;
    QString m_previousFolder;

private slots:
    void initTestCase()
    {
        QVERIFY(QDir(m_folder.path()).mkdir("snd"));
        QVERIFY(writeFile(m_folder.path() + "/snd/short.mid", shortMusic()));
        QVERIFY(writeFile(m_folder.path() + "/snd/music.sf2", brokenFont()));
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
        m_sound = std::make_unique<SoundUnderTest>(MusicSynthPool::FirstLoad::WhenAsked);
        QVERIFY(m_sound->device().isOpen());
        QVERIFY(m_sound->synths());
        const QString failure = QStringLiteral("snd/short.mid: Cannot load the sound font %1")
                                    .arg(SoundUnderTest::soundFont());

        // Opened and started while the font still loads, as at start-up.
        Channel music("snd/short.mid", m_sound->output(), true);
        music.Play();
        m_sound->output().loadMusic();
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
        QCOMPARE(m_sound->synths()->loadCount(), 1);
    }

    // The font has already failed when the music opens (a slow start-up):
    // the failed opening hands the failure back, and no later one loads it.
    void fontFoundBrokenBeforeTheOpeningLoadsOnce()
    {
        m_sound.reset(); // one device at a time
        m_sound = std::make_unique<SoundUnderTest>();
        const QString failure = QStringLiteral("snd/short.mid: Cannot load the sound font %1")
                                    .arg(SoundUnderTest::soundFont());
        Channel music("snd/short.mid", m_sound->output());
        // A broken font fails within milliseconds of the start of its load.
        QTest::qWait(1000);
        for (int game = 0; game < 4; ++game)
            QCOMPARE(errorOf([&] { music.Open(); }), failure);
        QCOMPARE(m_sound->synths()->loadCount(), 1);
    }
};

QTEST_MAIN(TestMusicFailure)
#include "test_musicfailure.moc"
