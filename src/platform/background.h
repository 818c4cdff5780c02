#pragma once

#include <chrono>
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

// The background-work point of a loop the user is meant to watch: its steps are spread evenly
// over a fixed time, so that even a loop far faster than a frame is seen step by step. Between
// steps it waits, refreshing the screen once a frame, and like yieldToBackground it delivers
// no input.
class PacedWork {
public:
    PacedWork(int steps, std::chrono::nanoseconds duration);

    // Called after each step; returns once that step's share of the time has passed.
    void step();

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_;
    std::chrono::nanoseconds duration_;
    int steps_;
    int done_ = 0;
};

// Benchmarks, which measure the work, and tests that are not about the pace run paced loops as
// fast as unpaced ones.
void setPacingEnabled(bool enabled);

}  // namespace tessellux::platform
