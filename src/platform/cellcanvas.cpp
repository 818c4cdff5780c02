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
}

void CellCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return Canvas::mousePressEvent(event);
    const GridCell cell = cellUnder(*event);
    if (!isOnGrid(cell)) return;
    stroking_ = true;
    last_ = cell;
    if (pointing_.pressed) pointing_.pressed(cell);
}

void CellCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!stroking_) return Canvas::mouseMoveEvent(event);
    const GridCell cell = cellUnder(*event);
    if (cell == last_) return;
    last_ = cell;
    if (pointing_.dragged) pointing_.dragged(cell);
}

void CellCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !stroking_) return Canvas::mouseReleaseEvent(event);
    stroking_ = false;
    if (pointing_.released) pointing_.released();
}

}  // namespace tessellux::platform
