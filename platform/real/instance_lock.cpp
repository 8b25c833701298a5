#include "factories.h"

#include "platform/services.h"

#include <QLockFile>
#include <memory>

namespace {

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
        return lock->error() == QLockFile::LockFailedError ? InstanceLockResult::HeldByAnother
                                                           : InstanceLockResult::NotWritable;
    }
    void unlock() override { lock_.reset(); }

private:
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace

InstanceLock* MakeRealInstanceLock() { return new RealInstanceLock; }
