// make_sounds: writes the game's five sound files, all synthesised here from
// fixed seeds, so every run gives the same bytes. To remake the committed ones:
//   cmake -S . -B build-tools -DZIB_TOOLS=ON
//   cmake --build build-tools --target make_sounds
//   build-tools/tools/make_sounds/make_sounds assets/snd
#include "effects.h"
#include "greensleeves.h"
#include "wavfile.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

namespace {

bool writeBytes(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";

    // The effects peak near full scale; the game-over drone stays in the
    // background. The drone, loaded while the windows are built, comes in the
    // audio device's own format (stereo at its rate), so loading it converts
    // nothing: converting its mono took 5 ms of the start-up.
    struct Wave
    {
        const char *name;
        std::vector<double> (*make)();
        double peak;
        int rate;
        int channels;
    };
    const Wave waves[] = {
        {"Tear.wav", tearSound, 0.8, EffectSampleRate, 1},
        {"Die.wav", dieSound, 0.85, EffectSampleRate, 1},
        {"back.wav", backSound, 0.7, EffectSampleRate, 1},
        {"amba.wav", ambaSound, 0.55, AmbaSampleRate, 2},
    };
    bool written = true;
    for (const Wave &wave : waves) {
        const std::vector<double> samples = wave.make();
        if (!writeWav(folder + wave.name, samples, wave.rate, wave.peak, wave.channels)) {
            std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), wave.name);
            written = false;
        }
    }
    try {
        if (!writeBytes(folder + "music.mid", greensleevesMidi())) {
            std::fprintf(stderr, "cannot write %smusic.mid\n", folder.c_str());
            written = false;
        }
    } catch (const std::exception &mistake) {
        std::fprintf(stderr, "music.mid: %s\n", mistake.what());
        written = false;
    }
    return written ? 0 : 1;
}
