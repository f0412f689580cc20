// Sleeping timers: the beat a woken timer keeps, and when a sound loop's tick
// has nothing to do.
#include "channel.h"
#include "soundfiles.h"
#include "soundoutput.h"
#include "timerbeat.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

// A clock the test moves by hand.
struct HandClock
{
    std::chrono::steady_clock::time_point now{std::chrono::steady_clock::duration(1000000)};
    TimerBeat::Clock clock()
    {
        // The lambda reads `now` through `this`, so moving the hand moves the beat's time at once.
        // The HandClock must stay in place while a TimerBeat can call it, which is why each test
        // declares it before the beat.
        return [this] { return now; };
    }
};

} // namespace

class TestTimerBeat : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

private slots:
    // With a 100 ms interval, whole beats are the elapsed time divided by 100, and the wait is
    // what is left of the beat begun: 250 ms gives 2 beats and 300 - 250 = 50 ms.
    void beatsCountFromTheStart_data()
    {
        QTest::addColumn<int>("elapsedMs");
        QTest::addColumn<qint64>("beats");
        QTest::addColumn<int>("untilNextMs");
        // Exactly on a beat, here and at 100 ms, the wait is 0 and not a full interval.
        QTest::newRow("at the start") << 0 << qint64(0) << 0;
        QTest::newRow("within the first beat") << 1 << qint64(0) << 99;
        QTest::newRow("just before the first beat") << 99 << qint64(0) << 1;
        QTest::newRow("on the first beat") << 100 << qint64(1) << 0;
        QTest::newRow("between beats") << 250 << qint64(2) << 50;
        // 1234 beats take 123400 ms, which leaves 56 ms into the next beat and 44 ms to go.
        QTest::newRow("after many cycles") << 123456 << qint64(1234) << 44;
    }
    void beatsCountFromTheStart()
    {
        QFETCH(int, elapsedMs);
        QFETCH(qint64, beats);
        QFETCH(int, untilNextMs);
        HandClock hand;
        QTimer timer;
        timer.setInterval(100);
        TimerBeat beat(&timer, hand.clock());
        hand.now += 40s; // made long before it starts: the beat counts from start()
        beat.start();
        hand.now += std::chrono::milliseconds(elapsedMs);
        QCOMPARE(beat.beatsSinceStart(), beats);
        QCOMPARE(beat.untilNextBeat(), std::chrono::milliseconds(untilNextMs));
    }

    void wakesOnItsBeatAndTicksOnFromThere()
    {
        HandClock hand;
        QTimer timer;
        timer.setInterval(80);
        TimerBeat beat(&timer, hand.clock());
        beat.start();
        QVERIFY(!beat.asleep());
        beat.sleep();
        QVERIFY(beat.asleep());
        QVERIFY(!timer.isActive());

        hand.now += 1234ms; // 15 beats and 34 ms
        beat.wake();
        QVERIFY(timer.isActive());
        // 80 - 34 = 46, so the first tick after waking falls where it would have fallen without
        // the sleep.
        QCOMPARE(timer.interval(), 46); // the rest of the beat
        beat.wake();                    // an awake timer keeps its tick
        QCOMPARE(timer.interval(), 46);

        // The ticks come from the real event loop while the hand clock stands still, so the
        // intervals checked below don't depend on how fast the machine is.
        QSignalSpy ticks(&timer, &QTimer::timeout);
        QVERIFY(ticks.wait(5000));
        QVERIFY(timer.isActive());
        QCOMPARE(timer.interval(), 80); // every beat again
        QVERIFY(ticks.wait(5000));
        QCOMPARE(timer.interval(), 80);
    }

    // The first tick after waking has two jobs that could clash: going back to the full interval
    // and obeying a slot that sleeps. Here the wake comes 30 ms into a beat, so that tick is due
    // after 50 ms, and afterwards the interval must be 80 with the timer still stopped.
    void aTickThatPutsItToSleepKeepsItAsleep()
    {
        HandClock hand;
        QTimer timer;
        timer.setInterval(80);
        TimerBeat beat(&timer, hand.clock());
        beat.start();
        beat.sleep();
        hand.now += 30ms;
        connect(&timer, &QTimer::timeout, &beat, &TimerBeat::sleep);
        beat.wake();
        QSignalSpy ticks(&timer, &QTimer::timeout);
        QVERIFY(ticks.wait(5000));
        QVERIFY(beat.asleep());
        QCOMPARE(timer.interval(), 80);
    }

    void nothingToLoop_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("idle");
        QTest::newRow("closed") << "closed" << true;
        QTest::newRow("open at its start") << "open" << true;
        QTest::newRow("playing") << "playing" << false;
        QTest::newRow("stopped short of its end") << "stopped" << true;
        // Of the states that make no sound, this one alone gives the loop's tick work to do. It
        // differs from "stopped" by its position, which has reached the length.
        QTest::newRow("played to its end") << "ended" << false;
    }
    void nothingToLoop()
    {
        QFETCH(QString, state);
        QFETCH(bool, idle);
        const QString path = m_folder.filePath(QStringLiteral("tone.wav"));
        // Long enough to be found playing however busy the machine is; short
        // where it must end.
        SoundFixtures::writeTone(path, state == QLatin1String("ended") ? 200 : 20000);
        // Silent voices keep the tone's real time without any device.
        SoundOutput silent(nullptr, nullptr);
        Channel channel(path, silent, state != QLatin1String("closed"));
        if (state == QLatin1String("playing") || state == QLatin1String("stopped") ||
            state == QLatin1String("ended"))
            channel.Play();
        if (state == QLatin1String("stopped"))
            channel.Stop();
        if (state == QLatin1String("ended")) {
            // Without this wait the channel would still be playing, and the row would check the
            // same state as "playing".
            channel.waitUntilStopped();
            QCOMPARE(channel.Position(), channel.Length());
        }
        if (state == QLatin1String("stopped"))
            QVERIFY(channel.Position() < channel.Length());
        // The leading :: is needed because this slot has the same name and hides the free function
        // inside the class.
        QCOMPARE(::nothingToLoop(channel), idle);
    }
};

QTEST_MAIN(TestTimerBeat)
#include "test_timerbeat.moc"
