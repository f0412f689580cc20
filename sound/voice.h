// One opened sound file, ready to play from any position: what stands behind
// an open channel. Positions and lengths are in milliseconds. SoundOutput
// makes the voice that fits the file and the computer.
#pragma once

#include <QtGlobal>

class Voice
{
public:
    Voice() = default;
    virtual ~Voice() = default;
    Voice(const Voice &) = delete;
    Voice &operator=(const Voice &) = delete;

    virtual qint64 length() const = 0;
    // Equals length() once playback has reached the end; below it otherwise.
    virtual qint64 position() const = 0;
    virtual bool isPlaying() const = 0;

    // Starts from the position; false when the device refuses or nothing is
    // left to play.
    virtual bool play() = 0;
    // Halts playback, keeping the position. Nothing when not playing.
    virtual void halt() = 0;
    // Moves the position; only while not playing.
    virtual void seek(qint64 milliseconds) = 0;
    // Blocks until playback has ended or been halted, without spinning.
    virtual void waitUntilIdle() = 0;
    // Made while the audio device was away: a stand-in to open again once
    // the device is back.
    virtual bool waitsForDevice() const { return false; }
};
