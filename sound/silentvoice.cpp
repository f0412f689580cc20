// Keeps a sound's time on the steady clock when no audio device plays it.
#include "silentvoice.h"

#include <algorithm>
#include <thread>

SilentVoice::SilentVoice(qint64 lengthMs) : m_length(std::max<qint64>(lengthMs, 0)) {}

SilentVoice::Clock::time_point SilentVoice::endTime() const
{
    // Begun at 1000 ms of 3000, the sound ends 2000 ms after m_startedAt.
    return m_startedAt + std::chrono::milliseconds(m_length - m_start);
}

qint64 SilentVoice::position() const
{
    if (!m_started)
        return m_start;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_startedAt);
    // m_started stays set after the sound runs out, so the cap holds the position at the length.
    return std::min(m_start + elapsed.count(), m_length);
}

bool SilentVoice::isPlaying() const
{
    return m_started && Clock::now() < endTime();
}

bool SilentVoice::play()
{
    if (isPlaying())
        return true;
    m_start = position();
    if (m_start >= m_length)
        return false;
    m_started = true;
    m_startedAt = Clock::now();
    return true;
}

void SilentVoice::halt()
{
    // The position is read before m_started is cleared; the other way round, the time since play()
    // would be lost.
    m_start = position();
    m_started = false;
}

void SilentVoice::seek(qint64 milliseconds)
{
    halt();
    m_start = std::clamp<qint64>(milliseconds, 0, m_length);
}

void SilentVoice::waitUntilIdle()
{
    // A sound that has run out has its end in the past, and the sleep returns at once.
    if (m_started)
        std::this_thread::sleep_until(endTime());
}
