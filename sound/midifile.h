// A Standard MIDI File checked from end to end, with its tempo map: it gives
// the music's length and turns a time into the tick a player seeks to.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

class MidiFile
{
public:
    // Throws ChannelError saying what is wrong when the bytes are not a
    // playable MIDI file: damaged, or beyond what a player can play (more
    // than 127 tracks, longer than 2^31 ms).
    static MidiFile parse(const QByteArray &bytes);

    const QByteArray &bytes() const { return m_bytes; }
    int ticksPerQuarter() const { return m_ticksPerQuarter; }
    qint64 endTick() const { return m_endTick; }
    // From the first tick to the last event of the longest track.
    qint64 durationUs() const { return microsecondsAt(m_endTick); }
    qint64 lengthMs() const { return (durationUs() + 999) / 1000; }
    // The duration in audio frames at the given rate.
    qint64 framesAt(int framesPerSecond) const;

    qint64 microsecondsAt(qint64 tick) const;
    // The tick being played milliseconds into the music.
    qint64 tickAt(qint64 milliseconds) const;

private:
    struct TempoChange
    {
        qint64 tick;
        qint64 microsecondsPerQuarter;
    };
    class Reader;

    void readTrack(Reader &track, int trackNumber);
    void finishTempoMap();

    QByteArray m_bytes;
    int m_ticksPerQuarter = 0;
    qint64 m_endTick = 0;
    std::vector<TempoChange> m_tempoChanges;
};
