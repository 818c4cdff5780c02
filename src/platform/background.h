#pragma once

#include <chrono>
#include <cstdint>

namespace tessellux::platform {

namespace detail {
inline std::uint32_t callsSinceClockRead = 0;
void refreshIfFrameDueNow();
}  // namespace detail

// The background-work point of long loops, called after each dot: at most once a display frame
// it copies the canvases that changed to the screen, so the loops show their progress. It runs
// no handler and delivers no input and no posted event, so no click and no pending handler
// repaint runs inside the command that is looping.
inline void refreshScreenIfFrameDue()
{
    // Reading the clock on every call would cost more than painting the dot.
    if (++detail::callsSinceClockRead < 64) return;
    detail::callsSinceClockRead = 0;
    detail::refreshIfFrameDueNow();
}

// The background-work point of a loop the user is meant to watch: its steps are spread evenly
// over a fixed time, so that even a loop far faster than a frame is seen step by step. Between
// steps it waits, refreshing the screen once a frame, and like refreshScreenIfFrameDue it
// delivers no input. Benchmarks, which measure the work, and tests that are not about the pace
// turn the services' pacing off: then it is as fast as an unpaced loop.
//
// A paced loop never keeps the user waiting behind it: one begun while input was still queued
// behind the last (the event loop not idle since, as after forty quick clicks) runs at once, and
// one under way when a termination signal comes finishes at once, so that the signal is acted on
// within a frame. The end state is the same; only the pace goes.
class PacedWork {
public:
    PacedWork(int steps, std::chrono::nanoseconds duration);
    ~PacedWork();
    PacedWork(const PacedWork&) = delete;
    PacedWork& operator=(const PacedWork&) = delete;

    // Called after each step; returns once that step's share of the time has passed.
    void step();

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_;
    std::chrono::nanoseconds duration_;
    int steps_;
    int done_ = 0;
    bool paced_;
    bool hurried_;
};

}  // namespace tessellux::platform
