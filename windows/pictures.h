// The game's pictures, embedded from assets/images (painted by tools/make_art).
#pragma once

#include <QPixmap>

QPixmap programIconPicture(); // 32 x 32
QPixmap aboutPicture();       // 150 x 199
// Frame 1 to GoverFrames of the game-over moth, silver (192, 192, 192)
// transparent.
constexpr int GoverFrames = 7;
QPixmap goverFramePicture(int frame);
