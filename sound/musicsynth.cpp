// Sets up FluidSynth the way the game's music is rendered.
#include "musicsynth.h"

#include "channelerror.h"

#include <fluidsynth.h>

namespace {

// FluidSynth's default of 0.2 leaves General MIDI music faint next to the effects.
constexpr double SynthGain = 0.8;

} // namespace

std::unique_ptr<MusicSynth> MusicSynth::load(const QString &soundFont, int framesPerSecond)
{
    std::unique_ptr<MusicSynth> music(new MusicSynth);
    music->m_settings = new_fluid_settings();
    fluid_settings_setnum(music->m_settings, "synth.sample-rate", framesPerSecond);
    fluid_settings_setnum(music->m_settings, "synth.gain", SynthGain);
    // Pinning the samples needs privileges a game does not have.
    fluid_settings_setint(music->m_settings, "synth.lock-memory", 0);
    // Let the last notes ring out instead of cutting them at the end.
    fluid_settings_setint(music->m_settings, "player.reset-synth", 0);
    // Each voice FluidSynth keeps ready costs about 10 KiB (256 by default).
    // The game's music never sounds more than 51 at once, nor more than 64
    // where one playing's last notes ring into the next: the music renders
    // the same as with all 256 (tests/sound/test_musicfont).
    fluid_settings_setint(music->m_settings, "synth.polyphony", 64);
    // The whole font is read here, on the loading thread: with samples
    // loaded as the music selects its instruments, FluidSynth would read the
    // file on the audio thread, holding the lock a press's sound waits for.
    // The font is already cut to the music's presets.
    fluid_settings_setint(music->m_settings, "synth.dynamic-sample-loading", 0);
    music->m_synth = new_fluid_synth(music->m_settings);
    if (!music->m_synth ||
        fluid_synth_sfload(music->m_synth, soundFont.toUtf8().constData(), 1) < 0)
        throw ChannelError(
            QStringLiteral("Cannot load the sound font %1").arg(soundFont).toStdString());
    return music;
}

void MusicSynth::reset()
{
    fluid_synth_system_reset(m_synth);
}

MusicSynth::~MusicSynth()
{
    if (m_synth)
        delete_fluid_synth(m_synth);
    delete_fluid_settings(m_settings);
}
