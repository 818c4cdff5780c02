#include "files.h"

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

namespace tessellux::platform {

namespace {

QString programFolderOverride;
std::chrono::milliseconds silenceLimit = defaultSilenceLimit;

}  // namespace

QString programFolder()
{
    return programFolderOverride.isEmpty() ? QCoreApplication::applicationDirPath()
                                           : programFolderOverride;
}

void setProgramFolder(const QString& folder) { programFolderOverride = folder; }

bool isInstalledFolder(const QString& folder)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    const QString name = QFileInfo(path).fileName();
    return name == "bin" || name == "sbin" || path.startsWith("/usr/") || path.startsWith("/opt/");
}

void setSilenceLimit(std::chrono::milliseconds limit) { silenceLimit = limit; }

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
    return {std::unique_ptr<InputFile>(new InputFile(descriptor, !S_ISREG(status.st_mode))), {}};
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
    const Clock::time_point deadline = Clock::now() + silenceLimit;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd wanted{descriptor_, POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&wanted, 1, int(left.count())) : 0;
        // Data, the writer's end or an error: the read that follows tells which.
        if (ready > 0) return true;
        if (ready < 0 && errno == EINTR) continue;
        failure_ =
            ready == 0
                ? QString("Nothing arrived for %1 seconds").arg(double(silenceLimit.count()) / 1000)
                : systemReason(errno);
        return false;
    }
}

}  // namespace tessellux::platform
