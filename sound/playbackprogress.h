// How far a sound has been played, counted in frames handed to the audio
// device. The audio thread advances it; the user-interface thread reads it.
#pragma once

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <mutex>

class PlaybackProgress
{
public:
    PlaybackProgress(qint64 totalFrames, int framesPerSecond);

    qint64 totalFrames() const { return m_total; }
    qint64 lengthMs() const;
    qint64 positionMs() const;
    // The frame playback starts from on the next begin().
    qint64 startFrame() const;
    bool isPlaying() const;
    bool atEnd() const;

    void seekMs(qint64 milliseconds);
    // Called just before the device starts producing the sound.
    void begin();
    // Called when the user stops playback or the device refused to start.
    void halt();

    // Audio thread: frames of this sound the device has just consumed.
    // Returns false once the last frame has gone: the sound has ended.
    bool advance(qint64 frames);
    // Audio thread: the device says the sound is over, however far it got.
    void finish();

    // Blocks until playback is no longer running. A device that makes no
    // progress for a few seconds is given up on, so the game cannot hang.
    void waitUntilIdle();
    // The same, but given up on once the sound would have ended, however
    // late its start, plus the lateness a working device may have: a sound
    // never holds the game longer than it would have sounded. False when it
    // was given up on.
    bool waitUntilIdleFor(std::chrono::milliseconds lateness);

private:
    qint64 framesToMs(qint64 frames) const;
    qint64 currentFrameLocked() const;

    const qint64 m_total;
    const int m_rate;
    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    qint64 m_start = 0;
    qint64 m_played = 0;
    bool m_playing = false;
    // When begin() was called, and from which frame.
    std::chrono::steady_clock::time_point m_begunAt;
    qint64 m_begunFrom = 0;
};
