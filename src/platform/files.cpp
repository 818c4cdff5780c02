#include "files.h"

#include <QCoreApplication>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace tessellux::platform {

namespace {

QString programFolderOverride;

}  // namespace

QString programFolder()
{
    return programFolderOverride.isEmpty() ? QCoreApplication::applicationDirPath()
                                           : programFolderOverride;
}

void setProgramFolder(const QString& folder) { programFolderOverride = folder; }

std::unique_ptr<InputFile> InputFile::open(const QString& path)
{
    // Without O_NONBLOCK, opening a pipe that has no writer would wait for one forever.
    const QByteArray name = QFile::encodeName(path);
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<InputFile>(new InputFile(descriptor));
}

InputFile::~InputFile() { ::close(descriptor_); }

std::ptrdiff_t InputFile::read(char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(descriptor_, buffer, size);
        if (got >= 0) return got;
        if (errno == EINTR) continue;
        // A pipe with nothing in it right now: that is its end.
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}

}  // namespace tessellux::platform
