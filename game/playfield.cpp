/*
 * Draws tiles into an off-screen picture, from which painting copies just the area asked for. The
 * cell, column and board redraws all end in DrawTile, so a change to the picture and the request
 * to show it stay together.
 */
#include "playfield.h"

#include <QMouseEvent>
#include <QPainter>

PlayfieldControl::PlayfieldControl(QWidget *parent)
    : QWidget(parent)
    , m_picture(PictureSize, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("Playfield"));
    setFixedSize(ControlSize);
    setAttribute(Qt::WA_OpaquePaintEvent); // the picture covers every pixel
    m_picture.fill(PlayfieldGrey);
}

QRect PlayfieldControl::cellSquare(int c, int r)
{
    // The offset of 1 leaves a grey edge: cell (20, 13) covers pixels (421, 274) to (441, 294) of
    // the 443 x 296 control.
    return {c * TileSize + 1, r * TileSize + 1, TileSize, TileSize};
}

void PlayfieldControl::DrawTile(Tile tile, int c, int r)
{
    const QRect square = cellSquare(c, r);
    QPainter painter(&m_picture);
    painter.drawImage(square.topLeft(), tileImage(tile));
    // Only schedules a paint; Qt merges the squares of a whole redraw into one.
    update(square);
}

void PlayfieldControl::DrawCell(const Board &board, int c, int r)
{
    DrawTile(TileForCode(board[c][r]), c, r);
}

void PlayfieldControl::RedrawColumn(const Board &board, int c)
{
    for (int r = 0; r < Rows; ++r)
        DrawCell(board, c, r);
}

void PlayfieldControl::RedrawBoard(const Board &board)
{
    for (int c = 0; c < Columns; ++c)
        RedrawColumn(board, c);
}

void PlayfieldControl::RefreshPlayfield()
{
    repaint();
}

void PlayfieldControl::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // On a scaled screen each picture pixel becomes a block of screen
    // pixels; smoothing would blur the tiles' one-pixel lines.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect area = event->rect();
    painter.drawImage(area.topLeft(), m_picture, area);
}

void PlayfieldControl::mousePressEvent(QMouseEvent *event)
{
    // The base handler is not called: it would ignore the event and so pass the press on to the
    // parent.
    emit pressed(event->button(), event->position().toPoint());
}
