#include "background.h"

#include "canvas.h"

#include <chrono>

namespace tessellux::platform::detail {

void refreshIfFrameDue()
{
    using Clock = std::chrono::steady_clock;
    constexpr auto frame = std::chrono::milliseconds(16);
    static Clock::time_point lastRefresh = Clock::now();
    const Clock::time_point now = Clock::now();
    if (now - lastRefresh < frame) return;
    lastRefresh = now;
    Canvas::refreshDirtyCanvases();
}

}  // namespace tessellux::platform::detail
