#include "framemaximise.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace tessellux::platform {

FrameMaximise::FrameMaximise(QWidget& window, std::function<void()> freshRequest)
    : QObject(&window),
      window_(window),
      handle_(*window.windowHandle()),
      freshRequest_(std::move(freshRequest))
{
    connect(&handle_, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        if (state != Qt::WindowMaximized) return;
        // The frame sets the state on the window handle alone, so the widget hears of it only
        // if the compositor reported it, which it does within the same round of events.
        QMetaObject::invokeMethod(this, &FrameMaximise::maximised, Qt::QueuedConnection);
    });
    handle_.installEventFilter(this);
}

void FrameMaximise::maximised()
{
    if (!handle_.windowStates().testFlag(Qt::WindowMaximized) ||
        window_.windowState().testFlag(Qt::WindowMaximized))
        return;
    // Before the compositor's answer arrives: it comes through the display connection, whose
    // events are dealt with after the ones in hand.
    if (!fixedMaximum_) {
        fixedMaximum_ = handle_.maximumSize();
        handle_.setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }
    freshRequest_();
}

bool FrameMaximise::eventFilter(QObject* watched, QEvent* event)
{
    // Only the compositor's own report says it has let go; the widget hears of it only where it
    // differs from what the program last asked for.
    if (fixedMaximum_ && watched == &handle_ && event->type() == QEvent::WindowStateChange &&
        event->spontaneous() && !handle_.windowStates().testFlag(Qt::WindowMaximized)) {
        handle_.setMaximumSize(*fixedMaximum_);
        fixedMaximum_.reset();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tessellux::platform
