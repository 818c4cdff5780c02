#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QEventLoop;
class QProgressDialog;

namespace tessellux::platform {

// How long a load may take before the user is shown it is still going and may stop it.
inline constexpr std::chrono::milliseconds slowSourceDelay{1000};

// The small window of a load from a source still giving data after slowSourceDelay (a pipe, a
// device): it names the file and has Cancel. While it is up, the wait for data runs an event
// loop, so the program answers meanwhile: it repaints, and a termination signal ends the load
// as if cancelled and then the program.
class SlowSourceWindow {
public:
    explicit SlowSourceWindow(const QString& path);
    ~SlowSourceWindow();
    SlowSourceWindow(const SlowSourceWindow&) = delete;
    SlowSourceWindow& operator=(const SlowSourceWindow&) = delete;

    enum class Outcome { Ready, Silent, Cancelled };
    // Waits for the descriptor to be readable, at most until the deadline.
    Outcome waitForData(int descriptor, std::chrono::steady_clock::time_point deadline);
    // Waits, at most until the deadline, for the condition (asked every few milliseconds).
    Outcome waitUntil(const std::function<bool()>& ready,
                      std::chrono::steady_clock::time_point deadline);
    // Lets the program answer while a source that never makes it wait is read: at most once a
    // frame, the events waiting are handled. False once the user has cancelled.
    bool keepAnswering();

private:
    Outcome wait(QEventLoop& loop, std::chrono::steady_clock::time_point deadline);

    std::unique_ptr<QProgressDialog> window_;
    bool cancelled_ = false;
    std::chrono::steady_clock::time_point lastAnswered_;
};

}  // namespace tessellux::platform
