// Reads the game from a screenshot of its main window. The tiles are drawn
// pixel-exact, so every cell is recognised by exact comparison with the
// game's own tile pictures, never by guessing.
#pragma once

#include "board.h"
#include "tiles.h"

#include <QImage>
#include <QPoint>

#include <optional>

// Where the playfield picture's pixel (0, 0) is in the screenshot: the
// offset at which the grey strips around the cells are grey and every cell
// shows one of the eight tiles. Looked for near the place the layout gives
// (17, 3 below the menu bar), since the menu bar's height is the style's.
std::optional<QPoint> findPlayfield(const QImage &shot);

// The tile shown in the square of a cell, if it is exactly one of them.
std::optional<Tile> tileOnScreen(const QImage &shot, QPoint playfield, Cell cell);

// The board, when every cell shows the tile of a cell code (no explosion,
// nothing half drawn).
std::optional<Board> boardOnScreen(const QImage &shot, QPoint playfield);

// The one-pixel strips x = 0, x = 442, y = 0 and y = 295 of the picture.
bool stripsGrey(const QImage &shot, QPoint playfield);

// The width in pixels of the moth gauge's navy bar (the gauge stands 3 to
// the left of and 312 below the playfield), or nothing if the gauge does
// not look like a bar on white inside a black border.
std::optional<int> gaugeBarWidth(const QImage &shot, QPoint playfield);

// The bar width the gauge shows for moths left of maximum: the inner width
// of 448 pixels times the whole percentage.
int expectedBarWidth(int mothsLeft, int maximum);
