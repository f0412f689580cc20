// Reads a Standard MIDI File defensively: every length is checked against
// the bytes that are really there before anything is read.
#include "midifile.h"

#include "channelerror.h"

#include <QString>

#include <algorithm>
#include <limits>

namespace {

// Turns the bytes of a MIDI file into a checked MidiFile in one pass. MidiFile::parse reads the
// header and walks the chunks, handing each track to readTrack, which gathers tempo changes from
// all tracks into one list and raises the shared end tick. The notes themselves are only stepped
// over, since the bytes are kept whole for the player. finishTempoMap must then run before any
// conversion between ticks and time, because microsecondsAt and tickAt rely on a sorted map that
// starts at tick 0.
constexpr qint64 DefaultMicrosecondsPerQuarter = 500000; // 120 beats a minute
// The player counts ticks in an int; a longer file could not be played.
constexpr qint64 MaxTick = std::numeric_limits<int>::max();
// The player counts its milliseconds in an int too, and keeps a track table
// of 128 places; a file that needs more plays silence.
constexpr qint64 MaxDurationUs = qint64(std::numeric_limits<int>::max()) * 1000;
constexpr quint32 MaxTracks = 127;

// Being noreturn, it lets varLength end in a call to it with no value to return.
[[noreturn]] void damaged(const QString &why)
{
    throw ChannelError(QStringLiteral("Damaged MIDI file: %1").arg(why).toStdString());
}

} // namespace

// A cursor over bytes it does not own, so they must outlive it. Each read goes through need before
// m_pos moves, which keeps m_pos from passing m_size.
class MidiFile::Reader
{
public:
    Reader(const char *data, qint64 size) : m_data(data), m_size(size) {}

    bool atEnd() const { return m_pos >= m_size; }
    qint64 remaining() const { return m_size - m_pos; }
    const char *here() const { return m_data + m_pos; }

    quint8 byte(const char *what)
    {
        need(1, what);
        return quint8(m_data[m_pos++]);
    }
    // Takes at most four bytes, as more would push the first ones out of the 32 bits. The bytes 01
    // E0 give 480.
    quint32 bigEndian(int bytes, const char *what)
    {
        need(bytes, what);
        quint32 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | quint8(m_data[m_pos++]);
        return value;
    }
    // A variable-length quantity: seven bits a byte, at most four bytes.
    quint32 varLength(const char *what)
    {
        // The top bit of a byte says that another follows: 81 48 gives 1 * 128 + 72 = 200. Four
        // bytes reach at most 2^28 - 1.
        quint32 value = 0;
        for (int i = 0; i < 4; ++i) {
            const quint8 b = byte(what);
            value = (value << 7) | (b & 0x7f);
            if (!(b & 0x80))
                return value;
        }
        damaged(QStringLiteral("%1 is longer than four bytes").arg(QLatin1String(what)));
    }
    void skip(qint64 bytes, const char *what)
    {
        need(bytes, what);
        m_pos += bytes;
    }

private:
    void need(qint64 bytes, const char *what) const
    {
        if (bytes > remaining())
            damaged(QStringLiteral("it ends inside %1").arg(QLatin1String(what)));
    }

    const char *m_data;
    qint64 m_size;
    qint64 m_pos = 0;
};

