// Which fonts the game's process sees. On a desktop with thousands of fonts
// Qt lists and registers every one of them before the first window, and
// sorts them all again for every fallback; the game needs a handful. So the
// process gets a fontconfig configuration of its own: the system's and the
// player's rules (hinting, antialiasing, substitutes) over only the game's
// fonts and the desktop's interface face. Nothing of it reaches the
// environment, so a process the game starts sees every font as usual.
#pragma once

#include <QFont>
#include <QList>
#include <QStringList>

// Set to anything but empty, this keeps every installed font in the game.
inline constexpr char AllFontsVariable[] = "ZIBRUNKI_ALL_FONTS";

// Before anything of Qt has asked for a font: makes current a configuration
// that holds the families given and every face the desktop's sans-serif can
// resolve to, when each of the families is installed and the desktop's
// face is sure to be among them. Returns whether it did; otherwise the
// normal configuration stays.
bool holdOnlyFonts(const QStringList &families);

// Once the application exists and its platform theme has named the fonts of
// menus and boxes: a face the held configuration lacks brings every font
// back, before the first window asks for one. Returns whether the held
// configuration stays.
bool keepThemeFonts(const QList<QFont> &themeFonts);
