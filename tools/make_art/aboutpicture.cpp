/*
 * Paints the about picture from back to front on one painter: the night sky with its lamp, a strip
 * of board tiles along the bottom, then the moth. The order matters, as each layer covers what
 * lies beneath it. The board and the moth's place are set in plain picture coordinates, so the
 * painter is moved and scaled only once the board is done.
 */
#include "aboutpicture.h"

#include "moth.h"
#include "tiles.h"

#include <QPainter>
#include <QRadialGradient>

#include <array>

namespace {

constexpr QSize PictureSize(150, 199);

void paintNight(QPainter &painter)
{
    QLinearGradient sky(0, 0, 0, PictureSize.height());
    sky.setColorAt(0, QColor(16, 24, 72));
    sky.setColorAt(1, QColor(72, 40, 96));
    painter.fillRect(QRect(QPoint(0, 0), PictureSize), sky);

    // The lamp every moth flies to, with its glow.
    QRadialGradient glow(QPointF(75, 8), 70);
    glow.setColorAt(0, QColor(255, 250, 200, 230));
    glow.setColorAt(0.35, QColor(255, 230, 120, 110));
    // The same colour at zero alpha, reached at radius 70 where the ellipse ends, so the glow has
    // no visible rim.
    glow.setColorAt(1, QColor(255, 230, 120, 0));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(QPointF(75, 8), 70, 70);
    painter.setPen(QPen(QColor(40, 40, 40), 1.5));
    painter.setBrush(QColor(255, 255, 220));
    // Angles are in sixteenths of a degree, so this is the lower half of the circle, its flat side
    // at y = 5.
    painter.drawChord(QRectF(62, -8, 26, 26), 180 * 16, 180 * 16);
}

// A corner of the board: three rows of pieces with a moth among them, one
// piece just fired.
void paintBoardCorner(QPainter &painter)
{
    constexpr std::array<const char *, 3> Rows{"ulrdae", "raeuld", "dluarl"};
    // Six columns centred on x = 75, with 3 pixels of sky left below the bottom row.
    const QPoint origin(75 - 3 * TileSize, PictureSize.height() - 3 * TileSize - 3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 6; ++c) {
            Tile tile = Tile::Up;
            switch (Rows[r][c]) {
            case 'u':
                tile = Tile::Up;
                break;
            case 'd':
                tile = Tile::Dn;
                break;
            case 'l':
                tile = Tile::Lt;
                break;
            case 'r':
                tile = Tile::Rt;
                break;
            case 'a':
                tile = Tile::All;
                break;
            case 'e':
                tile = Tile::Ml;
                break;
            }
            // Takes the place of the 'a' in the second row.
            if (r == 1 && c == 1)
                tile = Tile::Expl;
            painter.drawImage(origin + QPoint(c * TileSize, r * TileSize), tileImage(tile));
        }
    }
}

} // namespace

QImage aboutPicture()
{
    QImage image(PictureSize, QImage::Format_RGB32);
    QPainter painter(&image);
    paintNight(painter);
    paintBoardCorner(painter);
    // The moth of the game-over window, smaller, flying up to the lamp.
    painter.translate(75, 20);
    painter.scale(0.7, 0.7);
    // Transforms apply last to first: the moth's point (150, 16) lands on (75, 20), and (250, 116)
    // on (145, 90).
    painter.translate(-150, -16);
    paintMoth(painter, 1, QColor(255, 0, 0));
    return image;
}
