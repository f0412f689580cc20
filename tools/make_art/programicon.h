// The program icon: a red diamond with a black outline on a green square,
// a yellow square inside the diamond and a blue spot at its centre.
#pragma once

#include <QImage>

// The window icon is the 32 x 32 picture; the desktop's launchers and menus
// want the same drawing at other sizes (16 to 256), so the shapes are laid
// out on the 32-pixel grid and sampled at the centre of every pixel of the
// size asked for. At 32 that is exactly one sample per grid pixel. Only the
// sixteen classic colours are used, at every size: no smoothing.
QImage programIcon(int size = 32);
