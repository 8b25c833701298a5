// tools/run.sh as a user runs it, on a machine without a desktop: it starts a
// virtual screen, a tray host and the program. Each test works on copies of
// the script and the program in a tree of its own; the script finds the
// program beside it (build/app/natus5), whose folder is the data folder.
#include "core/database.h"
#include "platform/db.h"
#include "support/test_db.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Started {
    QString line;     // the script's first line
    qint64 pid = 0;   // the program it names
    QString display;  // its screen, when it names one
    QStringList program;  // the program's own lines before it
};

class RunScript : public testing::Test {
public:
    QString dataFolder() const { return data; }
    QString scriptPath() const { return tree + QStringLiteral("/tools/run.sh"); }
    // A database of the program's own in the data folder, with its backup
    // (its key derived as the program derives it).
    QString makeDatabase() const
    {
        const QString db = data + QStringLiteral("/natus5.db");
        EXPECT_TRUE(CreateDatabase(db, DbDefaultKey()));
        EXPECT_TRUE(QFile::copy(db, data + QStringLiteral("/natus5_bak.db")));
        return db;
    }
    void writeData(const QString& name, const QByteArray& bytes) const
    {
        QFile f(data + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A tray host that starts no tray, first on the script's PATH (see
    // environment()).
    void fakeTrayHost() const
    {
        const QString bin = root.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        QFile f(bin + QStringLiteral("/trayer"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }

protected:
    void SetUp() override
    {
        // The program's own key derivation, for the files made here.
        DbSetDefaultKdfIter(64000);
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

    // The script's first line and what it names; the program's own lines
    // ("natus5: ...") before it are kept apart.
    static Started firstLine(QProcess& p)
    {
        QElapsedTimer t;
        t.start();
        Started s;
        for (;;) {
            while (!p.canReadLine() && p.state() != QProcess::NotRunning && t.elapsed() < 30000)
                p.waitForReadyRead(100);
            s.line = QString::fromUtf8(p.readLine()).trimmed();
            if (!s.line.startsWith(QStringLiteral("natus5: ")))
                break;
            s.program << s.line;
        }
        static const QRegularExpression process(QStringLiteral("process (\\d+)"));
        static const QRegularExpression screen(QStringLiteral("screen (:\\d+)"));
        if (const auto m = process.match(s.line); m.hasMatch())
            s.pid = m.captured(1).toLongLong();
        if (const auto m = screen.match(s.line); m.hasMatch())
            s.display = m.captured(1);
        return s;
    }
    static bool ends(QProcess& p, int ms = 10000) { return p.waitForFinished(ms) && p.exitStatus() == QProcess::NormalExit; }
    // The script with a program that exits once its main window is drawn:
    // it says natus5 runs on its screen, and ends with status 0. The
    // program's lines, before the script's and after, in `program`.
    Started runToTheProgramsEnd()
    {
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("NATUS5_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
        QProcess& s = script(env);
        Started started = firstLine(s);
        EXPECT_TRUE(started.line.startsWith(QStringLiteral("natus5 runs on the virtual screen"))) << started.line.toStdString();
        EXPECT_TRUE(ends(s, 30000));
        EXPECT_EQ(s.exitCode(), 0);
        for (const QByteArray& line : s.readAll().trimmed().split('\n'))
            if (!line.isEmpty())
                started.program << QString::fromUtf8(line);
        return started;
    }
    // Ended: no such process, or one that waits to be reaped.
    static bool gone(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        return close < 0 || line.mid(close + 2, 1) == "Z";
    }
    // The processes alive with DISPLAY set to `display` (the tray host and
    // the program of a screen the script started).
    static QList<qint64> onScreen(const QString& display)
    {
        QList<qint64> out;
        const QByteArray wanted = "DISPLAY=" + display.toUtf8();
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            QFile env(QStringLiteral("/proc/%1/environ").arg(entry));
            if (number && !gone(pid) && env.open(QIODevice::ReadOnly) && env.readAll().split('\0').contains(wanted))
                out << pid;
        }
        return out;
    }
    // Waits up to `ms` for `done`.
    static bool within(int ms, const std::function<bool()>& done)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > ms)
                return false;
            QThread::msleep(50);
        }
        return true;
    }
    // Nothing of a start on `display` is left: the program, the tray host,
    // the screen.
    static bool nothingLeft(const Started& s)
    {
        return within(10000, [&s] { return gone(s.pid) && screenGone(s.display) && onScreen(s.display).isEmpty(); });
    }
    // The marks the program makes for the script in the runtime folder.
    QStringList marks() const
    {
        return QDir(root.filePath(QStringLiteral("natus5-runtime-%1").arg(geteuid())))
            .entryList({QStringLiteral("natus5-started.*")}, QDir::Files);
    }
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

    const Started started = runToTheProgramsEnd();
    EXPECT_EQ(started.program, QStringList{QStringLiteral("natus5: main window shown")});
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

// A start that fails before the main window stands ends the script with
// the program's own words and a status other than 0, at once: on the script's
// screen nobody could answer the program's box. Nothing is left behind.
struct FailedStartCase {
    const char* name;
    const char* ini;  // natus5.ini beside the program, none when null
    // Arranges the data folder beside its database and gives the script's
    // arguments; none when null.
    std::function<QStringList(const RunScript&, const QString& db)> arrange;
    // The program's lines, as a pattern of the whole.
    std::function<QString(const RunScript&)> told;
};
void PrintTo(const FailedStartCase& c, std::ostream* os) { *os << c.name; }

QString Lines(const QStringList& lines)
{
    QString out;
    for (const QString& l : lines)
        out += QRegularExpression::escape(QStringLiteral("natus5: ") + l) + QLatin1Char('\n');
    return out;
}

class FailedStart : public RunScript, public testing::WithParamInterface<FailedStartCase> {
};

TEST_P(FailedStart, EndsTheScriptWithTheProgramsWords)
{
    const QString db = makeDatabase();
    if (GetParam().ini)
        writeData(QStringLiteral("natus5.ini"), GetParam().ini);
    const QStringList args = GetParam().arrange ? GetParam().arrange(*this, db) : QStringList();
    // What stands in the lock file's place stays as it is; the start leaves none.
    const bool lockThere = QFileInfo::exists(lockFile());
    QProcessEnvironment env = environment();
    // A tray host that starts no tray.
    const QString bin = root.filePath(QStringLiteral("bin"));
    if (QFileInfo::exists(bin))
        env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    QElapsedTimer t;
    t.start();
    QProcess& s = launch(QStringLiteral("/bin/sh"), QStringList{tree + QStringLiteral("/tools/run.sh")} + args, env);
    ASSERT_TRUE(ends(s, 40000));
    const QString out = QString::fromUtf8(s.readAll());
    EXPECT_EQ(s.exitCode(), 1);
    const QRegularExpression expected(QRegularExpression::anchoredPattern(
        GetParam().told(*this) + QRegularExpression::escape(QStringLiteral("natus5 did not start (exit status 1)\n"))));
    EXPECT_TRUE(expected.match(out).hasMatch()) << out.toStdString();
    EXPECT_LT(t.elapsed(), 30000);
    EXPECT_EQ(QFileInfo::exists(lockFile()), lockThere);
    EXPECT_EQ(marks(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailedStart,
    testing::Values(
        // The whole advice: the damaged file kept aside before the backup is
        // copied to its name.
        FailedStartCase{"damaged_settings", nullptr,
                        [](const RunScript&, const QString& db) {
                            DamageRootPage(db, QStringLiteral("tishidata"));
                            return QStringList();
                        },
                        [](const RunScript& r) -> QString {
                            const QString bak = r.dataFolder() + QStringLiteral("/natus5_bak.db");
                            return Lines({QStringLiteral("严重警告:数据库") + r.dataFolder() +
                                              QStringLiteral("/natus5.db已损坏,设置信息读取失败,程序无法启动!"),
                                          QStringLiteral("完好的备份在") + bak + QStringLiteral("(备份于") +
                                              QFileInfo(bak).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                                              QStringLiteral("):请先把损坏的文件改名保存(例如改为natus5_damaged.db),"
                                                             "再把该备份复制为natus5.db,然后重新启动。")});
                        }},
        // Never the advice to copy the backup over its name.
        FailedStartCase{"not_a_database", nullptr,
                        [](const RunScript& r, const QString&) {
                            r.writeData(QStringLiteral("contacts.csv"), "name,mobile\r\nZhang San,13800000000\r\n");
                            return QStringList{r.dataFolder() + QStringLiteral("/contacts.csv")};
                        },
                        [](const RunScript& r) -> QString {
                            return Lines({QStringLiteral("本地生日数据库文件:") + r.dataFolder() +
                                              QStringLiteral("/contacts.csv不是生日数据库文件!"),
                                          QStringLiteral("请检查启动命令行中的数据库文件路径是否正确。")});
                        }},
        // Named at once, as a folder in its place is; never waited on.
        FailedStartCase{"lock_that_is_a_pipe", nullptr,
                        [](const RunScript& r, const QString&) {
                            ::mkfifo(QFile::encodeName(r.dataFolder() + QStringLiteral("/natus5.lock")).constData(), 0600);
                            return QStringList();
                        },
                        [](const RunScript& r) -> QString {
                            return Lines({QStringLiteral("数据文件夹:") + r.dataFolder() +
                                              QStringLiteral("中的natus5.lock无法判断是否有程序正在使用!"),
                                          QStringLiteral("如果没有云雀生日提醒v5.2在该文件夹上运行(在任何一台计算机上),"
                                                         "请删除该管道(它不保存任何数据)后重新启动。")});
                        }},
        FailedStartCase{"empty_key", "[Database]\nPassword=\n", nullptr,
                        [](const RunScript& r) -> QString {
                            return Lines({QStringLiteral("设置文件") + r.dataFolder() +
                                          QStringLiteral("/natus5.ini中的数据库密码设置[Database] Password为空或无效,"
                                                         "无法打开生日数据库!请改正该设置(或删除该项以使用缺省密码)后重试。")});
                        }},
        FailedStartCase{"wrong_key", "[Database]\nPassword=246810\n", nullptr,
                        [](const RunScript& r) -> QString {
                            return Lines({QStringLiteral("设置文件") + r.dataFolder() +
                                              QStringLiteral("/natus5.ini中的数据库密码[Database] Password打不开本地生日数据库文件:") +
                                              r.dataFolder() + QStringLiteral("/natus5.db!"),
                                          QStringLiteral("它的备份natus5_bak.db也打不开:请把该设置改为这个数据库的密码后重新启动。"),
                                          QStringLiteral("如果这样还打不开,可能是这两个文件都已损坏:可以把这两个文件改名保存"
                                                         "(例如改为natus5_damaged.db和natus5_bak_damaged.db)后重新启动,"
                                                         "程序会新建一个空的数据库。")});
                        }},
        FailedStartCase{"slave_without_master", nullptr,
                        [](const RunScript&, const QString& db) {
                            ExecOn(db, QStringLiteral("UPDATE tishidata SET strC_S = 'C', strServer = ''"));
                            return QStringList();
                        },
                        [](const RunScript&) -> QString { return Lines({QStringLiteral("主站共享生日数据库没有设定!")}); }},
        FailedStartCase{"no_tray", nullptr,
                        [](const RunScript& r, const QString&) {
                            r.fakeTrayHost();
                            return QStringList();
                        },
                        [](const RunScript&) -> QString {
                            return Lines({QStringLiteral("托盘图标添加失败导致云雀生日提醒软件启动失败,"),
                                          QStringLiteral("请用户重新启动云雀生日提醒软件试试?")}) +
                                   QRegularExpression::escape(
                                       QStringLiteral("natus5: no notification area (system tray) on the screen :")) +
                                   QStringLiteral("\\d+") +
                                   QRegularExpression::escape(QStringLiteral(" took the icon: natus5 runs only with one\n"));
                        }}),
    [](const testing::TestParamInfo<FailedStartCase>& i) { return std::string(i.param.name); });

// A database path that cannot be right is told at once, before any screen
// or tray host is started, and nothing is made: a missing file (a file named
// on the command line is never created), a folder, an empty path (the
// program would take it for none and start on its default database).
struct BadArgumentCase {
    const char* name;
    std::function<QStringList(const RunScript&)> args;
    std::function<QString(const RunScript&)> told;
};
void PrintTo(const BadArgumentCase& c, std::ostream* os) { *os << c.name; }

class BadArgument : public RunScript, public testing::WithParamInterface<BadArgumentCase> {};

TEST_P(BadArgument, IsToldAtOnce)
{
    QElapsedTimer t;
    t.start();
    QProcess& s = launch(QStringLiteral("/bin/sh"), QStringList{tree + QStringLiteral("/tools/run.sh")} + GetParam().args(*this),
                         environment());
    ASSERT_TRUE(ends(s, 5000));
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_EQ(s.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(s.readAll()), GetParam().told(*this) + QLatin1Char('\n'));
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files), QStringList{QStringLiteral("natus5")});
    EXPECT_EQ(marks(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, BadArgument,
    testing::Values(BadArgumentCase{"mistyped_file",
                                    [](const RunScript& r) { return QStringList{r.dataFolder() + QStringLiteral("/natus.db")}; },
                                    [](const RunScript& r) -> QString {
                                        return QStringLiteral("natus5 cannot start: its database ") + r.dataFolder() +
                                               QStringLiteral("/natus.db does not exist");
                                    }},
                    BadArgumentCase{"folder", [](const RunScript& r) { return QStringList{r.dataFolder()}; },
                                    [](const RunScript& r) -> QString {
                                        return QStringLiteral("natus5 cannot start: its database ") + r.dataFolder() +
                                               QStringLiteral(" is a folder");
                                    }},
                    BadArgumentCase{"empty", [](const RunScript&) { return QStringList{QString()}; },
                                    [](const RunScript& r) -> QString {
                                        return QStringLiteral("natus5 cannot start: the path of its database given to ") +
                                               r.scriptPath() + QStringLiteral(" is empty");
                                    }}),
    [](const testing::TestParamInfo<BadArgumentCase>& i) { return std::string(i.param.name); });

// A lock file that no running program holds does not keep the program out,
// nor does the script name a program that does not hold it: a data folder
// copied from another computer, or while its program ran here (the script
// would otherwise advise to stop that other folder's program), or with an
// empty or junk lock. The database is named on the command line: the
// program runs in the tray.
struct LeftLockCase {
    const char* name;
    // The lock file in the copied folder, from the lock of a program that
    // runs on the tree's own folder.
    std::function<QByteArray(const QByteArray& running)> lock;
};
void PrintTo(const LeftLockCase& c, std::ostream* os) { *os << c.name; }

class LeftLock : public RunScript, public testing::WithParamInterface<LeftLockCase> {};

TEST_P(LeftLock, KeepsNoStartOut)
{
    QProcess& first = script();
    const Started other = firstLine(first);
    ASSERT_TRUE(other.line.startsWith(QStringLiteral("natus5 runs"))) << other.line.toStdString();
    ASSERT_EQ(lockHolder(), other.pid);
    QFile running(lockFile());
    ASSERT_TRUE(running.open(QIODevice::ReadOnly));

    const QString copy = root.filePath(QStringLiteral("copy"));
    ASSERT_TRUE(QDir().mkpath(copy));
    const QString db = copy + QStringLiteral("/natus5.db");
    ASSERT_TRUE(CreateDatabase(db, DbDefaultKey()));
    QFile lock(copy + QStringLiteral("/natus5.lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(GetParam().lock(running.readAll()));
    lock.close();

    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("NATUS5_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    QProcess& s = launch(QStringLiteral("/bin/sh"), {scriptPath(), db}, env);
    const Started started = firstLine(s);
    EXPECT_TRUE(started.line.startsWith(QStringLiteral("natus5 runs on the virtual screen"))) << started.line.toStdString();
    EXPECT_NE(started.pid, other.pid);
    ASSERT_TRUE(ends(s, 30000));
    EXPECT_EQ(s.exitCode(), 0);
    // Its own end took its lock with it; the other program runs on.
    EXPECT_FALSE(QFileInfo::exists(lock.fileName()));
    EXPECT_EQ(lockHolder(), other.pid);
    EXPECT_FALSE(gone(other.pid));
}

INSTANTIATE_TEST_SUITE_P(
    Locks, LeftLock,
    testing::Values(LeftLockCase{"copied_while_its_program_ran", [](const QByteArray& running) { return running; }},
                    LeftLockCase{"from_another_computer",
                                 [](const QByteArray& running) -> QByteArray {
                                     // The same process number as the program that runs here.
                                     return running.split('\n').value(0) + "\nnatus5\nshop-pc-old\n";
                                 }},
                    LeftLockCase{"empty", [](const QByteArray&) { return QByteArray(); }},
                    LeftLockCase{"junk", [](const QByteArray&) { return QByteArray("\x01\xfe\xff junk"); }}),
    [](const testing::TestParamInfo<LeftLockCase>& i) { return std::string(i.param.name); });

// Started through a link to it, the script finds the program beside its own
// file; with an XDG_RUNTIME_DIR it cannot use (another user's, kept by su) it
// takes a private runtime folder of its own.
TEST_F(RunScript, ALinkToTheScriptAndAnotherUsersRuntimeFolderStartTheProgram)
{
    const QString link = root.filePath(QStringLiteral("natus5-run"));
    ASSERT_TRUE(QFile::link(scriptPath(), link));
    const QString foreign = root.filePath(QStringLiteral("foreign-runtime"));
    ASSERT_TRUE(QDir().mkpath(foreign));
    // Root can write anywhere: the folder then belongs to nobody.
    if (geteuid() == 0)
        ASSERT_EQ(::chown(foreign.toLocal8Bit().constData(), 65534, 65534), 0);
    else
        ASSERT_TRUE(QFile::setPermissions(foreign, QFile::ReadOwner | QFile::ExeOwner));
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), foreign);
    env.insert(QStringLiteral("NATUS5_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    QProcess& s = launch(QStringLiteral("/bin/sh"), {link}, env);
    const Started started = firstLine(s);
    EXPECT_TRUE(started.line.startsWith(QStringLiteral("natus5 runs on the virtual screen"))) << started.line.toStdString();
    ASSERT_TRUE(ends(s, 30000));
    EXPECT_EQ(s.exitCode(), 0);
    EXPECT_EQ(QDir(foreign).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QFile::setPermissions(foreign, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Ctrl+C (INT to the group) or kill (TERM to the script) at any moment of the
// start: before "natus5 runs" the script says it was stopped before it had
// started, with the signal's status, and nothing else; after, it ends
// cleanly. Nothing is left behind either way.
struct StopCase {
    int signal;
    bool group;
    int afterMs;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.signal << (c.group ? " group " : " ") << c.afterMs; }

class StoppedAtAnyMoment : public RunScript, public testing::WithParamInterface<StopCase> {};

TEST_P(StoppedAtAnyMoment, SaysSoOrEndsCleanly)
{
    QProcess& s = launch(QStringLiteral("/usr/bin/setsid"), {QStringLiteral("/bin/sh"), scriptPath()}, environment());
    QThread::msleep(GetParam().afterMs);
    const pid_t script = pid_t(s.processId());
    ::kill(GetParam().group ? -script : script, GetParam().signal);
    ASSERT_TRUE(ends(s, 20000));
    const QString out = QString::fromUtf8(s.readAll());
    if (out.startsWith(QStringLiteral("natus5 runs"))) {
        EXPECT_EQ(s.exitCode(), 0) << out.toStdString();
        EXPECT_EQ(out.count(QLatin1Char('\n')), 1) << out.toStdString();
    } else {
        EXPECT_EQ(out, QStringLiteral("natus5 was stopped before it had started\n"));
        EXPECT_EQ(s.exitCode(), GetParam().signal == SIGINT ? 130 : 143);
    }
    EXPECT_TRUE(within(10000, [this] { return lockHolder() == 0 || gone(lockHolder()); }));
    EXPECT_TRUE(within(10000, [this] { return marks().isEmpty(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, StoppedAtAnyMoment,
    testing::Values(StopCase{SIGINT, true, 200}, StopCase{SIGINT, true, 500}, StopCase{SIGINT, true, 1100},
                    StopCase{SIGINT, true, 1600}, StopCase{SIGINT, true, 2500}, StopCase{SIGTERM, false, 200},
                    StopCase{SIGTERM, false, 500}, StopCase{SIGTERM, false, 1100}, StopCase{SIGTERM, false, 1600},
                    StopCase{SIGTERM, false, 2500}),
    [](const testing::TestParamInfo<StopCase>& i) {
        return std::string(i.param.signal == SIGINT ? "ctrl_c_" : "kill_") + std::to_string(i.param.afterMs) + "ms";
    });

// Killed outright, the script takes the program, the tray host and the
// screen with it; the next start runs and leaves no mark of the killed one.
TEST_F(RunScript, WhatTheScriptStartedEndsWithItWhenItIsKilled)
{
    QProcess& s = script();
    const Started started = firstLine(s);
    ASSERT_TRUE(started.line.startsWith(QStringLiteral("natus5 runs on the virtual screen"))) << started.line.toStdString();
    ASSERT_FALSE(onScreen(started.display).isEmpty());
    ::kill(pid_t(s.processId()), SIGKILL);
    ASSERT_TRUE(s.waitForFinished(5000));
    EXPECT_TRUE(nothingLeft(started));
    EXPECT_EQ(marks().size(), 1);

    runToTheProgramsEnd();
    EXPECT_EQ(marks(), QStringList());
}

// Ctrl+C or kill while another start on the folder holds it (a wait of no
// end) cuts the start short at once: the script says so, with a status other
// than 0, and nothing is left behind.
class StoppedWhileAnotherStartHoldsTheFolder : public RunScript, public testing::WithParamInterface<StopCase> {};

TEST_P(StoppedWhileAnotherStartHoldsTheFolder, SaysSoAtOnce)
{
    const int folder = ::open(data.toLocal8Bit().constData(), O_RDONLY);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_EX), 0);
    QProcess& s = launch(QStringLiteral("/usr/bin/setsid"), {QStringLiteral("/bin/sh"), tree + QStringLiteral("/tools/run.sh")},
                         environment());
    QThread::msleep(GetParam().afterMs);
    const pid_t script = pid_t(s.processId());
    ::kill(GetParam().group ? -script : script, GetParam().signal);
    const bool ended = ends(s);
    ::close(folder);
    ASSERT_TRUE(ended);
    EXPECT_EQ(s.exitCode(), GetParam().signal == SIGINT ? 130 : 143);
    EXPECT_EQ(s.readAll(), QByteArray("natus5 was stopped before it had started\n"));
    EXPECT_FALSE(QFileInfo::exists(lockFile()));
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedWhileAnotherStartHoldsTheFolder,
                         testing::Values(StopCase{SIGINT, true, 500}, StopCase{SIGTERM, false, 500}),
                         [](const testing::TestParamInfo<StopCase>& i) {
                             return std::string(i.param.signal == SIGINT ? "ctrl_c" : "kill");
                         });

// What the script started and does not end on TERM (as a screen that is
// still starting on a loaded machine defers it) is killed a few seconds
// later: a kill ends the start all the same, and nothing is left. Here the
// tray host ignores TERM.
TEST_F(RunScript, AKillEndsTheStartAlsoWhenWhatItStartedLingers)
{
    const QString bin = root.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    QFile trayer(bin + QStringLiteral("/trayer"));
    ASSERT_TRUE(trayer.open(QIODevice::WriteOnly));
    trayer.write("#!/bin/sh\ntrap '' TERM\nexec sleep 120\n");
    trayer.close();
    trayer.setPermissions(trayer.permissions() | QFile::ExeOwner);
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    QProcess& s = launch(QStringLiteral("/usr/bin/setsid"), {QStringLiteral("/bin/sh"), scriptPath()}, env);
    // Past the start of the tray host: a process the script started (other
    // tests may run the same command meanwhile).
    auto parentOf = [](qint64 pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return qint64(0);
        const QByteArray line = stat.readAll();
        // The fields after the command's name: its state, then its parent.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 1 ? fields[1].toLongLong() : qint64(0);
    };
    auto startedByScript = [&](qint64 pid) {
        for (qint64 p = parentOf(pid); p > 1; p = parentOf(p))
            if (p == s.processId())
                return true;
        return false;
    };
    QElapsedTimer t;
    t.start();
    qint64 tray = 0;
    while (tray == 0 && t.elapsed() < 10000) {
        QThread::msleep(50);
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(entry));
            if (cmd.open(QIODevice::ReadOnly) && cmd.readAll() == QByteArray("sleep\0" "120\0", 10) &&
                startedByScript(entry.toLongLong()))
                tray = entry.toLongLong();
        }
    }
    ASSERT_NE(tray, 0);
    ::kill(pid_t(s.processId()), SIGTERM);
    ASSERT_TRUE(ends(s, 20000));
    EXPECT_EQ(s.exitCode(), 143);
    EXPECT_EQ(s.readAll(), QByteArray("natus5 was stopped before it had started\n"));
    EXPECT_TRUE(within(2000, [tray] { return gone(tray); }));
}

// On a slow machine a helper command of the script lasts: a signal to the
// group that ends one (as `timeout` or a service manager sends it) is told
// in the script's words alone, never with the shell's "Terminated". Here the
// lock's holder is looked up by a slow awk.
TEST_F(RunScript, ASignalThatEndsASlowStepIsToldInTheScriptsWordsAlone)
{
    const QString bin = root.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    QFile awk(bin + QStringLiteral("/awk"));
    ASSERT_TRUE(awk.open(QIODevice::WriteOnly));
    awk.write("#!/bin/sh\nsleep 3\nexec /usr/bin/awk \"$@\"\n");
    awk.close();
    awk.setPermissions(awk.permissions() | QFile::ExeOwner);
    // A lock file, so that its holder is looked up.
    writeData(QStringLiteral("natus5.lock"), "4242\nnatus5\nshop-pc-old\n");
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    QProcess& s = launch(QStringLiteral("/usr/bin/setsid"), {QStringLiteral("/bin/sh"), scriptPath()}, env);
    QThread::msleep(1000);
    ::kill(-pid_t(s.processId()), SIGTERM);
    ASSERT_TRUE(ends(s));
    EXPECT_EQ(s.exitCode(), 143);
    EXPECT_EQ(s.readAll(), QByteArray("natus5 was stopped before it had started\n"));
}

// A natus5 whose process this system does not show (one in another PID
// namespace, a container's, whose lock /proc/locks leaves out) still holds
// the folder: the script says that natus5 already runs, as the program would.
// Making the namespace takes root: elsewhere the test is skipped.
TEST_F(RunScript, AProgramInAnotherProcessNamespaceIsFound)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a PID namespace takes root";
    QProcess& program = startDirectly();
    ASSERT_EQ(lockHolder(), program.processId());
    QProcess& s = launch(QStringLiteral("/usr/bin/unshare"),
                         {QStringLiteral("--mount"), QStringLiteral("--pid"), QStringLiteral("--fork"),
                          QStringLiteral("--mount-proc"), QStringLiteral("/bin/sh"), scriptPath()},
                         environment());
    ASSERT_TRUE(ends(s));
    const QString out = QString::fromUtf8(s.readAll());
    if (out.startsWith(QStringLiteral("unshare:")))
        GTEST_SKIP() << out.toStdString();
    EXPECT_EQ(out, QStringLiteral("natus5 already runs on the folder %1, in a process this system does not show here "
                                  "(one of a container); stop it where it runs\n")
                       .arg(data));
    EXPECT_EQ(s.exitCode(), 0);
    EXPECT_FALSE(gone(program.processId()));
}

// A service manager or `timeout` sends TERM to the script and then to its
// group: further signals, while the script stops what it started, cut
// nothing short.
TEST_F(RunScript, ASecondSignalWhileStoppingLeavesNothingBehind)
{
    QProcess& s = launch(QStringLiteral("/usr/bin/setsid"), {QStringLiteral("/bin/sh"), tree + QStringLiteral("/tools/run.sh")},
                         environment());
    const Started started = firstLine(s);
    ASSERT_TRUE(started.line.startsWith(QStringLiteral("natus5 runs on the virtual screen"))) << started.line.toStdString();
    const pid_t group = pid_t(s.processId());
    ASSERT_EQ(getpgid(group), group);
    ::kill(group, SIGTERM);
    // Signals to the group for as long as the script stops.
    QElapsedTimer t;
    t.start();
    while (!s.waitForFinished(2) && t.elapsed() < 10000)
        ::kill(-group, SIGTERM);
    ASSERT_EQ(s.state(), QProcess::NotRunning);
    EXPECT_EQ(s.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(s.exitCode(), 0);
    EXPECT_TRUE(nothingLeft(started));
    EXPECT_EQ(marks(), QStringList());
}

}  // namespace
