// The fonts of the windows: the closest installed faces to the classic
// Windows ones, at the same pixel heights.
#pragma once

#include <QFont>
#include <QStringList>

QFont sansFont(int pixelHeight, bool bold = false);  // for MS Sans Serif
QFont statusFont(int pixelHeight);                   // for Tahoma
QFont comicFont(int pixelHeight, bool bold = false); // for Comic Sans MS
QFont serifFont(int pixelHeight, bool bold = false); // for Times New Roman
// Every family the fonts above name, their fallbacks included.
QStringList gameFontFamilies();
