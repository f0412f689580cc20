// How far a sound has been played, shared between the audio thread and the game.
#include "playbackprogress.h"

#include <QDebug>

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;

// A negative length counts as empty, and the rate is at least 1 because the other methods divide
// by it.
PlaybackProgress::PlaybackProgress(qint64 totalFrames, int framesPerSecond)
    : m_total(std::max<qint64>(totalFrames, 0)), m_rate(std::max(framesPerSecond, 1))
{
}

// Rounded up, so any sound that has frames has a length of at least 1 ms and
// every position short of the end stays below the length.
qint64 PlaybackProgress::lengthMs() const
{
    return (m_total * 1000 + m_rate - 1) / m_rate;
}

qint64 PlaybackProgress::framesToMs(qint64 frames) const
{
    // Short of the end this rounds down, so the end needs its own case: of 100 frames at 44100 a
    // second, frame 99 gives 2 ms and frame 100 the full 3 ms.
    return frames >= m_total ? lengthMs() : frames * 1000 / m_rate;
}

// The caller holds m_mutex, since m_start and m_played are only right as a pair.
qint64 PlaybackProgress::currentFrameLocked() const
{
    return std::min(m_start + m_played, m_total);
}

qint64 PlaybackProgress::positionMs() const
{
    std::lock_guard lock(m_mutex);
    return framesToMs(currentFrameLocked());
}

qint64 PlaybackProgress::startFrame() const
{
    std::lock_guard lock(m_mutex);
    return currentFrameLocked();
}

bool PlaybackProgress::isPlaying() const
{
    std::lock_guard lock(m_mutex);
    return m_playing;
}

bool PlaybackProgress::atEnd() const
{
    std::lock_guard lock(m_mutex);
    // m_played needs no look here: whatever clears m_playing also folds it into m_start or puts
    // m_start at the end. An empty sound is at its end from the outset.
    return !m_playing && m_start >= m_total;
}

void PlaybackProgress::seekMs(qint64 milliseconds)
{
    std::lock_guard lock(m_mutex);
    m_start = std::clamp<qint64>(milliseconds * m_rate / 1000, 0, m_total);
    m_played = 0;
}

void PlaybackProgress::begin()
{
    std::lock_guard lock(m_mutex);
    // Goes on from where playback stopped; a sound at its end stays there until seekMs() moves it
    // back.
    m_start = currentFrameLocked();
    m_played = 0;
    m_playing = true;
    m_begunAt = std::chrono::steady_clock::now();
    m_begunFrom = m_start;
}

void PlaybackProgress::halt()
{
    std::lock_guard lock(m_mutex);
    if (!m_playing)
        return;
    m_start = std::min(m_start + m_played, m_total);
    m_played = 0;
    m_playing = false;
    m_idle.notify_all();
}

bool PlaybackProgress::advance(qint64 frames)
{
    std::lock_guard lock(m_mutex);
    if (!m_playing)
        return false;
    m_played += frames;
    if (m_start + m_played < m_total)
        return true;
    m_start = m_total;
    m_played = 0;
    m_playing = false;
    m_idle.notify_all();
    return false;
}

void PlaybackProgress::finish()
{
    std::lock_guard lock(m_mutex);
    // A halt from the game also makes the device report a finished sound;
    // only a sound still playing has really reached its end.
    if (!m_playing)
        return;
    m_start = m_total;
    m_played = 0;
    m_playing = false;
    m_idle.notify_all();
}

bool PlaybackProgress::waitUntilIdleFor(std::chrono::milliseconds lateness)
{
    std::unique_lock lock(m_mutex);
    // The deadline counts from begin(), not from this call: 88200 frames begun from frame 44100 at
    // 44100 a second give one second, plus the lateness.
    const auto soundsFor = std::chrono::microseconds((m_total - m_begunFrom) * 1'000'000 / m_rate);
    const auto givenUpAt = m_begunAt + soundsFor + lateness;
    while (m_playing) {
        if (m_idle.wait_until(lock, givenUpAt) != std::cv_status::timeout)
            continue;
        // The sound may have ended just as the wait timed out; that is no failure.
        if (!m_playing)
            break;
        qWarning("The audio device is late with the sound; the sound is cut short.");
        // Marked as ended, so that a late advance() returns false and a late finish() changes
        // nothing.
        m_start = m_total;
        m_played = 0;
        m_playing = false;
        return false;
    }
    return true;
}

void PlaybackProgress::waitUntilIdle()
{
    constexpr auto checkEvery = 500ms;
    constexpr int stalledChecksToGiveUp = 6;

    std::unique_lock lock(m_mutex);
    qint64 lastPlayed = m_played;
    int stalledChecks = 0;
    while (m_playing) {
        if (m_idle.wait_for(lock, checkEvery) != std::cv_status::timeout)
            continue;
        // Only timed-out waits count, and progress starts the count afresh: six in a row, about 3
        // seconds, give the sound up.
        stalledChecks = m_played == lastPlayed ? stalledChecks + 1 : 0;
        lastPlayed = m_played;
        if (stalledChecks >= stalledChecksToGiveUp) {
            qWarning("The audio device stopped playing; the sound is cut short.");
            m_start = m_total;
            m_played = 0;
            m_playing = false;
        }
    }
}
