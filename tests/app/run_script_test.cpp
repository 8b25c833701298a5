// tools/run.sh as a user runs it, on a machine without a desktop: it starts a
// virtual screen, a tray host and the program. Each test works on copies of
// the script and the program in a tree of its own; the script finds the
// program beside it (build/app/natus5), whose folder is the data folder.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

#include <csignal>
#include <unistd.h>

namespace {

struct Started {
    QString line;     // the script's first line
    qint64 pid = 0;   // the program it names
    QString display;  // its screen, when it names one
};

class RunScript : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        tree = root.filePath(QStringLiteral("tree"));
        data = tree + QStringLiteral("/build/app");
        ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/tools")));
        ASSERT_TRUE(QDir().mkpath(data));
        ASSERT_TRUE(QFile::copy(QStringLiteral(RUN_SCRIPT), tree + QStringLiteral("/tools/run.sh")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(NATUS5_PROGRAM), data + QStringLiteral("/natus5")));
        QFile::setPermissions(data + QStringLiteral("/natus5"), QFile::permissions(QStringLiteral(NATUS5_PROGRAM)));
    }
    void TearDown() override
    {
        // A script asked to stop stops what it started.
        for (const auto& p : processes)
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(10000))
                    p->kill();
            }
    }

    // No desktop and no runtime folder; the program on a real screen, not
    // on the tests' offscreen one.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.remove(QStringLiteral("DISPLAY"));
        e.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        e.remove(QStringLiteral("QT_QPA_PLATFORM"));
        e.insert(QStringLiteral("TMPDIR"), root.path());
        return e;
    }
    QProcess& launch(const QString& program, const QStringList& args, const QProcessEnvironment& env)
    {
        processes.push_back(std::make_unique<QProcess>());
        QProcess& p = *processes.back();
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        EXPECT_TRUE(p.waitForStarted(5000));
        return p;
    }
    QProcess& script(const QProcessEnvironment& env)
    {
        return launch(QStringLiteral("/bin/sh"), {tree + QStringLiteral("/tools/run.sh")}, env);
    }
    QProcess& script() { return script(environment()); }

    // The program without the script, on the offscreen platform (where it
    // finds no tray), once it holds its lock.
    QProcess& startDirectly()
    {
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess& p = launch(data + QStringLiteral("/natus5"), {}, env);
        QElapsedTimer t;
        t.start();
        while (lockHolder() != p.processId() && t.elapsed() < 20000)
            QThread::msleep(20);
        return p;
    }

    // The script's first line and what it names.
    static Started firstLine(QProcess& p)
    {
        QElapsedTimer t;
        t.start();
        while (!p.canReadLine() && p.state() != QProcess::NotRunning && t.elapsed() < 30000)
            p.waitForReadyRead(100);
        Started s;
        s.line = QString::fromUtf8(p.readLine()).trimmed();
        static const QRegularExpression process(QStringLiteral("process (\\d+)"));
        static const QRegularExpression screen(QStringLiteral("screen (:\\d+)"));
        if (const auto m = process.match(s.line); m.hasMatch())
            s.pid = m.captured(1).toLongLong();
        if (const auto m = screen.match(s.line); m.hasMatch())
            s.display = m.captured(1);
        return s;
    }
    static bool ends(QProcess& p, int ms = 10000) { return p.waitForFinished(ms) && p.exitStatus() == QProcess::NormalExit; }
    static bool gone(qint64 pid) { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); }
    static bool screenGone(const QString& display)
    {
        return !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + display.mid(1));
    }
    QString lockFile() const { return data + QStringLiteral("/natus5.lock"); }
    qint64 lockHolder() const
    {
        QFile f(lockFile());
        return f.open(QIODevice::ReadOnly) ? f.readLine().trimmed().toLongLong() : 0;
    }

    QTemporaryDir root;
    QString tree, data;
    std::vector<std::unique_ptr<QProcess>> processes;
};

// Two starts on one data folder: one program, one screen; the second start
// names the first one's program and ends. The script stopped by kill stops
// all it started and ends cleanly.
class TwoStarts : public RunScript, public testing::WithParamInterface<int> {};

