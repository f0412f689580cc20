// Opens SDL's audio and SDL_mixer once per process, mixes the music sources
// registered with it and rests while nothing sounds.
#include "audiodevice.h"

#include <QAbstractEventDispatcher>
#include <QDebug>
#include <QTimer>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

namespace {

constexpr int FramesPerSecond = 44100;
constexpr int StereoChannels = 2;
// About 23 ms: short enough for effects to start at once on a click.
constexpr int BufferFrames = 1024;
// The music never rests the device between two playings: its last notes and
// a second of reverb ring on past the loop's restart, half a second at most
// after the end. So only a game whose music is off, or has no music, closes
// the device. Presses within a second of the last sound still find it open;
// a longer spell would keep SDL's audio thread waking tens of times a second
// for a player who switched the music off.
constexpr int SilentSpellMs = 1000;
// A lost device is tried again at the next sound, but not more often than
// this: a press during an outage then costs a failed connection at most.
constexpr auto RetryEvery = std::chrono::milliseconds(300);
// A running device asks for a buffer every 23 ms, and a sound server's
// cycle is at most a few hundred; one that asks for nothing this long has
// stopped, as SDL's PipeWire driver does when the server goes away.
constexpr qint64 StalledAfterNs = 500'000'000;
// How often an open device is looked at while it runs, and a lost one is
// tried again while no sound asks for it: within a second of its return.
constexpr int WatchEveryMs = 500;

} // namespace

std::shared_ptr<AudioDevice> AudioDevice::open()
{
    return std::shared_ptr<AudioDevice>(new AudioDevice);
}

AudioDevice::AudioDevice()
{
    start();
}

qint64 AudioDevice::nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

void AudioDevice::start()
{
    // The game is a Qt program: SDL must not take over Ctrl+C and SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Зибрунки");
    // SDL without any audio driver at all: nothing to wait for.
    if (!startSdlAudio()) {
        qWarning("No audio device (%s): the game plays without sound.", SDL_GetError());
        return;
    }
    m_open = true;
    // On the thread that opens the device, which is the one using the mixer.
    m_watch = std::make_unique<QTimer>();
    m_watch->setInterval(WatchEveryMs);
    QObject::connect(m_watch.get(), &QTimer::timeout, [this] { checkStillThere(); });
    m_retry = std::make_unique<QTimer>();
    m_retry->setInterval(WatchEveryMs);
    QObject::connect(m_retry.get(), &QTimer::timeout, [this] { retryInBackground(); });
    m_silentSpell = std::make_unique<QTimer>();
    m_silentSpell->setSingleShot(true);
    m_silentSpell->setInterval(SilentSpellMs);
    QObject::connect(m_silentSpell.get(), &QTimer::timeout, [this] { closeAfterSilence(); });
    // The mixer never changes the format it was asked for (see openMixer),
    // so a device that opens later has the same one.
    if (!openMixer()) {
        // The sound server not there yet, as when the game starts with the
        // desktop: the device is waited for as one that went away. Nothing
        // the player heard has gone, so there is nothing to tell, as on a
        // computer without any sound.
        m_closed = true;
        lose("it cannot be opened");
        m_lossReported = true;
        m_nextTry = Clock::now();
    }
}

