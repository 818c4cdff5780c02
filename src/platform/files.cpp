#include "files.h"

#include "asidecall.h"
#include "services.h"
#include "slowsource.h"
#include "systemreason.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <cerrno>
#include <utility>
#include <vector>

namespace tessellux::platform {

QString programFolder()
{
    const QString& named = services().programFolder;
    return named.isEmpty() ? QCoreApplication::applicationDirPath() : named;
}

bool isInstalledFolder(const QString& folder)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    const QString name = QFileInfo(path).fileName();
    return name == "bin" || name == "sbin" || path.startsWith("/usr/") || path.startsWith("/opt/");
}

namespace {

using Clock = std::chrono::steady_clock;

// Where a call may wait on a server that never answers: network and FUSE file systems. Asked of
// the open file, on the thread that opened it, since the question itself goes to the server.
bool callsMayNeverReturn(int descriptor)
{
    struct statfs system {};
    if (::fstatfs(descriptor, &system) != 0) return false;
    switch (static_cast<unsigned long>(system.f_type)) {
        case 0x65735546:  // FUSE
        case 0x6969:      // NFS
        case 0xFF534D42:  // CIFS
        case 0xFE534D42:  // SMB2
        case 0x517B:      // SMB
        case 0x01021997:  // 9P
        case 0x00C36400:  // Ceph
        case 0x5346414F:  // AFS
        case 0x73757245:  // Coda
            return true;
        default: return false;
    }
}

enum class Waited { Done, Silent, Cancelled };

// Waits for a call made aside: plainly until slowSourceDelay after the load began, then with
// the window, which the caller keeps.
Waited waitAside(const AsideCall& call, std::unique_ptr<SlowSourceWindow>& window,
                 const QString& path, Clock::time_point began, Clock::time_point deadline)
{
    if (!window && call.waitUntil(std::min(deadline, began + slowSourceDelay))) return Waited::Done;
    if (Clock::now() >= deadline) return Waited::Silent;
    if (!window) window = std::make_unique<SlowSourceWindow>(path);
    switch (window->waitUntil([&call] { return call.done(); }, deadline)) {
        case SlowSourceWindow::Outcome::Ready: return Waited::Done;
        case SlowSourceWindow::Outcome::Silent: return Waited::Silent;
        case SlowSourceWindow::Outcome::Cancelled: return Waited::Cancelled;
    }
    return Waited::Cancelled;
}

QString silenceFailure()
{
    return QString("Nothing arrived for %1 seconds")
        .arg(double(services().silenceLimit.count()) / 1000);
}

void closeDescriptor(const CallAnswer& answer)
{
    if (answer.value >= 0) ::close(int(answer.value));
}

}  // namespace

OpenedInput InputFile::open(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // On a thread of its own, since the open, and on a network or FUSE file system even the
    // lookup of the name, may never return. Without O_NONBLOCK, opening a pipe that has no
    // writer would wait for one forever.
    const Clock::time_point began = Clock::now();
    AsideCall opening([encoded] {
        CallAnswer answer;
        answer.value = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        answer.error = errno;
        struct stat status {};
        if (answer.value >= 0) {
            if (::fstat(int(answer.value), &status) == 0) {
                answer.mode = status.st_mode;
                answer.mayNeverReturn = callsMayNeverReturn(int(answer.value));
            } else {
                answer.error = errno;
            }
        }
        return answer;
    });
    std::unique_ptr<SlowSourceWindow> window;
    const Waited waited = waitAside(opening, window, path, began, began + services().silenceLimit);
    if (waited != Waited::Done) {
        opening.abandon(closeDescriptor);
        if (waited == Waited::Cancelled) return {nullptr, {}, true};
        return {nullptr, silenceFailure()};
    }
    const CallAnswer answer = opening.answer();
    if (answer.value < 0) return {nullptr, systemReason(answer.error)};
    if (answer.mode == 0 || S_ISDIR(answer.mode)) {
        ::close(int(answer.value));
        return {nullptr, systemReason(answer.mode == 0 ? answer.error : EISDIR)};
    }
    // A regular file on a local file system always has its data at hand.
    auto file =
        std::unique_ptr<InputFile>(new InputFile(int(answer.value), !S_ISREG(answer.mode), path));
    file->openedAt_ = began;
    file->window_ = std::move(window);
    file->aside_ = S_ISREG(answer.mode) && answer.mayNeverReturn;
    return {std::move(file), {}};
}

