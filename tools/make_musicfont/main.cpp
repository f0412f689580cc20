// make_musicfont: writes the music's sound font, a General MIDI font cut to
// the presets our music selects, so the game does not hold the whole bank.
//   make_musicfont FULL.sf2 MUSIC.mid OUT.sf2
// The kept presets, instruments, zones and sample headers are copied as they
// are (only their indices and sample offsets change), so the music renders
// the same samples. The presets FluidSynth gives every channel before its
// first program change stay as empty names: our music plays no note before
// it, and holding a piano and a drum kit for nothing cost 0.8 MiB; a name
// keeps FluidSynth from warning about each channel at start-up. Same inputs,
// same bytes.
#include "midiprograms.h"
#include "soundfont.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::vector<std::uint8_t> readFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    // Written beside and renamed, so a failed run never leaves half a font.
    const std::string partial = path + ".part";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        if (!file.flush())
            throw std::runtime_error("cannot write " + partial);
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot write " + path);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FULL.sf2 MUSIC.mid OUT.sf2\n", argv[0]);
        return 2;
    }
    try {
        const PresetSet played = presetsSelectedBy(readFile(argv[2]));
        writeFile(argv[3], cutSoundFont(readFile(argv[1]), played, channelDefaultPresets()));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "make_musicfont: %s\n", error.what());
        return 1;
    }
    return 0;
}
