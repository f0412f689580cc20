// The channel's behaviour over the real audio libraries. Built twice: once
// on SDL's dummy driver, and once on a driver that does not exist, where the
// channels must behave the same while playing nothing.
#include "channel.h"
#include "files.h"
#include "soundfile.h"
#include "soundfiles.h"
#include "soundundertest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <QThread>

#include <ctime>
#include <sys/stat.h>

using namespace SoundFixtures;

namespace {

// Grows over the whole process and is never reset, so the last test can compare it with the number
// of warnings the run should have given.
int audioDeviceWarnings = 0;
QtMessageHandler previousHandler = nullptr;

// Counts warnings that mention the audio device and passes every message on to the handler that
// was there before, so the test log loses nothing.
void countDeviceWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text.contains(QLatin1String("audio device")))
        ++audioDeviceWarnings;
    previousHandler(type, context, text);
}

// Processor time of the calling thread alone: time spent asleep, or used by other threads, does
// not count. For example, 2 s and 345678901 ns give 2000 + 345 = 2345 ms.
qint64 threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

// All tests share one sound output and one temporary folder, both prepared in initTestCase. Each
// test makes its own channel on that output, so no playing state passes from one test to the next.
class TestChannel : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_folder;
    // Declared after m_folder and therefore destroyed before it, so the output is gone when the
    // folder is deleted. It is built in initTestCase because the driver and the current folder
    // must be settled first.
    std::unique_ptr<SoundUnderTest> m_sound;
    QString m_previousFolder;

    // Rows for the tests that must hold for both a wave and a MIDI file. A test may leave the
    // length column unread. Each value must have exactly its column's type, which is why the
    // lengths are qint64.
    void bothKinds()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<qint64>("length");
        QTest::newRow("wave") << "snd/Tear.wav" << waveLengthMs(gameSound("Tear.wav"));
        QTest::newRow("midi") << "snd/short.mid" << ShortMusicMs;
    }

    // Makes the file, or empties an existing one, and then stretches it to the size without
    // writing data. Returns false if either step fails.
    static bool resize(const QString &path, qint64 size)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(size);
    }

    // Plays a little and stops, leaving the channel part way through.
    static qint64 playPartWay(Channel &channel)
    {
        channel.Play();
        // The sounds must last longer than this, or the channel would reach its end and the
        // callers' checks for a place part way through would fail.
        QThread::msleep(150);
        channel.Stop();
        return channel.Position();
    }

