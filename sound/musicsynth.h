// A FluidSynth synthesiser with the General MIDI sound font loaded: the
// slowest thing the game sets up, so the audio device prepares one in the
// background as soon as it opens.
#pragma once

#include <QString>

#include <fluidsynth.h>

#include <memory>

class MusicSynth
{
public:
    // Throws ChannelError when the synthesiser or its sound font cannot be set up.
    static std::unique_ptr<MusicSynth> load(const QString &soundFont, int framesPerSecond);
    ~MusicSynth();
    MusicSynth(const MusicSynth &) = delete;
    MusicSynth &operator=(const MusicSynth &) = delete;

    fluid_synth_t *synth() const { return m_synth; }

private:
    MusicSynth() = default;

    fluid_settings_t *m_settings = nullptr;
    fluid_synth_t *m_synth = nullptr;
};
