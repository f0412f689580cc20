// The picture of the about window: the moth in the light of a lamp, above a
// corner of the board.
#pragma once

#include <QImage>

QImage aboutPicture(); // 150 x 199
