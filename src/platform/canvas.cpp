#include "canvas.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace tessellux::platform {

namespace {

const QEvent::Type handlerRepaintEvent = QEvent::Type(QEvent::registerEventType());

std::vector<Canvas*>& dirtyCanvases()
{
    static std::vector<Canvas*> canvases;
    return canvases;
}

}  // namespace

Canvas::Canvas(QWidget* parent, const char* name, QRect geometry)
    : QWidget(parent), image_(geometry.size(), QImage::Format_RGB32)
{
    setObjectName(name);
    setGeometry(geometry);
    setAttribute(Qt::WA_OpaquePaintEvent);
    image_.fill(palette().color(QPalette::Window));
}

Canvas::~Canvas() { std::erase(dirtyCanvases(), this); }

void Canvas::fillRect(int x, int y, int width, int height)
{
    // Written straight into the pixels: a general painter costs more than the 25 pixels of a dot.
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + width, image_.width());
    const int bottom = std::min(y + height, image_.height());
    if (left >= right || top >= bottom) return;
    const qsizetype stride = image_.bytesPerLine() / qsizetype(sizeof(std::uint32_t));
    auto* row = reinterpret_cast<std::uint32_t*>(image_.bits()) + top * stride;
    for (int line = top; line < bottom; ++line, row += stride) std::fill(row + left, row + right, color_);
    markDirty();
}

void Canvas::markDirty()
{
    if (dirty_) return;
    dirty_ = true;
    dirtyCanvases().push_back(this);
    update();
}

void Canvas::refreshDirtyCanvases()
{
    // repaint() runs paintEvent, which takes the canvas off the list.
    const std::vector<Canvas*> pending = dirtyCanvases();
    for (Canvas* canvas : pending) {
        if (canvas->isVisible()) canvas->repaint();
    }
}

QRect Canvas::visibleArea() const
{
    if (!parentWidget()) return rect();
    return rect() & parentWidget()->rect().translated(-pos());
}

void Canvas::setTop(int top)
{
    const QRect before = visibleArea();
    move(x(), top);
    const QRect after = visibleArea();
    if (!after.isEmpty() && !before.contains(after)) requestHandlerRepaint();
}

void Canvas::requestHandlerRepaint()
{
    if (repaintPosted_) return;
    repaintPosted_ = true;
    QCoreApplication::postEvent(this, new QEvent(handlerRepaintEvent));
}

bool Canvas::event(QEvent* event)
{
    if (event->type() == handlerRepaintEvent) {
        repaintPosted_ = false;
        if (paintHandler_) paintHandler_();
        return true;
    }
    return QWidget::event(event);
}

void Canvas::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shownBefore_) {
        shownBefore_ = true;
        if (paintHandler_) requestHandlerRepaint();
    }
}

void Canvas::paintEvent(QPaintEvent*)
{
    if (dirty_) {
        dirty_ = false;
        std::erase(dirtyCanvases(), this);
    }
    QPainter painter(this);
    // Whole device pixels and no smoothing keep the dots crisp squares on high-DPI screens.
    painter.drawImage(rect(), image_);
}

}  // namespace tessellux::platform
