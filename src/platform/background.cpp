#include "background.h"

#include "canvas.h"
#include "services.h"
#include "signals.h"

#include <QAbstractEventDispatcher>

#include <thread>

namespace tessellux::platform {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto frame = std::chrono::milliseconds(16);

Clock::time_point& lastRefresh()
{
    static Clock::time_point last = Clock::now();
    return last;
}

void refresh(Clock::time_point now)
{
    lastRefresh() = now;
    Canvas::refreshDirtyCanvases();
}

}  // namespace

namespace detail {

void refreshIfFrameDueNow()
{
    const Clock::time_point now = Clock::now();
    if (now - lastRefresh() >= frame) refresh(now);
}

}  // namespace detail

namespace {

// Set as a paced loop ends and cleared when the event loop next waits for events: still set
// as the next one begins means input was queued behind the last.
bool endedWithoutIdle = false;

bool inputQueuedBehindLast()
{
    static const bool watching = [] {
        if (auto* dispatcher = QAbstractEventDispatcher::instance())
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                             [] { endedWithoutIdle = false; });
        return true;
    }();
    return watching && endedWithoutIdle;
}

}  // namespace

PacedWork::PacedWork(int steps, std::chrono::nanoseconds duration)
    : start_(Clock::now()),
      duration_(duration),
      steps_(steps > 0 ? steps : 1),
      // Read once: a loop with pacing off takes a step per dot, as fast as it can.
      paced_(services().pacing),
      hurried_(inputQueuedBehindLast())
{
}

PacedWork::~PacedWork()
{
    if (paced_) endedWithoutIdle = true;
}

void PacedWork::step()
{
    if (!paced_ || hurried_) {
        refreshScreenIfFrameDue();
        return;
    }
    ++done_;
    const Clock::time_point due = start_ + duration_ * done_ / steps_;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now - lastRefresh() >= frame) {
            refresh(now);
            if (terminationSignalPending()) {
                hurried_ = true;
                return;
            }
        }
        if (now >= due) return;
        std::this_thread::sleep_until(std::min(due, lastRefresh() + frame));
    }
}

}  // namespace tessellux::platform
