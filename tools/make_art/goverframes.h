// The seven frames of the game-over window: the moth over the metallic words
// "ВСЁ !" on silver, the window's transparent colour.
#pragma once

#include <QImage>

#include <vector>

inline constexpr QRgb FrameSilver = qRgb(192, 192, 192);

// Frames 1 to 7 in order. They differ only inside legsAndEyesBox(): the
// legs move and the eyes flash pale yellow in frames 3 and 6. Throws
// std::logic_error when a pose would reach out of that box.
std::vector<QImage> goverFrames();
