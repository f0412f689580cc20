// "Greensleeves", A minor, 3/4: a guitar introduction, the tune on the flute
// over guitar arpeggios, then again on the violin with cello and strings, and
// a slowing close. The tune is written one bar a line in eighth notes.
#include "greensleeves.h"

#include "midiwriter.h"

#include <cctype>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

constexpr int Quarter = 480;
constexpr int Eighth = Quarter / 2;
constexpr int Bar = 3 * Quarter;

// General MIDI programs and our channels.
constexpr int Flute = 73, Violin = 40, NylonGuitar = 24, Cello = 42, Strings = 48;
enum Channel
{
    FluteChannel,
    ViolinChannel,
    GuitarChannel,
    CelloChannel,
    StringsChannel
};

// Sixteen bars each, after the quarter-note pick-up; a "r" is a rest.
const char *const Verse = "C5:4 D5:2 | E5:3 F#5:1 E5:2 | D5:4 B4:2 | G4:3 A4:1 B4:2 | "
                          "C5:4 A4:2 | A4:3 G#4:1 A4:2 | B4:4 G#4:2 | E4:4 A4:2 | "
                          "C5:4 D5:2 | E5:3 F#5:1 E5:2 | D5:4 B4:2 | G4:3 A4:1 B4:2 | "
                          "C5:3 B4:1 A4:2 | G#4:3 F#4:1 G#4:2 | A4:6 | A4:6";
const char *const Chorus = "G5:6 | G5:3 F#5:1 E5:2 | D5:4 B4:2 | G4:3 A4:1 B4:2 | "
                           "C5:4 A4:2 | A4:3 G#4:1 A4:2 | B4:4 G#4:2 | E4:6 | "
                           "G5:6 | G5:3 F#5:1 E5:2 | D5:4 B4:2 | G4:3 A4:1 B4:2 | "
                           "C5:3 B4:1 A4:2 | G#4:3 F#4:1 G#4:2 | A4:6 | A4:4 r:2";
const char *const Closing = "E5:4 C5:2 | A4:6";

const char *const VerseChords = "Am C G Em Am F E E Am C G Em Am E Am Am";
const char *const ChorusChords = "C C G Em Am F E E C C G Em Am E Am Am";

int keyOf(const std::string &name)
{
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const int letter = std::toupper(static_cast<unsigned char>(name.at(0))) - 'A';
    if (letter < 0 || letter > 6)
        throw std::invalid_argument("bad note " + name);
    int key = steps[letter];
    size_t at = 1;
    if (name.at(at) == '#')
        ++key, ++at;
    else if (name.at(at) == 'b')
        --key, ++at;
    return key + 12 * (std::stoi(name.substr(at)) + 1);
}

struct Chord
{
    int bass; // in the guitar's lowest octave, E2..D3
    int third;
};

Chord chordOf(const std::string &name)
{
    static const int bassOf[] = {45, 47, 48, 50, 40, 41, 43}; // A..G
    const bool minor = name.size() > 1 && name[1] == 'm';
    return {bassOf[name.at(0) - 'A'], minor ? 3 : 4};
}

class Arrangement
{
public:
    Arrangement() : m_midi(Quarter)
    {
        m_tempoTrack = m_midi.addTrack("Greensleeves");
        m_midi.timeSignature(m_tempoTrack, 0, 3, 2);
        m_flute = voice("Flute", FluteChannel, Flute, 100, 58, 50);
        m_violin = voice("Violin", ViolinChannel, Violin, 96, 70, 60);
        m_guitar = voice("Guitar", GuitarChannel, NylonGuitar, 100, 44, 40);
        m_cello = voice("Cello", CelloChannel, Cello, 84, 84, 50);
        m_strings = voice("Strings", StringsChannel, Strings, 70, 64, 70);
    }

