// Small sound files for the sound and window tests: MIDI files written out
// byte by byte, short WAV tones, and what the tests need to know about WAV files.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace SoundFixtures {

// Bytes from spaced hex: "00 FF 2F 00".
QByteArray hex(const char *spacedHex);
// A Standard MIDI File around the given track bodies.
QByteArray midiFile(int format, int ticksPerQuarter, const QList<QByteArray> &tracks);
// 750 ms of piano: 480 ticks at 120 beats a minute, then 480 at 240. With
// more than two tracks, empty ones stand between the tempo and the piano.
QByteArray shortMusic(int trackCount = 2);
constexpr qint64 ShortMusicMs = 750;

// The length of a PCM WAV file from its header, rounded up to whole ms.
qint64 waveLengthMs(const QString &path);
// One of the game's sound files in the source tree.
QString gameSound(const QString &name);
// The music's sound font the build made (bin/snd/music.sf2).
QString musicFont();
// The header of a sound font and nothing after it: taken for one, never loads.
QByteArray brokenFont();
// Writes a mono 16-bit WAV of a quiet tone, so that a sound ends or loops
// quickly in a test.
void writeTone(const QString &path, int milliseconds);

// The loudest 16-bit sample of a capture of SDL's disk driver from byte
// offset `from` on (taken back to a whole stereo frame); -1 when unreadable.
int loudestSample(const QString &capture, qint64 from);

// The ChannelError text the call throws, or "(no error)".
QString errorOf(const std::function<void()> &call);

} // namespace SoundFixtures
