// The one audio device all sounds share: SDL_mixer plays the WAV sounds on
// its channels and mixes the registered music sources into its music stream.
// It knows nothing of the sounds themselves. While nothing sounds it is
// paused, so an idle game runs no mixing, and after a silent spell it is
// closed, so an idle game does not wake at all; the next sound opens it again.
// A device that goes away under the game (the desktop's sound server
// restarted, a USB or Bluetooth output unplugged) is noticed, closed and
// opened afresh at a later sound, so the sound comes back without a restart.
// One that could not be opened at start-up (the desktop's sound server not
// there yet) is tried again the same way.
#pragma once

#include "musichook.h"

#include <QtGlobal>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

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

    // False when SDL has no audio at all in this process: every sound of the
    // run is then silent. A device that rests closed after a silent spell, or
    // that is lost or not yet there and waits to be opened, counts as open.
    bool isOpen() const { return m_open; }
    // Call before loading or starting a sound: finds out whether the device
    // is still there, and opens it again if it rests closed or is lost (a
    // lost one at most a few times a second). False when it cannot be opened.
    // On the thread that uses the mixer, as every call below.
    bool prepareForSound();
    // Whether the device went away, or never opened, and has not been opened
    // since. While it is lost it is tried again in the background too.
    bool isLost() const { return m_lost; }
    // Called on the mixer's thread whenever a lost device has been opened
    // again: whatever gave up on a sound during the outage may play it now.
    // One owner at a time; an owner that goes clears only its own.
    void setBackHandler(const void *owner, std::function<void()> handler);
    void clearBackHandler(const void *owner);
    // Closes the device as lost when SDL has dropped it or it has stopped
    // asking for sound; the voices' sounds end there. True while it is fine.
    bool checkStillThere();
    // The text to tell the player once the device is lost: given once per
    // outage, and only while the device is lost.
    std::optional<std::string> takeLossReport();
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
        std::uint32_t m_id;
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
    bool startPreferredDriver();
    bool openMixer();
    void closeAfterSilence();
    void closeMixer();
    bool reopen();
    bool openAgain();
    void keepRetrying();
    void retryInBackground();
    void stopSdlAudio();
    void lose(const char *why);
    bool startSdlAudio();
    static std::uint32_t findMixerDevice();
    static void mixMusic(void *device, unsigned char *stream, int length);

    using Clock = std::chrono::steady_clock;
    static qint64 nowNs();

    // Far more than the game ever holds open, so a claim does not fail.
    static constexpr int MixerChannels = 256;

    bool m_open = false;
    bool m_closed = false;
    bool m_sdlStarted = false;
    // The driver of the first device that opened: a device opened again after
    // a loss goes through it too, never past the sound server straight to the
    // card. Until then each try chooses afresh.
    std::string m_driver;
    bool m_lost = false;
    bool m_lossReported = false;
    std::string m_lossReason;
    Clock::time_point m_nextTry;
    // When the audio thread last asked for sound, and when the device was
    // last woken from its pause: a running device that asks for nothing
    // for a while has stalled.
    std::atomic<qint64> m_lastMixNs{0};
    qint64 m_wokenNs = 0;
    // Looks for a lost device while it is open: SDL tells of a dropped
    // device only through its status, and of a stalled one not at all.
    std::unique_ptr<QTimer> m_watch;
    // Tries a lost device again while nothing asks for sound, so that a loop
    // that waits for its sound to come back is told when it can.
    std::unique_ptr<QTimer> m_retry;
    std::function<void()> m_backHandler;
    const void *m_backHandlerOwner = nullptr;
    int m_framesPerSecond = 44100;
    int m_bytesPerFrame = 4;
    std::uint32_t m_deviceId = 0;
    MusicHook m_musicHook; // under the device's lock
    // Started on the audio thread when the device pauses; closes it once the
    // spell is over if nothing has sounded since. One wake-up a spell.
    std::unique_ptr<QTimer> m_silentSpell;
    std::array<std::atomic<bool>, MixerChannels> m_claimed{};
};
