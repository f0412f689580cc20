// Where every channel's sound goes: the audio device and the synthesisers of
// the music, and the voice made for each sound file. The program builds one
// at start-up and hands it to the windows, which hand it to their channels.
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
    // Opens the process's audio device and, unless told to wait for
    // loadMusic(), starts loading the music's sound font (snd/music.sf2) in
    // the background. Without a device every voice is silent and keeps time.
    enum class MusicLoading
    {
        AtOnce,
        WhenAsked
    };
    explicit SoundOutput(MusicLoading loading);
    // Of given parts: the device, or none for silent voices that keep their
    // sound's time; the music's synthesisers, or none for silent music.
    SoundOutput(std::shared_ptr<AudioDevice> device, std::shared_ptr<MusicSynthPool> musicSynths);
    ~SoundOutput();
    SoundOutput(const SoundOutput &) = delete;
    SoundOutput &operator=(const SoundOutput &) = delete;

    // Starts loading the sound font if it waits. Music that plays meanwhile
    // counts as playing from its start and sounds once the font is there.
    void loadMusic();

    // Opens fileName on the audio device, or as a silent voice that only
    // keeps time when there is no device. Throws ChannelError naming the
    // file when it is missing or cannot be played.
    std::unique_ptr<Voice> openVoice(const QString &fileName);
    // Once per outage of the audio device, the text that tells the player.
    std::optional<std::string> takeLossReport();

private:
    std::unique_ptr<Voice> makeVoice(const QString &fileName);

    std::shared_ptr<AudioDevice> m_device;
    std::shared_ptr<MusicSynthPool> m_musicSynths;
};
