// The start end to end: the real natus5 program, from its exec to its main
// window drawn on a screen, with an empty database and with 10,002 contacts,
// the two starts alternating. The program runs from a folder of its own that
// holds its database, on a virtual screen (Xvfb) with a tray host (trayer)
// started here, and is told by NATUS5_EXIT_WHEN_SHOWN to print a line once its
// main window is drawn and then to exit.
//
//   natus_start_e2e [--program=PATH] [--benchmark_repetitions=N]
//                   [--benchmark_format=json] [--keep]
//
// Without --program the natus5 beside this build's bench folder is started.
// The output takes the form of Google Benchmark's: one line per start kind,
// or with --benchmark_format=json its JSON, with the median of the runs.
#include "platform/db.h"
#include "support/test_contacts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kContacts = 10002;
const char kMark[] = "natus5: main window shown";

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// A child process started here, ended by its id.
struct Child {
    pid_t pid = -1;
    int out = -1;  // its standard output, when read

    void stop()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        for (int i = 0; i < 50; ++i) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
        if (out >= 0)
            close(out);
        out = -1;
    }
};

// Starts `argv` with `env`; its standard output on a pipe when `readOut`, its
// error output appended to `errFile`.
bool spawn(Child& c, const std::vector<std::string>& argv, const std::vector<std::string>& env, bool readOut,
           const std::string& errFile)
{
    int pipeFd[2] = {-1, -1};
    if (readOut && pipe2(pipeFd, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (readOut)
        posix_spawn_file_actions_adddup2(&fa, pipeFd[1], 1);
    else
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::vector<char*> a, e;
    for (const std::string& s : argv)
        a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    for (const std::string& s : env)
        e.push_back(const_cast<char*>(s.c_str()));
    e.push_back(nullptr);
    const int rc = posix_spawnp(&c.pid, a[0], &fa, nullptr, a.data(), e.data());
    posix_spawn_file_actions_destroy(&fa);
    if (readOut) {
        close(pipeFd[1]);
        if (rc == 0)
            c.out = pipeFd[0];
        else
            close(pipeFd[0]);
    }
    if (rc != 0)
        c.pid = -1;
    return rc == 0;
}

// This environment with `extra` (NAME=value) set over it.
std::vector<std::string> environment(const std::vector<std::string>& extra)
{
    std::vector<std::string> env;
    for (char** p = environ; *p; ++p) {
        const std::string s(*p);
        const std::string name = s.substr(0, s.find('='));
        const bool replaced = std::any_of(extra.begin(), extra.end(),
                                          [&](const std::string& x) { return x.substr(0, x.find('=')) == name; });
        if (!replaced && name != "QT_QPA_PLATFORM")
            env.push_back(s);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// A virtual screen with a tray host, for as long as this object lives.
class Screen {
public:
    bool start(const std::string& errFile)
    {
        int n = 77;
        while (access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0 ||
               access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) == 0)
            ++n;
        display_ = ":" + std::to_string(n);
        if (!spawn(xvfb_, {"Xvfb", display_, "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, environment({}), false,
                   errFile))
            return false;
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        for (int i = 0; access(socket.c_str(), F_OK) != 0; ++i) {
            if (i > 100 || waitpid(xvfb_.pid, nullptr, WNOHANG) != 0)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!spawn(trayer_,
                   {"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "28"},
                   environment({"DISPLAY=" + display_}), false, errFile))
            return false;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        return waitpid(trayer_.pid, nullptr, WNOHANG) == 0;
    }
    ~Screen()
    {
        trayer_.stop();
        xvfb_.stop();
    }
    const std::string& display() const { return display_; }

private:
    std::string display_;
    Child xvfb_, trayer_;
};

struct Options {
    std::string program;
    int runs = 5;
    bool json = false;
    bool keep = false;
};

// One start of the program in `dir`: the milliseconds from its exec to its
// line saying the main window is drawn; negative when it did not come.
double startOnce(const std::string& dir, const std::vector<std::string>& env, const std::string& errFile)
{
    Child c;
    const Clock::time_point t0 = Clock::now();
    if (!spawn(c, {dir + "/natus5"}, env, true, errFile))
        return -1;
    std::string got;
    double ms = -1;
    while (ms < 0) {
        const double left = 60000 - msSince(t0);
        if (left <= 0)
            break;
        pollfd p{c.out, POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0)
            break;
        char buf[256];
        const ssize_t n = read(c.out, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, size_t(n));
        if (got.find(kMark) != std::string::npos)
            ms = msSince(t0);
        else if (got.find('\n') != std::string::npos)
            break;  // another line: the window was not shown
    }
    // The exit is not timed, but the next start waits for it.
    for (int i = 0; i < 1500 && c.pid > 0; ++i) {
        if (waitpid(c.pid, nullptr, WNOHANG) == c.pid)
            c.pid = -1;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (c.pid > 0)
        ms = -1;  // it did not end by itself
    c.stop();
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool copyProgram(const QString& program, const QString& dir)
{
    QDir().mkpath(dir);
    const QString to = dir + QStringLiteral("/natus5");
    return QFile::copy(program, to) && QFile::setPermissions(to, QFile::permissions(program));
}

int fail(const char* what, const std::string& errFile)
{
    std::fprintf(stderr, "natus_start_e2e: %s (the programs' error output: %s)\n", what, errFile.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options o;
    o.program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../app/natus5")).toStdString();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--program=", 0) == 0)
            o.program = a.substr(10);
        else if (a.rfind("--benchmark_repetitions=", 0) == 0)
            o.runs = std::max(1, std::atoi(a.c_str() + 24));
        else if (a == "--benchmark_format=json")
            o.json = true;
        else if (a == "--keep")
            o.keep = true;
        else if (a.rfind("--benchmark_", 0) != 0) {
            std::fprintf(stderr, "natus_start_e2e: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (access(o.program.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "natus_start_e2e: no program at %s\n", o.program.c_str());
        return 1;
    }

    QTemporaryDir work;
    work.setAutoRemove(!o.keep);
    const QString root = work.path();
    const std::string errFile = QString(root + QStringLiteral("/stderr.txt")).toStdString();
    Screen screen;
    if (!screen.start(errFile))
        return fail("the virtual screen or its tray host did not start", errFile);
    const std::vector<std::string> env = environment({"DISPLAY=" + screen.display(), "NATUS5_EXIT_WHEN_SHOWN=1"});

    // The empty database is the one the program makes at its first start; the
    // other is a copy of it given 10,002 contacts. Each folder is then started
    // once before the timed runs, as every start after the first finds it.
    const QString program = QString::fromStdString(o.program);
    const QString empty = root + QStringLiteral("/empty"), full = root + QStringLiteral("/contacts");
    if (!copyProgram(program, empty) || !copyProgram(program, full))
        return fail("cannot copy the program", errFile);
    if (startOnce(empty.toStdString(), env, errFile) < 0)
        return fail("the first start did not show the main window", errFile);
    QFile::copy(empty + QStringLiteral("/natus5.db"), full + QStringLiteral("/natus5.db"));
    {
        Db db;
        if (!db.open(full + QStringLiteral("/natus5.db"), QStringLiteral("913748")) ||
            !AddGeneratedContacts(db, kContacts))
            return fail("cannot add the contacts", errFile);
    }
    const std::string dirs[2] = {empty.toStdString(), full.toStdString()};
    for (const std::string& d : dirs)
        if (startOnce(d, env, errFile) < 0)
            return fail("a warm-up start did not show the main window", errFile);

    // Alternating, each pair in the other order than the one before.
    std::vector<double> times[2];
    for (int r = 0; r < o.runs; ++r)
        for (int k = 0; k < 2; ++k) {
            const int which = (r + k) % 2;
            const double ms = startOnce(dirs[which], env, errFile);
            if (ms < 0)
                return fail("a start did not show the main window", errFile);
            times[which].push_back(ms);
            if (!o.json)
                std::fprintf(stderr, "run %d, %s: %.0f ms\n", r + 1, which ? "10,002 contacts" : "empty", ms);
        }

    const int counts[2] = {0, kContacts};
    if (o.json) {
        QJsonArray list;
        for (int k = 0; k < 2; ++k) {
            const double m = median(times[k]);
            list.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("BM_StartEndToEnd/%1_median").arg(counts[k])},
                                    {QStringLiteral("run_name"), QStringLiteral("BM_StartEndToEnd/%1").arg(counts[k])},
                                    {QStringLiteral("run_type"), QStringLiteral("aggregate")},
                                    {QStringLiteral("aggregate_name"), QStringLiteral("median")},
                                    {QStringLiteral("repetitions"), o.runs},
                                    {QStringLiteral("real_time"), m},
                                    {QStringLiteral("cpu_time"), m},
                                    {QStringLiteral("time_unit"), QStringLiteral("ms")},
                                    {QStringLiteral("contacts"), counts[k]}});
        }
        std::printf("%s", QJsonDocument(QJsonObject{{QStringLiteral("benchmarks"), list}}).toJson().constData());
    } else {
        for (int k = 0; k < 2; ++k)
            std::printf("BM_StartEndToEnd/%-5d median of %d: %8.1f ms\n", counts[k], o.runs, median(times[k]));
        std::printf("ratio %.2f\n", median(times[1]) / median(times[0]));
    }
    return 0;
}