MidiFile MidiFile::parse(const QByteArray &bytes)
{
    MidiFile file;
    file.m_bytes = bytes;
    Reader reader(bytes.constData(), bytes.size());

    if (bytes.size() < 4 || !bytes.startsWith("MThd"))
        throw ChannelError("Not a MIDI file");
    reader.skip(4, "the header");
    const quint32 headerLength = reader.bigEndian(4, "the header");
    if (headerLength < 6)
        damaged(QStringLiteral("the header is too short"));
    const quint32 format = reader.bigEndian(2, "the header");
    const quint32 trackCount = reader.bigEndian(2, "the header");
    const quint32 division = reader.bigEndian(2, "the header");
    // The check for at least 6 above keeps this unsigned subtraction from wrapping; a longer
    // header has its extra bytes passed over.
    reader.skip(headerLength - 6, "the header");
    if (format > 2)
        damaged(QStringLiteral("unknown format %1").arg(format));
    if (trackCount == 0)
        damaged(QStringLiteral("it has no tracks"));
    if (trackCount > MaxTracks)
        throw ChannelError(QStringLiteral("Unsupported MIDI file: %1 tracks, more than the %2 "
                                          "a player can play")
                               .arg(trackCount)
                               .arg(MaxTracks)
                               .toStdString());
    // With the top bit ruled out here and zero below, the division is 1 to 32767, so
    // microsecondsAt can divide by it.
    if (division & 0x8000)
        throw ChannelError("Unsupported MIDI file: SMPTE time code timing");
    if (division == 0)
        damaged(QStringLiteral("zero ticks per quarter note"));
    file.m_ticksPerQuarter = int(division);

    // Only an MTrk chunk advances the count. Each round consumes at least the 8 bytes of a chunk
    // header, so the loop ends even in a file full of other chunks.
    for (quint32 track = 1; track <= trackCount;) {
        if (reader.atEnd())
            damaged(QStringLiteral("track %1 of %2 is missing").arg(track).arg(trackCount));
        // Cut to what remains, so a stump of a header is not read past its end; the skip below
        // then reports it.
        const QByteArray chunkId(reader.here(), std::min<qint64>(4, reader.remaining()));
        reader.skip(4, "a chunk header");
        const quint32 chunkLength = reader.bigEndian(4, "a chunk header");
        if (chunkLength > reader.remaining())
            damaged(QStringLiteral("track %1 is cut short").arg(track));
        if (chunkId == "MTrk") {
            // A reader of its own confines the events to this chunk. The outer one stays at the
            // chunk's start and skips it whole, wherever readTrack stopped.
            Reader trackReader(reader.here(), chunkLength);
            file.readTrack(trackReader, int(track));
            ++track;
        }
        // Chunks of other kinds are allowed and carry nothing we play.
        reader.skip(chunkLength, "a chunk");
    }
    file.finishTempoMap();
    // Needs the finished tempo map: with an empty one the duration would come out as 0 and pass.
    if (file.durationUs() > MaxDurationUs)
        throw ChannelError("Unsupported MIDI file: it plays for longer than a player can count");
    return file;
}

void MidiFile::readTrack(Reader &track, int trackNumber)
{
    qint64 tick = 0;
    quint8 runningStatus = 0;
    while (!track.atEnd()) {
        tick += track.varLength("an event time");
        if (tick > MaxTick)
            damaged(QStringLiteral("track %1 is too long to play").arg(trackNumber));
        // Done before the event's kind is known, so the wait before an end-of-track event counts
        // towards the length too.
        m_endTick = std::max(m_endTick, tick);

        quint8 status = track.byte("an event");
        int dataBytesRead = 0;
        if (status < 0x80) {
            // Running status: the byte just read was already the first data byte.
            if (runningStatus == 0)
                damaged(QStringLiteral("track %1 has data without a status").arg(trackNumber));
            // After 90 3C 64, a next event of 40 64 takes status 90 again; 40 is already consumed,
            // so only one data byte is left to skip.
            status = runningStatus;
            dataBytesRead = 1;
        }

        if (status == 0xff) {
            runningStatus = 0;
            const quint8 type = track.byte("a meta event");
            const quint32 length = track.varLength("a meta event");
            if (type == 0x2f)
                return; // end of track: anything after it is never played
            if (type == 0x51) {
                if (length != 3)
                    damaged(
                        QStringLiteral("a tempo change in track %1 is malformed").arg(trackNumber));
                const qint64 tempo = track.bigEndian(3, "a tempo change");
                // tickAt divides by the tempo, so a zero must not enter the map.
                if (tempo == 0)
                    damaged(QStringLiteral("a tempo change in track %1 is zero").arg(trackNumber));
                m_tempoChanges.push_back({tick, tempo});
            } else {
                track.skip(length, "a meta event");
            }
        } else if (status == 0xf0 || status == 0xf7) {
            runningStatus = 0;
            track.skip(track.varLength("a system exclusive event"), "a system exclusive event");
        } else if (status >= 0xf0) {
            damaged(QStringLiteral("track %1 holds a status 0x%2 that files cannot carry")
                        .arg(trackNumber)
                        .arg(status, 2, 16, QLatin1Char('0')));
        } else {
            runningStatus = status;
            const quint8 kind = status & 0xf0;
            // Program changes (c0) and channel pressure (d0) carry one data byte, the other
            // channel messages two.
            const int dataBytes = (kind == 0xc0 || kind == 0xd0) ? 1 : 2;
            track.skip(dataBytes - dataBytesRead, "a channel message");
        }
    }
}

