#pragma once

// File systems that fail as real ones do, mounted for one test: a small tmpfs that fills up,
// and faultfs (tests/support/faultfs.cpp), which fails fsync, close or writes on demand or never
// answers. Both need root (or a FUSE device the user may open); a test skips without them.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>

namespace tessellux::test {

// A tmpfs of the given size on a folder of its own, unmounted at the end.
class SmallTmpfs {
public:
    explicit SmallTmpfs(int kilobytes)
    {
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0777";
        if (::mount("tessellux-test", QFile::encodeName(folder_.path()).constData(), "tmpfs", 0,
                    options.constData()) == 0)
            mounted_ = true;
        else
            failure_ = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallTmpfs()
    {
        if (mounted_) ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return mounted_; }
    QString failure() const { return failure_; }
    QString filePath(const QString& name) const { return folder_.filePath(name); }
    QString path() const { return folder_.path(); }

    // Fills what is left with a file of its own, so that the next block asked for is refused.
    bool fill() const
    {
        QFile filler(filePath("filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) > 0) {
        }
        // The last part block.
        while (filler.write(block.constData(), 1) > 0) {
        }
        return true;
    }

private:
    QTemporaryDir folder_;
    bool mounted_ = false;
    QString failure_;
};

// faultfs over a backing folder; what it fails is set with fail().
class FaultyMount {
public:
    FaultyMount()
    {
        QDir(root_.path()).mkdir("backing");
        QDir(root_.path()).mkdir("mount");
        fail("none");
        const dev_t before = deviceOf(path());
        // Its words on the error channel are libfuse's notes on its options.
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(FAULTFS_BINARY,
                       {root_.filePath("backing"), root_.filePath("control"), path()});
        if (!process_.waitForStarted()) return;
        pid_ = pid_t(process_.processId());
        // Mounted once the folder is on another device.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline &&
               process_.state() == QProcess::Running) {
            if (deviceOf(path()) != before) {
                mounted_ = true;
                return;
            }
            QThread::msleep(10);
        }
    }
    ~FaultyMount()
    {
        // Detached first, so that whatever still waits on the file that never answers is let go
        // when the file system's process ends.
        if (mounted_) ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
        process_.kill();
        process_.waitForFinished();
    }
    FaultyMount(const FaultyMount&) = delete;
    FaultyMount& operator=(const FaultyMount&) = delete;

    bool mounted() const { return mounted_; }
    QString path() const { return root_.filePath("mount"); }
    QString filePath(const QString& name) const { return path() + '/' + name; }
    // How often the file named "never-answers" was opened or read.
    int timesAsked() const { return int(contents(root_.filePath("control.asked")).count('\n')); }
    // From any thread: ends the file system, so that whatever waits on it is let go.
    void abort() const
    {
        if (pid_ > 0) ::kill(pid_, SIGKILL);
    }
    void fail(const QByteArray& what)
    {
        QFile control(root_.filePath("control"));
        if (control.open(QIODevice::WriteOnly)) control.write(what);
    }

private:
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static dev_t deviceOf(const QString& path)
    {
        struct stat status {};
        ::stat(QFile::encodeName(path).constData(), &status);
        return status.st_dev;
    }

    QTemporaryDir root_;
    QProcess process_;
    pid_t pid_ = 0;
    bool mounted_ = false;
};

}  // namespace tessellux::test
