// MIDI music: a FluidSynth player and synthesiser rendered into the mixer's
// music hook.
#pragma once

#include "audiodevice.h"
#include "midifile.h"
#include "musicsource.h"
#include "musicsynthpool.h"
#include "playbackprogress.h"
#include "voice.h"

#include <fluidsynth.h>

#include <memory>
#include <optional>
#include <string>

class MidiVoice : public Voice, private MusicSource
{
public:
    // Never waits for the sound font: while it loads, the music counts as
    // playing from its position and starts sounding once the font is there.
    // Throws ChannelError when the font is already known not to load.
    MidiVoice(std::shared_ptr<AudioDevice> device, std::shared_ptr<MusicSynthPool> synths,
              MidiFile file);
    ~MidiVoice() override;
    MidiVoice(const MidiVoice &) = delete;
    MidiVoice &operator=(const MidiVoice &) = delete;

    qint64 length() const override { return m_progress.lengthMs(); }
    qint64 position() const override { return m_progress.positionMs(); }
    bool isPlaying() const override { return m_progress.isPlaying(); }
    bool play() override;
    void halt() override;
    void seek(qint64 milliseconds) override;
    void waitUntilIdle() override { m_progress.waitUntilIdle(); }

private:
    bool renderMusic(float *stereo, int frames) override;
    void deviceLost() override;
    bool synthReadyLocked();
    bool startPlayerLocked();
    void dropPlayerLocked();
    void releaseNotesLocked();

    std::shared_ptr<AudioDevice> m_device;
    std::shared_ptr<MusicSynthPool> m_synths;
    MidiFile m_file;
    PlaybackProgress m_progress;

    // What the audio thread renders: changed only under the device's lock.
    MusicSynthPool::Pending m_pendingSynth;
    std::shared_ptr<MusicSynth> m_music; // once loaded
    fluid_synth_t *m_synth = nullptr;    // m_music's
    bool m_synthFailed = false;
    // Why a deferred start failed; the next play() throws it.
    std::optional<std::string> m_failure;
    fluid_player_t *m_player = nullptr;
    int m_reverbTailFrames = 0; // audio thread only
};
