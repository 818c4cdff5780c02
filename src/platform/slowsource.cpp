/*
 * Shows a progress dialog with Cancel while a slow load runs, and keeps events flowing in two
 * ways. When the source has nothing to give, waitForData and waitUntil each set up what ends a
 * local event loop, and wait runs it against the deadline. When data keeps coming, the reader
 * calls keepAnswering between reads. Both share cancelled_, which once set stays set and makes
 * every later call report the cancellation at once.
 */
#include "slowsource.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QSocketNotifier>
#include <QTimer>

namespace tessellux::platform {

namespace {

constexpr auto frame = std::chrono::milliseconds(16);

// How a wait's event loop ended.
enum : int { ready = 1, silent = 2, cancelled = 3 };

}  // namespace

SlowSourceWindow::SlowSourceWindow(const QString& path)
    : window_(std::make_unique<QProgressDialog>(QString("Reading \"%1\"…").arg(path), "Cancel", 0,
                                                0, QApplication::activeWindow())),
      lastAnswered_(std::chrono::steady_clock::now())
{
    window_->setWindowTitle("Load Data");
    window_->setWindowModality(Qt::ApplicationModal);
    window_->setAutoReset(false);
    window_->setAutoClose(false);
    window_->setMinimumDuration(0);
    // Catches a Cancel pressed during keepAnswering, when no wait's loop is there to be ended by
    // it.
    QObject::connect(window_.get(), &QProgressDialog::canceled, [this] { cancelled_ = true; });
    window_->show();
}

SlowSourceWindow::~SlowSourceWindow() = default;

SlowSourceWindow::Outcome SlowSourceWindow::waitForData(
    int descriptor, std::chrono::steady_clock::time_point deadline)
{
    if (cancelled_) return Outcome::Cancelled;
    QEventLoop loop;
    QSocketNotifier data(descriptor, QSocketNotifier::Read);
    QObject::connect(&data, &QSocketNotifier::activated, &loop, [&loop] { loop.exit(ready); });
    return wait(loop, deadline);
}

SlowSourceWindow::Outcome SlowSourceWindow::waitUntil(
    const std::function<bool()>& isReady, std::chrono::steady_clock::time_point deadline)
{
    if (cancelled_) return Outcome::Cancelled;
    // Asked once before the loop, so a condition that already holds costs no timer tick.
    if (isReady()) return Outcome::Ready;
    QEventLoop loop;
    QTimer asking;
    QObject::connect(&asking, &QTimer::timeout, &loop, [&] {
        if (isReady()) loop.exit(ready);
    });
    asking.start(5);
    return wait(loop, deadline);
}

SlowSourceWindow::Outcome SlowSourceWindow::wait(QEventLoop& loop,
                                                 std::chrono::steady_clock::time_point deadline)
{
    QTimer silence;
    silence.setSingleShot(true);
    QObject::connect(&silence, &QTimer::timeout, &loop, [&loop] { loop.exit(silent); });
    // Rounded up so that the wait does not end early: 0.4 ms left gives a 1 ms timer, not 0. A
    // deadline already past gives a negative number, raised to 0 below.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    silence.start(std::max<std::chrono::milliseconds>(left, std::chrono::milliseconds(0)));
    QObject::connect(window_.get(), &QProgressDialog::canceled, &loop,
                     [&loop] { loop.exit(cancelled); });
    // Quitting the application ends this loop with 0 or -1, neither of them one of the codes
    // above, so it falls through to the cancelled case.
    const int outcome = loop.exec();
    lastAnswered_ = std::chrono::steady_clock::now();
    if (outcome == ready) return Outcome::Ready;
    if (outcome == silent) return Outcome::Silent;
    // Cancel, or the program told to end (Quit, a termination signal): the load stops either way.
    cancelled_ = true;
    return Outcome::Cancelled;
}

bool SlowSourceWindow::keepAnswering()
{
    const auto now = std::chrono::steady_clock::now();
    // With events last handled at 100 ms, a call at 110 ms skips them and one at 116 ms handles
    // them. Handling them may set cancelled_, so the result is read afterwards.
    if (!cancelled_ && now - lastAnswered_ >= frame) {
        lastAnswered_ = now;
        QCoreApplication::processEvents();
    }
    return !cancelled_;
}

}  // namespace tessellux::platform
