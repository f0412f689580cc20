/*
 * Reads a game state back from a screenshot by exact pixel comparison, so tests can compare what a
 * window shows with what the rules predict. The playfield's origin is located first by its grey
 * edge strips and a recognisable tile in every cell; the other readers take that origin and
 * measure from it. Tiles become cell codes and the codes a board, while the gauge is read along a
 * single pixel row. A reader that meets something it can't identify returns nothing instead of a
 * partial answer.
 */
#include "screenboard.h"

#include <array>

namespace {

constexpr QRgb Grey = PlayfieldGrey & RGB_MASK;
constexpr QRgb Navy = qRgb(0, 0, 128) & RGB_MASK;
constexpr QRgb White = qRgb(255, 255, 255) & RGB_MASK;
constexpr QRgb Black = qRgb(0, 0, 0) & RGB_MASK;
constexpr int PictureWidth = 443; // the part of the picture the control shows
constexpr int PictureHeight = 296;
constexpr int GaugeWidth = 450;
constexpr int GaugeHeight = 25;

constexpr std::array AllTiles{Tile::No, Tile::Expl, Tile::All, Tile::Rt,
                              Tile::Lt, Tile::Dn,   Tile::Up,  Tile::Ml};
constexpr std::array AllCodes{CellCode::No, CellCode::U, CellCode::D, CellCode::L,
                              CellCode::R,  CellCode::A, CellCode::E};

// The mask drops the alpha byte, so only colour counts; the constants above are masked the same
// way. Coordinates aren't checked here, so callers test with inside() first.
QRgb pixel(const QImage &shot, int x, int y)
{
    return shot.pixel(x, y) & RGB_MASK;
}

// A null screenshot has zero width and height, so it fails here for each rectangle asked about.
bool inside(const QImage &shot, QPoint at, int width, int height)
{
    return at.x() >= 0 && at.y() >= 0 && at.x() + width <= shot.width() &&
           at.y() + height <= shot.height();
}

// Converted once, on the first call; entry i must stay the picture of AllTiles[i], since
// tileOnScreen uses one index for both.
const std::array<QImage, AllTiles.size()> &tilePictures()
{
    static const std::array<QImage, AllTiles.size()> pictures = [] {
        std::array<QImage, AllTiles.size()> made;
        for (std::size_t i = 0; i < AllTiles.size(); ++i)
            made[i] = tileImage(AllTiles[i]).convertToFormat(QImage::Format_RGB32);
        return made;
    }();
    return pictures;
}

bool sameSquare(const QImage &shot, QPoint topLeft, const QImage &tile)
{
    for (int y = 0; y < TileSize; ++y)
        for (int x = 0; x < TileSize; ++x)
            if (pixel(shot, topLeft.x() + x, topLeft.y() + y) != (tile.pixel(x, y) & RGB_MASK))
                return false;
    return true;
}

std::optional<CellCode> codeShownBy(Tile tile)
{
    for (CellCode code : AllCodes)
        if (TileForCode(code) == tile)
            return code;
    return std::nullopt; // the explosion
}

} // namespace

std::optional<Tile> tileOnScreen(const QImage &shot, QPoint playfield, Cell cell)
{
    // The added 1 steps over the grey strip on the left and top edges.
    const QPoint square = playfield + QPoint(cell.c * TileSize + 1, cell.r * TileSize + 1);
    if (!inside(shot, square, TileSize, TileSize))
        return std::nullopt;
    for (std::size_t i = 0; i < AllTiles.size(); ++i)
        if (sameSquare(shot, square, tilePictures()[i]))
            return AllTiles[i];
    return std::nullopt;
}

bool stripsGrey(const QImage &shot, QPoint playfield)
{
    if (!inside(shot, playfield, PictureWidth, PictureHeight))
        return false;
    for (int x = 0; x < PictureWidth; ++x)
        if (pixel(shot, playfield.x() + x, playfield.y()) != Grey ||
            pixel(shot, playfield.x() + x, playfield.y() + PictureHeight - 1) != Grey)
            return false;
    for (int y = 0; y < PictureHeight; ++y)
        if (pixel(shot, playfield.x(), playfield.y() + y) != Grey ||
            pixel(shot, playfield.x() + PictureWidth - 1, playfield.y() + y) != Grey)
            return false;
    return true;
}

std::optional<QPoint> findPlayfield(const QImage &shot)
{
    for (int top = 0; top <= 120; ++top) {
        for (int left = 0; left <= 40; ++left) {
            const QPoint origin(left, top);
            // The strips are a cheap test that rules out most origins before the costly tile
            // comparison. Plain grey background can pass it too, hence the check of every cell
            // below.
            if (!stripsGrey(shot, origin))
                continue;
            bool allTiles = true;
            for (int c = 0; c < Columns && allTiles; ++c)
                for (int r = 0; r < Rows && allTiles; ++r)
                    allTiles = tileOnScreen(shot, origin, {c, r}).has_value();
            if (allTiles)
                return origin;
        }
    }
    return std::nullopt;
}

std::optional<Board> boardOnScreen(const QImage &shot, QPoint playfield)
{
    Board board;
    for (int c = 0; c < Columns; ++c) {
        for (int r = 0; r < Rows; ++r) {
            const std::optional<Tile> tile = tileOnScreen(shot, playfield, {c, r});
            const std::optional<CellCode> code = tile ? codeShownBy(*tile) : std::nullopt;
            // One explosion or half-drawn square voids the whole board, so a caller that polls
            // simply tries again.
            if (!code)
                return std::nullopt;
            board[c][r] = *code;
        }
    }
    return board;
}

std::optional<int> gaugeBarWidth(const QImage &shot, QPoint playfield)
{
    const QPoint gauge = playfield + QPoint(-3, 312);
    if (!inside(shot, gauge, GaugeWidth, GaugeHeight))
        return std::nullopt;
    // Row 2 runs above the centred percentage text.
    const int y = gauge.y() + 2;
    if (pixel(shot, gauge.x(), y) != Black || pixel(shot, gauge.x() + GaugeWidth - 1, y) != Black)
        return std::nullopt;
    // Columns 0 and 449 are the black frame, leaving 448 inside: an empty bar gives 0, a full one
    // 448.
    int x = 1;
    while (x < GaugeWidth - 1 && pixel(shot, gauge.x() + x, y) == Navy)
        ++x;
    const int width = x - 1;
    // The rest must be white up to the frame, or the row isn't a cleanly drawn gauge.
    for (; x < GaugeWidth - 1; ++x)
        if (pixel(shot, gauge.x() + x, y) != White)
            return std::nullopt;
    return width;
}

int expectedBarWidth(int mothsLeft, int maximum)
{
    // Both divisions round down, in this order: 2 moths of 3 give 66 percent, then 448 * 66 / 100
    // = 295 pixels, where a direct 448 * 2 / 3 would give 298.
    const int percentage = maximum == 0 ? 0 : mothsLeft * 100 / maximum;
    return (GaugeWidth - 2) * percentage / 100;
}
