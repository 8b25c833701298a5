#include "platform/real/factories.h"
#include "platform/real_services.h"
#include "platform/services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// A lock file that no running program holds does not keep the next start
// out, whatever it says: one left on another computer (a data folder copied
// from there), an empty one (a kill between its making and its writing), one
// of junk, one copied from the folder of a program that still runs.
struct LeftLock {
    const char* name;
    // Writes the lock file at `path`; `running` is a lock file of a program
    // that runs meanwhile.
    void (*make)(const QString& path, const QString& running);
};
void PrintTo(const LeftLock& c, std::ostream* os) { *os << c.name; }

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class LeftBehind : public testing::TestWithParam<LeftLock> {};

TEST_P(LeftBehind, IsTakenOverWhileTheRunningProgramKeepsItsOwn)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("a"));
    QDir(dir.path()).mkdir(QStringLiteral("b"));
    const QString running = dir.filePath(QStringLiteral("a/natus5.lock"));
    const QString lock = dir.filePath(QStringLiteral("b/natus5.lock"));

    // A program of this computer that runs on folder a until it is told to end.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        const std::unique_ptr<InstanceLock> l(MakeRealInstanceLock());
        const char took = l->tryLock(running) == InstanceLockResult::Taken ? 'y' : 'n';
        (void)!write(ready[1], &took, 1);
        pause();
        _exit(0);
    }
    char took = 0;
    ASSERT_EQ(read(ready[0], &took, 1), 1);
    ASSERT_EQ(took, 'y');

    GetParam().make(lock, running);
    const std::unique_ptr<InstanceLock> next(MakeRealInstanceLock());
    EXPECT_EQ(next->tryLock(lock), InstanceLockResult::Taken);
    const std::unique_ptr<InstanceLock> second(MakeRealInstanceLock());
    EXPECT_EQ(second->tryLock(running), InstanceLockResult::HeldByAnother);
    EXPECT_EQ(second->tryLock(lock), InstanceLockResult::HeldByAnother);

    ::kill(holder, SIGTERM);
    waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Locks, LeftBehind,
    testing::Values(LeftLock{"another_computers",
                             [](const QString& path, const QString&) {
                                 WriteFile(path, QByteArray::number(getpid()) + "\nnatus5\nshop-pc-old\n");
                             }},
                    LeftLock{"empty", [](const QString& path, const QString&) { WriteFile(path, {}); }},
                    LeftLock{"junk", [](const QString& path, const QString&) { WriteFile(path, "\x01\xff\xfe junk"); }},
                    LeftLock{"copied_from_a_running_programs_folder",
                             [](const QString& path, const QString& running) { ASSERT_TRUE(QFile::copy(running, path)); }}),
    [](const testing::TestParamInfo<LeftLock>& i) { return std::string(i.param.name); });

// Starts at the same moment on a folder with a lock left behind: exactly one
// takes it over, the others find it held.
TEST(InstanceLock, OfStartsRacingOverALeftLockOneTakesIt)
{
    for (const QByteArray& left : {QByteArray("junk"), QByteArray()}) {
        QTemporaryDir dir;
        const QString lock = dir.filePath(QStringLiteral("natus5.lock"));
        WriteFile(lock, left);
        int go[2], told[2];
        ASSERT_EQ(pipe(go), 0);
        ASSERT_EQ(pipe(told), 0);
        constexpr int kStarts = 6;
        pid_t starts[kStarts];
        for (pid_t& p : starts) {
            p = fork();
            if (p == 0) {
                ::close(go[1]);
                char c;
                (void)!read(go[0], &c, 1);
                const std::unique_ptr<InstanceLock> l(MakeRealInstanceLock());
                const InstanceLockResult r = l->tryLock(lock);
                const char answer = "thndu"[int(r)];
                (void)!write(told[1], &answer, 1);
                // Holds what it took until the others have answered.
                pause();
                _exit(0);
            }
        }
        ::close(go[0]);
        ::close(go[1]);  // all go
        QByteArray answers;
        for (int i = 0; i < kStarts; ++i) {
            char c = 0;
            ASSERT_EQ(read(told[0], &c, 1), 1);
            answers += c;
        }
        for (const pid_t p : starts) {
            ::kill(p, SIGTERM);
            waitpid(p, nullptr, 0);
        }
        ::close(told[0]);
        ::close(told[1]);
        std::sort(answers.begin(), answers.end());
        EXPECT_EQ(answers, QByteArray("h").repeated(kStarts - 1) + "t") << "left: " << left.constData();
    }
}

