// Reads a sound file from outside in one piece, so nothing a folder holds can
// hang the game or fill its memory: regular files only, and only up to a size.
#pragma once

#include <QByteArray>
#include <QString>

// Far beyond any sound of the game (the longest, the music, is a few KiB;
// the loops a few hundred): a larger file is refused before it is read.
inline constexpr qint64 LargestSoundFileBytes = qint64(64) * 1024 * 1024;

// The file's bytes. Throws ChannelError naming the file when it is missing,
// is not a regular file (a folder, a pipe, a device), is larger than
// LargestSoundFileBytes, or cannot be read.
QByteArray readSoundFile(const QString &fileName);

// The text of a failure to open fileName: the file's name first, so the
// player knows which one it was, unless the reason already names it.
QString soundFileError(const QString &fileName, const QString &reason);
