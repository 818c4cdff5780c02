#include "replacefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace tessellux::platform {

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The whole contents in one write over the start of the old file, then the rest cut off:
// where the new contents are no longer than the old, the disk needs no new space.
std::optional<WriteFailure> writeInPlace(const QString& path, QByteArrayView contents)
{
    const QByteArray name = QFile::encodeName(path);
    const int descriptor = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return WriteFailure{systemReason(errno)};
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return WriteFailure{"It is not a regular file."};
    }
    const auto size = std::size_t(contents.size());
    std::size_t written = 0;
    int error = 0;
    while (written < size && error == 0) {
        const ssize_t n =
            ::pwrite(descriptor, contents.data() + written, size - written, off_t(written));
        if (n >= 0)
            written += std::size_t(n);
        else if (errno != EINTR)
            error = errno;
    }
    if (error == 0 && ::ftruncate(descriptor, off_t(size)) != 0) error = errno;
    if (error == 0 && ::fsync(descriptor) != 0) error = errno;
    if (::close(descriptor) != 0 && error == 0) error = errno;
    if (error == 0) return std::nullopt;
    return WriteFailure{systemReason(error), written > 0};
}

// A new file stands in for the old one only once it has the old one's owner, group and mode.
bool takeIdentity(int descriptor, const struct stat& old)
{
    struct stat fresh {};
    if (::fstat(descriptor, &fresh) != 0) return false;
    if ((fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid) &&
        ::fchown(descriptor, old.st_uid, old.st_gid) != 0)
        return false;
    // After the change of owner, which clears the set-user-ID and set-group-ID bits.
    return ::fchmod(descriptor, old.st_mode & 07777) == 0;
}

enum class Outcome { Written, Failed, NeedsInPlace };

Outcome writeReplacing(const QString& path, QByteArrayView contents, const struct stat* old,
                       std::optional<WriteFailure>& failure)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // In a folder where no new file can be made, the old file is the only place to write;
        // written over rather than emptied first, so that a write cut short loses the least.
        if (old) return Outcome::NeedsInPlace;
        failure = WriteFailure{file.errorString()};
        return Outcome::Failed;
    }
    if (old && !takeIdentity(file.handle(), *old)) {
        file.cancelWriting();
        return Outcome::NeedsInPlace;
    }
    // A write cut short (a full disk, a size limit) counts what it wrote; only the next one
    // tells why it could write no more.
    qsizetype written = 0;
    while (written < contents.size()) {
        const qint64 n = file.write(contents.data() + written, contents.size() - written);
        if (n <= 0) break;
        written += qsizetype(n);
    }
    if (written < contents.size()) {
        failure = WriteFailure{file.errorString()};
        file.cancelWriting();
        return Outcome::Failed;
    }
    if (file.commit()) return Outcome::Written;
    failure = WriteFailure{file.errorString()};
    return Outcome::Failed;
}

}  // namespace

std::optional<WriteFailure> replaceFileContents(const QString& path, QByteArrayView contents)
{
    struct stat old {};
    if (::stat(QFile::encodeName(path).constData(), &old) != 0) {
        if (errno != ENOENT) return WriteFailure{systemReason(errno)};
        std::optional<WriteFailure> failure;
        writeReplacing(path, contents, nullptr, failure);
        return failure;
    }
    if (!S_ISREG(old.st_mode)) return WriteFailure{"It is not a regular file."};

    const QString target = QFileInfo(path).canonicalFilePath();
    std::optional<WriteFailure> failure;
    if (old.st_nlink > 1 ||
        writeReplacing(target, contents, &old, failure) == Outcome::NeedsInPlace)
        return writeInPlace(target, contents);
    return failure;
}

}  // namespace tessellux::platform
