#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace tessellux::platform {

// What a system call gave: its value, errno after it, and for an open the file's mode and
// whether the file's system is one whose calls may never return.
struct CallAnswer {
    long value = -1;
    int error = 0;
    unsigned mode = 0;
    bool mayNeverReturn = false;
};

// A system call that may never return (a read on a hung network or FUSE mount), made on a
// thread of its own so that the program's thread can wait for it and still answer. Abandoned,
// the thread finishes on its own whenever the call returns, and cleans up after it.
class AsideCall {
public:
    explicit AsideCall(std::function<CallAnswer()> call);

    // True once the call has returned, waiting until then at most until the time given.
    bool waitUntil(std::chrono::steady_clock::time_point until) const;
    bool done() const;
    CallAnswer answer() const;
    // Nobody waits for the answer any more: cleanup gets it (closes a descriptor) when it comes.
    void abandon(std::function<void(const CallAnswer&)> cleanup);

private:
    struct State {
        mutable std::mutex mutex;
        mutable std::condition_variable changed;
        bool done = false;
        CallAnswer answer;
        std::function<void(const CallAnswer&)> cleanup;
    };
    std::shared_ptr<State> state_;
};

}  // namespace tessellux::platform
