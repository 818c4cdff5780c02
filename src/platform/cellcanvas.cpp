#include "cellcanvas.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace tessellux::platform {

namespace {

GridCell cellUnder(const QMouseEvent& event)
{
    const QPointF at = event.position();
    return cellAtPoint(at.x(), at.y());
}

}  // namespace

CellCanvas::CellCanvas(QWidget* parent, const char* name, QRect geometry)
    : Canvas(parent, name, geometry)
{
    setCursor(Qt::CrossCursor);
    // The right button erases; a context menu, here or from a parent, would take its release.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Tab only: a click that draws leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

void CellCanvas::mousePressEvent(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    // The other button, pressed during a stroke, is not a second stroke.
    if ((button != Qt::LeftButton && button != Qt::RightButton) ||
        (stroking_ != Qt::NoButton && stroking_ != button))
        return Canvas::mousePressEvent(event);
    const GridCell cell = cellUnder(*event);
    if (!isOnGrid(cell)) {
        if (stroking_ != Qt::NoButton) endStroke();
        return;
    }
    stroking_ = button;
    last_ = cell;
    if (pointing_.pressed) pointing_.pressed(cell, button == Qt::RightButton);
}

void CellCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (stroking_ == Qt::NoButton) return Canvas::mouseMoveEvent(event);
    // The stroke's button is up, its release gone elsewhere: the stroke is over, not dragged.
    if (!(event->buttons() & stroking_)) return endStroke();
    const GridCell cell = cellUnder(*event);
    if (cell == last_) return;
    last_ = cell;
    if (pointing_.dragged) pointing_.dragged(cell);
}

void CellCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (stroking_ == Qt::NoButton || event->button() != stroking_)
        return Canvas::mouseReleaseEvent(event);
    endStroke();
}

void CellCanvas::endStroke()
{
    stroking_ = Qt::NoButton;
    if (pointing_.released) pointing_.released();
}

}  // namespace tessellux::platform

namespace tessellux::platform {

void CellCanvas::keyPressEvent(QKeyEvent* event)
{
    // The keypad's arrows carry a modifier of their own; only Shift counts.
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    if (!stepping_ || (held != Qt::NoModifier && held != Qt::ShiftModifier))
        return Canvas::keyPressEvent(event);
    const bool shifted = held == Qt::ShiftModifier;
    switch (event->key()) {
        case Qt::Key_Right: stepping_(1, 0, shifted); break;
        case Qt::Key_Left: stepping_(-1, 0, shifted); break;
        case Qt::Key_Down: stepping_(0, 1, shifted); break;
        case Qt::Key_Up: stepping_(0, -1, shifted); break;
        default: return Canvas::keyPressEvent(event);
    }
}

void CellCanvas::focusInEvent(QFocusEvent* event)
{
    Canvas::focusInEvent(event);
    // The grid took the focus; its current cell takes it from there, as in a table.
    reportFocusedCell();
}

void CellCanvas::setCurrentCell(GridCell cell)
{
    if (cell == current_) return;
    current_ = cell;
    if (hasFocus()) reportFocusedCell();
}

void CellCanvas::reportFocusedCell()
{
    if (!assistiveTechnologyListening() || cellReportPending_) return;
    cellReportPending_ = true;
    // After the step's handlers, which move the pen one bar at a time and then mix its colour:
    // the reader hears the cell where it ends, named with the colour it ends with.
    QMetaObject::invokeMethod(
        this,
        [this] {
            cellReportPending_ = false;
            if (!hasFocus() || !isOnGrid(current_)) return;
            QAccessibleEvent focus(this, QAccessible::Focus);
            focus.setChild(current_.row * gridSide + current_.column);
            QAccessible::updateAccessibility(&focus);
        },
        Qt::QueuedConnection);
}

}  // namespace tessellux::platform
