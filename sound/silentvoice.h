// A voice for a computer without an audio device: nothing is heard, but it
// plays for exactly the sound's length, so loops and waits behave the same.
#pragma once

#include "voice.h"

#include <algorithm>
#include <chrono>

class SilentVoice : public Voice
{
public:
    explicit SilentVoice(qint64 lengthMs);

    qint64 length() const override { return m_length; }
    qint64 position() const override;
    bool isPlaying() const override;
    bool play() override;
    void halt() override;
    void seek(qint64 milliseconds) override;
    void waitUntilIdle() override;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point endTime() const;

    const qint64 m_length;
    qint64 m_start = 0;
    bool m_started = false;
    Clock::time_point m_startedAt;
};

// A sound opened while the audio device is lost: it has its length, but the
// device refuses it, as a device that went away would. The next opening
// tries the device again.
class RefusedVoice : public Voice
{
public:
    explicit RefusedVoice(qint64 lengthMs) : m_length(lengthMs) {}

    qint64 length() const override { return m_length; }
    qint64 position() const override { return m_position; }
    bool isPlaying() const override { return false; }
    bool play() override { return false; }
    void halt() override {}
    void seek(qint64 milliseconds) override { m_position = std::clamp<qint64>(milliseconds, 0, m_length); }
    void waitUntilIdle() override {}
    bool waitsForDevice() const override { return true; }

private:
    const qint64 m_length;
    qint64 m_position = 0;
};
