// Where every channel's sound goes: the process's one audio device and the
// synthesisers of the music, and the voice made for each sound file.
#pragma once

#include "voice.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>

class AudioDevice;
class MusicSynthPool;

class SoundOutput
{
public:
    // The process's output; the first call opens the audio device and, unless
    // told to wait for loadMusic(), starts loading the music's sound font in
    // the background.
    enum class MusicLoading
    {
        AtOnce,
        WhenAsked
    };
    static SoundOutput &instance(MusicLoading loading = MusicLoading::AtOnce);
    // Starts loading the sound font if it waits. Music that plays meanwhile
    // counts as playing from its start and sounds once the font is there.
    void loadMusic();
    SoundOutput(const SoundOutput &) = delete;
    SoundOutput &operator=(const SoundOutput &) = delete;

    // Opens fileName on the audio device, or as a silent voice that only
    // keeps time when there is no device. Throws ChannelError naming the
    // file when it is missing or cannot be played.
    std::unique_ptr<Voice> openVoice(const QString &fileName);
    // Once per outage of the audio device, the text that tells the player.
    std::optional<std::string> takeLossReport();

    const AudioDevice &device() const { return *m_device; }
    // The music's sound font, snd/music.sf2; empty when it is missing.
    const QString &soundFont() const { return m_soundFont; }
    // The synthesisers for the music, with the sound font loaded or loading;
    // null when there is no device or no sound font.
    const MusicSynthPool *musicSynths() const { return m_musicSynths.get(); }

private:
    explicit SoundOutput(MusicLoading loading);
    std::unique_ptr<Voice> makeVoice(const QString &fileName);

    std::shared_ptr<AudioDevice> m_device;
    QString m_soundFont;
    std::shared_ptr<MusicSynthPool> m_musicSynths;
};
