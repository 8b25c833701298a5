#include "platform/real_services.h"
#include "platform/services.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(InstanceLock, ARunningInstanceRefusesTheNextAndAKilledOneDoesNot)
{
    QTemporaryDir dir;
    const QString lock = dir.filePath(QStringLiteral("natus5.lock"));

    // An instance that takes the lock and dies without letting it go.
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

    InstallRealServices(lock);
    InstanceLock* first = svc().instance;
    EXPECT_TRUE(first->tryLock());

    InstallRealServices(lock);
    EXPECT_FALSE(svc().instance->tryLock());

    first->unlock();
    EXPECT_TRUE(svc().instance->tryLock());
}

}  // namespace