void MidiFile::finishTempoMap()
{
    // Stable, so of several changes at one tick the last one read wins: the earlier ones cover
    // zero ticks.
    std::stable_sort(m_tempoChanges.begin(), m_tempoChanges.end(),
                     [](const TempoChange &a, const TempoChange &b) { return a.tick < b.tick; });
    if (m_tempoChanges.empty() || m_tempoChanges.front().tick > 0)
        m_tempoChanges.insert(m_tempoChanges.begin(), {0, DefaultMicrosecondsPerQuarter});
}

// Adds up each tempo's stretch before the tick and divides once at the end, so rounding down
// happens only once. With 480 ticks per quarter, 500000 from tick 0 and 250000 from tick 960, tick
// 1440 gives (960 * 500000 + 480 * 250000) / 480 = 1250000.
qint64 MidiFile::microsecondsAt(qint64 tick) const
{
    // Ticks times microseconds per quarter stays below 2^55 for any tick the
    // reader accepts, so the sum cannot overflow.
    qint64 quarterMicroseconds = 0; // microseconds times ticks per quarter
    for (size_t i = 0; i < m_tempoChanges.size(); ++i) {
        const TempoChange &change = m_tempoChanges[i];
        if (change.tick >= tick)
            break;
        const qint64 segmentEnd =
            i + 1 < m_tempoChanges.size() ? std::min(m_tempoChanges[i + 1].tick, tick) : tick;
        quarterMicroseconds += (segmentEnd - change.tick) * change.microsecondsPerQuarter;
    }
    return quarterMicroseconds / m_ticksPerQuarter;
}

qint64 MidiFile::framesAt(int framesPerSecond) const
{
    // In whole seconds and the rest, so no product can overflow, whatever
    // the rate.
    constexpr qint64 UsPerSecond = 1000000;
    const qint64 duration = durationUs();
    // 1250000 microseconds at 44100 frames a second give 44100 + 11025 = 55125.
    return duration / UsPerSecond * framesPerSecond +
           duration % UsPerSecond * framesPerSecond / UsPerSecond;
}

// The inverse of microsecondsAt, rounded down to a whole tick. In the example there, 1100 ms is a
// target of 528000000; the first stretch takes 480000000, and the remaining 48000000 / 250000 =
// 192 ticks lead to tick 1152.
qint64 MidiFile::tickAt(qint64 milliseconds) const
{
    const qint64 target =
        std::clamp(milliseconds, qint64(0), lengthMs()) * 1000 * m_ticksPerQuarter;
    qint64 reached = 0; // microseconds times ticks per quarter, as above
    for (size_t i = 0; i < m_tempoChanges.size(); ++i) {
        const TempoChange &change = m_tempoChanges[i];
        const bool last = i + 1 == m_tempoChanges.size();
        const qint64 segmentTicks = last ? 0 : m_tempoChanges[i + 1].tick - change.tick;
        const qint64 segment = segmentTicks * change.microsecondsPerQuarter;
        // A target exactly on a tempo change falls to the later stretch. lengthMs rounds up, so
        // the result may overshoot the music and is held to the end tick.
        if (last || reached + segment > target)
            return std::min(change.tick + (target - reached) / change.microsecondsPerQuarter,
                            m_endTick);
        reached += segment;
    }
    // Reached only with an empty tempo map, which finishTempoMap rules out for a parsed file.
    return 0;
}
