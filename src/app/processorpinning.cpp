#include "processorpinning.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>

#include <dirent.h>

#include <cstdlib>
#include <vector>

namespace tessellux {

namespace {

std::vector<pid_t> threadsOfProcess()
{
    std::vector<pid_t> threads;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return threads;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        threads.push_back(pid_t(std::strtol(entry->d_name, nullptr, 10)));
    }
    closedir(tasks);
    return threads;
}

}  // namespace

ProcessorPinning::ProcessorPinning()
{
    CPU_ZERO(&original_);
    if (sched_getaffinity(0, sizeof original_, &original_) != 0) return;
    const int processor = sched_getcpu();
    if (CPU_COUNT(&original_) < 2 || processor < 0 || processor >= CPU_SETSIZE ||
        !CPU_ISSET(processor, &original_))
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) return;
    others_ = original_;
    CPU_CLR(processor, &others_);
    pinned_ = true;
}

ProcessorPinning::~ProcessorPinning() { release(); }

void ProcessorPinning::takeTheOtherProcessors() const
{
    if (!pinned_) return;
    // Refused, the thread is better anywhere than on the main thread's processor alone.
    if (sched_setaffinity(0, sizeof others_, &others_) != 0)
        sched_setaffinity(0, sizeof original_, &original_);
}

void ProcessorPinning::releaseAfterFirstFrame()
{
    if (!pinned_ || waitingForFrame_) return;
    waitingForFrame_ = true;
    QCoreApplication::instance()->installEventFilter(this);
    QTimer::singleShot(longestWaitForFrame, this, &ProcessorPinning::release);
}

bool ProcessorPinning::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose) {
        auto* window = qobject_cast<QWindow*>(watched);
        // Qt paints and flushes an exposed widget window inside this event; the release waits
        // until that is done.
        if (window && window->isExposed()) {
            QCoreApplication::instance()->removeEventFilter(this);
            QMetaObject::invokeMethod(this, &ProcessorPinning::release, Qt::QueuedConnection);
        }
    }
    return false;
}

void ProcessorPinning::release()
{
    if (!pinned_) return;
    pinned_ = false;
    if (waitingForFrame_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    waitingForFrame_ = false;
    // A thread being started now may inherit the one-processor mask after its creator was
    // released from it: another pass finds it.
    for (int pass = 0; pass < 8; ++pass) {
        bool changed = false;
        for (const pid_t thread : threadsOfProcess()) {
            const cpu_set_t mask = currentMask(thread);
            if (CPU_EQUAL(&mask, &original_)) continue;
            if (sched_setaffinity(thread, sizeof original_, &original_) == 0) changed = true;
        }
        if (!changed) break;
    }
    // Qt's thread pool, started meanwhile by the first paint, counted one processor for itself.
    // Once the application is gone, so is the pool.
    if (!QCoreApplication::instance()) return;
    if (QThreadPool* pool = QThreadPool::globalInstance())
        pool->setMaxThreadCount(QThread::idealThreadCount());
}

cpu_set_t ProcessorPinning::currentMask(pid_t thread)
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    sched_getaffinity(thread, sizeof mask, &mask);
    return mask;
}

}  // namespace tessellux
