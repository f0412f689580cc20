// Reading MIDI files: the length from the tempo map, the tick for a time,
// and a clear refusal of every damaged file.
#include "channelerror.h"
#include "midifile.h"
#include "soundfiles.h"

#include <QTest>

#include <limits>

using namespace SoundFixtures;

namespace {
// The leading zero is the event's own delta time, so appending this to a track ends it at the tick
// already reached and adds no length.
const QByteArray EndOfTrack = hex("00 FF 2F 00");
} // namespace

class TestMidiFile : public QObject
{
    Q_OBJECT
private slots:
    void lengthFollowsTheTempoMap_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<qint64>("durationUs");

        // The delta 81 40 is 1 * 128 + 64 = 192 ticks, two quarters at 96 ticks each; with no
        // tempo event a quarter lasts 500000 us, which gives 1000000.
        QTest::newRow("default tempo, 120 a minute")
            << midiFile(0, 96, {hex("00 90 3C 40 81 40 80 3C 40") + EndOfTrack}) << qint64(1000000);
        QTest::newRow("tempo change half-way") << shortMusic() << qint64(750000);
        // The tempo stands in the second track but must govern the note in the first: 0x64 = 100
        // ticks is one quarter, lasting 0x0F4240 = 1000000 us. Tempo kept per track would give
        // 500000.
        QTest::newRow("tempo set in a later track")
            << midiFile(1, 100,
                        {hex("00 90 3C 40 64 80 3C 40") + EndOfTrack,
                         hex("00 FF 51 03 0F 42 40") + EndOfTrack}) // 1 s a quarter
            << qint64(1000000);
        // The tracks run side by side, so their lengths are not added: 83 60 is 480 ticks, 87 40
        // is 960, and the longer makes two quarters of 500000 us.
        QTest::newRow("the longest track sets the end")
            << midiFile(1, 480,
                        {hex("00 90 3C 40 83 60 80 3C 40") + EndOfTrack,
                         hex("00 90 40 40 87 40 80 40 40") + EndOfTrack})
            << qint64(1000000);
        QByteArray withForeignChunk = midiFile(0, 480,
                                               {hex("00 F0 03 7E 7F 09 00 FF 01 02 68 69"
                                                    "00 90 3C 40 00 40 40 83 60 3C 00 00 40 00") +
                                                EndOfTrack});
        // Offset 14 is just past the header chunk (8 bytes of tag and length, 6 of data), so the
        // unknown chunk sits before the first track and has to be skipped by its stated length of
        // 2.
        withForeignChunk.insert(14, "XFIH" + hex("00 00 00 02 01 02"));
        QTest::newRow("running status, sysex, meta text and a foreign chunk")
            << withForeignChunk << qint64(500000);
        // Without an end event the last event sets the length: the second program change comes at
        // tick 480, one quarter in.
        QTest::newRow("no end-of-track event")
            << midiFile(0, 480, {hex("00 C0 05 83 60 C0 06")}) << qint64(500000);
        // The end event falls at tick 480; the note 960 ticks behind it must not lengthen the
        // music.
        QTest::newRow("events after the end are never played")
            << midiFile(0, 480, {hex("83 60 FF 2F 00 87 40 90 3C 40")}) << qint64(500000);
    }
    void lengthFollowsTheTempoMap()
    {
        QFETCH(QByteArray, file);
        QFETCH(qint64, durationUs);
        const MidiFile midi = MidiFile::parse(file);
        QCOMPARE(midi.durationUs(), durationUs);
        // Milliseconds round up, so a started millisecond counts whole and the length never falls
        // short of the music: 750000 us gives 750, and 750001 would give 751.
        QCOMPARE(midi.lengthMs(), (durationUs + 999) / 1000);
    }

    void tickAtATime_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<qint64>("tick");
        QTest::newRow("start") << qint64(0) << qint64(0);
        QTest::newRow("first tempo") << qint64(250) << qint64(240);
        QTest::newRow("at the change") << qint64(500) << qint64(480);
        // The first 500 ms cover 480 ticks; after the change 480 ticks take 250 ms, so the
        // remaining 125 ms add 240 and the tick is 720.
        QTest::newRow("second tempo") << qint64(625) << qint64(720);
        QTest::newRow("end") << qint64(750) << qint64(960);
        // A time beyond the end is held at the last tick instead of being extrapolated.
        QTest::newRow("past the end") << qint64(5000) << qint64(960);
    }
    void tickAtATime()
    {
        QFETCH(qint64, milliseconds);
        QFETCH(qint64, tick);
        QCOMPARE(MidiFile::parse(shortMusic()).tickAt(milliseconds), tick);
    }

    // The longest music a player can count, at rates far beyond any device:
    // its length in frames must come out exact, not overflow.
    void framesAtAnyRate_data()
    {
        QTest::addColumn<int>("framesPerSecond");
        QTest::newRow("44100") << 44100;
        QTest::newRow("192000") << 192000;
        QTest::newRow("the largest int") << std::numeric_limits<int>::max();
    }
    void framesAtAnyRate()
    {
        QFETCH(int, framesPerSecond);
        // 128000 quarters of 16777215 us: 2147483520 ms, just below 2^31;
        // one quarter more is refused.
        const MidiFile longest = MidiFile::parse(
            midiFile(0, 1, {hex("00 FF 51 03 FF FF FF 87 E8 00 90 3C 40") + EndOfTrack}));
        // The delta 87 E8 00 is 7 * 16384 + 104 * 128 = 128000 ticks, and at one tick a quarter
        // that is as many quarters. The cast keeps the product out of int, which it would
        // overflow.
        QCOMPARE(longest.durationUs(), qint64(128000) * 16777215);
        const qint64 frames = longest.framesAt(framesPerSecond);
        // At the largest int the product is about 4.6e21, past the 64-bit limit of about 9.2e18,
        // so the expected value is worked out in 128 bits. The division drops any part of a frame.
        const __int128 exact = __int128(longest.durationUs()) * framesPerSecond / 1000000;
        QVERIFY(frames == exact);
        QCOMPARE(longest.tickAt(longest.lengthMs()), qint64(128000));
    }

    void refusesDamagedFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text");
        const QByteArray note = hex("00 90 3C 40") + EndOfTrack;
        const QByteArray valid = midiFile(0, 480, {note});

        QTest::newRow("empty") << QByteArray() << "Not a MIDI file";
        // The size is given because the literal holds zero bytes; without it the array would stop
        // after the fifth byte.
        QTest::newRow("a WAV file") << QByteArray("RIFF\x10\0\0\0WAVE", 12) << "Not a MIDI file";
        QTest::newRow("header cut short")
            << valid.left(10) << "Damaged MIDI file: it ends inside the header";
        QTest::newRow("header too short")
            << hex("4D546864 00000004 0000 0001") << "the header is too short";
        QTest::newRow("unknown format") << midiFile(3, 480, {note}) << "unknown format 3";
        QTest::newRow("no tracks") << midiFile(0, 480, {}) << "it has no tracks";
        // A division with its top bit set means SMPTE time, not ticks per quarter.
        QTest::newRow("SMPTE timing") << midiFile(0, 0xE728, {note}) << "SMPTE";
        QTest::newRow("zero division") << midiFile(0, 0, {note}) << "zero ticks per quarter";
        // The last two bytes of the end event go, while the chunk's stated length still counts
        // them.
        QTest::newRow("track cut short") << valid.left(valid.size() - 2) << "track 1 is cut short";
        // Bytes 10 and 11 hold the track count; it now claims two tracks where one follows.
        QTest::newRow("missing track")
            << valid.left(10) + hex("0002") + valid.mid(12) << "track 2 of 2 is missing";
        QTest::newRow("five-byte delta time")
            << midiFile(0, 480, {hex("FF FF FF FF 7F 90 3C 40")}) << "longer than four bytes";
        QTest::newRow("data before any status")
            << midiFile(0, 480, {hex("00 3C 40") + EndOfTrack}) << "data without a status";
        QTest::newRow("message cut short")
            << midiFile(0, 480, {hex("00 90 3C")}) << "ends inside a channel message";
        QTest::newRow("meta event cut short")
            << midiFile(0, 480, {hex("00 FF 01 10 41 42")}) << "ends inside a meta event";
        QTest::newRow("sysex cut short")
            << midiFile(0, 480, {hex("00 F0 05 7E")}) << "ends inside a system exclusive event";
        QTest::newRow("malformed tempo")
            << midiFile(0, 480, {hex("00 FF 51 02 07 A1") + EndOfTrack})
            << "tempo change in track 1 is malformed";
        QTest::newRow("zero tempo") << midiFile(0, 480, {hex("00 FF 51 03 00 00 00") + EndOfTrack})
                                    << "tempo change in track 1 is zero";
        QTest::newRow("realtime status")
            << midiFile(0, 480, {hex("00 F8") + EndOfTrack}) << "status 0xf8";
        // Nine of the longest delta times pass the 2^31 ticks a player can count.
        QByteArray endless = hex("FF FF FF 7F 90 3C 40");
        // These repeats use running status from the first note. Each delta is 268435455 ticks:
        // eight make 2147483640, still 8 short of 2^31, so the ninth is needed.
        for (int i = 0; i < 8; ++i)
            endless += hex("FF FF FF 7F 3C 40");
        QTest::newRow("longer than a player counts")
            << midiFile(0, 480, {endless}) << "too long to play";
        QTest::newRow("more tracks than a player takes")
            << shortMusic(128) << "Unsupported MIDI file: 128 tracks";
        // Few ticks, but at the slowest tempo and one tick a quarter they
        // last 2^31 ms and more: past what a player's clock counts.
        QTest::newRow("longer than a player's clock")
            << midiFile(0, 1, {hex("00 FF 51 03 FF FF FF 87 E8 01 90 3C 40") + EndOfTrack})
            << "plays for longer than a player can count";
        // Here the tick count, 268435455, is itself below 2^31; only the playing time is too long.
        QTest::newRow("the most ticks at the slowest tempo")
            << midiFile(0, 1, {hex("00 FF 51 03 FF FF FF FF FF FF 7F 90 3C 40") + EndOfTrack})
            << "plays for longer than a player can count";
    }
    void refusesDamagedFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, text);
        try {
            MidiFile::parse(file);
            QFAIL("accepted a damaged file");
        } catch (const ChannelError &error) {
            // Each row gives just a fragment of the message, so the wording around it may change;
            // a mismatch prints the whole message.
            QVERIFY2(QString::fromUtf8(error.what()).contains(text), error.what());
        }
    }
};

QTEST_GUILESS_MAIN(TestMidiFile)
#include "test_midifile.moc"