private slots:
    // The order matters: the driver and the message handler come before the device is opened, and
    // the font and the current folder before SoundUnderTest looks for snd/music.sf2.
    void initTestCase()
    {
#ifdef ZIB_AUDIO_DRIVER
        qputenv("SDL_AUDIODRIVER", ZIB_AUDIO_DRIVER);
#endif
        previousHandler = qInstallMessageHandler(countDeviceWarnings);
        QVERIFY(m_folder.isValid());
        QVERIFY(QDir(m_folder.path()).mkdir("snd"));
        const QString snd = m_folder.path() + "/snd/";
        QVERIFY(QFile::copy(gameSound("Tear.wav"), snd + "Tear.wav"));
        QVERIFY(writeFile(snd + "short.mid", shortMusic()));
        QVERIFY(QFile::copy(musicFont(), snd + "music.sf2"));
        QVERIFY(writeFile(snd + "garbage.wav", QByteArray(2000, 'x')));
        QVERIFY(writeFile(snd + "garbage.mid", QByteArray(2000, 'x')));
        // The first 40 bytes keep the 14-byte MIDI header but only 26 bytes of what follows, so
        // the file is recognised as MIDI and then found incomplete.
        QVERIFY(writeFile(snd + "cut.mid", shortMusic().left(40)));
        QVERIFY(QDir(snd).mkdir("folder.wav") && QDir(snd).mkdir("folder.mid"));
        // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a
        // channel that simply opened it would hang the test.
        for (const char *pipe : {"pipe.wav", "pipe.mid"})
            QCOMPARE(mkfifo(QFile::encodeName(snd + pipe).constData(), 0600), 0);
        // Reading /dev/zero never reaches an end. The link has an ordinary sound name, so the
        // refusal must come from what it points to.
        QVERIFY(QFile::link("/dev/zero", snd + "zero.wav"));
        // Sparse: a size past the limit costs no disk.
        QVERIFY(resize(snd + "huge.wav", LargestSoundFileBytes + 1));
        // One byte over is the smallest size that must be refused; largestFileIsRead covers the
        // limit itself.
        QVERIFY(resize(snd + "huge.mid", LargestSoundFileBytes + 1));
        // Channels name their files relative to the current folder.
        m_previousFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_folder.path()));
        m_sound = std::make_unique<SoundUnderTest>();
    }

    // Leaves the temporary folder before m_folder deletes it, and puts back the handler that
    // countDeviceWarnings was forwarding to.
    void cleanupTestCase()
    {
        QDir::setCurrent(m_previousFolder);
        qInstallMessageHandler(previousHandler);
    }

    void playsToItsEnd_data()
    {
        bothKinds();
    }
    void playsToItsEnd()
    {
        QFETCH(QString, fileName);
        QFETCH(qint64, length);
        Channel channel(fileName, m_sound->output());
        channel.Open();
        QCOMPARE(channel.Mode(), ChannelMode::Stopped);
        QCOMPARE(channel.Position(), 0);
        // The two lengths are worked out separately, so a difference of 1 ms is allowed.
        QVERIFY2(qAbs(channel.Length() - length) <= 1,
                 qPrintable(QString::number(channel.Length())));

        QSignalSpy started(&channel, &Channel::playStarted);
        QElapsedTimer clock;
        clock.start();
        channel.Play();
        QCOMPARE(channel.Mode(), ChannelMode::Playing);
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.first().first().toString(), fileName);

        channel.waitUntilStopped();
        // Shows that the wait lasted about as long as the sound, even with no device: a sound of
        // 1000 ms must take at least 750 ms. There is no upper bound, so a slow machine does not
        // fail the test.
        QVERIFY2(clock.elapsed() >= length * 3 / 4, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(channel.Mode(), ChannelMode::Stopped);
        QCOMPARE(channel.Position(), channel.Length());
        // The position must stay at the end and not go on counting with the clock.
        QThread::msleep(60);
        QCOMPARE(channel.Position(), channel.Length());
    }

    void stopKeepsThePositionAndPlayResumes_data()
    {
        bothKinds();
    }
    void stopKeepsThePositionAndPlayResumes()
    {
        QFETCH(QString, fileName);
        // The last argument opens the channel in the constructor, so it can play without a call to
        // Open.
        Channel channel(fileName, m_sound->output(), true);
        QSignalSpy started(&channel, &Channel::playStarted);
        // The spy already exists, so the play inside playPartWay is the first of the two starts
        // counted below.
        const qint64 stoppedAt = playPartWay(channel);
        QCOMPARE(channel.Mode(), ChannelMode::Stopped);
        QVERIFY2(stoppedAt > 0 && stoppedAt < channel.Length(),
                 qPrintable(QString::number(stoppedAt)));
        // A position that still followed the clock would have moved by about 100 ms here.
        QThread::msleep(100);
        QCOMPARE(channel.Position(), stoppedAt);

        channel.Play();
        QCOMPARE(channel.Mode(), ChannelMode::Playing);
        QCOMPARE(started.count(), 2);
        QVERIFY(channel.Position() >= stoppedAt); // on from there, not from the start
        channel.waitUntilStopped();
        QCOMPARE(channel.Position(), channel.Length());
    }

    void rewindMovesToTheStart_data()
    {
        bothKinds();
    }
    void rewindMovesToTheStart()
    {
        QFETCH(QString, fileName);
        Channel channel(fileName, m_sound->output(), true);
        // Leaves the channel stopped away from the start, so the zero expected below can only come
        // from Rewind.
        playPartWay(channel);
        channel.Rewind();
        QCOMPARE(channel.Position(), 0);

        channel.Play();
        channel.Rewind(); // while playing: halts there
        QCOMPARE(channel.Mode(), ChannelMode::Stopped);
        QCOMPARE(channel.Position(), 0);
    }

    void playAtTheEndStartsOver_data()
    {
        bothKinds();
    }
    void playAtTheEndStartsOver()
    {
        QFETCH(QString, fileName);
        Channel channel(fileName, m_sound->output(), true);
        channel.Play();
        channel.waitUntilStopped();
        QCOMPARE(channel.Position(), channel.Length());

        // Made after the first run has ended, so it counts only the start that follows.
        QSignalSpy started(&channel, &Channel::playStarted);
        channel.Play();
        QCOMPARE(channel.Mode(), ChannelMode::Playing);
        QCOMPARE(started.count(), 1);
        // Playback moves on between Play and this reading, so exactly zero cannot be expected; the
        // first half is enough to tell a fresh start from staying at the end.
        QVERIFY2(channel.Position() < channel.Length() / 2,
                 qPrintable(QString::number(channel.Position())));
        channel.waitUntilStopped();
        QCOMPARE(channel.Position(), channel.Length());
    }

    void playWhilePlayingGoesOn_data()
    {
        bothKinds();
    }
    void playWhilePlayingGoesOn()
    {
        QFETCH(QString, fileName);
        Channel channel(fileName, m_sound->output(), true);
        QSignalSpy started(&channel, &Channel::playStarted);
        channel.Play();
        QThread::msleep(150);
        const qint64 before = channel.Position();
        QVERIFY(before > 0);
        channel.Play();
        QCOMPARE(channel.Mode(), ChannelMode::Playing);
        // A restart would put the position back near zero, below the value read after 150 ms, and
        // would also send playStarted a second time.
        QVERIFY(channel.Position() >= before);
        QCOMPARE(started.count(), 1);
    }

    void waitingDoesNotSpin()
    {
        Channel channel("snd/short.mid", m_sound->output(), true);
        channel.Play();
        // Taken after Play, so the cost of starting the music is not charged to the wait.
        const qint64 cpuBefore = threadCpuMs();
        QElapsedTimer clock;
        clock.start();
        channel.waitUntilStopped();
        // A busy wait would burn the whole wait on this thread.
        QVERIFY2(threadCpuMs() - cpuBefore < clock.elapsed() / 2,
                 qPrintable(QStringLiteral("%1 ms of processor in %2 ms")
                                .arg(threadCpuMs() - cpuBefore)
                                .arg(clock.elapsed())));
    }

    void reopeningOrClosingEndsPlayback()
    {
        Channel channel("snd/Tear.wav", m_sound->output(), true);
        // Gives the channel a position other than zero, so the check after Open proves that
        // reopening resets it.
        playPartWay(channel);
        channel.Play();
        channel.Open();
        QCOMPARE(channel.Mode(), ChannelMode::Stopped);
        QCOMPARE(channel.Position(), 0);

        channel.Play();
        channel.Close();
        QVERIFY(!channel.isOpen());
        QCOMPARE(channel.Mode(), ChannelMode::NotReady);
        channel.waitUntilStopped(); // returns at once on a closed channel
        channel.Open();
        QCOMPARE(channel.Mode(), ChannelMode::Stopped);
    }

    void closedChannelFails_data()
    {
        QTest::addColumn<bool>("everOpened");
        QTest::newRow("never opened") << false;
        QTest::newRow("closed after use") << true;
    }
    void closedChannelFails()
    {
        QFETCH(bool, everOpened);
        Channel channel("snd/Tear.wav", m_sound->output(), everOpened);
        // Runs in both rows, so it also checks that closing a channel that was never opened raises
        // no error.
        channel.Close();
        const QString noDevice = QStringLiteral("No MCI device open");
        QCOMPARE(errorOf([&] { channel.Play(); }), noDevice);
        QCOMPARE(errorOf([&] { channel.Stop(); }), noDevice);
        QCOMPARE(errorOf([&] { channel.Rewind(); }), noDevice);
        QCOMPARE(errorOf([&] { channel.Length(); }), noDevice);
        // Closing again and asking for the mode or the position must work on a closed channel,
        // unlike the four calls above.
        QCOMPARE(errorOf([&] {
                     channel.Close();
                     channel.Mode();
                     channel.Position();
                 }),
                 QStringLiteral("(no error)"));
    }

    // Every refusal names the file, before anything that could hang or fill
    // the memory is read.
    void openFailsOnBadFiles_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expectedText");
        QTest::newRow("missing wave") << "snd/Nothing.wav"
                                      << "Couldn't open";
        QTest::newRow("missing midi") << "snd/nothing.mid"
                                      << "Couldn't open";
        QTest::newRow("garbage wave") << "snd/garbage.wav"
                                      << "";
        QTest::newRow("garbage midi") << "snd/garbage.mid"
                                      << "Not a MIDI file";
        QTest::newRow("cut-off midi") << "snd/cut.mid"
                                      << "Damaged MIDI file";
        QTest::newRow("folder wave") << "snd/folder.wav"
                                     << "a folder";
        QTest::newRow("folder midi") << "snd/folder.mid"
                                     << "a folder";
        QTest::newRow("pipe wave") << "snd/pipe.wav"
                                   << "a named pipe";
        QTest::newRow("pipe midi") << "snd/pipe.mid"
                                   << "a named pipe";
        QTest::newRow("link to /dev/zero") << "snd/zero.wav"
                                           << "a device";
        QTest::newRow("too large wave") << "snd/huge.wav"
                                        << "larger than 64 MiB";
        QTest::newRow("too large midi") << "snd/huge.mid"
                                        << "larger than 64 MiB";
    }
    void openFailsOnBadFiles()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, expectedText);
        Channel channel(fileName, m_sound->output());
        const QString text = errorOf([&] { channel.Open(); });
        QVERIFY2(text.contains(fileName), qPrintable(text));
        QVERIFY2(text.contains(expectedText), qPrintable(text));
        QVERIFY(!channel.isOpen());
        QCOMPARE(errorOf([&] { channel.Play(); }), QStringLiteral("No MCI device open"));
        // Opening from the constructor must fail with the same text as a call to Open.
        QCOMPARE(errorOf([&] { Channel opensAtOnce(fileName, m_sound->output(), true); }), text);
    }

    // Just below the limit a file is read; garbage still, but no longer too large.
    void largestFileIsRead()
    {
        // Exactly the limit, one byte less than huge.mid. The stretched file holds only zeros, so
        // it gets past the size check and is refused for its contents.
        QVERIFY(resize("snd/largest.mid", LargestSoundFileBytes));
        Channel channel("snd/largest.mid", m_sound->output());
        QCOMPARE(errorOf([&] { channel.Open(); }),
                 QStringLiteral("snd/largest.mid: Not a MIDI file"));
    }

    void failingReopenLeavesTheChannelClosed()
    {
        // A copy of its own, so that removing it leaves Tear.wav for the other tests.
        QVERIFY(QFile::copy("snd/Tear.wav", "snd/Vanishing.wav"));
        Channel channel("snd/Vanishing.wav", m_sound->output(), true);
        QVERIFY(QFile::remove("snd/Vanishing.wav"));
        // Open must go back to the disk: the sound loaded earlier may neither hide the missing
        // file nor stay open after the failure.
        QVERIFY(errorOf([&] { channel.Open(); }).contains("snd/Vanishing.wav"));
        QVERIFY(!channel.isOpen());
    }

    // The committed sounds open and fit their parts: effects that hold the
    // game stay short, the game-over loop runs a few seconds, the music a minute or more.
    void gameSoundsOpen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("shortest");
        QTest::addColumn<qint64>("longest");
        QTest::newRow("Tear") << "Tear.wav" << qint64(100) << qint64(599);
        QTest::newRow("Die") << "Die.wav" << qint64(100) << qint64(599);
        QTest::newRow("back") << "back.wav" << qint64(100) << qint64(1500);
        QTest::newRow("amba") << "amba.wav" << qint64(2000) << qint64(10000);
        QTest::newRow("music") << "music.mid" << qint64(60000) << qint64(300000);
    }
    void gameSoundsOpen()
    {
        QFETCH(QString, name);
        QFETCH(qint64, shortest);
        QFETCH(qint64, longest);
        // Opens the file gameSound names, not the copy in the temporary folder. Both bounds are
        // inclusive, so an effect of 599 ms passes and one of 600 ms does not.
        Channel channel(gameSound(name), m_sound->output(), true);
        QVERIFY2(channel.Length() >= shortest && channel.Length() <= longest,
                 qPrintable(QString::number(channel.Length())));
    }

    void warnsOnceAboutAMissingDevice()
    {
        // One more channel on the shared output must not add a warning. The count covers the whole
        // run: one where the build names a driver that cannot be opened, none otherwise.
        Channel another("snd/Tear.wav", m_sound->output(), true);
#ifdef ZIB_AUDIO_DRIVER
        QCOMPARE(audioDeviceWarnings, 1);
#else
        QCOMPARE(audioDeviceWarnings, 0);
#endif
    }
};

// Runs without a graphical application, so the test needs no display.
QTEST_GUILESS_MAIN(TestChannel)
#include "test_channel.moc"
