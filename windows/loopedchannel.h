// A sound a window's timer plays again whenever it has reached its end: the
// music on the main window, the game-over sound on its window. The timer
// keeps the name and the beat the window gives it; while a tick could change
// nothing (the channel closed, or standing still short of its end) it
// sleeps, and playing the channel again wakes it on the beat it kept.
#pragma once

#include <QObject>

#include <chrono>
#include <functional>

class Channel;
class QTimer;
class TimerBeat;

class LoopedChannel : public QObject
{
    Q_OBJECT
public:
    // The timer is made a child of owner, named timerName; every tick runs
    // tickHandler as an event handler (a failure goes to the error box).
    LoopedChannel(QObject *owner, Channel *channel, const char *timerName,
                  std::chrono::milliseconds interval, std::function<void()> tickHandler);

    Channel *channel() const { return m_channel; }
    QTimer *timer() const { return m_timer; }

    // Starts the timer; its beat counts from now.
    void start();
    // Puts the timer to sleep if a tick could change nothing now.
    void restIfIdle();

private:
    Channel *m_channel;
    QTimer *m_timer;
    TimerBeat *m_beat;
};