TEST_P(TwoStarts, RunOneProgramAndTheOtherSaysSo)
{
    QProcess& first = script();
    QThread::msleep(GetParam());
    QProcess& second = script();
    const Started a = firstLine(first), b = firstLine(second);

    const bool firstRuns = a.line.startsWith(QStringLiteral("natus5 runs"));
    const Started& runs = firstRuns ? a : b;
    const Started& refused = firstRuns ? b : a;
    QProcess& winner = firstRuns ? first : second;
    QProcess& loser = firstRuns ? second : first;
    ASSERT_EQ(runs.line, QStringLiteral("natus5 runs on the virtual screen %1 (process %2); stop it with Ctrl+C "
                                        "here or: kill %2")
                             .arg(runs.display)
                             .arg(runs.pid));
    EXPECT_EQ(refused.line,
              QStringLiteral("natus5 already runs (process %1, on the screen %2); stop it with: kill %1")
                  .arg(runs.pid)
                  .arg(runs.display));
    ASSERT_TRUE(ends(loser));
    EXPECT_EQ(loser.exitCode(), 0);
    EXPECT_EQ(lockHolder(), runs.pid);

    ::kill(pid_t(winner.processId()), SIGTERM);
    ASSERT_TRUE(ends(winner));
    EXPECT_EQ(winner.exitCode(), 0);
    EXPECT_EQ(winner.readAll(), QByteArray());
    EXPECT_TRUE(gone(runs.pid));
    EXPECT_TRUE(screenGone(runs.display));
}

INSTANTIATE_TEST_SUITE_P(Apart, TwoStarts, testing::Values(0, 500),
                         [](const testing::TestParamInfo<int>& i) { return std::to_string(i.param) + "ms"; });

// The program started directly, without a runtime folder, holds the lock
// the script looks at.
TEST_F(RunScript, AProgramStartedDirectlyIsFound)
{
    QProcess& program = startDirectly();
    ASSERT_EQ(lockHolder(), program.processId());

    QProcess& s = script();
    const Started started = firstLine(s);
    EXPECT_EQ(started.line, QStringLiteral("natus5 already runs (process %1); stop it with: kill %1").arg(program.processId()));
    ASSERT_TRUE(ends(s));
    EXPECT_EQ(s.exitCode(), 0);
}

// A lock left by a killed program does not keep the next start out, and the
// program's own end takes its lock with it and ends the script cleanly.
TEST_F(RunScript, TheProgramsOwnEndLeavesNothingBehind)
{
    QProcess& killed = startDirectly();
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(5000));
    ASSERT_TRUE(QFileInfo::exists(lockFile()));

    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("NATUS5_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    QProcess& s = script(env);
    const Started started = firstLine(s);
    ASSERT_TRUE(started.line.startsWith(QStringLiteral("natus5 runs on the virtual screen"))) << started.line.toStdString();
    ASSERT_TRUE(ends(s, 30000));
    EXPECT_EQ(s.exitCode(), 0);
    EXPECT_EQ(s.readAll().trimmed(), QByteArray("natus5: main window shown"));
    EXPECT_FALSE(QFileInfo::exists(lockFile()));
    EXPECT_TRUE(gone(started.pid));
    EXPECT_TRUE(screenGone(started.display));
}

// Told at once, before any screen is started; root can write anywhere, so
// the script then runs as nobody.
TEST_F(RunScript, AFolderThatCannotBeWrittenIsToldAtOnce)
{
    const bool asRoot = geteuid() == 0;
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(data, readOnly));
    QFile::setPermissions(root.path(), readOnly | QFile::WriteOwner);
    QProcessEnvironment env = environment();
    if (asRoot) {
        const QString tmp = root.filePath(QStringLiteral("tmp"));
        QDir().mkpath(tmp);
        QFile::setPermissions(tmp, readOnly | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
        env.insert(QStringLiteral("TMPDIR"), tmp);
    }
    processes.push_back(std::make_unique<QProcess>());
    QProcess& s = *processes.back();
    s.setProcessEnvironment(env);
    s.setProcessChannelMode(QProcess::MergedChannels);
    if (asRoot)
        s.setChildProcessModifier([] {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(99);
        });
    s.start(QStringLiteral("/bin/sh"), {tree + QStringLiteral("/tools/run.sh")});
    ASSERT_TRUE(ends(s, 5000));
    EXPECT_EQ(s.exitCode(), 1);
    EXPECT_EQ(s.readAll(), QStringLiteral("natus5 cannot start: %1 cannot be written\n").arg(data).toUtf8());
    QFile::setPermissions(data, readOnly | QFile::WriteOwner);
}

}  // namespace