    std::vector<std::uint8_t> build()
    {
        tempi();
        m_midi.note(m_flute, Bar + 2 * Quarter, Quarter, FluteChannel, keyOf("A4"), 84);
        guitar(0, "Am E");

        // First time: flute and guitar alone.
        long bar = 2;
        melody(m_flute, FluteChannel, bar, Verse);
        melody(m_flute, FluteChannel, bar + 16, Chorus);
        guitar(bar, VerseChords);
        guitar(bar + 16, ChorusChords);
        m_midi.note(m_violin, long(bar + 31) * Bar + 2L * Quarter, Quarter, ViolinChannel,
                    keyOf("A4"), 80);

        // Second time: violin, with cello and strings joining.
        bar += 32;
        melody(m_violin, ViolinChannel, bar, Verse);
        std::string lastChorus = Chorus;
        lastChorus.replace(lastChorus.rfind("A4:4 r:2"), 8, "A4:6");
        melody(m_violin, ViolinChannel, bar + 16, lastChorus.c_str());
        for (const char *chords : {VerseChords, ChorusChords}) {
            guitar(bar, chords);
            sustained(bar, chords);
            bar += 16;
        }

        // The close: the flute's last words over a held A minor.
        melody(m_flute, FluteChannel, bar, Closing);
        guitar(bar, "Am");
        sustained(bar, "Am Am");
        strum(bar + 1, chordOf("Am"));
        return m_midi.bytes();
    }

private:
    int voice(const char *name, int channel, int program, int volume, int pan, int reverb)
    {
        const int track = m_midi.addTrack(name);
        m_midi.program(track, 0, channel, program);
        m_midi.controller(track, 0, channel, 7, volume);
        m_midi.controller(track, 0, channel, 10, pan);
        m_midi.controller(track, 0, channel, 91, reverb);
        return track;
    }

    void tempi()
    {
        m_midi.tempo(m_tempoTrack, 0, 100);
        // A ritardando over the last bars.
        const double slowing[] = {96, 92, 86, 80, 74, 66};
        long bar = 62;
        for (double beatsPerMinute : slowing)
            m_midi.tempo(m_tempoTrack, bar++ * Bar, beatsPerMinute);
    }

    // One "|"-separated bar after another, each token a note and its eighths.
    void melody(int track, int channel, long firstBar, const char *tune)
    {
        std::istringstream tokens(tune);
        std::string token;
        long tick = firstBar * Bar;
        long barStart = tick;
        while (tokens >> token) {
            if (token == "|") {
                barStart += Bar;
                tick = barStart;
                continue;
            }
            const size_t colon = token.find(':');
            const long length = std::stol(token.substr(colon + 1)) * Eighth;
            const std::string pitch = token.substr(0, colon);
            if (pitch != "r") {
                // Stress the downbeat, and let long notes swell a little.
                const int velocity = (tick == barStart ? 92 : 80) + (length >= 4L * Eighth ? 4 : 0);
                m_midi.note(track, tick, length - 12, channel, keyOf(pitch), velocity);
            }
            tick += length;
        }
    }

    // Six eighths a bar: bass, fifth, octave, tenth, twelfth, tenth.
    void guitar(long firstBar, const char *chords)
    {
        static const int velocities[] = {76, 56, 62, 58, 64, 56};
        std::istringstream names(chords);
        std::string name;
        for (long bar = firstBar; names >> name; ++bar) {
            const Chord chord = chordOf(name);
            const int keys[] = {chord.bass,      chord.bass + 7,
                                chord.bass + 12, chord.bass + 12 + chord.third,
                                chord.bass + 19, chord.bass + 12 + chord.third};
            for (int step = 0; step < 6; ++step) {
                const long length = step == 0 ? Bar : 2 * Eighth;
                m_midi.note(m_guitar, long(bar) * Bar + long(step) * Eighth, length, GuitarChannel,
                            keys[step], velocities[step]);
            }
        }
    }

    // Cello on the root and the strings holding the chord, a bar each.
    void sustained(long firstBar, const char *chords)
    {
        std::istringstream names(chords);
        std::string name;
        for (long bar = firstBar; names >> name; ++bar) {
            const Chord chord = chordOf(name);
            const long tick = bar * Bar;
            const int root = chord.bass >= 48 ? chord.bass - 12 : chord.bass;
            m_midi.note(m_cello, tick, Bar - 20, CelloChannel, root, 70);
            for (int key : {chord.bass + 12, chord.bass + 12 + chord.third, chord.bass + 19})
                m_midi.note(m_strings, tick, Bar - 10, StringsChannel, key, 50);
        }
    }

    // The last chord, let ring for a whole bar and a half, its third on top
    // so it does not cut into the arpeggio's last note.
    void strum(long bar, Chord chord)
    {
        const int keys[] = {chord.bass, chord.bass + 7, chord.bass + 12, chord.bass + 19,
                            chord.bass + 24 + chord.third};
        for (int i = 0; i < 5; ++i)
            m_midi.note(m_guitar, long(bar) * Bar + long(i) * 30, Bar + Bar / 2, GuitarChannel,
                        keys[i], 70);
    }

    MidiWriter m_midi;
    int m_tempoTrack = 0;
    int m_flute = 0, m_violin = 0, m_guitar = 0, m_cello = 0, m_strings = 0;
};

} // namespace

std::vector<std::uint8_t> greensleevesMidi()
{
    return Arrangement().build();
}
