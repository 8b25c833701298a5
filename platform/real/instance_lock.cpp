#include "factories.h"

#include "platform/services.h"

#include <QLockFile>

namespace {

class RealInstanceLock : public InstanceLock {
public:
    explicit RealInstanceLock(const QString& path) : lock_(path) { lock_.setStaleLockTime(0); }
    // QLockFile notices a lock left by a killed process and takes it over.
    bool tryLock() override { return lock_.tryLock(0); }
    void unlock() override { lock_.unlock(); }

private:
    QLockFile lock_;
};

}  // namespace

InstanceLock* MakeRealInstanceLock(const QString& path) { return new RealInstanceLock(path); }
