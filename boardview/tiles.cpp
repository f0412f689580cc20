/*
 * Draws the tile pictures pixel by pixel and hands them out by tile kind. Small predicates say
 * which pixels of a 21 by 21 square belong to a shape, and the builders paint those over a filled
 * background; the moth comes from a character map instead. The first call of tileImage builds the
 * whole set, and later calls return references into it. TileForCode links a cell's content to its
 * picture.
 */
#include "tiles.h"

#include <array>
#include <cstdlib>

namespace {

constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb Red = qRgb(255, 0, 0);
constexpr QRgb Yellow = qRgb(255, 255, 0);

// The coordinates here and in the shapes below are written for a tile of 21 pixels, 0 to 20 with
// the centre at 10; another TileSize would need them redrawn.
bool onFrame(int x, int y)
{
    return x == 0 || x == 20 || y == 0 || y == 20;
}

// The black parts of the four arrow tiles, each with its centre line.
bool upArrow(int x, int y)
{
    // The triangle widens by one pixel on both sides per row: x = 10 alone in row 1, 2 to 18 in
    // row 9, then the full line in row 10.
    return y == 10 || (1 <= y && y <= 9 && 11 - y <= x && x <= 9 + y);
}
bool downArrow(int x, int y)
{
    return y == 10 || (11 <= y && y <= 19 && y - 9 <= x && x <= 29 - y);
}
bool leftArrow(int x, int y)
{
    if (x == 10)
        return true;
    // Row 1 holds just x = 10 and row 10 reaches x = 1, the tip; the rows from 11 on shrink back
    // towards the centre line.
    if (1 <= y && y <= 10)
        return 11 - y <= x && x <= 10;
    return 11 <= y && y <= 19 && y - 9 <= x && x <= 10;
}
bool rightArrow(int x, int y)
{
    if (x == 10)
        return true;
    if (1 <= y && y <= 10)
        return 10 <= x && x <= 9 + y;
    return 11 <= y && y <= 19 && 10 <= x && x <= 29 - y;
}
bool allArrows(int x, int y)
{
    // Four small triangles with their tips at the edges, five pixels deep. The top one grows from
    // x = 10 in row 1 to 6 to 14 in row 5, and the middle square from 6 to 14 keeps the tile's
    // colour.
    return (1 <= y && y <= 5 && 11 - y <= x && x <= 9 + y) ||
           (15 <= y && y <= 19 && y - 9 <= x && x <= 29 - y) ||
           (1 <= x && x <= 5 && 11 - x <= y && y <= 9 + x) ||
           (15 <= x && x <= 19 && x - 9 <= y && y <= 29 - x);
}
bool explosionCross(int x, int y)
{
    // Two diagonals, three pixels wide in a row: row 5 has x = 4 to 6 and 14 to 16. The outermost
    // ring is left out and stays red.
    return 1 <= x && x <= 19 && 1 <= y && y <= 19 &&
           (std::abs(x - y) <= 1 || std::abs(x + y - 20) <= 1);
}

QImage filled(QRgb colour)
{
    // A new QImage has undefined pixels, so the fill must come before any shape. The format is
    // that of the playfield picture.
    QImage image(TileSize, TileSize, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A framed tile of one colour with a black shape on it.
template <typename Shape> QImage arrowTile(QRgb colour, Shape shape)
{
    QImage image = filled(colour);
    for (int y = 0; y < TileSize; ++y)
        for (int x = 0; x < TileSize; ++x)
            if (onFrame(x, y) || shape(x, y))
                image.setPixel(x, y, Black);
    return image;
}

QImage explosionTile()
{
    QImage image = filled(Red);
    for (int y = 0; y < TileSize; ++y)
        for (int x = 0; x < TileSize; ++x)
            if (explosionCross(x, y))
                image.setPixel(x, y, Yellow);
    return image;
}

// The moth, seen from above with its head up. Only the left half and the
// middle column are written down; the right half is their mirror image, so
// the tile is symmetric about x = 10 by construction.
// '#' black, 'o' olive, 'R' red eye, '.' white.
QImage mothTile()
{
    static constexpr std::array<const char *, TileSize> leftHalf = {
        "###########", // 0  frame
        "#..........", // 1
        "#.....#....", // 2  antennae curling outwards
        "#......##..", // 3
        "#........Ro", // 4  head, eye at x = 9
        "#........oo", // 5
        "#.........#", // 6  neck
        "#......##.#", // 7  front legs
        "#....####o#", // 8  front legs, wing begins
        "#......#oo#", // 9
        "#.....#ooo#", // 10
        "#..###oooo#", // 11 middle legs
        "#....#oooo#", // 12
        "#....#oooo#", // 13
        "#..###oooo#", // 14 hind legs
        "#..####ooo#", // 15
        "#.....#ooo#", // 16
        "#......#oo#", // 17
        "#.......###", // 18 wings end
        "#..........", // 19
        "###########", // 20 frame
    };
    constexpr int Middle = TileSize / 2;
    constexpr QRgb White = qRgb(255, 255, 255);
    constexpr QRgb Olive = qRgb(185, 185, 0);
    QImage image = filled(White);
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x <= Middle; ++x) {
            QRgb colour = White;
            switch (leftHalf[y][x]) {
            case '#':
                colour = Black;
                break;
            case 'o':
                colour = Olive;
                break;
            case 'R':
                colour = Red;
                break;
            default:
                break;
            }
            image.setPixel(x, y, colour);
            // Column 9 is copied to 11 and column 0 to 20, which also closes the frame on the
            // right; the middle column is written twice with the same colour.
            image.setPixel(TileSize - 1 - x, y, colour);
        }
    }
    return image;
}

QImage makeTile(Tile tile)
{
    switch (tile) {
    case Tile::No:
        // Plain grey without a frame, the colour the control fills its picture with, so an emptied
        // cell blends into the strip around the board.
        return filled(PlayfieldGrey);
    case Tile::Expl:
        return explosionTile();
    case Tile::All:
        return arrowTile(Red, allArrows);
    case Tile::Rt:
        return arrowTile(qRgb(128, 255, 255), rightArrow);
    case Tile::Lt:
        return arrowTile(Yellow, leftArrow);
    case Tile::Dn:
        return arrowTile(qRgb(0, 255, 0), downArrow);
    case Tile::Up:
        return arrowTile(qRgb(255, 0, 255), upArrow);
    case Tile::Ml:
        return mothTile();
    }
    return filled(PlayfieldGrey);
}

} // namespace

const QImage &tileImage(Tile tile)
{
    static const std::array<QImage, TileKinds> tiles = [] {
        std::array<QImage, TileKinds> made;
        // The cast and the lookup below rely on the Tile values running from 0 to TileKinds - 1
        // without gaps.
        for (int t = 0; t < TileKinds; ++t)
            made[t] = makeTile(Tile(t));
        return made;
    }();
    return tiles[int(tile)];
}

// No code yields Tile::Expl, so DrawCell cannot show an explosion; that tile has to be passed to
// DrawTile directly.
Tile TileForCode(CellCode code)
{
    switch (code) {
    case CellCode::No:
        return Tile::No;
    case CellCode::U:
        return Tile::Up;
    case CellCode::D:
        return Tile::Dn;
    case CellCode::L:
        return Tile::Lt;
    case CellCode::R:
        return Tile::Rt;
    case CellCode::A:
        return Tile::All;
    case CellCode::E:
        return Tile::Ml;
    }
    return Tile::No;
}
