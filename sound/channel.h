// A channel: an invisible player bound to one sound file (WAV or MIDI).
// All channels share one audio device; see audiodevice.h.
#pragma once

#include "channelerror.h"

#include <QObject>
#include <QString>

#include <memory>

class SoundOutput;

// The modes a channel can be found in: closed, open and still, or playing.
enum class ChannelMode
{
    NotReady,
    Stopped,
    Playing
};

class Channel : public QObject
{
    Q_OBJECT
public:
    // fileName is relative to the current folder, which start-up makes the
    // program folder; the sound goes to output, which must outlive the
    // channel. autoOpen opens the file at once and throws like Open.
    Channel(const QString &fileName, SoundOutput &output, bool autoOpen = false,
            QObject *parent = nullptr);
    ~Channel() override;

    // Closes the channel if open, then opens the file at its start.
    // Throws ChannelError with the device's error text, or "Unknown error code".
    void Open();
    // Stops any playback and releases the file; nothing on a closed channel.
    void Close();
    // Plays on from the position and returns at once; at the end it rewinds
    // first; a playing channel goes on. Throws "No MCI device open" when closed.
    // A play the device refuses leaves the channel at its end, without a
    // word; the output tells of the outage (SoundOutput::outageBegan).
    void Play();
    // Halts playback, keeping the position. Throws when closed.
    void Stop();
    // Moves the position to the start, halting any playback. Throws when closed.
    void Rewind();

    bool isOpen() const;
    // Playing from Play until the end of the file; stopped after the end or
    // after Stop; NotReady when closed. Never throws.
    ChannelMode Mode() const;
    // Milliseconds. Position equals Length from the moment playback reaches
    // the end until the channel is rewound, played or reopened. A closed
    // channel's position is 0.
    qint64 Position() const; // never throws
    qint64 Length() const;   // throws when closed

    // Blocks the calling thread until playback ends, without handling any
    // event and without spinning the processor. Returns at once when the
    // channel is closed or not playing.
    void waitUntilStopped();

signals:
    // Emitted whenever Play actually starts or resumes playback: lets the
    // game's tests and tools see which sound was played.
    void playStarted(const QString &fileName);
    // The audio device is back after an outage: a play refused meanwhile
    // would sound now.
    void deviceBack();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
