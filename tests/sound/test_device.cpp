// The audio device and the music's synthesisers over the real SDL and
// FluidSynth: the device rests while nothing sounds, and the sound font is
// loaded once however many new games open the music again.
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

#include <SDL.h>
#include <fluidsynth.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace SoundFixtures;

class TestDevice : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_folder;
    std::unique_ptr<SoundUnderTest> m_sound;
    QString m_previousFolder;

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(QDir(m_folder.path()).mkdir("snd"));
        const QString snd = m_folder.path() + "/snd/";
        QVERIFY(QFile::copy(gameSound("Tear.wav"), snd + "Tear.wav"));
        QVERIFY(writeFile(snd + "short.mid", shortMusic()));
        QVERIFY(QFile::copy(musicFont(), snd + "music.sf2"));
        m_previousFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_folder.path()));
        m_sound = std::make_unique<SoundUnderTest>();
        QVERIFY(m_sound->device().isOpen());
        if (!m_sound->synths())
            QSKIP("no sound font for the music");
    }

    void cleanupTestCase() { QDir::setCurrent(m_previousFolder); }

    // Run first, while the sound font is still loading: the music reports
    // playing at once, from its start, and then plays through.
    void musicPlaysWhileTheFontLoads()
    {
        Channel music("snd/short.mid", m_sound->output(), true);
        music.Play();
        QCOMPARE(music.Mode(), ChannelMode::Playing);
        QCOMPARE(music.Position(), 0);
        QTRY_VERIFY(music.Position() > 0);
        music.waitUntilStopped();
        QCOMPARE(music.Position(), music.Length());
    }

    // Every new game closes the music and opens it again.
    void manyNewGamesLoadTheFontOnce()
    {
        Channel music("snd/short.mid", m_sound->output());
        for (int game = 0; game < 40; ++game) {
            music.Open();
            music.Play();
            QCOMPARE(music.Mode(), ChannelMode::Playing);
            music.Close();
        }
        music.Open();
        music.Play();
        music.waitUntilStopped();
        QCOMPARE(music.Position(), music.Length());
        QCOMPARE(m_sound->synths()->loadCount(), 1);
    }

    // New games in a row while the music renders. The audio thread renders
    // under the device's lock; a start that woke the device while holding a
    // lock of the voice's own once hung the game now and then on F2.
    void newGamesWhileTheMusicRendersNeverHang()
    {
        Channel music("snd/short.mid", m_sound->output(), true);
        music.Play();
        QTRY_VERIFY(music.Position() > 0); // the font is there and renders
        std::atomic<bool> finished = false;
        std::thread watchdog([&finished] {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (!finished && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!finished) {
                std::fputs("new games while the music renders: hung\n", stderr);
                std::abort(); // a hang, not a slow machine: the loop takes a second at most
            }
        });
        // As fast as it goes, so that the audio thread often comes in while
        // a start holds the voice's lock. The notes that a hundred games let
        // go wait for one buffer and overflow FluidSynth's queue, which it
        // would warn about thousands of times; nobody hears these games.
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        for (int game = 0; game < 3000; ++game) {
            music.Open();
            music.Play();
        }
        fluid_set_log_function(FLUID_WARN, fluid_default_log_function, nullptr);
        finished = true;
        watchdog.join();
        QCOMPARE(music.Mode(), ChannelMode::Playing);
    }

    void poolKeepsWhatIsGivenBack()
    {
        MusicSynthPool pool(SoundUnderTest::soundFont(), 44100);
        MusicSynthPool::Pending first = pool.take();
        // A second taker while the first is out gets one of its own.
        MusicSynthPool::Pending second = pool.take();
        QCOMPARE(pool.loadCount(), 2);
        QVERIFY(first.get() != second.get());
        const MusicSynth *firstSynth = first.get().get();
        pool.giveBack(first);
        QCOMPARE(pool.take().get().get(), firstSynth);
        QCOMPARE(pool.loadCount(), 2);
    }

    // The game-over window opens its sound while the windows are built: made
    // in the device's own format, it loads without any conversion.
    void gameOverSoundIsInTheDevicesFormat()
    {
        SDL_AudioSpec spec;
        Uint8 *samples = nullptr;
        Uint32 bytes = 0;
        QVERIFY(SDL_LoadWAV(QFile::encodeName(gameSound("amba.wav")).constData(), &spec, &samples,
                            &bytes));
        SDL_FreeWAV(samples);
        const AudioDevice &device = m_sound->device();
        QCOMPARE(spec.freq, device.framesPerSecond());
        QCOMPARE(SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels, device.bytesPerFrame());
        QCOMPARE(spec.format, Uint16(AUDIO_S16SYS));
    }

    void deviceRestsWhileNothingSounds_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("wave") << "snd/Tear.wav";
        // The reverb fades out for a second after the music before it rests.
        QTest::newRow("midi") << "snd/short.mid";
    }
    void deviceRestsWhileNothingSounds()
    {
        QFETCH(QString, fileName);
        const AudioDevice &device = m_sound->device();
        Channel channel(fileName, m_sound->output(), true);
        QTRY_VERIFY(device.isResting());
        for (int round = 0; round < 3; ++round) {
            channel.Play();
            QVERIFY(!device.isResting());
            channel.waitUntilStopped();
            QCOMPARE(channel.Position(), channel.Length());
            QTRY_VERIFY(device.isResting());
        }
        // Stopped part way, it rests as well, and wakes again for the rest.
        channel.Rewind();
        channel.Play();
        QTest::qWait(100);
        channel.Stop();
        QTRY_VERIFY(device.isResting());
        const qint64 stoppedAt = channel.Position();
        channel.Play();
        QVERIFY(!device.isResting());
        QTRY_VERIFY(channel.Position() > stoppedAt);
    }

    // After a silent spell the device closes, so an idle game does not wake
    // at all; the next sound opens it again, and a channel opened meanwhile
    // loads as ever.
    void deviceClosesAfterASilentSpell_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("wave") << "snd/Tear.wav";
        QTest::newRow("midi") << "snd/short.mid";
    }
    void deviceClosesAfterASilentSpell()
    {
        QFETCH(QString, fileName);
        const AudioDevice &device = m_sound->device();
        Channel channel(fileName, m_sound->output(), true);
        QTRY_VERIFY_WITH_TIMEOUT(device.isClosed(), 10000);
        for (int round = 0; round < 2; ++round) {
            channel.Play();
            QVERIFY(!device.isClosed());
            QCOMPARE(channel.Mode(), ChannelMode::Playing);
            QTRY_VERIFY(channel.Position() > 0);
            channel.waitUntilStopped();
            QCOMPARE(channel.Position(), channel.Length());
            QTRY_VERIFY_WITH_TIMEOUT(device.isClosed(), 10000);
        }
        Channel openedWhileClosed(fileName, m_sound->output(), true);
        QVERIFY(device.isOpen());
        openedWhileClosed.Play();
        QCOMPARE(openedWhileClosed.Mode(), ChannelMode::Playing);
        openedWhileClosed.waitUntilStopped();
        QCOMPARE(openedWhileClosed.Position(), openedWhileClosed.Length());
        // Both channels go while the device is closed.
        QTRY_VERIFY_WITH_TIMEOUT(device.isClosed(), 10000);
    }
};

QTEST_GUILESS_MAIN(TestDevice)
#include "test_device.moc"
