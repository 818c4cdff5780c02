// A file system for tests that fails where real ones rarely do: it passes everything through to
// a backing folder, except what the control file names, read at every operation:
//   fsync   fsync fails with EIO             close   close (flush) fails with EIO
//   nospace fsync fails with ENOSPC          write   writes past 4096 bytes fail with EIO
// A file named "never-answers" answers no open, read or question about its file system at all
// until the file system ends, and
// one named "reads-never-answer" opens but answers no read, as a hung network server or a stuck
// device does; each time either is asked leaves a line in "<control file>.asked".
// Usage: faultfs <backing folder> <control file> <mount point>

#define FUSE_USE_VERSION 31
#include <fuse3/fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

std::string backing;
std::string control;

std::string real(const char* path) { return backing + path; }

std::string fault()
{
    char word[32] = {};
    FILE* file = std::fopen(control.c_str(), "r");
    if (!file) return {};
    if (std::fscanf(file, "%31s", word) != 1) word[0] = 0;
    std::fclose(file);
    return word;
}

bool neverAnswers(const char* path)
{
    const char* name = std::strrchr(path, '/');
    return name && std::strcmp(name + 1, "never-answers") == 0;
}

bool readsNeverAnswer(const char* path)
{
    const char* name = std::strrchr(path, '/');
    return name && std::strcmp(name + 1, "reads-never-answer") == 0;
}

// Each open or read of it leaves a line in "<control file>.asked", for the test to see.
void waitForever()
{
    if (FILE* asked = std::fopen((control + ".asked").c_str(), "a")) {
        std::fputs("asked\n", asked);
        std::fclose(asked);
    }
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

int result(int value) { return value < 0 ? -errno : value; }

int doGetattr(const char* path, struct stat* status, fuse_file_info*)
{
    return result(::lstat(real(path).c_str(), status));
}

int doReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
              fuse_readdir_flags)
{
    DIR* folder = ::opendir(real(path).c_str());
    if (!folder) return -errno;
    while (const dirent* entry = ::readdir(folder)) fill(buffer, entry->d_name, nullptr, 0, {});
    ::closedir(folder);
    return 0;
}

int doOpen(const char* path, fuse_file_info* info)
{
    if (neverAnswers(path)) waitForever();
    const int descriptor = ::open(real(path).c_str(), info->flags);
    if (descriptor < 0) return -errno;
    info->fh = std::uint64_t(descriptor);
    return 0;
}

int doStatfs(const char* path, struct statvfs* status)
{
    if (neverAnswers(path)) waitForever();
    return result(::statvfs(real(path).c_str(), status));
}

int doCreate(const char* path, mode_t mode, fuse_file_info* info)
{
    const int descriptor = ::open(real(path).c_str(), info->flags, mode);
    if (descriptor < 0) return -errno;
    info->fh = std::uint64_t(descriptor);
    return 0;
}

int doRead(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* info)
{
    if (neverAnswers(path) || readsNeverAnswer(path)) waitForever();
    return result(int(::pread(int(info->fh), buffer, size, offset)));
}

int doWrite(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* info)
{
    if (fault() == "write") {
        if (offset >= 4096) return -EIO;
        size = std::min<size_t>(size, size_t(4096 - offset));
    }
    return result(int(::pwrite(int(info->fh), buffer, size, offset)));
}

int doFsync(const char*, int, fuse_file_info* info)
{
    const std::string now = fault();
    if (now == "fsync") return -EIO;
    if (now == "nospace") return -ENOSPC;
    return result(::fsync(int(info->fh)));
}

int doFlush(const char*, fuse_file_info*) { return fault() == "close" ? -EIO : 0; }

int doRelease(const char*, fuse_file_info* info) { return result(::close(int(info->fh))); }

int doRename(const char* from, const char* to, unsigned int flags)
{
    if (flags != 0) return -EINVAL;
    return result(::rename(real(from).c_str(), real(to).c_str()));
}

int doUnlink(const char* path) { return result(::unlink(real(path).c_str())); }
int doMkdir(const char* path, mode_t mode) { return result(::mkdir(real(path).c_str(), mode)); }
int doRmdir(const char* path) { return result(::rmdir(real(path).c_str())); }

int doLink(const char* from, const char* to)
{
    return result(::link(real(from).c_str(), real(to).c_str()));
}

int doChmod(const char* path, mode_t mode, fuse_file_info*)
{
    return result(::chmod(real(path).c_str(), mode));
}

int doChown(const char* path, uid_t user, gid_t group, fuse_file_info*)
{
    return result(::lchown(real(path).c_str(), user, group));
}

int doTruncate(const char* path, off_t size, fuse_file_info* info)
{
    return result(info ? ::ftruncate(int(info->fh), size) : ::truncate(real(path).c_str(), size));
}

int doUtimens(const char* path, const timespec times[2], fuse_file_info*)
{
    return result(::utimensat(AT_FDCWD, real(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: faultfs <backing folder> <control file> <mount point>\n");
        return 2;
    }
    backing = argv[1];
    control = argv[2];
    fuse_operations operations{};
    operations.getattr = doGetattr;
    operations.readdir = doReaddir;
    operations.open = doOpen;
    operations.statfs = doStatfs;
    operations.create = doCreate;
    operations.read = doRead;
    operations.write = doWrite;
    operations.fsync = doFsync;
    operations.flush = doFlush;
    operations.release = doRelease;
    operations.rename = doRename;
    operations.unlink = doUnlink;
    operations.mkdir = doMkdir;
    operations.rmdir = doRmdir;
    operations.link = doLink;
    operations.chmod = doChmod;
    operations.chown = doChown;
    operations.truncate = doTruncate;
    operations.utimens = doUtimens;
    // Foreground, so the test that starts it ends it; many threads, so that the file that never
    // answers holds only its own callers.
    char program[] = "faultfs";
    char foreground[] = "-f";
    char options[] = "-oallow_other,auto_unmount";
    char* fuseArguments[] = {program, foreground, options, argv[3], nullptr};
    return fuse_main(4, fuseArguments, &operations, nullptr);
}
