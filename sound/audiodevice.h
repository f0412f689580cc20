// The one audio device all sounds share: SDL_mixer plays the WAV sounds on
// its channels and mixes the registered music sources into its music stream.
// It knows nothing of the sounds themselves. While nothing sounds it is
// paused, so an idle game runs no mixing, and after a silent spell it is
// closed, so an idle game does not wake at all; the next sound opens it again.
#pragma once

#include "musichook.h"

#include <SDL_audio.h>

#include <array>
#include <atomic>
#include <memory>

class QTimer;

class MusicSource;

class AudioDevice
{
public:
    // Opens SDL's audio and the mixer. The device is shared by every voice
    // that plays on it, so that it outlives all of them.
    static std::shared_ptr<AudioDevice> open();
    ~AudioDevice();
    AudioDevice(const AudioDevice &) = delete;
    AudioDevice &operator=(const AudioDevice &) = delete;

    // False when no device could be opened: every sound is then silent. A
    // device that rests closed after a silent spell counts as open.
    bool isOpen() const { return m_open; }
    // Call before loading or starting a sound: opens the device again if it
    // rests closed. False when it cannot be opened: isOpen() is then false.
    // On the thread that uses the mixer, as every call below.
    bool prepareForSound();
    int framesPerSecond() const { return m_framesPerSecond; }
    int bytesPerFrame() const { return m_bytesPerFrame; }

    // The lock the audio thread holds while it mixes: whatever it reads of a
    // sound is changed only under this one lock, so no second lock can be
    // taken in the other order. It may be taken again by its holder.
    class Lock
    {
    public:
        explicit Lock(const AudioDevice &device);
        ~Lock();
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;

    private:
        SDL_AudioDeviceID m_id;
    };

    // A mixer channel of one's own, or -1 when all are taken.
    int claimMixerChannel();
    // Call only once the channel has been halted.
    void releaseMixerChannel(int channel);

    // The source is rendered into the music stream from now on; once
    // removeMusic returns it no longer is.
    void addMusic(MusicSource *source);
    void removeMusic(MusicSource *source);

    // Call after starting a sound: the device runs again if it was paused.
    void wake();
    // Whether the device is paused or closed because nothing sounds.
    bool isResting() const;
    // Whether it has been closed after a silent spell.
    bool isClosed() const { return m_closed; }

private:
    AudioDevice();
    void start();
    bool openMixer();
    void closeAfterSilence();
    static SDL_AudioDeviceID findMixerDevice();
    static void SDLCALL mixMusic(void *device, Uint8 *stream, int length);

    // Far more than the game ever holds open, so a claim does not fail.
    static constexpr int MixerChannels = 256;

    bool m_open = false;
    bool m_closed = false;
    bool m_sdlStarted = false;
    int m_framesPerSecond = 44100;
    int m_bytesPerFrame = 4;
    SDL_AudioDeviceID m_deviceId = 0;
    MusicHook m_musicHook; // under the device's lock
    // Started on the audio thread when the device pauses; closes it once the
    // spell is over if nothing has sounded since. One wake-up a spell.
    std::unique_ptr<QTimer> m_silentSpell;
    std::array<std::atomic<bool>, MixerChannels> m_claimed{};
};
