/*
 * Presents a grid canvas to assistive technology as a table whose children are its dots. The table
 * makes a cell object the first time one is asked for by index, screen point, focus or row and
 * column, all through cellAt, and registers it with Qt. The ids sit in one array, row after row,
 * and the table deletes its cells when it goes itself. A cell holds only its place and a guarded
 * pointer to the canvas, so name, position and focus are read afresh at each question.
 */
#include "accessibleinterfaces.h"
#include "cellcanvas.h"

#include <QPointer>
#include <QWindow>

#include <vector>

namespace tessellux::platform {

namespace {

// One dot of a grid: a table cell named by the canvas, focused where the keyboard stands.
class GridCellInterface : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    GridCellInterface(CellCanvas* canvas, GridCell cell) : canvas_(canvas), cell_(cell) {}

    // A reader may still hold a cell after the canvas is destroyed. The guarded pointer is null
    // from then on, and the methods below that use the canvas test it first and answer with
    // nothing.
    bool isValid() const override { return !canvas_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        // Also null while the top-level widget has no native window yet.
        return canvas_ ? canvas_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        // Qt finds the table by its canvas, so the cell needs no pointer to the table that made
        // it.
        return canvas_ ? QAccessible::queryAccessibleInterface(canvas_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name && canvas_ ? canvas_->cellName(cell_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!canvas_) return {};
        // The cell in column 3, row 2 has its corner at (3 * dotSize, 2 * dotSize) on the canvas.
        // Accessibility works in screen coordinates, hence the mapping.
        const QPoint corner = canvas_->mapToGlobal(QPoint(cell_.column, cell_.row) * dotSize);
        return {corner, QSize(dotSize, dotSize)};
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!canvas_) return state;
        const bool current = canvas_->currentCell() == cell_;
        state.focusable = true;
        // The canvas has a current cell even while the keyboard is elsewhere, so being current is
        // not enough to be focused.
        state.focused = current && canvas_->hasFocus();
        state.invisible = !canvas_->isVisible();
        // Readers read every showing cell of a row the focus enters (Orca does by default):
        // forty dots on each step down. Only the current cell is shown as on screen to them.
        state.offscreen = !current;
        return withRefusal(state, canvas_);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The caller gets an untyped pointer and treats it as the type it asked for. With two base
        // classes the address differs between them, so the conversion to the right base must come
        // before the type is lost.
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return cell_.column; }
    int rowIndex() const override { return cell_.row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    GridCell cell() const { return cell_; }

private:
    QPointer<CellCanvas> canvas_;
    GridCell cell_;
};

// A grid canvas is a table of its dots, one cell each, row by row; nothing in it is selected.
class GridInterface : public CanvasInterface, public QAccessibleTableInterface {
public:
    // One id for each dot, all starting at zero, which stands for a cell not made yet.
    explicit GridInterface(CellCanvas* canvas)
        : CanvasInterface(canvas, QAccessible::Table), cells_(gridSide * gridSide)
    {
    }

    ~GridInterface() override
    {
        // Cells have no QObject behind them whose end would make Qt drop them, so they stay
        // registered until deleted here.
        for (QAccessible::Id id : cells_)
            if (id) QAccessible::deleteAccessibleInterface(id);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return CanvasInterface::interface_cast(type);
    }

    int childCount() const override { return int(cells_.size()); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount()) return nullptr;
        // Inverse of the sum in indexOfChild. Were gridSide 40, index 83 would be row 2, column 3,
        // as 2 * 40 + 3 is 83.
        return cellAt(index / gridSide, index % gridSide);
    }
    // Asked for each cell a reader hears: found from the cell's place, not by a search of all.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The interface may belong to anything, not just a cell. The cast gives null for the
        // others, and they get -1.
        const auto* cell = dynamic_cast<const GridCellInterface*>(child);
        if (!cell || !isOnGrid(cell->cell())) return -1;
        const std::size_t index =
            std::size_t(cell->cell().row) * gridSide + std::size_t(cell->cell().column);
        const QAccessible::Id id = cells_[index];
        // A cell of another grid can have the same row and column, so the place alone proves
        // nothing: the object registered in this grid's slot must be the very one asked about.
        return id && QAccessible::accessibleInterface(id) == child ? int(index) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The reader's point is in screen coordinates and is brought into the canvas's own before
        // the cell is looked up. A point beside the grid finds no cell.
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        const GridCell cell = cellAtPoint(at.x(), at.y());
        return isOnGrid(cell) ? cellAt(cell.row, cell.column) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const GridCell cell = grid()->currentCell();
        return grid()->hasFocus() && isOnGrid(cell) ? cellAt(cell.row, cell.column) : nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // GridCell takes the column first, the reverse of this method's arguments: row 2, column 3
        // becomes {3, 2}.
        if (!isOnGrid({column, row})) return nullptr;
        // A reference, so that the new id lands in the slot and the next call finds the same
        // object. Registering hands the cell to Qt, which is why only its id is kept here.
        QAccessible::Id& id = cells_[std::size_t(row) * gridSide + std::size_t(column)];
        if (!id)
            id = QAccessible::registerAccessibleInterface(
                new GridCellInterface(grid(), GridCell{column, row}));
        return QAccessible::accessibleInterface(id);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override
    {
        // Counted from one for the listener: column 0 is read as "Column 1".
        return QString("Column %1").arg(column + 1);
    }
    QString rowDescription(int row) const override { return QString("Row %1").arg(row + 1); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return gridSide; }
    int rowCount() const override { return gridSide; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // Needs no checked cast, as the constructor accepts nothing but a CellCanvas.
    CellCanvas* grid() const { return static_cast<CellCanvas*>(widget()); }

    // Made as a reader first asks for each; the ids keep each cell one object to the reader.
    mutable std::vector<QAccessible::Id> cells_;
};

}  // namespace

QAccessibleInterface* gridInterface(CellCanvas* canvas) { return new GridInterface(canvas); }

}  // namespace tessellux::platform
