// The one audio device all channels share: SDL_mixer plays the WAV sounds on
// its channels and the MIDI music through its music hook. It opens on first
// use; without a usable device the game goes on silently.
#pragma once

#include "musichook.h"
#include "musicsynth.h"

#include <QString>

#include <array>
#include <atomic>
#include <future>
#include <memory>

class AudioDevice
{
public:
    // Told on the audio thread, or inside a halt, that its mixer channel has
    // stopped playing.
    class ChannelOwner
    {
    public:
        virtual ~ChannelOwner() = default;
        virtual void mixerChannelFinished() = 0;
    };

    // The process's device, opened on the first call. Voices keep a share of
    // it so that it outlives every one of them.
    static std::shared_ptr<AudioDevice> shared();
    ~AudioDevice();
    AudioDevice(const AudioDevice &) = delete;
    AudioDevice &operator=(const AudioDevice &) = delete;

    // False when no device could be opened: every sound is then silent.
    bool isOpen() const { return m_open; }
    int framesPerSecond() const { return m_framesPerSecond; }
    int bytesPerFrame() const { return m_bytesPerFrame; }
    // The General MIDI sound font for the music; empty when none is installed.
    const QString &soundFont() const { return m_soundFont; }

    // A mixer channel of one's own, or -1 when all are taken.
    int claimMixerChannel(ChannelOwner *owner);
    // Call only once the channel has been halted.
    void releaseMixerChannel(int channel);

    MusicHook &musicHook() { return m_musicHook; }

    // A synthesiser with the sound font loaded, for one piece of music. The
    // first is the one prepared in the background since the device opened,
    // waited for if need be; later ones load on the spot. Throws ChannelError
    // as MusicSynth::load does.
    std::unique_ptr<MusicSynth> takeMusicSynth();

private:
    AudioDevice();
    void open();
    static void SDLCALL mixerChannelFinished(int channel);

    // Far more than the game ever holds open, so a claim does not fail.
    static constexpr int MixerChannels = 256;
    static std::atomic<AudioDevice *> s_openDevice;

    bool m_open = false;
    bool m_sdlStarted = false;
    int m_framesPerSecond = 44100;
    int m_bytesPerFrame = 4;
    QString m_soundFont;
    MusicHook m_musicHook;
    std::future<std::unique_ptr<MusicSynth>> m_preparedSynth;
    std::array<std::atomic<ChannelOwner *>, MixerChannels> m_owners{};
};
