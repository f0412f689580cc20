// The playfield control: shows the top-left of the off-screen playfield
// picture at 1:1 and reports mouse presses in picture coordinates. It can
// also be played from the keyboard, through a cell cursor drawn over the
// picture, and tells screen readers what the cursor's cell holds.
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

    // The board in play, which the keyboard cursor reads to name its cell
    // and to mark the cells the piece there would destroy. Only read; it
    // must outlive the control.
    void setBoard(const Board *board);

    // The keyboard cursor is a cell position, not a piece: it stays where it
    // is while cells fall and columns close up. It is hidden until the first
    // arrow key and again after a mouse press, and drawn only over the
    // screen, never into the picture.
    bool cursorShown() const { return m_cursorShown; }
    Cell cursorCell() const { return m_cursor; }

    // What a screen reader says for a cell: what it holds, then its column
    // and row counted from 1.
    static QString cellSpeech(CellCode code, Cell cell);

signals:
    // Every press on the enabled control, with the point in picture pixels.
    // Space or Enter on the keyboard cursor's cell reports a left press at
    // the cell's centre, so keyboard and mouse play run the same handler.
    void pressed(Qt::MouseButton button, QPoint point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    static QRect cellSquare(int c, int r);
    bool cursorDrawn() const;
    bool touchesCursor(Cell cell) const;
    void moveCursor(int dc, int dr);
    void hideCursor();
    void tellScreenReaders();
    void tellScreenReadersLater();

    QImage m_picture;
    const Board *m_board = nullptr;
    // Bottom-left: cells fall down and columns close up to the left, so
    // that corner holds something for as long as anything is left.
    Cell m_cursor{0, Rows - 1};
    bool m_cursorShown = false;
    bool m_tellingLater = false;
};
