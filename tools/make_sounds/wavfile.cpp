// The RIFF/WAVE layout, written byte by byte so it is little-endian everywhere.
#include "wavfile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace {

void put16(std::vector<char> &out, std::uint32_t value)
{
    out.push_back(char(value & 0xff));
    out.push_back(char((value >> 8) & 0xff));
}

// The low half goes first, so 0x01020304 is written as 04 03 02 01.
void put32(std::vector<char> &out, std::uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

void putTag(std::vector<char> &out, const char *tag)
{
    // Takes exactly four characters, so the tag's terminating zero stays out of the file.
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

bool writeWav(const std::string &path, const std::vector<double> &samples, int sampleRate,
              double peak, int channels)
{
    double loudest = 0.0;
    for (double sample : samples)
        loudest = std::max(loudest, std::abs(sample));
    // With a loudest sample of 0.5 and a peak of 0.8 the gain is 52427.2, which takes that sample
    // to 26214. Silence gets gain 0 instead of a division by zero.
    const double gain = loudest > 0.0 ? peak * 32767.0 / loudest : 0.0;

    const std::uint32_t frameBytes = std::uint32_t(channels) * 2;
    // Each sample becomes one frame, repeated for every channel, so 100 samples in stereo take 400
    // bytes.
    const std::uint32_t dataBytes = std::uint32_t(samples.size()) * frameBytes;
    std::vector<char> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: the 44-byte header less 8.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, std::uint32_t(channels));
    put32(out, std::uint32_t(sampleRate));
    put32(out, std::uint32_t(sampleRate) * frameBytes);
    put16(out, frameBytes);
    put16(out, 16); // bits a sample
    putTag(out, "data");
    put32(out, dataBytes);
    for (double sample : samples) {
        // The clamp keeps a peak above 1 from wrapping round in 16 bits.
        const long value = std::lround(std::clamp(sample * gain, -32768.0, 32767.0));
        for (int channel = 0; channel < channels; ++channel)
            put16(out, std::uint32_t(std::uint16_t(std::int16_t(value))));
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), std::streamsize(out.size()));
    return bool(file);
}
