// One run of the one-minute loop on a master with 10,000 contacts: the station
// flags, the upcoming-event texts with the festivals, and the tray tip.
#include "core/contact_cache.h"
#include "core/database.h"
#include "core/lunar.h"
#include "core/settings.h"
#include "core/station.h"
#include "fakes/fake_main_port.h"
#include "fakes/fake_services.h"
#include "main_window/main_logic.h"
#include "support/test_contacts.h"
#include "support/test_db.h"
#include "support/test_env.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// A database is filled with generated contacts once and loaded into the fixture's own Station,
// then the timer handler is timed against that state. Every step that can fail feeds ok, and a
// false ok skips the run with an error. A StationScope is entered for the loading and again for
// the timed loop, as the first ends with the constructor.
struct LoopFixture {
    LoopFixture()
    {
        LowerKeyDerivation();
        setenv("TZ", "Asia/Shanghai", 1);
        InstallFakes();
        InitNlInfo();
        fakes().clock.set(QDateTime(QDate(2024, 5, 3), QTime(10, 30)));

        path = folder.newDb(QStringLiteral("loop"));
        {
            // This Db is gone at the end of the block, before OpenLocalMdb opens the same file.
            Db db;
            ok = db.open(path, DbDefaultKey()) && AddGeneratedContacts(db, 10000);
        }
        StationScope scope(station);
        station.gDbPath = path;
        station.gComputer = QStringLiteral("MASTER");
        ok = ok && OpenLocalMdb(path) && GetSetupFromMdb() && GetBirthFromMdb() == 1;
        station.gSetup.intNums = 7;  // festivals a week ahead, every switch on in the seed row
        logic = std::make_unique<MainLogic>(port);
        if (!ok)
            std::fprintf(stderr, "cannot set up the main-loop benchmark\n");
    }
    // Members are destroyed in reverse order, so logic goes before the port it was built on and
    // the folder goes last.
    TestFolder folder;
    QString path;
    Station station;
    FakeMainPort port;
    std::unique_ptr<MainLogic> logic;
    bool ok = false;
};

void BM_Timer1Tick10k(benchmark::State& state)
{
    // The library may call this function several times to settle the iteration count; static keeps
    // the costly set-up to one run.
    static LoopFixture f;
    if (!f.ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    StationScope scope(f.station);
    for (auto _ : state) {
        f.logic->Timer1_Timer();
        benchmark::DoNotOptimize(f.station.gTxToday);
    }
    state.counters["contacts"] = double(f.station.gBirth.size());
    state.counters["items_chars"] = double(f.station.gTxToday.size());
}
BENCHMARK(BM_Timer1Tick10k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
