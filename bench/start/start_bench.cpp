// Start to the main window, as the program does it: the start-up (compaction,
// backup copy, open, settings) and the main window's load with the contact
// list, on a database without contacts and on one with 10,000, side by side:
// each run is one start, and the runs of the two alternate in random order,
// so that both meet the machine in the same states (its speed swings for
// seconds at a time). The key is derived as in production, since every start
// pays for it. The starts run one after another in this process and reuse the
// memory the one before gave back, so memory a start takes costs less here
// than in a program just started (natus_start_e2e times that).
#include "core/database.h"
#include "core/lunar.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "main_window/frmGet_start.h"
#include "platform/files.h"
#include "ui/forms.h"
#include "support/test_contacts.h"
#include "support/test_db.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace {

struct Templates {
    TestFolder folder;
    std::map<int, QString> byContacts;

    const QString& of(int contacts)
    {
        auto it = byContacts.find(contacts);
        if (it != byContacts.end())
            return it->second;
        const QString path = folder.path(QStringLiteral("template%1/natus5.db").arg(contacts));
        MakeTestDb(path);
        Db db;
        // Every start after the first finds its station registered.
        if (!db.open(path, QStringLiteral("913748")) || !AddGeneratedContacts(db, contacts) ||
            !db.exec(QStringLiteral("INSERT INTO computers (name, flag0, flag1, flag2, flag3) "
                                    "VALUES (?, '0', '0', '0', '0')"),
                     {FakeSystemInfo().computerName().toUpper()}))
            std::fprintf(stderr, "cannot make the database of %d contacts\n", contacts);
        return byContacts[contacts] = path;
    }
};

Templates& templates()
{
    static Templates t;
    return t;
}

// A program folder as a normal start finds it: the database and its backup,
// on the disk (not still being written out beside the start).
bool prepare(const QString& dir, const QString& source)
{
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    const QString db = dir + QStringLiteral("/natus5.db");
    const QString bak = dir + QStringLiteral("/natus5_bak.db");
    return QFile::copy(source, db) && QFile::copy(source, bak) && SyncFile(db) && SyncFile(bak) && SyncFile(dir);
}

void BM_StartToMainWindow(benchmark::State& state)
{
    const int contacts = int(state.range(0));
    const QString source = templates().of(contacts);
    const QString dir = templates().folder.path(QStringLiteral("run"));
    for (auto _ : state) {
        state.PauseTiming();
        InstallFakes();
        fakes().system.dir = dir;
        fakes().clock.set(QDateTime(QDate(2024, 5, 3), QTime(10, 30)));
        if (!prepare(dir, source)) {
            state.SkipWithError("cannot prepare the program folder");
            return;
        }
        // Made and ended with the timer stopped: ending a station is no part of a start.
        auto station = std::make_unique<Station>();
        auto scope = std::make_unique<StationScope>(*station);
        state.ResumeTiming();

        std::unique_ptr<QWidget> main = StartToMainWindow(QString(), 0);
        QApplication::processEvents();

        state.PauseTiming();
        if (!main) {
            state.SkipWithError("the start failed");
            return;
        }
        main.reset();
        for (const QString& name : forms().loadedNames())
            forms().unload(name);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloseConnections();
        scope.reset();
        station.reset();
        state.ResumeTiming();
    }
    state.counters["contacts"] = contacts;
}
// The runs of each database, each of one start.
constexpr int kStarts = 60;
BENCHMARK(BM_StartToMainWindow)
    ->Arg(0)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kStarts)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TZ", "Asia/Shanghai", 1);
    setenv("LANG", "C.UTF-8", 1);
    tzset();
    QApplication app(argc, argv);
    InitNlInfo();
    // The two databases' starts alternate unless the command line says otherwise.
    static const char kFlag[] = "--benchmark_enable_random_interleaving";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    if (std::none_of(args.begin(), args.end(), [](const char* a) { return std::strncmp(a, kFlag, sizeof kFlag - 1) == 0; }))
        args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
