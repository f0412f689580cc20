// An audio device that goes away under the game and comes back, on SDL's
// disk driver: its file stops taking bytes (a size limit), so SDL drops the
// device as it drops one whose sound server went away, and its folder is
// moved aside, so opening it again fails until the outage is over.
#include "audiodevice.h"
#include "channel.h"
#include "files.h"
#include "filesizelimit.h"
#include "loopedchannel.h"
#include "playbackprogress.h"
#include "soundfiles.h"
#include "soundundertest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>
#include <thread>

using namespace SoundFixtures;

class TestDeviceLoss : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_folder;
    std::unique_ptr<SoundUnderTest> m_sound;
    QString m_previousFolder;
    std::unique_ptr<FileSizeLimit> m_outage;

    QString deviceFolder() const { return m_folder.filePath("device"); }
    QString capturePath() const { return m_folder.filePath("device/captured.raw"); }
    const AudioDevice &device() const { return m_sound->device(); }

    void startOutage()
    {
        QVERIFY(QDir().rename(deviceFolder(), deviceFolder() + ".away"));
        m_outage = std::make_unique<FileSizeLimit>(1);
    }
    void endOutage()
    {
        m_outage.reset();
        QVERIFY(QDir().rename(deviceFolder() + ".away", deviceFolder()));
    }

    // The loudest sample in the device's file from byte offset `from` on.
    int loudestSince(qint64 from) const
    {
        return SoundFixtures::loudestSample(capturePath(), from);
    }
    qint64 capturedBytes() const { return QFileInfo(capturePath()).size(); }

    // Waits until the device has gone on its own, as it does under a
    // running game: SDL tells only its status, which the device looks at.
    void waitForTheLoss() { QTRY_VERIFY_WITH_TIMEOUT(device().isLost(), 5000); }

    // The outage's reports, each the whole text.
    std::unique_ptr<QSignalSpy> watchReports()
    {
        return std::make_unique<QSignalSpy>(&m_sound->output(), &SoundOutput::outageBegan);
    }
    static bool toldOfTheLoss(const QSignalSpy &reports)
    {
        return reports.count() == 1 &&
               reports.at(0).at(0).toString().startsWith("The audio device is lost");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(capturePath()));
        QVERIFY(QDir(m_folder.path()).mkpath("device"));
        QVERIFY(QDir(m_folder.path()).mkdir("snd"));
        const QString snd = m_folder.path() + "/snd/";
        QVERIFY(QFile::copy(gameSound("Tear.wav"), snd + "Tear.wav"));
        writeTone(snd + "long.wav", 3000);
        QVERIFY(writeFile(snd + "short.mid", shortMusic()));
        QVERIFY(QFile::copy(musicFont(), snd + "music.sf2"));
        m_previousFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_folder.path()));
        m_sound = std::make_unique<SoundUnderTest>();
        QVERIFY(device().isOpen());
    }

    void cleanup()
    {
        if (m_outage)
            endOutage();
    }

    void cleanupTestCase() { QDir::setCurrent(m_previousFolder); }

    // The music is going when the device goes: it ends there, its loop's
    // start is refused without a word, the outage is told once, and once
    // the device is back the next start sounds.
    void musicComesBackAfterTheOutage()
    {
        Channel music("snd/short.mid", m_sound->output(), true);
        music.Play();
        QTRY_VERIFY(music.Position() > 0);
        const auto reports = watchReports();
        startOutage();
        waitForTheLoss();
        QCOMPARE(music.Position(), music.Length());
        QVERIFY(music.Mode() != ChannelMode::Playing);

        QCOMPARE(errorOf([&] { music.Play(); }), QString("(no error)"));
        QVERIFY(toldOfTheLoss(*reports));
        QCOMPARE(music.Position(), music.Length());
        for (int tick = 0; tick < 3; ++tick) {
            QTest::qWait(350); // past the pause between two tries
            QCOMPARE(errorOf([&] { music.Play(); }), QString("(no error)"));
            QVERIFY(music.Mode() != ChannelMode::Playing);
        }
        QCOMPARE(reports->count(), 1);

        endOutage();
        // Within a try's pause the device opens again.
        QTRY_VERIFY_WITH_TIMEOUT((music.Play(), music.Mode() == ChannelMode::Playing), 1000);
        QVERIFY(!device().isLost());
        const qint64 before = capturedBytes();
        music.waitUntilStopped();
        QThread::msleep(100);
        QVERIFY2(loudestSince(before) > 1000, "the music did not sound after the outage");
    }

    // The music's loop goes on ticking through the outage, since a refused
    // start leaves the music at its end, and its tick after the outage
    // starts the music again.
    void theLoopKeepsTryingThroughAnOutage()
    {
        Channel music("snd/short.mid", m_sound->output(), true);
        QObject window;
        auto *loop =
            new LoopedChannel(&window, &music, "loop", std::chrono::milliseconds(100), [&] {
                if (music.Position() != music.Length())
                    return;
                music.Rewind();
                music.Play();
            });
        loop->start();
        music.Play();
        const auto reports = watchReports();
        startOutage();
        waitForTheLoss();
        QTest::qWait(1000);
        QVERIFY(loop->timer()->isActive());
        QVERIFY(toldOfTheLoss(*reports));
        QVERIFY(music.Mode() != ChannelMode::Playing);
        endOutage();
        QTRY_VERIFY_WITH_TIMEOUT(music.Mode() == ChannelMode::Playing, 2000);
        QCOMPARE(reports->count(), 1);
    }

    // An effect during the outage returns at once instead of holding the
    // press; the first says why, once; the first after the outage sounds.
    void effectsReturnAtOnceAndComeBack()
    {
        Channel wake("snd/Tear.wav", m_sound->output(), true);
        wake.Play(); // the device is open and running when it goes
        startOutage();
        waitForTheLoss();
        Channel tear("snd/Tear.wav", m_sound->output());
        const auto reports = watchReports();
        for (int press = 0; press < 3; ++press) {
            QElapsedTimer held;
            held.start();
            const QString error = errorOf([&] {
                tear.Open();
                tear.Play();
                tear.waitUntilStopped();
            });
            QVERIFY2(held.elapsed() < 100, qPrintable(QString::number(held.elapsed())));
            QCOMPARE(error, QString("(no error)"));
            QVERIFY(toldOfTheLoss(*reports));
            tear.Close();
        }
        endOutage();
        QTest::qWait(350);
        tear.Open(); // opens the device again, into a new file
        const qint64 before = capturedBytes();
        QElapsedTimer held;
        held.start();
        tear.Play();
        QCOMPARE(tear.Mode(), ChannelMode::Playing);
        tear.waitUntilStopped();
        // The press holds for the sound, as ever.
        QVERIFY(held.elapsed() >= tear.Length() - 30);
        QThread::msleep(100);
        QVERIFY2(loudestSince(before) > 20000, "the effect did not sound after the outage");
    }

    // A device lost while it rested is not told of when nothing tried to
    // play during the outage; the next sound opens it as any rested one.
    void anOutageNobodyHeardIsNotTold()
    {
        Channel tear("snd/Tear.wav", m_sound->output(), true);
        tear.Play();
        tear.waitUntilStopped();
        startOutage();
        waitForTheLoss();
        const auto reports = watchReports();
        QTest::qWait(400);
        endOutage();
        QTest::qWait(350);
        tear.Play();
        QCOMPARE(reports->count(), 0);
        QCOMPARE(tear.Mode(), ChannelMode::Playing);
        tear.waitUntilStopped();
    }

    // Each outage is told once: a second one after the device came back is
    // a new outage.
    void everyOutageIsToldOnce()
    {
        Channel tear("snd/Tear.wav", m_sound->output());
        for (int outage = 0; outage < 2; ++outage) {
            tear.Open();
            tear.Play();
            const auto reports = watchReports();
            startOutage();
            waitForTheLoss();
            tear.Open();
            tear.Play();
            QVERIFY(toldOfTheLoss(*reports));
            tear.Open();
            tear.Play();
            QCOMPARE(reports->count(), 1);
            endOutage();
            QTest::qWait(350);
            tear.Open();
            tear.Play();
            QCOMPARE(tear.Mode(), ChannelMode::Playing);
            tear.waitUntilStopped();
        }
    }

    // The device goes in the middle of a long sound that the game waits
    // for: the wait ends no later than the sound would have.
    void aWaitEndsWhenTheSoundWouldHave()
    {
        Channel longTone("snd/long.wav", m_sound->output(), true);
        QElapsedTimer held;
        held.start();
        longTone.Play();
        QTest::qWait(300);
        startOutage();
        longTone.waitUntilStopped();
        QVERIFY2(held.elapsed() < longTone.Length() + 300,
                 qPrintable(QString::number(held.elapsed())));
        waitForTheLoss();
    }

    // A device that takes no sound at all (SDL's PipeWire driver after the
    // server went) never makes a press wait past the sound's end plus a
    // working device's lateness.
    void aStalledSoundIsGivenUpOnAtItsEnd_data()
    {
        QTest::addColumn<int>("lengthMs");
        QTest::addColumn<int>("startMs");
        QTest::newRow("from the start") << 400 << 0;
        QTest::newRow("part way") << 400 << 300;
        QTest::newRow("at once") << 10 << 0;
    }
    void aStalledSoundIsGivenUpOnAtItsEnd()
    {
        QFETCH(int, lengthMs);
        QFETCH(int, startMs);
        constexpr int Rate = 44100;
        PlaybackProgress progress(qint64(lengthMs) * Rate / 1000, Rate);
        progress.seekMs(startMs);
        progress.begin();
        QElapsedTimer held;
        held.start();
        QVERIFY(!progress.waitUntilIdleFor(std::chrono::milliseconds(100)));
        const qint64 expected = lengthMs - startMs + 100;
        QVERIFY2(held.elapsed() >= expected - 5 && held.elapsed() < expected + 150,
                 qPrintable(QString::number(held.elapsed())));
        QVERIFY(!progress.isPlaying());
        QVERIFY(progress.atEnd());
    }

    // A device that does take the sound is waited for to the end.
    void aSoundThatPlaysIsWaitedFor()
    {
        constexpr int Rate = 44100;
        PlaybackProgress progress(Rate / 2, Rate);
        progress.begin();
        std::thread playing([&progress] {
            for (int buffer = 0; buffer < 22; ++buffer) {
                QThread::msleep(23);
                progress.advance(1024);
            }
        });
        QVERIFY(progress.waitUntilIdleFor(std::chrono::milliseconds(250)));
        playing.join();
        QVERIFY(progress.atEnd());
    }
};

QTEST_GUILESS_MAIN(TestDeviceLoss)
#include "test_deviceloss.moc"
