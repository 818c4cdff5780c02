/*
 * Runs a call on a detached thread that shares the mutex-guarded State with the AsideCall, so
 * either side may finish first.
 */
#include "asidecall.h"

#include <thread>

namespace tessellux::platform {

AsideCall::AsideCall(std::function<CallAnswer()> call) : state_(std::make_shared<State>())
{
    // The copied pointer keeps State alive after the AsideCall is gone.
    std::thread([state = state_, call = std::move(call)] {
        const CallAnswer answer = call();
        std::function<void(const CallAnswer&)> cleanup;
        {
            const std::lock_guard lock(state->mutex);
            state->answer = answer;
            state->done = true;
            // Taken in the same locked section that sets done, so a cleanup given to abandon runs
            // once, here or there.
            cleanup = std::move(state->cleanup);
        }
        state->changed.notify_all();
        if (cleanup) cleanup(answer);
    }).detach();
}

bool AsideCall::waitUntil(std::chrono::steady_clock::time_point until) const
{
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_until(lock, until, [this] { return state_->done; });
}

bool AsideCall::done() const
{
    const std::lock_guard lock(state_->mutex);
    return state_->done;
}

CallAnswer AsideCall::answer() const
{
    const std::lock_guard lock(state_->mutex);
    return state_->answer;
}

void AsideCall::abandon(std::function<void(const CallAnswer&)> cleanup)
{
    std::unique_lock lock(state_->mutex);
    if (!state_->done) {
        state_->cleanup = std::move(cleanup);
        return;
    }
    const CallAnswer answer = state_->answer;
    // Unlocked first, so that a slow cleanup does not hold the mutex.
    lock.unlock();
    cleanup(answer);
}

}  // namespace tessellux::platform
