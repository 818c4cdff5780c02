#pragma once

#include <cstdint>

namespace tessellux::platform {

namespace detail {
inline std::uint32_t yieldsSinceCheck = 0;
void refreshIfFrameDue();
}  // namespace detail

// The background-work point of long loops, called after each dot. It runs no handler and
// delivers no input and no posted event; at most once a display frame it copies the canvases
// that changed to the screen, so the loops show their progress.
inline void yieldToBackground()
{
    // Reading the clock on every call would cost more than painting the dot.
    if (++detail::yieldsSinceCheck < 64) return;
    detail::yieldsSinceCheck = 0;
    detail::refreshIfFrameDue();
}

}  // namespace tessellux::platform
