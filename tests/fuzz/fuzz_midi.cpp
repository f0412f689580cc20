// libFuzzer target: arbitrary bytes as a MIDI file. The reader refuses them
// with a ChannelError or gives music whose length is never negative, whose
// length in frames is exact at any rate, and whose tick for a time stays
// within the music and never goes back as the time grows.
#include "channelerror.h"
#include "midifile.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

void check(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "midi fuzz: %s\n", what);
        std::abort();
    }
}

void checkFrames(const MidiFile &music)
{
    qint64 previous = 0;
    for (const int rate : {1, 8000, 44100, 48000, 192000, std::numeric_limits<int>::max()}) {
        const qint64 frames = music.framesAt(rate);
        const __int128 exact = __int128(music.durationUs()) * rate / 1000000;
        check(frames == exact, "the length in frames is not exact");
        check(frames >= previous, "more frames a second gave fewer frames");
        previous = frames;
    }
}

void checkTicks(const MidiFile &music)
{
    const qint64 length = music.lengthMs();
    qint64 previous = music.tickAt(-1);
    check(previous == 0, "a time before the start is not its first tick");
    constexpr int Steps = 64;
    for (int step = 0; step <= Steps + 1; ++step) {
        // Beyond the end at the last step.
        const qint64 ms = step > Steps ? length + 1000 : length * step / Steps;
        const qint64 tick = music.tickAt(ms);
        check(tick >= 0 && tick <= music.endTick(), "a tick outside the music");
        check(tick >= previous, "the tick went back as the time grew");
        previous = tick;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const MidiFile music = MidiFile::parse(bytes);
        check(music.durationUs() >= 0 && music.lengthMs() >= 0, "a negative length");
        check(music.ticksPerQuarter() > 0, "no ticks per quarter");
        checkFrames(music);
        checkTicks(music);
    } catch (const ChannelError &) {
        // A refusal with a message is what damaged bytes should get.
    }
    return 0;
}
