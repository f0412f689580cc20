// The eight 21 x 21 tile pictures and which one shows a cell code.
#pragma once

#include "cellcode.h"

#include <QImage>

enum class Tile
{
    No,
    Expl,
    All,
    Rt,
    Lt,
    Dn,
    Up,
    Ml
};
constexpr int TileKinds = int(Tile::Ml) + 1;

constexpr int TileSize = 21;

// The grey of an empty cell and of the playfield picture around the cells.
inline constexpr QRgb PlayfieldGrey = qRgb(128, 128, 128);

// Every tile is drawn from its pixel formula, so the pictures are exact and
// need no image files. The images are made once and shared.
const QImage &tileImage(Tile tile);

// Total over the seven codes; the explosion tile is never the answer.
Tile TileForCode(CellCode code);
