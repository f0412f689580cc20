// Sleeping timers that keep their beat.
#include "timerbeat.h"

#include "channel.h"

#include <QTimer>

TimerBeat::TimerBeat(QTimer *timer, Clock clock)
    : QObject(timer), m_timer(timer),
      m_clock(clock ? std::move(clock) : Clock(&std::chrono::steady_clock::now)),
      m_interval(timer->intervalAsDuration()), m_started(m_clock())
{
    // A timer woken between beats waits the rest of the beat once; its first
    // tick puts the beat back. A handler that has put it to sleep meanwhile
    // leaves it stopped: setting the interval starts no timer.
    connect(timer, &QTimer::timeout, this, [this] {
        if (m_timer->intervalAsDuration() != m_interval)
            m_timer->setInterval(m_interval);
    });
}

void TimerBeat::start()
{
    m_started = m_clock();
    m_timer->start(m_interval);
}

void TimerBeat::sleep()
{
    m_timer->stop();
}

void TimerBeat::wake()
{
    if (m_timer->isActive())
        return;
    m_timer->start(untilNextBeat());
}

bool TimerBeat::asleep() const
{
    return !m_timer->isActive();
}

qint64 TimerBeat::beatsSinceStart() const
{
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_clock() - m_started);
    return elapsed / m_interval;
}

std::chrono::milliseconds TimerBeat::untilNextBeat() const
{
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_clock() - m_started);
    const auto intoBeat = elapsed % m_interval;
    return intoBeat.count() == 0 ? intoBeat : m_interval - intoBeat;
}

bool nothingToLoop(const Channel &channel)
{
    if (!channel.isOpen())
        return true;
    return channel.Mode() != ChannelMode::Playing && channel.Position() != channel.Length();
}
