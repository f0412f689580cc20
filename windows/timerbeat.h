// Lets a window's timer sleep while its ticks could change nothing, and wake
// on the beat it would have kept had it ticked all along.
#pragma once

#include <QObject>

#include <chrono>
#include <functional>

class Channel;
class QTimer;

class TimerBeat : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // The beat is the timer's interval, counted from start(). The clock is
    // the steady clock unless another is given.
    explicit TimerBeat(QTimer *timer, Clock clock = {});

    // Starts the timer; its beats count from now.
    void start();
    // Stops the timer until wake().
    void sleep();
    // A sleeping timer ticks next on its beat, then on every beat again.
    void wake();
    bool asleep() const;

    // Whole beats since start(), whether the timer slept or ticked.
    qint64 beatsSinceStart() const;
    // Until the next beat: what a waking timer waits.
    std::chrono::milliseconds untilNextBeat() const;

private:
    QTimer *m_timer;
    Clock m_clock;
    std::chrono::milliseconds m_interval;
    std::chrono::steady_clock::time_point m_started;
};

// A loop's tick, which plays a channel again once it has reached its end,
// finds nothing to do while the channel is closed or stands still short of
// its end; only playing it again changes that.
bool nothingToLoop(const Channel &channel);
