#include "cellcanvas.h"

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
