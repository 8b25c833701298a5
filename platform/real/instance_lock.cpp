#include "factories.h"

#include "platform/services.h"

#include <QFile>
#include <QList>
#include <QLockFile>
#include <QSysInfo>
#include <chrono>
#include <memory>
#include <thread>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// QLockFile tells only that it could not write the file: a file of our own
// beside it tells whether the disk has no room left.
bool diskFull(const QString& lockPath)
{
    QByteArray probe = QFile::encodeName(lockPath) + ".XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return errno == ENOSPC || errno == EDQUOT;
    const char byte = 0;
    const bool full = ::write(fd, &byte, 1) < 0 && (errno == ENOSPC || errno == EDQUOT);
    ::close(fd);
    ::unlink(probe.constData());
    return full;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A lock file is held while its program runs: QLockFile keeps a lock of the
// kernel on it (flock) for as long as the process lives. What the
// file says (process, program, computer) does not tell: a file copied from
// the folder of a running program names that program, and one left on
// another computer names a process of that computer.

// File systems whose every lock is a lock of this computer's kernel, which
// /proc/locks lists. Asked of the open file: its name may be removed meanwhile
// by another start that takes it over.
bool localFileSystem(int fd)
{
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53UL:      // ext2, ext3, ext4
    case 0x58465342UL:  // xfs
    case 0x9123683EUL:  // btrfs
    case 0x01021994UL:  // tmpfs
    case 0x858458F6UL:  // ramfs
    case 0xF2F52010UL:  // f2fs
    case 0x4D44UL:      // vfat
    case 0x2011BAB0UL:  // exfat
    case 0x5346544EUL:  // ntfs
    case 0x7366746EUL:  // ntfs3
    case 0x2FC12FC1UL:  // zfs
    case 0x52654973UL:  // reiserfs
    case 0x3153464AUL:  // jfs
    case 0x482BUL:      // hfsplus
        return true;
    default:
        return false;
    }
}

enum class Holder { Held, Free, Unknown, Gone };

// Whether /proc/locks lists a lock on the file `st` describes; Unknown when
// it cannot be read.
Holder listedLock(const struct stat& st)
{
    std::FILE* f = std::fopen("/proc/locks", "re");
    if (!f)
        return Holder::Unknown;
    char line[512];
    bool held = false;
    while (!held && std::fgets(line, sizeof line, f)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10953871 0 EOF"; a waiter's
        // line has "->" after the number.
        if (std::strstr(line, "->"))
            continue;
        char kind[16], mode[16], access[16];
        long pid = 0;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(line, "%*d: %15s %15s %15s %ld %x:%x:%llu", kind, mode, access, &pid, &major, &minor, &inode) ==
                7 &&
            major == ::major(st.st_dev) && minor == ::minor(st.st_dev) && inode == static_cast<unsigned long long>(st.st_ino))
            held = true;
    }
    std::fclose(f);
    return held ? Holder::Held : Holder::Free;
}

// Whether another process holds an fcntl lock on the open file `fd`: on a
// network file system that keeps them, another computer's flock too.
Holder fcntlLock(int fd)
{
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(fd, F_GETLK, &probe) != 0)
        return Holder::Unknown;
    return probe.l_type == F_UNLCK ? Holder::Free : Holder::Held;
}

// Whether the lock file `fd` was written by a program of this computer: its
// third line is the computer's name, its fourth (when there) its machine id.
bool writtenHere(int fd)
{
    char buf[1024];
    const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
    if (n <= 0)
        return false;
    const QList<QByteArray> lines = QByteArray(buf, n).split('\n');
    if (lines.size() < 4)
        return false;
    const QByteArray id = lines.size() > 4 ? lines.at(3) : QByteArray();
    return lines.at(2) == QSysInfo::machineHostName().toUtf8() && (id.isEmpty() || id == QSysInfo::machineUniqueId());
}

