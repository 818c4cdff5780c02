#include "scrollbar.h"

#include "accessibility.h"

#include <QKeyEvent>
#include <QPainter>

namespace tessellux::platform {

ScrollBar::ScrollBar(QWidget* parent, const char* name, Qt::Orientation orientation, QRect geometry,
                     const Settings& settings)
    : QScrollBar(orientation, parent)
{
    setObjectName(name);
    setGeometry(geometry);
    setRange(settings.minimum, settings.maximum);
    setSingleStep(settings.lineStep);
    setPageStep(settings.pageStep);
    setTracking(settings.reports == Reports::Continuously);
    setValue(settings.minimum);
    setFocusPolicy(Qt::StrongFocus);
    // Qt's "Scroll here" menu is none of the program's; a right click does nothing.
    setContextMenuPolicy(Qt::NoContextMenu);
    // QAbstractSlider already clamps and emits only on a real change, synchronously.
    connect(this, &QAbstractSlider::valueChanged, this, &ScrollBar::valueDidChange);
}

void ScrollBar::valueDidChange()
{
    if (hasFocus()) announceValueText();
    if (inHandler_ || !handler_) return;
    inHandler_ = true;
    handler_();
    inHandler_ = false;
}

void ScrollBar::announceValueText()
{
    if (!presentation_.valueText || !assistiveTechnologyListening() || announcementPending_) return;
    announcementPending_ = true;
    // Once the move's handlers have run: the text tells where the move ended, and Orca, which
    // says nothing when a value repeats the last one it spoke, still hears every move.
    QMetaObject::invokeMethod(
        this,
        [this] {
            announcementPending_ = false;
            if (hasFocus()) announce(this, valueText());
        },
        Qt::QueuedConnection);
}

void ScrollBar::paintEvent(QPaintEvent* event)
{
    QScrollBar::paintEvent(event);
    // Most styles draw no focus on a scroll bar; keyboard users need to see where they are.
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ScrollBar::keyPressEvent(QKeyEvent* event)
{
    if (runShiftedArrow(*event)) return;
    // A scroll bar's inverted controls keep the wheel and Page Up natural but turn the arrow
    // keys around; the arrows should move the thumb the way they point.
    switch (event->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down: triggerAction(SliderSingleStepAdd); break;
        case Qt::Key_Left:
        case Qt::Key_Up: triggerAction(SliderSingleStepSub); break;
        default: QScrollBar::keyPressEvent(event);
    }
}

bool ScrollBar::runShiftedArrow(const QKeyEvent& event)
{
    // The keypad's arrows carry a modifier of their own; only Shift counts.
    if (!shiftedArrowHandler_ || (event.modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier)
        return false;
    switch (event.key()) {
        case Qt::Key_Right: shiftedArrowHandler_(1, 0); break;
        case Qt::Key_Left: shiftedArrowHandler_(-1, 0); break;
        case Qt::Key_Down: shiftedArrowHandler_(0, 1); break;
        case Qt::Key_Up: shiftedArrowHandler_(0, -1); break;
        default: return false;
    }
    // The step may have moved only the other bar: this one's value text still changed.
    announceValueText();
    return true;
}

}  // namespace tessellux::platform
