/*
 * Presents the playfield to Qt's accessibility layer as a table of cell and header objects
 * belonging to one control. A factory builds the table when Qt asks for the control's interface,
 * and the table's constructor creates and registers its children in the order that cellIndex and
 * the header offsets assume. The children store a position and a pointer to the table, and go
 * through it to the control for board, focus and screen position at the time of the call. No piece
 * text is kept here, so a changed board needs no update of these objects.
 */
#include "playfieldaccessible.h"

#include "cellspeech.h"
#include "playfield.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <array>
#include <vector>

namespace {

// Declared ahead because the children point to the table while the table's constructor creates the
// children; their methods that call into it are defined below the table class.
class PlayfieldAccessible;

// Child indices run on from the cells: with 21 columns and 14 rows the cells take 0 to 293, the
// column headers 294 to 314 and the row headers 315 to 328, which makes 329 children.
constexpr int CellCount = Columns * Rows;
constexpr int FirstColumnHeader = CellCount;
constexpr int FirstRowHeader = FirstColumnHeader + Columns;
constexpr int ChildCount = FirstRowHeader + Rows;

// A header names a row or a column; it has no place of its own on the
// screen, so it reports its row's or column's strip of cells.
class HeaderAccessible : public QAccessibleInterface
{
public:
    HeaderAccessible(PlayfieldAccessible *table, Qt::Orientation orientation, int index)
        : m_table(table), m_orientation(orientation), m_index(index)
    {
    }

    bool isValid() const override;
    // No QObject stands behind a header, so its validity, window and parent come from the table.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name)
            return {};
        // Horizontal stands for a column's header and vertical for a row's, the same sense as in
        // Qt's header views.
        return m_orientation == Qt::Horizontal ? columnSpeech(m_index) : rowSpeech(m_index);
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override
    {
        return m_orientation == Qt::Horizontal ? QAccessible::ColumnHeader
                                               : QAccessible::RowHeader;
    }
    QAccessible::State state() const override { return {}; }

private:
    PlayfieldAccessible *m_table;
    Qt::Orientation m_orientation;
    int m_index;
};

// A cell keeps its position, not its piece: the object stays where it is while pieces fall, and
// its name is looked up at each request.
class CellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    CellAccessible(PlayfieldAccessible *table, Cell cell) : m_table(table), m_cell(cell) {}

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast picks the table-cell base. With two base classes its address differs from that
        // of the first one, and the caller turns the void pointer straight back into the interface
        // type it asked for.
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    int columnIndex() const override { return m_cell.c; }
    int rowIndex() const override { return m_cell.r; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override;

private:
    PlayfieldAccessible *m_table;
    Cell m_cell;
};

// Nothing on the board can be selected: a press acts at once, and the
// cursor is shown as the focus, not as a selection.
class PlayfieldAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit PlayfieldAccessible(PlayfieldControl *playfield)
        : QAccessibleWidget(playfield, QAccessible::Table)
    {
        // The push order fixes the child indices. Cells go in row by row to match cellIndex, so
        // column 4 of row 2 lands at 2 * 21 + 4 = 46, and the headers must follow in the order of
        // the constants above.
        m_children.reserve(ChildCount);
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Columns; ++c)
                m_children.push_back(new CellAccessible(this, {c, r}));
        for (int c = 0; c < Columns; ++c)
            m_children.push_back(new HeaderAccessible(this, Qt::Horizontal, c));
        for (int r = 0; r < Rows; ++r)
            m_children.push_back(new HeaderAccessible(this, Qt::Vertical, r));
        // Qt's cache owns them from here on and hands out their ids; they
        // live as long as the table.
        for (QAccessibleInterface *child : m_children)
            m_ids.push_back(QAccessible::registerAccessibleInterface(child));
    }
    ~PlayfieldAccessible() override
    {
        // Deleting by id takes the child out of Qt's cache and destroys the object, so the
        // pointers in m_children must not be deleted as well.
        for (const QAccessible::Id id : m_ids)
            QAccessible::deleteAccessibleInterface(id);
    }
    // A copy would hold the same ids and delete the children a second time.
    PlayfieldAccessible(const PlayfieldAccessible &) = delete;
    PlayfieldAccessible &operator=(const PlayfieldAccessible &) = delete;

    // The cast holds because the constructor accepts nothing but a PlayfieldControl.
    PlayfieldControl *playfield() const { return static_cast<PlayfieldControl *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return ChildCount; }
    QAccessibleInterface *child(int index) const override
    {
        return index >= 0 && index < ChildCount ? m_children[std::size_t(index)] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int index = 0; index < ChildCount; ++index)
            if (m_children[std::size_t(index)] == child)
                return index;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Qt passes screen coordinates, while the control's cellAt expects its own. A point
        // outside the squares gives null, and a header is not found this way, as its strip lies
        // over cells.
        const std::optional<Cell> cell = PlayfieldControl::cellAt(
            playfield()->mapFromGlobal(QPoint(x, y)));
        return cell ? child(cellIndex(*cell)) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const PlayfieldControl *board = playfield();
        // Null leaves the focus with the board as a whole, or says it is elsewhere.
        // CellAccessible::state asks here too, so both give the same answer.
        if (!board->hasFocus() || !board->cursorShown())
            return nullptr;
        return child(cellIndex(board->cursorCell()));
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        // The column needs its own test before the index is formed: column 21 of row 0 would give
        // index 21, a valid child but the first cell of row 1.
        if (row < 0 || row >= Rows || column < 0 || column >= Columns)
            return nullptr;
        return child(cellIndex({column, row}));
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override { return columnSpeech(column); }
    QString rowDescription(int row) const override { return rowSpeech(row); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return Columns; }
    int rowCount() const override { return Rows; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The table's size is constant and its texts are read afresh, so there is no stored model to
    // bring up to date.
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

    // The column is not checked: 21 would give 294 + 21 = 315, the first row header. Cells pass
    // their own column, which is in range.
    QAccessibleInterface *columnHeader(int column) const
    {
        return child(FirstColumnHeader + column);
    }
    QAccessibleInterface *rowHeader(int row) const { return child(FirstRowHeader + row); }

    // A part of the board on the screen, from the control's own pixels.
    QRect onScreen(const QRect &area) const
    {
        return {playfield()->mapToGlobal(area.topLeft()), area.size()};
    }

private:
    std::vector<QAccessibleInterface *> m_children;
    std::vector<QAccessible::Id> m_ids;
};

