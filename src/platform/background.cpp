#include "background.h"

#include "canvas.h"

#include <thread>

namespace tessellux::platform {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto frame = std::chrono::milliseconds(16);

bool pacingEnabled = true;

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

PacedWork::PacedWork(int steps, std::chrono::nanoseconds duration)
    : start_(Clock::now()), duration_(duration), steps_(steps > 0 ? steps : 1)
{
}

void PacedWork::step()
{
    if (!pacingEnabled) {
        refreshScreenIfFrameDue();
        return;
    }
    ++done_;
    const Clock::time_point due = start_ + duration_ * done_ / steps_;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now - lastRefresh() >= frame) refresh(now);
        if (now >= due) return;
        std::this_thread::sleep_until(std::min(due, lastRefresh() + frame));
    }
}

void setPacingEnabled(bool enabled) { pacingEnabled = enabled; }

}  // namespace tessellux::platform
