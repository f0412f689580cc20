// The one audio device all channels share: SDL_mixer plays the WAV sounds on
// its channels and the MIDI music through its music hook. It opens on first
// use; without a usable device the game goes on silently. While nothing
// sounds it is paused, so an idle game runs no mixing at all.
#pragma once

#include "musichook.h"
#include "musicsynthpool.h"

#include <QString>

#include <SDL_audio.h>

#include <array>
#include <atomic>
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
        // Audio thread, device locked: whether its sound is still playing.
        virtual bool isSounding() const = 0;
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

    // The synthesisers for the music, with the sound font loaded or loading;
    // null when there is no device or no sound font.
    MusicSynthPool *musicSynths() { return m_musicSynths.get(); }

    // Call after starting a sound: the device runs again if it was paused.
    void wake();
    // Whether the device is paused because nothing sounds.
    bool isPaused() const;

private:
    AudioDevice();
    void open();
    static SDL_AudioDeviceID findMixerDevice();
    static void SDLCALL mixerChannelFinished(int channel);
    static void SDLCALL mixMusic(void *device, Uint8 *stream, int length);
    bool anyChannelSounding() const;

    // Far more than the game ever holds open, so a claim does not fail.
    static constexpr int MixerChannels = 256;
    static std::atomic<AudioDevice *> s_openDevice;

    bool m_open = false;
    bool m_sdlStarted = false;
    int m_framesPerSecond = 44100;
    int m_bytesPerFrame = 4;
    SDL_AudioDeviceID m_deviceId = 0;
    QString m_soundFont;
    MusicHook m_musicHook;
    std::unique_ptr<MusicSynthPool> m_musicSynths;
    std::array<std::atomic<ChannelOwner *>, MixerChannels> m_owners{};
};
