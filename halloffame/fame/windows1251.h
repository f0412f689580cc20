// Windows-1251, the Cyrillic code page the fame files are written in.
// The game's own small table: Qt's converter would bring in ICU's converter
// data for these 256 bytes, 1.3 MiB of resident memory at start-up.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Every byte has a character; 0x98, which the code page leaves unassigned,
// stays the C1 control U+0098.
QString decodeWindows1251(QByteArrayView bytes);

// A character the code page has no byte for becomes one 0x1A (SUB), a
// character outside the Basic Multilingual Plane included. (Qt's converter
// drops the invisible ones instead; names reach the file only after
// fameFileCanHold has kept what the code page has.)
QByteArray encodeWindows1251(QStringView text);
