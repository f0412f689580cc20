// A voice for a computer without an audio device: nothing is heard, but it
// plays for exactly the sound's length, so loops and waits behave the same.
#pragma once

#include "voice.h"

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