bool HeaderAccessible::isValid() const
{
    return m_table->isValid();
}

QWindow *HeaderAccessible::window() const
{
    return m_table->window();
}

QAccessibleInterface *HeaderAccessible::parent() const
{
    return m_table;
}

QRect HeaderAccessible::rect() const
{
    // The union of the end cells spans the whole strip. For column 3 the squares start at (64, 1)
    // and (64, 274), which gives an area 21 wide and 294 high.
    const QRect first = PlayfieldControl::cellSquare(
        m_orientation == Qt::Horizontal ? Cell{m_index, 0} : Cell{0, m_index});
    const QRect last = PlayfieldControl::cellSquare(
        m_orientation == Qt::Horizontal ? Cell{m_index, Rows - 1} : Cell{Columns - 1, m_index});
    return m_table->onScreen(first.united(last));
}

bool CellAccessible::isValid() const
{
    return m_table->isValid();
}

QWindow *CellAccessible::window() const
{
    return m_table->window();
}

QAccessibleInterface *CellAccessible::parent() const
{
    return m_table;
}

QAccessibleInterface *CellAccessible::table() const
{
    return m_table;
}

QList<QAccessibleInterface *> CellAccessible::columnHeaderCells() const
{
    return {m_table->columnHeader(m_cell.c)};
}

QList<QAccessibleInterface *> CellAccessible::rowHeaderCells() const
{
    return {m_table->rowHeader(m_cell.r)};
}

QString CellAccessible::text(QAccessible::Text kind) const
{
    const PlayfieldControl *board = m_table->playfield();
    // Until the control has been given a board there is nothing to read, and the cell has neither
    // name nor description.
    if (!board->board())
        return {};
    switch (kind) {
    case QAccessible::Name:
        return pieceSpeech(board->board()->at(m_cell));
    case QAccessible::Description:
        return board->cellDescription(m_cell);
    default:
        return {};
    }
}

QRect CellAccessible::rect() const
{
    return m_table->onScreen(PlayfieldControl::cellSquare(m_cell));
}

QAccessible::State CellAccessible::state() const
{
    const PlayfieldControl *board = m_table->playfield();
    QAccessible::State state;
    state.focusable = true;
    state.disabled = !board->isEnabled();
    // The widget holds the keyboard focus; a cell counts as focused when the table names this very
    // object as its focus child.
    state.focused = m_table->focusChild() == this;
    return state;
}

// Null tells Qt that this factory does not handle the class, so it goes on looking. The name test
// is what makes the cast to PlayfieldControl valid.
QAccessibleInterface *playfieldAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("PlayfieldControl") && object && object->isWidgetType())
        return new PlayfieldAccessible(static_cast<PlayfieldControl *>(object));
    return nullptr;
}

} // namespace

void installPlayfieldAccessible()
{
    // The initialiser of a local static runs once, so constructing further controls does not
    // install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(playfieldAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}
