// What synthesising the music costs: FluidSynth rendering snd/music.mid on
// the game's own synthesiser (sound/musicsynth.cpp: its sound font, sample
// rate and settings), the whole track per iteration with a fresh player, as
// the game loops it, with and without the chorus and the reverb; and the
// stretch of the music that the idle measurement of the running game hears.
// The counter core% is the share of one core the music takes while it plays.
#include "musicsynth.h"

#include <benchmark/benchmark.h>
#include <fluidsynth.h>

#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int FramesPerSecond = 44100;
constexpr int BufferFrames = 1024; // as the game's mixer asks for them
const char *const SoundFont = ZIB_BIN_DIR "/snd/music.sf2";
const char *const Music = ZIB_BIN_DIR "/snd/music.mid";

// The game's synthesiser, or null when the build's sound font is missing.
std::unique_ptr<MusicSynth> gameSynth()
{
    try {
        return MusicSynth::load(QString::fromUtf8(SoundFont), FramesPerSecond);
    } catch (const std::exception &) {
        return nullptr;
    }
}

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
    const std::unique_ptr<MusicSynth> music = gameSynth();
    std::vector<float> stereo(std::size_t{2} * BufferFrames);
    if (!music) {
        state.SkipWithError("no sound font");
        return;
    }
    fluid_synth_t *synth = music->synth();
    fluid_synth_chorus_on(synth, -1, int(state.range(0)));
    fluid_synth_reverb_on(synth, -1, int(state.range(1)));
    if (renderTrack(synth, stereo) == 0) {
        state.SkipWithError("no snd/music.mid");
        return;
    }
    long frames = 0;
    for (auto _ : state) // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
        frames += renderTrack(synth, stereo);
    // Processor seconds per second of music, in per cent.
    state.counters["core%"] =
        benchmark::Counter(double(frames) / FramesPerSecond / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["track_s"] =
        benchmark::Counter(double(frames) / FramesPerSecond, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RenderMusic)
    ->ArgNames({"chorus", "reverb"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond);

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The music from its 2nd to its 12th second: what `zib_probe idle` and
// `zib_sidebyside` hear in their 10 s of the game playing music, which begin
// 2 s after the first painted board (the music starts a moment after it).
// Processor time of this thread only, so the game's idle figure minus this
// is what the device, the mixer and the timers cost around the music.
void BM_RenderMusicIdleStretch(benchmark::State &state)
{
    constexpr long From = 2L * FramesPerSecond, To = 12L * FramesPerSecond;
    const std::unique_ptr<MusicSynth> music = gameSynth();
    std::vector<float> stereo(std::size_t{2} * BufferFrames);
    if (!music) {
        state.SkipWithError("no sound font");
        return;
    }
    double seconds = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
        music->reset();
        fluid_player_t *player = new_fluid_player(music->synth());
        fluid_player_add(player, Music);
        fluid_player_play(player);
        double began = 0;
        for (long frame = 0; frame < To; frame += BufferFrames) {
            if (frame >= From && began == 0)
                began = threadSeconds();
            fluid_synth_write_float(music->synth(), BufferFrames, stereo.data(), 0, 2,
                                    stereo.data(), 1, 2);
        }
        seconds += threadSeconds() - began;
        benchmark::DoNotOptimize(stereo.data());
        delete_fluid_player(player);
    }
    state.counters["core%"] =
        seconds * 100.0 / (double(To - From) / FramesPerSecond) / double(state.iterations());
}
BENCHMARK(BM_RenderMusicIdleStretch)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
