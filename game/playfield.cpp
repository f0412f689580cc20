#include "playfield.h"

#include <QMouseEvent>
#include <QPainter>

Playfield::Playfield(QWidget *parent)
    : QWidget(parent)
    , m_picture(PictureSize, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("Playfield"));
    setFixedSize(ControlSize);
    setAttribute(Qt::WA_OpaquePaintEvent); // the picture covers every pixel
    m_picture.fill(PlayfieldGrey);
}

QRect Playfield::cellSquare(int c, int r)
{
    return {c * TileSize + 1, r * TileSize + 1, TileSize, TileSize};
}

void Playfield::DrawTile(Tile tile, int c, int r)
{
    const QRect square = cellSquare(c, r);
    QPainter painter(&m_picture);
    painter.drawImage(square.topLeft(), tileImage(tile));
    update(square);
}

void Playfield::DrawCell(const Board &board, int c, int r)
{
    DrawTile(TileForCode(board[c][r]), c, r);
}

void Playfield::RedrawColumn(const Board &board, int c)
{
    for (int r = 0; r < Rows; ++r)
        DrawCell(board, c, r);
}

void Playfield::RedrawBoard(const Board &board)
{
    for (int c = 0; c < Columns; ++c)
        RedrawColumn(board, c);
}

void Playfield::RefreshPlayfield()
{
    repaint();
}

void Playfield::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    painter.drawImage(area.topLeft(), m_picture, area);
}

void Playfield::mousePressEvent(QMouseEvent *event)
{
    emit pressed(event->button(), event->position().toPoint());
}