Holder holderOf(const char* path, const struct stat& st)
{
    const Holder listed = listedLock(st);
    if (listed == Holder::Held)
        return Holder::Held;
    // Opening and closing the file gives up no lock of another process.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? Holder::Gone : Holder::Unknown;
    const Holder locked = fcntlLock(fd);
    // On a network file system only the server knows every computer's locks,
    // and not every one tells them: a lock file nobody here holds is left
    // behind only when a program of this computer wrote it.
    const bool free = locked != Holder::Held && listed == Holder::Free && (localFileSystem(fd) || writtenHere(fd));
    ::close(fd);
    if (locked == Holder::Held)
        return Holder::Held;
    return free ? Holder::Free : Holder::Unknown;
}

enum class Left { Held, Undecided, Gone };

// Removes the lock file `path` that nobody holds (`st` as it was judged):
// under a lock of our own on it, so that no other start takes it over at the
// same time, and only while it is still that file.
Left removeLeft(const char* path, const struct stat& st)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? Left::Gone : Left::Undecided;
    Left result = Left::Gone;
    struct stat own {}, now {};
    if (::fstat(fd, &own) != 0 || !sameFile(own, st)) {
        result = Left::Gone;
    } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Another start is taking it over or has just made it: look again.
        result = errno == EWOULDBLOCK ? Left::Gone : Left::Undecided;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } else if (::stat(path, &now) == 0 && sameFile(now, st) && fcntlLock(fd) == Holder::Free &&
               ::unlink(path) != 0 && errno != ENOENT) {
        result = Left::Undecided;
    }
    ::close(fd);
    return result;
}

// A lock file that QLockFile did not take: held, left behind (then removed,
// and the caller tries again), or of a holder that cannot be told.
Left judgeLeft(const char* path)
{
    struct stat st {};
    if (::stat(path, &st) != 0) {
        // A name that is there but leads to no file (a link to nothing) is
        // neither held nor gone: no lock file can be made in its place.
        struct stat link {};
        if (errno != ENOENT)
            return Left::Undecided;
        return ::lstat(path, &link) == 0 && S_ISLNK(link.st_mode) ? Left::Undecided : Left::Gone;
    }
    Holder holder = holderOf(path, st);
    if (holder == Holder::Free && st.st_size == 0) {
        // A lock file is made empty and locked at once, then written: an empty
        // one nobody holds may be in that moment. Once it has passed, the file
        // is held or written, or was left so.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        struct stat again {};
        if (::stat(path, &again) != 0)
            return errno == ENOENT ? Left::Gone : Left::Undecided;
        if (!sameFile(again, st) || again.st_size != 0)
            return Left::Gone;
        holder = holderOf(path, again);
    }
    switch (holder) {
    case Holder::Held:
        return Left::Held;
    case Holder::Unknown:
        return Left::Undecided;
    case Holder::Gone:
        return Left::Gone;
    case Holder::Free:
        break;
    }
    return removeLeft(path, st);
}

class RealInstanceLock : public InstanceLock {
public:
    InstanceLockResult tryLock(const QString& path) override
    {
        unlock();
        const QByteArray native = QFile::encodeName(path);
        // Only a regular file is a lock file: a folder, a pipe, a device or a
        // socket in its place (or a link to one) tells nothing of a holder,
        // and QLockFile would wait for good to read a pipe.
        struct stat st {};
        if (::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode))
            return InstanceLockResult::Undecided;
        // Each round either takes the file, finds it held, or removes one
        // nobody holds; other starts at the same moment may take rounds.
        for (int round = 0; round < 20; ++round) {
            auto lock = std::make_unique<QLockFile>(path);
            // QLockFile itself takes over a lock of a process of this
            // computer that has ended; with no age after which a lock counts
            // as left, as a program runs for days.
            lock->setStaleLockTime(0);
            if (lock->tryLock(0)) {
                lock_ = std::move(lock);
                return InstanceLockResult::Taken;
            }
            if (lock->error() != QLockFile::LockFailedError)
                return diskFull(path) ? InstanceLockResult::DiskFull : InstanceLockResult::NotWritable;
            switch (judgeLeft(native.constData())) {
            case Left::Held:
                return InstanceLockResult::HeldByAnother;
            case Left::Undecided:
                return InstanceLockResult::Undecided;
            case Left::Gone:
                break;
            }
        }
        return InstanceLockResult::HeldByAnother;
    }
    void unlock() override { lock_.reset(); }

private:
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace

InstanceLock* MakeRealInstanceLock() { return new RealInstanceLock; }
