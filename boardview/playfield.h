// The playfield control: shows the top-left of the off-screen playfield
// picture at 1:1 and reports presses with the cell they land on. It can
// also be played from the keyboard, through a cell cursor drawn over the
// picture, and shows screen readers the board as a table whose focused
// cell is the cursor's (playfieldaccessible).
#pragma once

#include "board.h"
#include "tiles.h"

#include <QImage>
#include <QWidget>

#include <optional>

class PlayfieldControl : public QWidget
{
    Q_OBJECT
public:
    // The picture is larger than the board's squares, as the window was
    // laid out; only its top-left part is ever drawn or shown.
    static constexpr QSize PictureSize{446, 340};
    // The cells' squares with the one-pixel grey strip around them.
    static constexpr QSize ControlSize{Columns * TileSize + 2, Rows *TileSize + 2};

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
    const Board *board() const { return m_board; }

    // The keyboard cursor is a cell position, not a piece: it stays where it
    // is while cells fall and columns close up. It is hidden until the first
    // arrow key and again after a mouse press, and drawn only over the
    // screen, never into the picture.
    bool cursorShown() const { return m_cursorShown; }
    Cell cursorCell() const { return m_cursor; }

    // Cell (c, r) covers x = c*21+1 .. c*21+21 and y = r*21+1 .. r*21+21 of
    // the picture, and so of the control; the one-pixel strips around the
    // squares belong to no cell.
    static QRect cellSquare(Cell cell);
    static std::optional<Cell> cellAt(QPoint point);

    // What a screen reader says about a cell besides what it holds: what a
    // press there would destroy, or, on the cursor's cell right after a
    // keyboard press, what that press destroyed and what is left.
    QString cellDescription(Cell cell) const;

signals:
    // Every press on the enabled control, with the cell under it; a press on
    // the grey strip around the cells has none. Space or Enter on the
    // keyboard cursor reports a left press on its cell, so keyboard and
    // mouse play run the same handler.
    void pressed(Qt::MouseButton button, std::optional<Cell> cell);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool cursorDrawn() const;
    bool touchesCursor(Cell cell) const;
    void moveCursor(int dc, int dr);
    void hideCursor();
    void pressAtCursor();
    void focusCursorCell();
    void tellCursorCellChanged();
    void tellScreenReadersLater();

    QImage m_picture;
    const Board *m_board = nullptr;
    // Bottom-left: cells fall down and columns close up to the left, so
    // that corner holds something for as long as anything is left.
    Cell m_cursor{0, Rows - 1};
    bool m_cursorShown = false;
    bool m_tellingLater = false;
    // What screen readers were last told of the cursor's cell, so that only
    // a change is sent; and what the last keyboard press did, said until the
    // cursor moves on.
    QString m_toldName;
    QString m_toldDescription;
    QString m_pressOutcome;
};