// SDL's own PipeWire driver, where a PipeWire server runs: through
// pipewire-pulse the same music costs the server's daemons about three times
// what it costs the game, at no shorter delay (bench/README.md, "The sound on
// PipeWire"). A driver the player names in SDL_AUDIODRIVER decides instead,
// and without PipeWire SDL picks as it always does.
bool AudioDevice::startPreferredDriver()
{
    if (!qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        return false;
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        return true;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return false;
}

bool AudioDevice::openMixer()
{
    // No format changes allowed: SDL converts for the hardware, so the music
    // hook can rely on 16-bit stereo, and the sounds loaded before a close
    // play on after the device has been opened again.
    if (Mix_OpenAudioDevice(FramesPerSecond, AUDIO_S16SYS, StereoChannels, BufferFrames, nullptr,
                            0) != 0) {
        // Said once: a lost device fails like this at every try.
        if (!m_lost)
            qWarning("No audio device (%s): the game plays without sound.", Mix_GetError());
        return false;
    }
    // Without its id the device could neither be locked nor rested.
    m_deviceId = findMixerDevice();
    if (m_deviceId == 0) {
        qWarning("No audio device (SDL_mixer's device not found): the game plays without sound.");
        Mix_CloseAudio();
        return false;
    }
    Mix_AllocateChannels(MixerChannels);
    if (m_driver.empty())
        if (const char *driver = SDL_GetCurrentAudioDriver())
            m_driver = driver;
    m_lastMixNs = nowNs();
    m_wokenNs = m_lastMixNs;
    Mix_HookMusic(&AudioDevice::mixMusic, this);
    return true;
}

// SDL keeps one connection to the sound server for all its devices; after
// the server went away only starting SDL's audio again makes a new one.
// Until a device has opened, the driver is chosen afresh each time: the one
// SDL falls back on while the server is away is not the one to keep.
bool AudioDevice::startSdlAudio()
{
    if (m_sdlStarted)
        return true;
    if (!m_driver.empty())
        SDL_SetHint(SDL_HINT_AUDIODRIVER, m_driver.c_str());
    else if (startPreferredDriver()) {
        m_sdlStarted = true;
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    m_sdlStarted = true;
    return true;
}

void AudioDevice::stopSdlAudio()
{
    if (!m_sdlStarted)
        return;
    // However many times SDL_mixer started it as well.
    while (SDL_WasInit(SDL_INIT_AUDIO) != 0)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_sdlStarted = false;
}

bool AudioDevice::reopen()
{
    if (startSdlAudio() && openMixer())
        return true;
    // The server may have gone and come back while the device rested: the
    // connection SDL kept is dead, and a fresh one may well work.
    if (m_lost) {
        // Nor is a driver that could not open the first device kept.
        if (m_driver.empty())
            stopSdlAudio();
        return false;
    }
    stopSdlAudio();
    return startSdlAudio() && openMixer();
}

bool AudioDevice::prepareForSound()
{
    if (!m_open)
        return false;
    if (!m_closed && checkStillThere())
        return true;
    // The first try of an outage is at once: the server may be back already.
    if (m_lost && Clock::now() < m_nextTry) {
        keepRetrying();
        return false;
    }
    return openAgain();
}

bool AudioDevice::openAgain()
{
    const bool wasLost = m_lost;
    if (!reopen()) {
        // A device that rested and now fails to open is lost as well.
        m_closed = true;
        lose(wasLost ? nullptr : "it cannot be opened");
        m_nextTry = Clock::now() + RetryEvery;
        return false;
    }
    m_closed = false;
    m_lost = false;
    m_lossReported = false;
    if (wasLost) {
        qWarning("The audio device is back.");
        m_retry->stop();
        if (m_backHandler)
            m_backHandler();
    }
    return true;
}

// Timers run only once the program has its event loop; until then the first
// sound asks again.
void AudioDevice::keepRetrying()
{
    if (m_retry && !m_retry->isActive() && QAbstractEventDispatcher::instance() != nullptr)
        m_retry->start();
}

// Nothing may ask for a sound while the device is away: a loop whose music
// was refused sleeps, and so does the game between presses. The device
// opened here rests and closes again after its silent spell unless a sound
// takes it.
void AudioDevice::retryInBackground()
{
    if (!m_lost) {
        m_retry->stop();
        return;
    }
    if (Clock::now() >= m_nextTry)
        openAgain();
}

bool AudioDevice::checkStillThere()
{
    if (!m_open || m_closed)
        return !m_lost;
    const SDL_AudioStatus status = SDL_GetAudioDeviceStatus(m_deviceId);
    if (status == SDL_AUDIO_STOPPED) {
        lose("it went away");
        return false;
    }
    const qint64 lastSign = std::max<qint64>(m_lastMixNs, m_wokenNs);
    if (status == SDL_AUDIO_PLAYING && nowNs() - lastSign > StalledAfterNs) {
        lose("it stopped taking sound");
        return false;
    }
    return true;
}

std::optional<std::string> AudioDevice::takeLossReport()
{
    if (!m_lost || m_lossReported)
        return std::nullopt;
    m_lossReported = true;
    return "The audio device is lost (" + m_lossReason +
           "); the game plays on in silence until it is back";
}

void AudioDevice::closeMixer()
{
    if (m_watch)
        m_watch->stop();
    if (m_closed)
        return;
    Mix_HookMusic(nullptr, nullptr);
    // Halts every channel: each sound that was playing ends here.
    Mix_CloseAudio();
    m_deviceId = 0;
    m_closed = true;
}

// The music that was playing ends where it got to, as a sound the device
// refuses does; the loops then try to start it again.
void AudioDevice::lose(const char *why)
{
    closeMixer();
    m_musicHook.deviceLost();
    stopSdlAudio();
    if (why) {
        m_lossReason = why;
        if (!m_lost)
            qWarning("The audio device is lost (%s): sounds are silent until it is back.", why);
    }
    if (!m_lost)
        m_lossReported = false;
    m_lost = true;
    keepRetrying();
}

// Still resting once the spell is over: nothing has sounded since, so the
// device and SDL's audio thread go until the next sound.
void AudioDevice::closeAfterSilence()
{
    if (!m_open || m_closed || !isResting())
        return;
    closeMixer();
}

// SDL_mixer 2.6 keeps the id of the device it opened to itself. The game
// opens no other, so it is the one open device that is playing.
std::uint32_t AudioDevice::findMixerDevice()
{
    constexpr SDL_AudioDeviceID HighestId = 16;
    for (SDL_AudioDeviceID id = 1; id <= HighestId; ++id)
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING)
            return id;
    return 0;
}

AudioDevice::~AudioDevice()
{
    if (m_open && !m_closed) {
        Mix_HookMusic(nullptr, nullptr);
        Mix_CloseAudio();
    }
    Mix_Quit();
    SDL_Quit();
}

AudioDevice::Lock::Lock(const AudioDevice &device) : m_id(device.m_deviceId)
{
    if (m_id != 0)
        SDL_LockAudioDevice(m_id);
}

AudioDevice::Lock::~Lock()
{
    if (m_id != 0)
        SDL_UnlockAudioDevice(m_id);
}

int AudioDevice::claimMixerChannel()
{
    for (int channel = 0; channel < MixerChannels; ++channel) {
        bool taken = false;
        if (m_claimed[channel].compare_exchange_strong(taken, true))
            return channel;
    }
    return -1;
}

void AudioDevice::releaseMixerChannel(int channel)
{
    if (channel >= 0 && channel < MixerChannels)
        m_claimed[channel] = false;
}

void AudioDevice::setBackHandler(const void *owner, std::function<void()> handler)
{
    m_backHandlerOwner = owner;
    m_backHandler = std::move(handler);
}

void AudioDevice::clearBackHandler(const void *owner)
{
    if (m_backHandlerOwner != owner)
        return;
    m_backHandlerOwner = nullptr;
    m_backHandler = nullptr;
}

void AudioDevice::addMusic(MusicSource *source)
{
    const Lock lock(*this);
    m_musicHook.attach(source);
}

void AudioDevice::removeMusic(MusicSource *source)
{
    const Lock lock(*this);
    m_musicHook.detach(source);
}

void AudioDevice::wake()
{
    if (m_deviceId == 0)
        return;
    if (SDL_GetAudioDeviceStatus(m_deviceId) == SDL_AUDIO_PAUSED)
        m_wokenNs = nowNs();
    SDL_PauseAudioDevice(m_deviceId, 0);
    // Started by a sound, which always comes from the running event loop;
    // the device may be opened before there is one.
    if (m_watch && !m_watch->isActive())
        m_watch->start();
}

bool AudioDevice::isResting() const
{
    return m_closed ||
           (m_deviceId != 0 && SDL_GetAudioDeviceStatus(m_deviceId) == SDL_AUDIO_PAUSED);
}

// Audio thread, device locked, once for every buffer before the channels are
// mixed. A buffer in which neither music nor any mixer channel sounds pauses
// the device: SDL then stops calling the mixer until a sound wakes it. SDL's
// device lock is recursive, so pausing from inside the callback is safe.
// The silent spell starts on the timer's own thread.
void AudioDevice::mixMusic(void *device, unsigned char *stream, int length)
{
    auto *self = static_cast<AudioDevice *>(device);
    self->m_lastMixNs = nowNs();
    const bool musicSounded = self->m_musicHook.mix(stream, length);
    if (musicSounded || Mix_Playing(-1) != 0)
        return;
    SDL_PauseAudioDevice(self->m_deviceId, 1);
    QTimer *spell = self->m_silentSpell.get();
    QMetaObject::invokeMethod(
        spell, [spell] { spell->start(); }, Qt::QueuedConnection);
}
