// Plays a MIDI file with FluidSynth on the audio thread. A fresh player is
// made for every start, seeked to the position: FluidSynth's player cannot
// start over once it has played to its end.
#include "midivoice.h"

#include "channelerror.h"

#include <QDebug>

#include <algorithm>

MidiVoice::MidiVoice(std::shared_ptr<AudioDevice> device, std::shared_ptr<MusicSynthPool> synths,
                     MidiFile file)
    : m_device(std::move(device)), m_synths(std::move(synths)), m_file(std::move(file)),
      m_progress(m_file.framesAt(m_device->framesPerSecond()), m_device->framesPerSecond()),
      m_pendingSynth(m_synths->take())
{
    // A font already known to be broken fails the opening, as it always has.
    // The failure goes back to the pool, so no later opening loads it again.
    if (MusicSynthPool::isReady(m_pendingSynth)) {
        try {
            m_pendingSynth.get();
        } catch (const ChannelError &) {
            m_synths->giveBack(std::move(m_pendingSynth));
            throw;
        }
    }
    m_device->addMusic(this);
}

MidiVoice::~MidiVoice()
{
    m_device->removeMusic(this);
    dropPlayerLocked(); // the device no longer renders us
    m_synths->giveBack(std::move(m_pendingSynth));
}

// Picks the synthesiser up once it has loaded; never waits for it.
bool MidiVoice::synthReadyLocked()
{
    if (m_synth)
        return true;
    if (m_synthFailed || !MusicSynthPool::isReady(m_pendingSynth))
        return false;
    try {
        m_music = m_pendingSynth.get();
        m_synth = m_music->synth();
        return true;
    } catch (const ChannelError &error) {
        m_synthFailed = true;
        m_failure = error.what();
        return false;
    }
}

bool MidiVoice::startPlayerLocked()
{
    m_player = new_fluid_player(m_synth);
    if (!m_player)
        return false;
    const qint64 startMs = m_progress.startFrame() * 1000 / m_device->framesPerSecond();
    if (fluid_player_add_mem(m_player, m_file.bytes().constData(), size_t(m_file.bytes().size())) !=
            FLUID_OK ||
        fluid_player_seek(m_player, int(m_file.tickAt(startMs))) != FLUID_OK ||
        fluid_player_play(m_player) != FLUID_OK) {
        dropPlayerLocked();
        return false;
    }
    return true;
}

void MidiVoice::dropPlayerLocked()
{
    if (!m_player)
        return;
    fluid_player_stop(m_player);
    delete_fluid_player(m_player);
    m_player = nullptr;
}

// A deleted player leaves its notes held. Let them fade out as a released
// key would, pedals lifted first so that nothing hangs on.
void MidiVoice::releaseNotesLocked()
{
    constexpr int SustainPedal = 64, SostenutoPedal = 66, MidiChannels = 16;
    for (int channel = 0; channel < MidiChannels; ++channel) {
        fluid_synth_cc(m_synth, channel, SustainPedal, 0);
        fluid_synth_cc(m_synth, channel, SostenutoPedal, 0);
    }
    fluid_synth_all_notes_off(m_synth, -1);
}

bool MidiVoice::play()
{
    if (m_progress.isPlaying())
        return true;
    if (m_progress.atEnd() || !m_device->prepareForSound())
        return false;

    const AudioDevice::Lock lock(*m_device);
    // Found by the audio thread at a deferred start; told now, as an
    // opening that failed would have been.
    if (m_failure)
        throw ChannelError(*m_failure);
    dropPlayerLocked();
    // Without the synthesiser yet, the audio thread starts the player as
    // soon as it is there.
    if (synthReadyLocked() && !startPlayerLocked())
        return false;
    m_progress.begin();
    // The device's lock may be taken again: waking it here is safe.
    m_device->wake();
    return true;
}

void MidiVoice::halt()
{
    const AudioDevice::Lock lock(*m_device);
    m_progress.halt();
    if (m_player && m_synth) {
        dropPlayerLocked();
        releaseNotesLocked();
    }
}

void MidiVoice::seek(qint64 milliseconds)
{
    halt();
    m_progress.seekMs(milliseconds);
}

// No audio thread renders any more: the music ends where it got to, and
// the notes it held are let go, so a start on the new device is clean.
void MidiVoice::deviceLost()
{
    m_progress.finish();
    if (m_player && m_synth) {
        dropPlayerLocked();
        releaseNotesLocked();
    }
}

// Audio thread, device locked. The music ends on the tempo map's last tick: FluidSynth's
// player would go on for seconds while the last notes and the reverb fade.
// They still fade here, as the synthesiser renders on until they are gone.
bool MidiVoice::renderMusic(float *stereo, int frames)
{
    if (!synthReadyLocked()) {
        if (!m_progress.isPlaying())
            return false;
        // A font that failed ends the music here: the game's loop sees it
        // at its end, and the start it tries then reports the failure.
        if (m_synthFailed) {
            m_progress.finish();
            return false;
        }
        // Silence keeps the device running until the font is there.
        std::fill_n(stereo, size_t(frames) * 2, 0.0f);
        return true;
    }
    if (m_progress.isPlaying() && !m_player && !startPlayerLocked()) {
        // The deferred start failed: ended the same way, so it is reported
        // once instead of leaving the music at its start for ever.
        m_failure = "FluidSynth cannot play the music";
        m_progress.finish();
        return false;
    }
    if (m_player || fluid_synth_get_active_voice_count(m_synth) > 0)
        m_reverbTailFrames = m_device->framesPerSecond(); // a second for the reverb to die away
    else if (m_reverbTailFrames <= 0)
        return false;
    m_reverbTailFrames -= frames;
    fluid_synth_write_float(m_synth, frames, stereo, 0, 2, stereo, 1, 2);
    if (m_player) {
        const bool goesOn = m_progress.advance(frames);
        if (!goesOn || fluid_player_get_status(m_player) == FLUID_PLAYER_DONE) {
            m_progress.finish();
            dropPlayerLocked();
            releaseNotesLocked();
        }
    }
    return true;
}