InputFile::InputFile(int descriptor, bool waits, QString path)
    : descriptor_(descriptor),
      waits_(waits),
      path_(std::move(path)),
      openedAt_(std::chrono::steady_clock::now())
{
}

InputFile::~InputFile()
{
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::ptrdiff_t InputFile::readAside(char* buffer, std::size_t size)
{
    // Into a buffer of the call's own, which outlives this one if the call is abandoned.
    auto bytes = std::make_shared<std::vector<char>>(size);
    AsideCall reading([descriptor = descriptor_, bytes] {
        CallAnswer answer;
        do answer.value = ::read(descriptor, bytes->data(), bytes->size());
        while (answer.value < 0 && errno == EINTR);
        answer.error = errno;
        return answer;
    });
    const Waited waited =
        waitAside(reading, window_, path_, openedAt_, Clock::now() + services().silenceLimit);
    if (waited != Waited::Done) {
        // The descriptor goes with the call, closed once the read has returned.
        const int descriptor = std::exchange(descriptor_, -1);
        reading.abandon([descriptor](const CallAnswer&) { ::close(descriptor); });
        cancelled_ = waited == Waited::Cancelled;
        failure_ = cancelled_ ? QStringLiteral("Cancelled") : silenceFailure();
        return -1;
    }
    const CallAnswer answer = reading.answer();
    if (answer.value < 0) {
        failure_ = systemReason(answer.error);
        return -1;
    }
    std::copy_n(bytes->data(), answer.value, buffer);
    if (window_ && !window_->keepAnswering()) {
        cancelled_ = true;
        failure_ = QStringLiteral("Cancelled");
        return -1;
    }
    return answer.value;
}

std::ptrdiff_t InputFile::read(char* buffer, std::size_t size)
{
    if (aside_) return readAside(buffer, size);
    for (;;) {
        // A pipe whose writer has not come yet reads as ended, so it is waited on first.
        if (waits_ && !waitForData()) return -1;
        const ssize_t got = ::read(descriptor_, buffer, size);
        if (got >= 0) return got;
        if (errno == EINTR) continue;
        // Whatever says it has nothing yet is waited on from now on.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            waits_ = true;
            continue;
        }
        failure_ = systemReason(errno);
        return -1;
    }
}

bool InputFile::waitForData()
{
    const Clock::time_point deadline = Clock::now() + services().silenceLimit;
    for (;;) {
        if (!window_ && Clock::now() >= openedAt_ + slowSourceDelay)
            window_ = std::make_unique<SlowSourceWindow>(path_);
        if (window_) {
            // Data at hand is read at once; the window then only keeps the program answering.
            pollfd wanted{descriptor_, POLLIN, 0};
            SlowSourceWindow::Outcome outcome =
                ::poll(&wanted, 1, 0) > 0
                    ? (window_->keepAnswering() ? SlowSourceWindow::Outcome::Ready
                                                : SlowSourceWindow::Outcome::Cancelled)
                    : window_->waitForData(descriptor_, deadline);
            if (outcome == SlowSourceWindow::Outcome::Ready) return true;
            cancelled_ = outcome == SlowSourceWindow::Outcome::Cancelled;
            failure_ = cancelled_ ? QStringLiteral("Cancelled") : silenceFailure();
            return false;
        }
        const Clock::time_point until = std::min(deadline, openedAt_ + slowSourceDelay);
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        pollfd wanted{descriptor_, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, std::max(0, int(left.count())));
        // Data, the writer's end or an error: the read that follows tells which.
        if (ready > 0) return true;
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            failure_ = systemReason(errno);
            return false;
        }
        if (Clock::now() >= deadline) {
            failure_ = silenceFailure();
            return false;
        }
    }
}

}  // namespace tessellux::platform
