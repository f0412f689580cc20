#include "playfield.h"

#include "cellspeech.h"
#include "playfieldaccessible.h"
#include "rules.h"

#include <QAccessible>

#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QString PlayfieldName = QStringLiteral("Игровое поле");
const QString KeyboardHelp =
    QStringLiteral("Стрелки выбирают клетку, пробел или Enter нажимает на нее");

// The cursor: a white ring between two black ones, inside the cell's square
// so that it never covers a neighbour, and plain on every tile colour.
void drawCursor(QPainter &painter, const QRect &square)
{
    auto ring = [&](int inset, int width, const QColor &colour) {
        const QRect outer = square.adjusted(inset, inset, -inset, -inset);
        painter.fillRect(outer.x(), outer.y(), outer.width(), width, colour);
        painter.fillRect(outer.x(), outer.bottom() - width + 1, outer.width(), width, colour);
        painter.fillRect(outer.x(), outer.y(), width, outer.height(), colour);
        painter.fillRect(outer.right() - width + 1, outer.y(), width, outer.height(), colour);
    };
    ring(0, 1, Qt::black);
    ring(1, 2, Qt::white);
    ring(3, 1, Qt::black);
}

// A target: white corner brackets edged in black, leaving the middle of the
// tile (its arrow, or the moth) in sight.
void drawTargetMark(QPainter &painter, const QRect &square)
{
    constexpr int Arm = 7;
    auto brackets = [&](int inset, int width, int arm, const QColor &colour) {
        const QRect box = square.adjusted(inset, inset, -inset, -inset);
        for (const QPoint corner :
             {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
            const bool left = corner.x() == box.left();
            const bool top = corner.y() == box.top();
            const int x = left ? corner.x() : corner.x() - arm + 1;
            const int y = top ? corner.y() : corner.y() - arm + 1;
            painter.fillRect(x, top ? corner.y() : corner.y() - width + 1, arm, width, colour);
            painter.fillRect(left ? corner.x() : corner.x() - width + 1, y, width, arm, colour);
        }
    };
    brackets(0, 4, Arm + 1, Qt::black);
    brackets(1, 2, Arm - 1, Qt::white);
}

} // namespace

PlayfieldControl::PlayfieldControl(QWidget *parent)
    : QWidget(parent), m_picture(PictureSize, QImage::Format_RGB32)
{
    setFixedSize(ControlSize);
    setAttribute(Qt::WA_OpaquePaintEvent); // the picture covers every pixel
    setFocusPolicy(Qt::StrongFocus);
    installPlayfieldAccessible();
    setAccessibleName(PlayfieldName);
    setAccessibleDescription(KeyboardHelp);
    m_picture.fill(PlayfieldGrey);
}

QRect PlayfieldControl::cellSquare(Cell cell)
{
    return {cell.c * TileSize + 1, cell.r * TileSize + 1, TileSize, TileSize};
}

std::optional<Cell> PlayfieldControl::cellAt(QPoint point)
{
    // Shifted by the strip, a point inside the squares divides into its cell;
    // the test comes first, as a division rounds towards zero.
    const int x = point.x() - 1;
    const int y = point.y() - 1;
    if (x < 0 || y < 0 || x >= Columns * TileSize || y >= Rows * TileSize)
        return std::nullopt;
    return Cell{x / TileSize, y / TileSize};
}

void PlayfieldControl::DrawTile(Tile tile, int c, int r)
{
    const QRect square = cellSquare({c, r});
    QPainter painter(&m_picture);
    painter.drawImage(square.topLeft(), tileImage(tile));
    if (touchesCursor({c, r})) {
        // The marks may move with the cell's new code, and the cursor's
        // words change; they are said once the board has settled.
        update();
        tellScreenReadersLater();
    } else {
        update(square);
    }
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

void PlayfieldControl::setBoard(const Board *board)
{
    m_board = board;
    update();
}

QString PlayfieldControl::cellDescription(Cell cell) const
{
    if (!m_board)
        return {};
    if (m_cursorShown && cell == m_cursor && !m_pressOutcome.isEmpty())
        return m_pressOutcome;
    return targetsSpeech(*m_board, cell);
}

bool PlayfieldControl::cursorDrawn() const
{
    return m_cursorShown && isEnabled();
}

bool PlayfieldControl::touchesCursor(Cell cell) const
{
    if (!m_cursorShown)
        return false;
    if (cell == m_cursor)
        return true;
    if (!m_board)
        return false;
    const Targets targets = targetsOf(m_board->at(m_cursor), m_cursor);
    for (const Cell target : targets.list())
        if (target == cell)
            return true;
    return false;
}

void PlayfieldControl::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // On a scaled screen each picture pixel becomes a block of screen
    // pixels; smoothing would blur the tiles' one-pixel lines.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect area = event->rect();
    painter.drawImage(area.topLeft(), m_picture, area);
    if (!cursorDrawn())
        return;
    if (m_board) {
        const Targets targets = targetsOf(m_board->at(m_cursor), m_cursor);
        for (const Cell target : targets.list())
            drawTargetMark(painter, cellSquare(target));
    }
    drawCursor(painter, cellSquare(m_cursor));
}

