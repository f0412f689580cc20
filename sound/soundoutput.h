// Where every channel's sound goes: the process's one audio device and the
// synthesisers of the music, and the voice made for each sound file.
#pragma once

#include "voice.h"

#include <QString>

#include <memory>

class AudioDevice;
class MusicSynthPool;

class SoundOutput
{
public:
    // The process's output; the first call opens the audio device and starts
    // loading the music's sound font in the background.
    static SoundOutput &instance();
    SoundOutput(const SoundOutput &) = delete;
    SoundOutput &operator=(const SoundOutput &) = delete;

    // Opens fileName on the audio device, or as a silent voice that only
    // keeps time when there is no device. Throws ChannelError naming the
    // file when it is missing or cannot be played.
    std::unique_ptr<Voice> openVoice(const QString &fileName);

    const AudioDevice &device() const { return *m_device; }
    // The General MIDI sound font for the music; empty when none is installed.
    const QString &soundFont() const { return m_soundFont; }
    // The synthesisers for the music, with the sound font loaded or loading;
    // null when there is no device or no sound font.
    const MusicSynthPool *musicSynths() const { return m_musicSynths.get(); }

private:
    SoundOutput();
    std::unique_ptr<Voice> makeVoice(const QString &fileName);

    std::shared_ptr<AudioDevice> m_device;
    QString m_soundFont;
    std::shared_ptr<MusicSynthPool> m_musicSynths;
};
