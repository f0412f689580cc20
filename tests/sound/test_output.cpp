// What the channels really send to the audio device, captured by SDL's disk
// driver into a raw file of 16-bit stereo frames.
#include "audiodevice.h"
#include "channel.h"
#include "files.h"
#include "soundfiles.h"
#include "soundundertest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QThread>
#include <memory>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace SoundFixtures;

class TestOutput : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_folder;
    std::unique_ptr<SoundUnderTest> m_sound;

    QString capturePath() const { return m_folder.filePath("captured.raw"); }
    qint64 capturedBytes() const { return QFileInfo(capturePath()).size(); }

    // The loudest sample written to the device from byte offset `from` on.
    int loudestSince(qint64 from) const
    {
        return SoundFixtures::loudestSample(capturePath(), from);
    }

    // The first `frames` stereo frames written from byte offset `from` on,
    // counted from the first sound, so two renderings line up.
    QByteArray soundFrom(qint64 from, int frames) const
    {
        QFile file(capturePath());
        if (!file.open(QIODevice::ReadOnly) || !file.seek(from & ~qint64(3)))
            return {};
        const QByteArray bytes = file.readAll();
        const auto *samples = reinterpret_cast<const qint32 *>(bytes.constData());
        for (qsizetype i = 0; i < bytes.size() / 4; ++i)
            if (samples[i] != 0)
                return bytes.mid(i * 4, qsizetype(frames) * 4);
        return {};
    }

    // Plays the file to its end and returns the loudest sample it produced.
    int loudestWhilePlaying(const QString &fileName) const
    {
        Channel channel(fileName, m_sound->output(), true);
        const qint64 before = capturedBytes();
        channel.Play();
        channel.waitUntilStopped();
        // Give the driver a few buffers to write out what was mixed last.
        QThread::msleep(100);
        return loudestSince(before);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        // SDL reads these when the first channel opens the device.
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(capturePath()));
        QVERIFY(writeFile(m_folder.filePath("short.mid"), shortMusic()));
        QVERIFY(writeFile(m_folder.filePath("tracks127.mid"), shortMusic(127)));
        // The music's font is found in snd/ of the current folder.
        QVERIFY(QDir(m_folder.path()).mkdir("snd"));
        QVERIFY(QFile::copy(musicFont(), m_folder.filePath("snd/music.sf2")));
        QVERIFY(QDir::setCurrent(m_folder.path()));
        m_sound = std::make_unique<SoundUnderTest>();
    }

    void silenceWhileNothingPlays()
    {
        Channel idle(gameSound("Tear.wav"), m_sound->output(), true);
        QThread::msleep(200);
        QVERIFY2(capturedBytes() > 0, "the disk driver wrote nothing");
        QCOMPARE(loudestSince(0), 0);
    }

    void waveReachesTheDevice()
    {
        // The tool writes Tear.wav peaking at 80 % of full scale.
        QVERIFY2(loudestWhilePlaying(gameSound("Tear.wav")) > 20000,
                 "the sound did not come out at its level");
    }

    void musicReachesTheDevice_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("two tracks") << "short.mid";
        // The guitar in the last track a player takes.
        QTest::newRow("127 tracks") << "tracks127.mid";
    }
    void musicReachesTheDevice()
    {
        QFETCH(QString, fileName);
        const int loudest = loudestWhilePlaying(m_folder.filePath(fileName));
        QVERIFY2(loudest > 1000, qPrintable(QString::number(loudest)));
    }

    void stopFallsSilent_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("fadeMs");
        QTest::newRow("wave") << gameSound("amba.wav") << 100;
        // Released notes and the reverb die away; none may hang on.
        QTest::newRow("midi") << m_folder.filePath("short.mid") << 3000;
    }
    void stopFallsSilent()
    {
        QFETCH(QString, fileName);
        QFETCH(int, fadeMs);
        Channel channel(fileName, m_sound->output(), true);
        const qint64 beforePlay = capturedBytes();
        channel.Play();
        QTRY_VERIFY_WITH_TIMEOUT(loudestSince(beforePlay) > 1000, 5000);
        channel.Stop();
        // Within the fade the device writes 200 ms of plain silence: what
        // still sounds after it (a held note) never lets that happen.
        constexpr qint64 SilentBytes = 44100 * 4 / 5;
        const auto fellSilent = [this] {
            const qint64 written = capturedBytes();
            return written >= SilentBytes && loudestSince(written - SilentBytes) == 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(fellSilent(), fadeMs + 3000);
    }

    // The synthesiser is kept from one opening of the music to the next: the
    // game's music must start again as it did on a fresh one, at its
    // beginning and at its loudness, nothing of the previous playing (held
    // notes, programs, pedals) carried over. FluidSynth's chorus and reverb
    // modulation run on, so the samples are not bit for bit the same.
    void reopenedMusicSoundsTheSame()
    {
        constexpr int Frames = 44100 * 3 / 2;
        constexpr int Window = 4410; // 100 ms
        Channel music(gameSound("music.mid"), m_sound->output(), true);
        std::vector<std::vector<double>> loudness;
        for (int opening = 0; opening < 3; ++opening) {
            const qint64 before = capturedBytes();
            music.Play();
            QTRY_VERIFY_WITH_TIMEOUT(music.Position() > 2000, 10000);
            QTRY_VERIFY(capturedBytes() - before > 4 * qint64(Frames) * 2);
            const QByteArray rendering = soundFrom(before, Frames);
            QCOMPARE(rendering.size(), 4 * Frames);
            const auto *samples = reinterpret_cast<const qint16 *>(rendering.constData());
            std::vector<double> windows;
            for (int from = 0; from + Window <= Frames; from += Window) {
                double sum = 0;
                for (int i = from * 2; i < (from + Window) * 2; ++i)
                    sum += double(samples[i]) * samples[i];
                windows.push_back(std::sqrt(sum / (Window * 2)));
            }
            loudness.push_back(windows);
            // Cut off with its notes and reverb still sounding; the device
            // writes out what it had mixed before the next rendering starts.
            music.Close();
            music.Open();
            QTest::qWait(300);
        }
        // Past the first window, whose start the search for the first sound
        // may place a few frames apart, each 100 ms is within 1.5 dB.
        for (int opening : {1, 2})
            for (size_t window = 1; window < loudness[0].size(); ++window) {
                const double dB =
                    20 * std::log10((loudness[opening][window] + 1) / (loudness[0][window] + 1));
                QVERIFY2(std::abs(dB) < 1.5, qPrintable(QStringLiteral("opening %1, %2 ms: %3 dB")
                                                            .arg(opening)
                                                            .arg(window * 100)
                                                            .arg(dB)));
            }
    }

    // An effect sound that opens the device again after a silent spell comes
    // out whole, sample for sample as it then does from the open device: no
    // gap, nothing cut at its start. The disk driver starts a fresh file at
    // every opening.
    void effectAfterTheDeviceClosedComesOutWhole()
    {
        const AudioDevice &device = m_sound->device();
        Channel tear(gameSound("Tear.wav"), m_sound->output(), true);
        const int frames = int(tear.Length() * 44100 / 1000) - 441; // all but the last 10 ms
        const qint64 wholeSound = 4 * qint64(frames);
        QTRY_VERIFY_WITH_TIMEOUT(device.isClosed(), 10000);
        tear.Play();
        tear.waitUntilStopped();
        // Beyond its end, so that what follows it in the file is silence.
        QTRY_VERIFY(capturedBytes() > 2 * wholeSound);
        const QByteArray afterOpening = soundFrom(0, frames);
        QCOMPARE(afterOpening.size(), 4 * frames);

        QVERIFY(!device.isClosed());
        const qint64 before = capturedBytes();
        tear.Play();
        tear.waitUntilStopped();
        QTRY_VERIFY(capturedBytes() - before > 2 * wholeSound);
        QVERIFY(soundFrom(before, frames) == afterOpening);
    }
};

QTEST_GUILESS_MAIN(TestOutput)
#include "test_output.moc"