void PlayfieldControl::mousePressEvent(QMouseEvent *event)
{
    // A player back on the mouse should not see a second place chosen.
    hideCursor();
    emit pressed(event->button(), cellAt(event->position().toPoint()));
}

void PlayfieldControl::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        moveCursor(-1, 0);
        break;
    case Qt::Key_Right:
        moveCursor(1, 0);
        break;
    case Qt::Key_Up:
        moveCursor(0, -1);
        break;
    case Qt::Key_Down:
        moveCursor(0, 1);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held key must not fire piece after piece: one press per stroke,
        // as with a mouse button.
        if (event->isAutoRepeat())
            break;
        if (!m_cursorShown) {
            // The first stroke shows where a press would land.
            moveCursor(0, 0);
            break;
        }
        pressAtCursor();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PlayfieldControl::pressAtCursor()
{
    // The press runs to its end, settling included, before the signal
    // returns: the board before and after tells what it did. Without a board
    // there is nothing to tell.
    const std::optional<Board> before =
        m_board ? std::optional<Board>(*m_board) : std::nullopt;
    emit pressed(Qt::LeftButton, m_cursor);
    if (!before || !m_board)
        return;
    m_pressOutcome = pressOutcomeSpeech(*before, *m_board);
    m_toldDescription.clear(); // said after every press, even the same words
    tellScreenReadersLater();
}

void PlayfieldControl::moveCursor(int dc, int dr)
{
    // The first arrow only shows the cursor where it is, so the player sees
    // it before it moves. Moves wrap around the edges, as the arrows of the
    // pieces do: right of column 20 is column 0 here too.
    if (m_cursorShown) {
        m_cursor.c = (m_cursor.c + dc + Columns) % Columns;
        m_cursor.r = (m_cursor.r + dr + Rows) % Rows;
    }
    m_cursorShown = true;
    m_pressOutcome.clear();
    update();
    focusCursorCell();
}

void PlayfieldControl::hideCursor()
{
    if (!m_cursorShown)
        return;
    m_cursorShown = false;
    m_pressOutcome.clear();
    update();
    focusCursorCell();
}

void PlayfieldControl::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Back on the board, the reader is on the cursor's cell again.
    if (m_cursorShown)
        focusCursorCell();
}

void PlayfieldControl::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    update(); // the cursor is drawn only while the control takes input
    // A window disabled while another is open loses its focus; when it is
    // given back, the keyboard player should not have to find the board.
    if (isEnabled() && window()->isEnabled() && !window()->focusWidget())
        setFocus(Qt::OtherFocusReason);
}

void PlayfieldControl::tellScreenReadersLater()
{
    // A press redraws the cursor's cell several times and may change the
    // board only after drawing it; the words follow once the event loop runs.
    if (m_tellingLater)
        return;
    m_tellingLater = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_tellingLater = false;
            tellCursorCellChanged();
        },
        Qt::QueuedConnection);
}

// The focus moves to the cursor's cell, or back to the board as a whole
// when the cursor is hidden; a screen reader reads the newly focused cell
// with its row and column.
void PlayfieldControl::focusCursorCell()
{
    if (m_cursorShown && m_board) {
        m_toldName = pieceSpeech(m_board->at(m_cursor));
        m_toldDescription = cellDescription(m_cursor);
    }
    if (!hasFocus())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    if (m_cursorShown)
        focus.setChild(cellIndex(m_cursor));
    QAccessible::updateAccessibility(&focus);
}

// The cursor's cell took another piece (one fell into it) or its press has
// something to say: the focused cell's name and description change.
void PlayfieldControl::tellCursorCellChanged()
{
    if (!m_cursorShown || !m_board)
        return;
    const QString name = pieceSpeech(m_board->at(m_cursor));
    const QString description = cellDescription(m_cursor);
    if (name != m_toldName) {
        m_toldName = name;
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        changed.setChild(cellIndex(m_cursor));
        QAccessible::updateAccessibility(&changed);
    }
    if (description != m_toldDescription) {
        m_toldDescription = description;
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        changed.setChild(cellIndex(m_cursor));
        QAccessible::updateAccessibility(&changed);
    }
}
