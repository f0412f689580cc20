// What synthesising the music costs: FluidSynth rendering snd/music.mid with
// the game's sound font, sample rate and settings (see sound/musicsynth.cpp),
// the whole track per iteration with a fresh player, as the game loops it,
// with and without the chorus and the reverb. The counter core% is the share
// of one core the music takes while it plays.
#include <benchmark/benchmark.h>
#include <fluidsynth.h>

#include <vector>

namespace {

constexpr int FramesPerSecond = 44100;
constexpr int BufferFrames = 1024; // as the game's mixer asks for them
const char *const SoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
const char *const Music = ZIB_BIN_DIR "/snd/music.mid";

// Renders the track once; returns the frames rendered, 0 on failure.
long renderTrack(fluid_synth_t *synth, std::vector<float> &stereo)
{
    fluid_player_t *player = new_fluid_player(synth);
    if (!player)
        return 0;
    long frames = 0;
    if (fluid_player_add(player, Music) == FLUID_OK && fluid_player_play(player) == FLUID_OK) {
        while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING) {
            fluid_synth_write_float(synth, BufferFrames, stereo.data(), 0, 2, stereo.data(), 1, 2);
            frames += BufferFrames;
        }
    }
    fluid_player_stop(player);
    delete_fluid_player(player);
    fluid_synth_all_notes_off(synth, -1);
    benchmark::DoNotOptimize(stereo.data());
    return frames;
}

void BM_RenderMusic(benchmark::State &state)
{
    fluid_settings_t *settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", FramesPerSecond);
    fluid_settings_setnum(settings, "synth.gain", 0.8);
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    fluid_settings_setint(settings, "player.reset-synth", 0);
    fluid_settings_setint(settings, "synth.polyphony", 128);
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(settings, "synth.chorus.active", int(state.range(0)));
    fluid_settings_setint(settings, "synth.reverb.active", int(state.range(1)));
    fluid_synth_t *synth = new_fluid_synth(settings);
    std::vector<float> stereo(std::size_t{2} * BufferFrames);
    if (!synth || fluid_synth_sfload(synth, SoundFont, 1) < 0 || renderTrack(synth, stereo) == 0) {
        state.SkipWithError("no sound font or no snd/music.mid");
    } else {
        long frames = 0;
        for (auto _ : state) // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
            frames += renderTrack(synth, stereo);
        // Processor seconds per second of music, in per cent.
        state.counters["core%"] =
            benchmark::Counter(double(frames) / FramesPerSecond / 100.0,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["track_s"] = benchmark::Counter(double(frames) / FramesPerSecond,
                                                       benchmark::Counter::kAvgIterations);
    }
    if (synth)
        delete_fluid_synth(synth);
    delete_fluid_settings(settings);
}
BENCHMARK(BM_RenderMusic)
    ->ArgNames({"chorus", "reverb"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
