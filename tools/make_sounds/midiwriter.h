// Builds a Standard MIDI File (format 1) from notes and controller changes
// placed on absolute ticks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class MidiWriter
{
public:
    explicit MidiWriter(int ticksPerQuarter) : m_ticksPerQuarter(ticksPerQuarter) {}

    int ticksPerQuarter() const { return m_ticksPerQuarter; }

    // Returns the new track's number; track 0 should carry the tempo map.
    int addTrack(const std::string &name);
    void tempo(int track, long tick, double beatsPerMinute);
    void timeSignature(int track, long tick, int numerator, int denominatorPower);
    void program(int track, long tick, int channel, int program);
    void controller(int track, long tick, int channel, int controller, int value);
    void note(int track, long tick, long duration, int channel, int key, int velocity);

    std::vector<std::uint8_t> bytes() const;

private:
    struct Event
    {
        long tick;
        int order; // at one tick: notes off, then settings, then notes on
        std::vector<std::uint8_t> data;
    };

    void add(int track, long tick, int order, std::vector<std::uint8_t> data);

    int m_ticksPerQuarter;
    std::vector<std::vector<Event>> m_tracks;
};