// A lock file that cannot be opened tells nothing of its holder: the start
// names it and the one step that frees it, and leaves it as it is.
TEST(InstanceLock, ALockThatCannotBeOpenedIsUndecided)
{
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                          QFile::WriteOther | QFile::ExeOther);
    const QString lock = dir.filePath(QStringLiteral("natus5.lock"));
    WriteFile(lock, "4242\nnatus5\nshop-pc-old\n");
    ASSERT_TRUE(QFile::setPermissions(lock, QFileDevice::Permissions()));
    // Root opens any file: the try runs as nobody then.
    const int status = inChild([&lock] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 2;
        const std::unique_ptr<InstanceLock> l(MakeRealInstanceLock());
        return l->tryLock(lock) == InstanceLockResult::Undecided ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(QFileInfo::exists(lock));
}

// What stands in the lock file's place and is no regular file (a folder, a
// pipe, a socket, a device, a link to one) tells nothing of a holder: the
// start names it at once, never waits on it, and leaves it as it is.
struct NotAFile {
    const char* name;
    bool (*make)(const QByteArray& path);
};
void PrintTo(const NotAFile& c, std::ostream* os) { *os << c.name; }

class NotARegularFile : public testing::TestWithParam<NotAFile> {};

TEST_P(NotARegularFile, IsUndecidedAtOnceAndLeftAlone)
{
    QTemporaryDir dir;
    const QString lock = dir.filePath(QStringLiteral("natus5.lock"));
    ASSERT_TRUE(GetParam().make(QFile::encodeName(lock)));
    const int status = inChild([&lock] {
        alarm(5);  // a try that waits ends here
        const std::unique_ptr<InstanceLock> l(MakeRealInstanceLock());
        return l->tryLock(lock) == InstanceLockResult::Undecided ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(lock).constData(), &st), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotARegularFile,
    testing::Values(NotAFile{"folder", [](const QByteArray& p) { return ::mkdir(p.constData(), 0700) == 0; }},
                    NotAFile{"pipe", [](const QByteArray& p) { return ::mkfifo(p.constData(), 0600) == 0; }},
                    NotAFile{"socket",
                             [](const QByteArray& p) {
                                 const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                                 sockaddr_un addr {};
                                 addr.sun_family = AF_UNIX;
                                 if (fd < 0 || size_t(p.size()) >= sizeof addr.sun_path)
                                     return false;
                                 std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
                                 const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
                                 ::close(fd);
                                 return bound;
                             }},
                    NotAFile{"link_to_a_device", [](const QByteArray& p) { return ::symlink("/dev/zero", p.constData()) == 0; }},
                    NotAFile{"link_to_a_pipe",
                             [](const QByteArray& p) {
                                 const QByteArray pipe = p + ".pipe";
                                 return ::mkfifo(pipe.constData(), 0600) == 0 && ::symlink(pipe.constData(), p.constData()) == 0;
                             }}),
    [](const testing::TestParamInfo<NotAFile>& i) { return std::string(i.param.name); });

// A lock file that is a link to nothing is no sign of a running program:
// the start names it as one whose holder cannot be told.
TEST(InstanceLock, ALinkToNothingIsUndecided)
{
    QTemporaryDir dir;
    const QString lock = dir.filePath(QStringLiteral("natus5.lock"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone/natus5.lock")), lock));
    const std::unique_ptr<InstanceLock> l(MakeRealInstanceLock());
    EXPECT_EQ(l->tryLock(lock), InstanceLockResult::Undecided);
    EXPECT_TRUE(QFileInfo(lock).isSymLink());
}

}  // namespace
