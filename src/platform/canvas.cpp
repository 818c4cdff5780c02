/*
 * Keeps a widget's picture in an image and copies it to the screen in paintEvent. A fill on an
 * unmarked canvas calls markDirty, which lists the canvas until its next paintEvent takes it off;
 * refreshDirtyCanvases forces that paint without waiting for the event loop. Rebuilding the
 * picture is separate: requestHandlerRepaint posts an event, and event() then runs the paint
 * handler.
 */
#include "canvas.h"

#include <QAccessible>
#include <QAccessibleEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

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

// pixels_ and stride_ are read from image_ once, so image_ must not be replaced or shared
// afterwards.
Canvas::Canvas(QWidget* parent, const char* name, QRect geometry)
    : QWidget(parent),
      image_(geometry.size(), QImage::Format_RGB32),
      pixels_(reinterpret_cast<std::uint32_t*>(image_.bits())),
      stride_(image_.bytesPerLine() / qsizetype(sizeof(std::uint32_t))),
      width_(image_.width()),
      height_(image_.height())
{
    installAccessibility();
    setObjectName(name);
    setGeometry(geometry);
    setAttribute(Qt::WA_OpaquePaintEvent);
    image_.fill(palette().color(QPalette::Window));
}

Canvas::~Canvas() { std::erase(dirtyCanvases(), this); }

void Canvas::markDirty()
{
    dirty_ = true;
    // fillRect calls this only while dirty_ is false, so a canvas is listed once.
    dirtyCanvases().push_back(this);
    update();
}

QString Canvas::readDescription()
{
    lastDescription_ = describe_ ? describe_() : QString();
    return lastDescription_;
}

void Canvas::announceDescription()
{
    // Needs describe_ to be set, which descriptionMayHaveChanged checks.
    QString description = describe_();
    if (description == lastDescription_) return;
    lastDescription_ = std::move(description);
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void Canvas::refreshDirtyCanvases()
{
    // repaint() runs paintEvent, which takes the canvas off the list.
    const std::vector<Canvas*> pending = dirtyCanvases();
    // Walks a copy because that removal would upset the loop. A hidden canvas stays listed.
    for (Canvas* canvas : pending) {
        if (canvas->isVisible()) canvas->repaint();
    }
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
        // Cleared before the handler runs, so a request made inside it posts another event.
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
