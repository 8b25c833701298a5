#include "factories.h"

#include "platform/services.h"

#include <QFile>
#include <QLockFile>
#include <memory>

#include <cerrno>
#include <cstdlib>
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

class RealInstanceLock : public InstanceLock {
public:
    InstanceLockResult tryLock(const QString& path) override
    {
        unlock();
        auto lock = std::make_unique<QLockFile>(path);
        // QLockFile notices a lock left by a killed process and takes it over.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            lock_ = std::move(lock);
            return InstanceLockResult::Taken;
        }
        if (lock->error() == QLockFile::LockFailedError)
            return InstanceLockResult::HeldByAnother;
        return diskFull(path) ? InstanceLockResult::DiskFull : InstanceLockResult::NotWritable;
    }
    void unlock() override { lock_.reset(); }

private:
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace

InstanceLock* MakeRealInstanceLock() { return new RealInstanceLock; }
