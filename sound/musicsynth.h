// A FluidSynth synthesiser with the General MIDI sound font loaded: the
// slowest thing the game sets up, so it is loaded in the background once and
// kept for every later piece of music (see musicsynthpool.h).
#pragma once

#include <QString>

#include <memory>

// FluidSynth's own handles, named as its header names them; only the sound
// code and its tests look inside.
using fluid_synth_t = struct _fluid_synth_t;        // NOLINT(bugprone-reserved-identifier)
using fluid_settings_t = struct _fluid_hashtable_t; // NOLINT(bugprone-reserved-identifier)

class MusicSynth
{
public:
    // Throws ChannelError when the synthesiser or its sound font cannot be set up.
    static std::unique_ptr<MusicSynth> load(const QString &soundFont, int framesPerSecond);
    ~MusicSynth();
    MusicSynth(const MusicSynth &) = delete;
    MusicSynth &operator=(const MusicSynth &) = delete;

    fluid_synth_t *synth() const { return m_synth; }
    // Back to the state of a freshly loaded synthesiser: every sound cut,
    // every channel and effect as new, so the next piece sounds the same.
    void reset();

private:
    MusicSynth() = default;

    fluid_settings_t *m_settings = nullptr;
    fluid_synth_t *m_synth = nullptr;
};
