/*
 * Opens its own connection to a display and selects only bell events there; they queue up until
 * count() collects them into a running total. Without a connection count() gives 0, so listening()
 * must be asked to tell silence from failure.
 */
#pragma once

// Counts the X server's bells, as a desktop's bell listener does: XKB reports each one.

#include <QByteArray>
#include <QString>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace tessellux::test {

class BellCounter {
public:
    explicit BellCounter(const QString& display)
    {
        int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion, reason = 0;
        display_ = XkbOpenDisplay(display.toLocal8Bit().data(), &eventBase_, &error, &major, &minor,
                                  &reason);
        Q_UNUSED(opcode);
        if (display_)
            XkbSelectEvents(display_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    }
    ~BellCounter()
    {
        if (display_) XCloseDisplay(display_);
    }
    BellCounter(const BellCounter&) = delete;
    BellCounter& operator=(const BellCounter&) = delete;

    bool listening() const { return display_ != nullptr; }

    // The bells rung since the counter started.
    int count()
    {
        if (!display_) return 0;
        // Waits until the server has handled all earlier requests, so bells it has already
        // reported are in the queue.
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            // XKB sends all its events under one type code; xkb_type tells which kind it is.
            if (event.type == eventBase_ &&
                reinterpret_cast<XkbAnyEvent*>(&event)->xkb_type == XkbBellNotify)
                ++bells_;
        }
        return bells_;
    }

private:
    Display* display_ = nullptr;
    int eventBase_ = 0;
    int bells_ = 0;
};

}  // namespace tessellux::test
