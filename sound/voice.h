// One opened sound file, ready to play from any position: what stands behind
// an open channel. Positions and lengths are in milliseconds.
#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class Voice
{
public:
    virtual ~Voice() = default;

    // Opens fileName on the shared audio device, or as a silent voice that only
    // keeps time when there is no device. Throws ChannelError when the file is
    // missing or cannot be played.
    static std::unique_ptr<Voice> open(const QString &fileName);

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
};
