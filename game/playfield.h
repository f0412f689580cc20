// The playfield control: shows the top-left of the off-screen playfield
// picture at 1:1 and reports mouse presses in picture coordinates.
#pragma once

#include "board.h"
#include "tiles.h"

#include <QImage>
#include <QWidget>

class PlayfieldControl : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize PictureSize{446, 340};
    static constexpr QSize ControlSize{443, 296};

    explicit PlayfieldControl(QWidget *parent = nullptr);

    // Copies a tile into the picture at the square of cell (c, r). The screen
    // follows at the next repaint, when control returns to the event loop.
    void DrawTile(Tile tile, int c, int r);
    void DrawCell(const Board &board, int c, int r);
    void RedrawColumn(const Board &board, int c);
    void RedrawBoard(const Board &board);

    // Repaints the control at once, for when the next step keeps the event
    // loop from running (a blocking sound) or a sequence is to be seen.
    void RefreshPlayfield();

    const QImage &picture() const { return m_picture; }

signals:
    // Every press on the enabled control, with the point in picture pixels.
    void pressed(Qt::MouseButton button, QPoint point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    static QRect cellSquare(int c, int r);

    QImage m_picture;
};
