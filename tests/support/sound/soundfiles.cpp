/*
 * Builds MIDI, WAV and sound font bytes in memory for the sound tests, and measures what comes
 * back: the length of a WAV file and the loudest sample of a capture. The MIDI helpers write
 * big-endian numbers and the WAV helpers little-endian ones, as the two formats require. Failures
 * reach the test as -1 from the measuring functions, while writeTone() ends the process when it
 * cannot write.
 */
#include "soundfiles.h"

#include "channelerror.h"
#include "files.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace SoundFixtures {

QByteArray hex(const char *spacedHex)
{
    return QByteArray::fromHex(QByteArray(spacedHex).replace(' ', QByteArray()));
}

namespace {
QByteArray bigEndian(quint32 value, int bytes)
{
    QByteArray out;
    // Takes the highest byte first: 480 in two bytes gives shifts 8 and 0, so 01 E0.
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xff));
    return out;
}
} // namespace

QByteArray midiFile(int format, int ticksPerQuarter, const QList<QByteArray> &tracks)
{
    QByteArray file = "MThd" + bigEndian(6, 4) + bigEndian(quint32(format), 2) +
                      bigEndian(quint32(tracks.size()), 2) + bigEndian(quint32(ticksPerQuarter), 2);
    for (const QByteArray &body : tracks)
        file += "MTrk" + bigEndian(quint32(body.size()), 4) + body;
    return file;
}

QByteArray shortMusic(int trackCount)
{
    // Delta times hold seven bits a byte, the high bit meaning that more follow: 83 60 is 3 * 128
    // + 96 = 480 ticks. At 480 ticks a quarter the first note lasts 500 ms and the second 250 ms,
    // which makes the 750 of ShortMusicMs; change the two together.
    const QByteArray tempo = hex("00 FF 51 03 07 A1 20"    // 500000 us a quarter
                                 "83 60 FF 51 03 03 D0 90" // at 480: 250000
                                 "83 60 FF 2F 00");        // end at 960
    // The music's font holds only the music's instruments.
    const QByteArray guitar = hex("00 C0 18"       // nylon guitar
                                  "00 90 45 64"    // A4 on
                                  "83 60 45 00"    // at 480 off, running status
                                  "00 48 64"       // C5 on
                                  "83 60 80 48 40" // at 960 off
                                  "00 FF 2F 00");
    QList<QByteArray> tracks{tempo};
    // Counts from 2 because the tempo and guitar tracks are there anyway: a trackCount of 4 adds
    // two empty tracks, and 2 adds none.
    for (int empty = 2; empty < trackCount; ++empty)
        tracks.append(hex("00 FF 2F 00"));
    tracks.append(guitar);
    return midiFile(1, 480, tracks);
}

qint64 waveLengthMs(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    const auto u16 = [&](qsizetype at) {
        return qFromLittleEndian<quint16>(bytes.constData() + at);
    };
    const auto u32 = [&](qsizetype at) {
        return qFromLittleEndian<quint32>(bytes.constData() + at);
    };
    qint64 bytesPerFrame = 0;
    qint64 rate = 0;
    // Chunks start after the 12 bytes of RIFF, size and WAVE. Each step skips the 8-byte chunk
    // header, the body and the pad byte that follows a body of odd size.
    for (qsizetype at = 12; at + 8 <= bytes.size(); at += 8 + u32(at + 4) + (u32(at + 4) & 1)) {
        const QByteArray id = bytes.mid(at, 4);
        if (id == "fmt ") {
            rate = u32(at + 12);
            // The body starts at at + 8, with the sample rate 4 bytes into it and the size of a
            // whole frame 12 bytes into it. A data chunk met before these are known is passed
            // over.
            bytesPerFrame = u16(at + 20);
        } else if (id == "data" && rate > 0 && bytesPerFrame > 0) {
            const qint64 frames = u32(at + 4) / bytesPerFrame;
            // Adding rate - 1 rounds up: at 22050 Hz, 22050 frames give 1000 ms and 22051 give
            // 1001.
            return (frames * 1000 + rate - 1) / rate;
        }
    }
    return -1;
}

QString gameSound(const QString &name)
{
    return QStringLiteral(ZIB_SOUND_DIR "/") + name;
}

QString musicFont()
{
    // A test run as another user gets a copy it can reach.
    const QString copies = qEnvironmentVariable("ZIB_TEST_COPIES");
    return copies.isEmpty() ? QStringLiteral(ZIB_BIN_DIR "/snd/music.sf2")
                            : copies + QStringLiteral("/music.sf2");
}

QByteArray brokenFont()
{
    // The length is given explicitly because the size field contains zero bytes, where a plain C
    // string would end. The header announces 16 bytes after it, but only 12 follow.
    return QByteArray("RIFF\x10\0\0\0sfbkLISTjunkjunk", 20);
}

void writeTone(const QString &path, int milliseconds)
{
    constexpr int Rate = 22050;
    // 100 ms give 2205 samples. The product fits an int up to about 97 seconds.
    const int samples = Rate * milliseconds / 1000;
    const auto le32 = [](quint32 v) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(v, bytes.data());
        return bytes;
    };
    const auto le16 = [](quint16 v) {
        QByteArray bytes(2, '\0');
        qToLittleEndian(v, bytes.data());
        return bytes;
    };
    QByteArray data;
    for (int k = 0; k < samples; ++k)
        data += le16(quint16(qint16(2000 * std::sin(k * 2 * 3.14159265 * 440 / Rate))));
    // The 36 counts what follows the RIFF size apart from the samples: 4 for WAVE, 8 + 16 for the
    // format chunk and 8 for the data chunk's header.
    const QByteArray wav = "RIFF" + le32(36 + data.size()) + "WAVEfmt " + le32(16) + le16(1) +
                           le16(1) + le32(Rate) + le32(Rate * 2) + le16(2) + le16(16) + "data" +
                           le32(data.size()) + data;
    if (!writeFile(path, wav))
        qFatal("cannot write %s", qPrintable(path));
}

QString errorOf(const std::function<void()> &call)
{
    try {
        // Only a ChannelError is turned into text; another exception passes through to the test.
        call();
    } catch (const ChannelError &error) {
        return QString::fromStdString(error.what());
    }
    return QStringLiteral("(no error)");
}

int loudestSample(const QString &capture, qint64 from)
{
    QFile file(capture);
    // Clearing the low two bits goes back to the start of a 4-byte frame, two channels of 16 bits:
    // 10 becomes 8. Starting inside a sample would mix bytes of two samples.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from & ~qint64(3)))
        return -1;
    const QByteArray bytes = file.readAll();
    const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData());
    int loudest = 0;
    // Widening to int before abs() lets -32768 count as 32768. A capture with nothing after the
    // offset gives 0, not -1.
    for (qsizetype i = 0; i < bytes.size() / 2; ++i)
        loudest = std::max(loudest, std::abs(int(samples[i])));
    return loudest;
}

} // namespace SoundFixtures
