#include "platform/real/factories.h"
#include "platform/real_services.h"
#include "platform/services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `body` in a child process and returns its exit status (-1 when it did
// not exit).
template <typename Body>
int inChild(Body body)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(InstanceLock, ARunningInstanceRefusesTheNextAndAKilledOneDoesNot)
{
    QTemporaryDir dir;
    const QString lock = dir.filePath(QStringLiteral("natus5.lock"));

    // An instance that takes the lock and dies without letting it go; it
    // installs the services as the program does.
    ASSERT_EQ(inChild([&lock] {
                  InstallRealServices();
                  return svc().instance->tryLock(lock) == InstanceLockResult::Taken ? 0 : 1;
              }),
              0);
    ASSERT_TRUE(QFileInfo::exists(lock));

    // Two instances of this process's own.
    const std::unique_ptr<InstanceLock> first(MakeRealInstanceLock());
    EXPECT_EQ(first->tryLock(lock), InstanceLockResult::Taken);

    const std::unique_ptr<InstanceLock> second(MakeRealInstanceLock());
    EXPECT_EQ(second->tryLock(lock), InstanceLockResult::HeldByAnother);

    // An orderly end leaves no file behind.
    first->unlock();
    EXPECT_FALSE(QFileInfo::exists(lock));
    EXPECT_EQ(second->tryLock(lock), InstanceLockResult::Taken);
    second->unlock();
    EXPECT_FALSE(QFileInfo::exists(lock));
}

TEST(InstanceLock, AFolderThatCannotBeWrittenIsToldApartFromARunningInstance)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                      QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    const QString lock = dir.filePath(QStringLiteral("natus5.lock"));
    // Root writes into any folder: the try runs as nobody then.
    const int status = inChild([&lock] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 2;
        const std::unique_ptr<InstanceLock> l(MakeRealInstanceLock());
        return l->tryLock(lock) == InstanceLockResult::NotWritable ? 0 : 1;
    });
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(QFileInfo::exists(lock));
}

// A folder on a disk with no room left: told as such, and the try leaves no
// file behind. The disk is a small memory file system of a mount namespace of
// the child's own; where the system allows neither, the test is skipped.
TEST(InstanceLock, AFullDiskIsToldApartFromAFolderThatCannotBeWritten)
{
    QTemporaryDir dir;
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    const QString lock = dir.filePath(QStringLiteral("natus5.lock"));
    const int status = inChild([&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
            return 77;
        // Filled to the last byte.
        const QByteArray filler = mountPoint + "/filler";
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT, 0600);
        char block[4096] = {};
        while (::write(fd, block, sizeof block) > 0) {
        }
        ::close(fd);
        const std::unique_ptr<InstanceLock> l(MakeRealInstanceLock());
        if (l->tryLock(lock) != InstanceLockResult::DiskFull)
            return 1;
        // Only the filler is there.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden) == QStringList{QStringLiteral("filler")} ? 0 : 3;
    });
    if (status == 77)
        GTEST_SKIP() << "no memory file system can be mounted here";
    EXPECT_EQ(status, 0);
}

}  // namespace
