// Plays a WAV chunk from any position and follows the mixer's progress
// through it, so the position is what the device has really consumed.
#include "wavvoice.h"

#include "channelerror.h"
#include "sdlerror.h"
#include "soundfile.h"

#include <SDL.h>

WavVoice::Chunk WavVoice::load(const QString &fileName)
{
    // Read apart, so odd files are refused before SDL sees them; the mixer
    // decodes into a chunk of its own.
    const QByteArray bytes = readSoundFile(fileName);
    SDL_ClearError();
    Chunk chunk(Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.constData(), int(bytes.size())), 1));
    if (!chunk)
        throw ChannelError(sdlError().toStdString());
    return chunk;
}

WavVoice::WavVoice(std::shared_ptr<AudioDevice> device, const QString &fileName)
    : m_device(std::move(device)), m_chunk(load(fileName)),
      m_progress(m_chunk->alen / m_device->bytesPerFrame(), m_device->framesPerSecond())
{
    m_mixerChannel = m_device->claimMixerChannel();
    if (m_mixerChannel < 0)
        throw ChannelError("Too many sounds are open at once");
}

WavVoice::~WavVoice()
{
    halt();
    // The halt has waited for the mixer and taken our callbacks off the
    // channel, so none can reach us any more.
    m_device->releaseMixerChannel(m_mixerChannel);
}

bool WavVoice::play()
{
    if (m_progress.isPlaying())
        return true;
    if (m_progress.atEnd() || !m_device->prepareForSound())
        return false;
    // The mixer may still hold the sound after a wait was given up on; the
    // halt also takes the callbacks of the last playing off the channel.
    Mix_HaltChannel(m_mixerChannel);

    const Uint32 offset = Uint32(m_progress.startFrame() * m_device->bytesPerFrame());
    m_remainder.allocated = 0;
    m_remainder.abuf = m_chunk->abuf + offset;
    m_remainder.alen = m_chunk->alen - offset;
    m_remainder.volume = m_chunk->volume;

    // The channel's callbacks go with its sound: the mixer drops them, and
    // tells us, when it ends or is halted. Nothing may count twice.
    Mix_UnregisterAllEffects(m_mixerChannel);
    Mix_RegisterEffect(m_mixerChannel, &WavVoice::countMixedBytes, &WavVoice::mixerChannelFinished,
                       this);
    m_progress.begin();
    if (Mix_PlayChannel(m_mixerChannel, &m_remainder, 0) < 0) {
        m_progress.halt();
        Mix_UnregisterAllEffects(m_mixerChannel);
        return false;
    }
    m_device->wake();
    return true;
}

void WavVoice::halt()
{
    // Progress first: the halt below reports a finished channel, which must
    // not count as the sound's end.
    m_progress.halt();
    // A closed mixer has no channels to halt, and must not be asked.
    if (!m_device->isClosed())
        Mix_HaltChannel(m_mixerChannel);
}

// A working device has taken the last of the sound well within this of its
// length (a buffer of 23 ms, a rested device's 10 to 30 ms to open again).
// One that has not may have stalled: the device is asked, and drops itself
// if so.
void WavVoice::waitUntilIdle()
{
    constexpr std::chrono::milliseconds Lateness(250);
    if (!m_progress.waitUntilIdleFor(Lateness))
        m_device->checkStillThere();
}

void WavVoice::seek(qint64 milliseconds)
{
    halt();
    m_progress.seekMs(milliseconds);
}

// Audio thread, device locked: this channel's bytes of the current mix.
void WavVoice::countMixedBytes(int, void *, int length, void *voice)
{
    auto *self = static_cast<WavVoice *>(voice);
    self->m_progress.advance(length / self->m_device->bytesPerFrame());
}

// Audio thread when the sound ends, or the halting thread inside a halt.
// It must not call SDL_mixer.
void WavVoice::mixerChannelFinished(int, void *voice)
{
    static_cast<WavVoice *>(voice)->m_progress.finish();
}
