#include "replacefile.h"

#include "systemreason.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

namespace tessellux::platform {

namespace {

const QString notARegularFile = QStringLiteral("It is not a regular file.");

// Under a file-size limit (ulimit -f) the kernel sends SIGXFSZ, which by default ends the
// program and loses the drawing; ignored, the write fails with EFBIG and is reported.
void ignoreFileSizeSignal()
{
    [[maybe_unused]] static const bool ignored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
}

// The limit refuses a file that would pass it before anything is written, not half way.
int checkSizeLimit(std::size_t size)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    return size > limit.rlim_cur ? EFBIG : 0;
}

// The blocks the contents need, taken before the first byte is written, the length left as it
// is: a full disk or quota refuses here. A file system that cannot reserve is written without.
int reserve(int descriptor, std::size_t size)
{
    if (size == 0) return 0;
    for (;;) {
        if (::fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, off_t(size)) == 0) return 0;
        if (errno == EINTR) continue;
        if (errno == EOPNOTSUPP || errno == ENOSYS) return 0;
        return errno;
    }
}

// Unbuffered, so that the write cut short by a full disk is followed by one that says why,
// and no error waits in a buffer to be lost.
int writeAll(int descriptor, QByteArrayView contents, std::size_t& written)
{
    const auto size = std::size_t(contents.size());
    while (written < size) {
        const ssize_t n =
            ::pwrite(descriptor, contents.data() + written, size - written, off_t(written));
        if (n > 0)
            written += std::size_t(n);
        else if (n == 0)
            return EIO;
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

int closeChecked(int descriptor)
{
    // Linux closes the descriptor even when close reports an error: it is never retried.
    return ::close(descriptor) == 0 || errno == EINTR ? 0 : errno;
}

// The whole contents over the start of the old file, then the rest cut off.
std::optional<WriteFailure> writeInPlace(const QByteArray& name, QByteArrayView contents)
{
    const int descriptor = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return WriteFailure{systemReason(errno)};
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return WriteFailure{notARegularFile};
    }
    const auto size = std::size_t(contents.size());
    int error = checkSizeLimit(size);
    if (error == 0) error = reserve(descriptor, size);
    if (error != 0) {
        ::close(descriptor);
        return WriteFailure{systemReason(error)};
    }
    std::size_t written = 0;
    error = writeAll(descriptor, contents, written);
    bool touched = written > 0;
    if (error == 0) {
        touched = true;
        if (::ftruncate(descriptor, off_t(size)) != 0) error = errno;
    }
    if (error == 0 && ::fsync(descriptor) != 0) error = errno;
    const int closeError = closeChecked(descriptor);
    if (error == 0) error = closeError;
    if (error == 0) return std::nullopt;
    return WriteFailure{systemReason(error), touched};
}

// The old file's extended attributes, its access control list among them, on the new one.
bool takeAttributes(int descriptor, const QByteArray& target)
{
    const ssize_t size = ::listxattr(target.constData(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    QByteArray names(qsizetype(size), '\0');
    const ssize_t listed = ::listxattr(target.constData(), names.data(), std::size_t(size));
    if (listed < 0) return false;
    for (const QByteArray& name : names.left(qsizetype(listed)).split('\0')) {
        if (name.isEmpty()) continue;
        const ssize_t length = ::getxattr(target.constData(), name.constData(), nullptr, 0);
        if (length < 0) return false;
        QByteArray value(qsizetype(length), '\0');
        const ssize_t got =
            ::getxattr(target.constData(), name.constData(), value.data(), std::size_t(length));
        if (got < 0 ||
            ::fsetxattr(descriptor, name.constData(), value.constData(), std::size_t(got), 0) != 0)
            return false;
    }
    return true;
}

// A new file stands in for the old one only once it has the old one's owner, group, mode and
// extended attributes.
bool takeIdentity(int descriptor, const struct stat& old, const QByteArray& target)
{
    struct stat fresh {};
    if (::fstat(descriptor, &fresh) != 0) return false;
    if ((fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid) &&
        ::fchown(descriptor, old.st_uid, old.st_gid) != 0)
        return false;
    // After the change of owner, which clears the set-user-ID and set-group-ID bits.
    return ::fchmod(descriptor, old.st_mode & 07777) == 0 && takeAttributes(descriptor, target);
}

// A file of its own in the target's folder: short and hidden, so that a long name still has
// room beside it and a listing of the folder does not show it.
int createBeside(const QByteArray& target, QByteArray& name)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : target.left(slash == 0 ? 1 : slash);
    for (int attempt = 0; attempt < 64; ++attempt) {
        name = folder + "/.tessellux-" +
               QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int descriptor =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    errno = EEXIST;
    return -1;
}

void syncFolderOf(const QByteArray& target)
{
    // The rename is durable once the folder is: best effort, since by now the new file is in
    // place and there is nothing left to keep.
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : target.left(slash == 0 ? 1 : slash);
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

enum class Outcome { Written, Failed, NeedsInPlace };

// A complete, synced new file renamed over the target; on any failure the new file goes and the
// old one stays whole.
Outcome writeReplacing(const QByteArray& target, QByteArrayView contents, const struct stat* old,
                       std::optional<WriteFailure>& failure)
{
    if (const int error = checkSizeLimit(std::size_t(contents.size()))) {
        failure = WriteFailure{systemReason(error)};
        return Outcome::Failed;
    }
    QByteArray fresh;
    const int descriptor = createBeside(target, fresh);
    if (descriptor < 0) {
        // In a folder where no new file can be made, the old file is the only place to write;
        // written over rather than emptied first, so that a write cut short loses the least.
        if (old) return Outcome::NeedsInPlace;
        failure = WriteFailure{systemReason(errno)};
        return Outcome::Failed;
    }
    if (old && !takeIdentity(descriptor, *old, target)) {
        ::close(descriptor);
        ::unlink(fresh.constData());
        return Outcome::NeedsInPlace;
    }
    std::size_t written = 0;
    int error = reserve(descriptor, std::size_t(contents.size()));
    if (error == 0) error = writeAll(descriptor, contents, written);
    if (error == 0 && ::fsync(descriptor) != 0) error = errno;
    const int closeError = closeChecked(descriptor);
    if (error == 0) error = closeError;
    if (error == 0 && ::rename(fresh.constData(), target.constData()) != 0) error = errno;
    if (error != 0) {
        ::unlink(fresh.constData());
        failure = WriteFailure{systemReason(error)};
        return Outcome::Failed;
    }
    syncFolderOf(target);
    return Outcome::Written;
}

// Where a symbolic link points at nothing yet, the new file is made where it points.
std::optional<QByteArray> danglingLinkTarget(const QByteArray& name, int& error)
{
    QString at = QFile::decodeName(name);
    for (int links = 0; links < 40; ++links) {
        struct stat status {};
        if (::lstat(QFile::encodeName(at).constData(), &status) != 0)
            return errno == ENOENT ? std::optional(QFile::encodeName(at)) : std::nullopt;
        if (!S_ISLNK(status.st_mode)) {
            error = ENOENT;
            return std::nullopt;
        }
        at = QFileInfo(at).symLinkTarget();
    }
    error = ELOOP;
    return std::nullopt;
}

}  // namespace

std::optional<WriteFailure> replaceFileContents(const QString& path, QByteArrayView contents)
{
    ignoreFileSizeSignal();
    const QByteArray name = QFile::encodeName(path);
    struct stat old {};
    if (::stat(name.constData(), &old) != 0) {
        int error = errno;
        if (error != ENOENT) return WriteFailure{systemReason(error)};
        const std::optional<QByteArray> target = danglingLinkTarget(name, error);
        if (!target) return WriteFailure{systemReason(error)};
        std::optional<WriteFailure> failure;
        writeReplacing(*target, contents, nullptr, failure);
        return failure;
    }
    if (S_ISDIR(old.st_mode)) return WriteFailure{systemReason(EISDIR)};
    if (!S_ISREG(old.st_mode)) return WriteFailure{notARegularFile};
    // A file its owner made read-only is kept, though the folder would let a new one replace it.
    if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
        return WriteFailure{QString("The file is not writable (%1).").arg(systemReason(errno))};

    const QByteArray target = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    std::optional<WriteFailure> failure;
    if (old.st_nlink > 1 ||
        writeReplacing(target, contents, &old, failure) == Outcome::NeedsInPlace)
        return writeInPlace(target, contents);
    return failure;
}

}  // namespace tessellux::platform
