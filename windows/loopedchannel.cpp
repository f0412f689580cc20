#include "loopedchannel.h"

#include "channel.h"
#include "handler.h"
#include "timerbeat.h"

#include <QTimer>

LoopedChannel::LoopedChannel(QObject *owner, Channel *channel, const char *timerName,
                             std::chrono::milliseconds interval,
                             std::function<void()> tickHandler)
    : QObject(owner), m_channel(channel), m_timer(new QTimer(owner))
{
    m_timer->setObjectName(QString::fromLatin1(timerName));
    m_timer->setInterval(interval);
    m_beat = new TimerBeat(m_timer);
    connectHandler(m_timer, &QTimer::timeout, this, std::move(tickHandler));
    // After the tick, even one that failed: it may have left nothing to loop.
    connect(m_timer, &QTimer::timeout, this, &LoopedChannel::restIfIdle);
    // Only playing the sound again gives the loop something to watch. A play
    // the device refused leaves the channel at its end, so the loop goes on
    // ticking and tries again; a loop that slept through the outage (the
    // music switched on meanwhile) is woken by the device's return.
    connect(m_channel, &Channel::playStarted, m_beat, &TimerBeat::wake);
    connect(m_channel, &Channel::deviceBack, m_beat, &TimerBeat::wake);
}

void LoopedChannel::start()
{
    m_beat->start();
}

void LoopedChannel::restIfIdle()
{
    if (nothingToLoop(*m_channel))
        m_beat->sleep();
}
