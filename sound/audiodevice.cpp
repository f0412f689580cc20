// Opens SDL's audio and SDL_mixer once per process and routes the mixer's
// callbacks back to the voices.
#include "audiodevice.h"

#include <QDebug>

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

namespace {

constexpr int FramesPerSecond = 44100;
constexpr int StereoChannels = 2;
// About 23 ms: short enough for effects to start at once on a click.
constexpr int BufferFrames = 1024;

// Debian's soundfont packages install here; default-GM.sf2 is the system's
// chosen General MIDI font.
const char *const SoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

QString findSoundFont()
{
    for (const char *path : SoundFonts) {
        if (fluid_is_soundfont(path))
            return QString::fromUtf8(path);
    }
    return {};
}

} // namespace

std::atomic<AudioDevice *> AudioDevice::s_openDevice = nullptr;

std::shared_ptr<AudioDevice> AudioDevice::shared()
{
    static const std::shared_ptr<AudioDevice> device(new AudioDevice);
    return device;
}

AudioDevice::AudioDevice()
{
    open();
}

void AudioDevice::open()
{
    // The game is a Qt program: SDL must not take over Ctrl+C and SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Зибрунки");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        qWarning("No audio device (%s): the game plays without sound.", SDL_GetError());
        return;
    }
    m_sdlStarted = true;
    // No format changes allowed: SDL converts for the hardware, so the music
    // hook can rely on 16-bit stereo.
    if (Mix_OpenAudioDevice(FramesPerSecond, AUDIO_S16SYS, StereoChannels, BufferFrames, nullptr,
                            0) != 0) {
        qWarning("No audio device (%s): the game plays without sound.", Mix_GetError());
        return;
    }
    int frequency = FramesPerSecond;
    Uint16 format = AUDIO_S16SYS;
    int channels = StereoChannels;
    Mix_QuerySpec(&frequency, &format, &channels);
    m_framesPerSecond = frequency;
    m_bytesPerFrame = SDL_AUDIO_BITSIZE(format) / 8 * channels;

    m_deviceId = findMixerDevice();

    Mix_AllocateChannels(MixerChannels);
    s_openDevice = this;
    Mix_ChannelFinished(&AudioDevice::mixerChannelFinished);
    Mix_HookMusic(&AudioDevice::mixMusic, this);
    m_open = true;

    m_soundFont = findSoundFont();
    if (m_soundFont.isEmpty()) {
        qWarning("No General MIDI sound font in /usr/share/sounds/sf2: the music plays without "
                 "sound.");
        return;
    }
    // Loading the font takes longer than building all the windows; it runs
    // meanwhile, and the music starts sounding once it is there.
    m_musicSynths = std::make_unique<MusicSynthPool>(m_soundFont, m_framesPerSecond);
}

// SDL_mixer 2.6 keeps the id of the device it opened to itself. The game
// opens no other, so it is the one open device that is playing.
SDL_AudioDeviceID AudioDevice::findMixerDevice()
{
    constexpr SDL_AudioDeviceID HighestId = 16;
    for (SDL_AudioDeviceID id = 1; id <= HighestId; ++id)
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING)
            return id;
    return 0;
}

void AudioDevice::wake()
{
    if (m_deviceId != 0)
        SDL_PauseAudioDevice(m_deviceId, 0);
}

bool AudioDevice::isPaused() const
{
    return m_deviceId != 0 && SDL_GetAudioDeviceStatus(m_deviceId) == SDL_AUDIO_PAUSED;
}

bool AudioDevice::anyChannelSounding() const
{
    for (const std::atomic<ChannelOwner *> &slot : m_owners)
        if (const ChannelOwner *owner = slot.load(); owner && owner->isSounding())
            return true;
    return false;
}

// Audio thread, device locked, once for every buffer before the channels are
// mixed. A buffer in which neither music nor any channel sounds pauses the
// device: SDL then stops calling the mixer until a sound wakes it. SDL's
// device lock is recursive, so pausing from inside the callback is safe.
void AudioDevice::mixMusic(void *device, Uint8 *stream, int length)
{
    auto *self = static_cast<AudioDevice *>(device);
    const bool musicSounded = self->m_musicHook.mix(stream, length);
    if (!musicSounded && !self->anyChannelSounding() && self->m_deviceId != 0)
        SDL_PauseAudioDevice(self->m_deviceId, 1);
}

AudioDevice::~AudioDevice()
{
    if (m_open) {
        Mix_HookMusic(nullptr, nullptr);
        Mix_ChannelFinished(nullptr);
        Mix_CloseAudio();
        s_openDevice = nullptr;
    }
    if (m_sdlStarted) {
        Mix_Quit();
        SDL_Quit();
    }
}

int AudioDevice::claimMixerChannel(ChannelOwner *owner)
{
    for (int channel = 0; channel < MixerChannels; ++channel) {
        ChannelOwner *free = nullptr;
        if (m_owners[channel].compare_exchange_strong(free, owner))
            return channel;
    }
    return -1;
}

void AudioDevice::releaseMixerChannel(int channel)
{
    if (channel < 0 || channel >= MixerChannels)
        return;
    // Under the device's lock, so no callback is asking the owner anything
    // once this returns and the owner may go.
    if (m_deviceId != 0)
        SDL_LockAudioDevice(m_deviceId);
    m_owners[channel] = nullptr;
    if (m_deviceId != 0)
        SDL_UnlockAudioDevice(m_deviceId);
}

// Runs on the audio thread, with the device locked, when a sound ends, and on
// the halting thread inside Mix_HaltChannel. It must not call SDL_mixer.
void AudioDevice::mixerChannelFinished(int channel)
{
    AudioDevice *device = s_openDevice;
    if (!device || channel < 0 || channel >= MixerChannels)
        return;
    if (ChannelOwner *owner = device->m_owners[channel])
        owner->mixerChannelFinished();
}
