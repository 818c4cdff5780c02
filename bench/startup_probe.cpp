// Linked into a copy of the program for the start-up benchmark only: at the first paint of the
// editor's canvas it prints the monotonic clock and quits.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!done_ && event->type() == QEvent::Paint && receiver->objectName() == "leftmain") {
            done_ = true;
            // Reported once the paint itself has run.
            QTimer::singleShot(0, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("painted %lld\n", (long long)now.tv_sec * 1'000'000'000 + now.tv_nsec);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool done_ = false;
};

void installProbe() { qApp->installEventFilter(new FirstPaint); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
