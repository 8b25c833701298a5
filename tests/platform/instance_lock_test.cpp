#include "platform/real/factories.h"
#include "platform/real_services.h"
#include "platform/services.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(InstanceLock, ARunningInstanceRefusesTheNextAndAKilledOneDoesNot)
{
    QTemporaryDir dir;
    const QString lock = dir.filePath(QStringLiteral("natus5.lock"));

    // An instance that takes the lock and dies without letting it go; it
    // installs the services as the program does, with this lock file.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        InstallRealServices(lock);
        _exit(svc().instance->tryLock() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(QFileInfo::exists(lock));

    // Two instances of this process's own.
    const std::unique_ptr<InstanceLock> first(MakeRealInstanceLock(lock));
    EXPECT_TRUE(first->tryLock());

    const std::unique_ptr<InstanceLock> second(MakeRealInstanceLock(lock));
    EXPECT_FALSE(second->tryLock());

    first->unlock();
    EXPECT_TRUE(second->tryLock());
}

}  // namespace
