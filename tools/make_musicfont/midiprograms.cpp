// Reads the program and bank changes out of a standard MIDI file.
#include "midiprograms.h"

#include <array>
#include <stdexcept>

namespace {

// Counted from 0, like the low nibble of a status byte, so the tenth channel is 9.
constexpr int PercussionChannel = 9;
constexpr int PercussionBank = 128;

// Walks the bytes [begin, end) and throws rather than read past the end. It holds a reference, so
// the vector must outlive it.
class Reader
{
public:
    Reader(const std::vector<std::uint8_t> &bytes, std::size_t begin, std::size_t end)
        : m_bytes(bytes), m_at(begin), m_end(end)
    {
    }
    bool atEnd() const { return m_at >= m_end; }
    std::uint8_t byte()
    {
        if (m_at >= m_end)
            throw std::runtime_error("MIDI track ends inside an event");
        return m_bytes[m_at++];
    }
    // Seven bits a byte, high bits first; a set top bit means another byte follows. 0x81 0x48
    // gives 1 * 128 + 72 = 200.
    std::uint32_t variable()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t b = byte();
            value = (value << 7) | (b & 0x7fu);
            if (!(b & 0x80u))
                return value;
        }
        throw std::runtime_error("MIDI number longer than four bytes");
    }
    void skip(std::uint32_t count)
    {
        // Compared with what is left, not added to m_at first, so a huge count cannot wrap around.
        if (count > m_end - m_at)
            throw std::runtime_error("MIDI event runs past its track");
        m_at += count;
    }

private:
    const std::vector<std::uint8_t> &m_bytes;
    std::size_t m_at;
    std::size_t m_end;
};

std::uint32_t bigEndian32(const std::vector<std::uint8_t> &bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
           std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

bool tagAt(const std::vector<std::uint8_t> &bytes, std::size_t at, const char *tag)
{
    // Eight bytes, not four: callers go on to read the length behind the tag.
    return bytes.size() >= at + 8 && std::equal(tag, tag + 4, bytes.begin() + long(at));
}

void readTrack(Reader track, PresetSet &presets)
{
    // FluidSynth's default bank selection: controller 0 alone picks the bank.
    std::array<int, 16> bank{};
    // 0 means no status seen yet; a real status has its top bit set.
    std::uint8_t status = 0;
    while (!track.atEnd()) {
        track.variable();
        std::uint8_t first = track.byte();
        if (first == 0xff) {
            track.byte();
            track.skip(track.variable());
            continue;
        }
        if (first == 0xf0 || first == 0xf7) {
            track.skip(track.variable());
            continue;
        }
        // Running status: a byte below 0x80 is already the first data byte of another event with
        // the last status. After C0 05, the bytes 00 07 are a delta time and program 7.
        if (first & 0x80u) {
            status = first;
            first = track.byte();
        } else if (status == 0) {
            throw std::runtime_error("MIDI data byte without a status");
        }
        const int channel = status & 0x0f;
        switch (status & 0xf0) {
        case 0xc0:
            // The bank in force now counts; a later controller 0 affects only later program
            // changes.
            presets.insert({channel == PercussionChannel ? PercussionBank : bank[channel], first});
            break;
        // One data byte, already in first.
        case 0xd0:
            break;
        case 0xb0: {
            const std::uint8_t value = track.byte();
            if (first == 0)
                bank[channel] = value;
            break;
        }
        default:
            track.byte();
        }
    }
}

} // namespace

PresetSet presetsSelectedBy(const std::vector<std::uint8_t> &midi)
{
    if (!tagAt(midi, 0, "MThd"))
        throw std::runtime_error("not a standard MIDI file");
    PresetSet presets;
    // The stored length excludes the eight bytes before it: a length of 6 puts the next chunk at
    // 14.
    std::size_t at = 8 + bigEndian32(midi, 4);
    while (at + 8 <= midi.size()) {
        const std::size_t size = bigEndian32(midi, at + 4);
        // The loop condition keeps this subtraction from going below zero.
        if (size > midi.size() - at - 8)
            throw std::runtime_error("MIDI chunk runs past the end of the file");
        if (tagAt(midi, at, "MTrk"))
            readTrack(Reader(midi, at + 8, at + 8 + size), presets);
        at += 8 + size;
    }
    return presets;
}

PresetSet channelDefaultPresets()
{
    return {{0, 0}, {PercussionBank, 0}};
}
