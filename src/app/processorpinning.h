#pragma once

#include <QObject>

#include <sched.h>

#include <chrono>

namespace tessellux {

// Start-up keeps the main thread on the processor it starts on and the font thread off it:
// sharing a processor, or changing it, costs the main thread waits that delay the first frame.
// Once the first frame is on screen every thread of the process, the ones Qt started meanwhile
// with the main thread's one-processor mask included, gets the process's own mask back. On a
// single processor, or where the system refuses a call, nothing is pinned and start-up runs as
// it would without this.
class ProcessorPinning : public QObject {
    Q_OBJECT

public:
    // Pins the calling thread, the main one, to the processor it runs on.
    ProcessorPinning();
    ~ProcessorPinning() override;

    bool isPinned() const { return pinned_; }

    // From a thread started since: it leaves the main thread's processor to it.
    void takeTheOtherProcessors() const;

    // The first window of the application exposed is painted on the spot; then every thread
    // gets the original mask back. Needs the application object. A first window that is not
    // exposed for long (started minimised, or on a workspace not shown) ends the pinning anyway
    // after longestWaitForFrame, so that the program does not stay on one processor.
    void releaseAfterFirstFrame();
    static constexpr std::chrono::milliseconds longestWaitForFrame{5000};

    // Every thread of the process now, and the main thread's pinning ends.
    void release();

    static cpu_set_t currentMask(pid_t thread = 0);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    cpu_set_t original_{};
    cpu_set_t others_{};
    bool pinned_ = false;
    bool waitingForFrame_ = false;
};

}  // namespace tessellux
