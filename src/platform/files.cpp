#include "files.h"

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
#include <unistd.h>
#include <cerrno>
#include <utility>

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

OpenedInput InputFile::open(const QString& path)
{
    // Without O_NONBLOCK, opening a pipe that has no writer would wait for one forever.
    const QByteArray name = QFile::encodeName(path);
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return {nullptr, systemReason(errno)};
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
        ::close(descriptor);
        return {nullptr, systemReason(error)};
    }
    // A regular file always has its data at hand.
    return {std::unique_ptr<InputFile>(new InputFile(descriptor, !S_ISREG(status.st_mode), path)),
            {}};
}

InputFile::InputFile(int descriptor, bool waits, QString path)
    : descriptor_(descriptor),
      waits_(waits),
      path_(std::move(path)),
      openedAt_(std::chrono::steady_clock::now())
{
}

InputFile::~InputFile() { ::close(descriptor_); }

std::ptrdiff_t InputFile::read(char* buffer, std::size_t size)
{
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
    using Clock = std::chrono::steady_clock;
    const std::chrono::milliseconds silenceLimit = services().silenceLimit;
    const Clock::time_point deadline = Clock::now() + silenceLimit;
    const QString silent =
        QString("Nothing arrived for %1 seconds").arg(double(silenceLimit.count()) / 1000);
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
            failure_ = cancelled_ ? QStringLiteral("Cancelled") : silent;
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
            failure_ = silent;
            return false;
        }
    }
}

}  // namespace tessellux::platform
