// Sorts each track's events by time and writes them with delta times.
#include "midiwriter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Gathers events per track at absolute ticks, in whatever order the calls come, and encodes them
// only when the bytes are asked for. Each track is then sorted, checked for overlapping notes and
// written with the time since the previous event. These values are the sort key within one tick,
// so a note ends before the same key starts again, and a program change lands before the notes it
// affects.
enum Order
{
    NoteOff,
    Setting,
    NoteOn
};

void putBigEndian(std::vector<std::uint8_t> &out, std::uint32_t value, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(value >> shift));
}

// Seven bits a byte, gathered lowest first and written highest first, with the top bit set on all
// but the last: 480 becomes 0x83 0x60. Values must fit 28 bits.
void putVarLength(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    std::uint8_t groups[4];
    int count = 0;
    do {
        groups[count++] = value & 0x7f;
        value >>= 7;
    } while (value && count < 4);
    while (count-- > 0)
        out.push_back(std::uint8_t(groups[count] | (count ? 0x80 : 0)));
}

} // namespace

int MidiWriter::addTrack(const std::string &name)
{
    m_tracks.emplace_back();
    std::vector<std::uint8_t> meta{0xff, 0x03};
    putVarLength(meta, std::uint32_t(name.size()));
    meta.insert(meta.end(), name.begin(), name.end());
    add(int(m_tracks.size()) - 1, 0, Setting, meta);
    return int(m_tracks.size()) - 1;
}

void MidiWriter::add(int track, long tick, int order, std::vector<std::uint8_t> data)
{
    m_tracks[size_t(track)].push_back({tick, order, std::move(data)});
}

void MidiWriter::tempo(int track, long tick, double beatsPerMinute)
{
    // Microseconds per quarter note: 100 beats a minute gives 600000, which must fit the three
    // bytes below.
    const auto microseconds = std::uint32_t(std::lround(60000000.0 / beatsPerMinute));
    std::vector<std::uint8_t> meta{0xff, 0x51, 0x03};
    putBigEndian(meta, microseconds, 3);
    add(track, tick, Setting, meta);
}

void MidiWriter::timeSignature(int track, long tick, int numerator, int denominatorPower)
{
    add(track, tick, Setting,
        {0xff, 0x58, 0x04, std::uint8_t(numerator), std::uint8_t(denominatorPower), 24, 8});
}

void MidiWriter::program(int track, long tick, int channel, int program)
{
    add(track, tick, Setting, {std::uint8_t(0xc0 | channel), std::uint8_t(program)});
}

void MidiWriter::controller(int track, long tick, int channel, int controller, int value)
{
    add(track, tick, Setting,
        {std::uint8_t(0xb0 | channel), std::uint8_t(controller), std::uint8_t(value)});
}

// The duration must be above zero: at an equal tick the end would sort before its own start.
void MidiWriter::note(int track, long tick, long duration, int channel, int key, int velocity)
{
    add(track, tick, NoteOn,
        {std::uint8_t(0x90 | channel), std::uint8_t(key), std::uint8_t(velocity)});
    add(track, tick + duration, NoteOff, {std::uint8_t(0x80 | channel), std::uint8_t(key), 64});
}

std::vector<std::uint8_t> MidiWriter::bytes() const
{
    std::vector<std::uint8_t> out{'M', 'T', 'h', 'd'};
    putBigEndian(out, 6, 4);
    putBigEndian(out, 1, 2); // format 1: parallel tracks
    putBigEndian(out, std::uint32_t(m_tracks.size()), 2);
    putBigEndian(out, std::uint32_t(m_ticksPerQuarter), 2);

    // Sorts a copy, so this method stays const and more events can be added afterwards.
    for (std::vector<Event> events : m_tracks) {
        std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        std::vector<std::uint8_t> body;
        long now = 0;
        int sounding[16][128] = {};
        for (const Event &event : events) {
            // A key struck again while it still sounds would be cut short
            // by the first note's end: a mistake in the arrangement.
            if (event.order != Setting) {
                // Indexed by channel and key, and counted afresh for each track, so two tracks
                // sharing a channel are not checked against each other.
                int &count = sounding[event.data[0] & 0x0f][event.data[1] & 0x7f];
                count += event.order == NoteOn ? 1 : -1;
                if (count > 1)
                    throw std::logic_error("overlapping notes at tick " +
                                           std::to_string(event.tick));
            }
            putVarLength(body, std::uint32_t(event.tick - now));
            body.insert(body.end(), event.data.begin(), event.data.end());
            now = event.tick;
        }
        // The leading zero is this event's own delta time.
        const std::vector<std::uint8_t> endOfTrack{0x00, 0xff, 0x2f, 0x00};
        body.insert(body.end(), endOfTrack.begin(), endOfTrack.end());

        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        // The length precedes the data, so the body is built first.
        putBigEndian(out, std::uint32_t(body.size()), 4);
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}
