#include "signals.h"

#include "window.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

namespace tessellux::platform {

namespace {

// The handler may only do what is safe in a signal handler: it writes one byte, which the
// event loop reads back.
int wakeUpWriter = -1;
int wakeUpReader = -1;
bool notifierMade = false;

void noteSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeUpWriter, &byte, 1);
    errno = savedErrno;
}

void drain(int reader)
{
    char bytes[64];
    while (::read(reader, bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

bool terminationSignalPending()
{
    if (wakeUpReader < 0) return false;
    pollfd waiting{wakeUpReader, POLLIN, 0};
    return ::poll(&waiting, 1, 0) > 0;
}

void catchTerminationSignals()
{
    if (wakeUpWriter >= 0) return;
    int ends[2];
    // Non-blocking both ways: a burst of signals must neither block the handler nor the loop.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    wakeUpReader = ends[0];
    wakeUpWriter = ends[1];

    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

void quitOnTerminationSignals()
{
    catchTerminationSignals();
    if (wakeUpReader < 0 || notifierMade) return;
    notifierMade = true;
    const int reader = wakeUpReader;
    // A signal caught before now waits in the pipe, and is acted on as the loop starts.
    auto* notifier =
        new QSocketNotifier(reader, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [reader] {
        drain(reader);
        quit();
    });
}

}  // namespace tessellux::platform
