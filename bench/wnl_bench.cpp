// The perpetual calendar in birthday mode over 10,000 contacts: drawing one
// month, and ten months in a row as the month buttons step through them.
#include "calendar/picker_nav.h"
#include "calendar/wnl_month.h"
#include "core/contact_cache.h"
#include "core/database.h"
#include "core/lunar.h"
#include "core/settings.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "support/test_contacts.h"
#include "support/test_db.h"
#include "support/test_env.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Times MyDisplayWnl on contacts held in memory. Both benchmarks share one fixture, which writes a
// generated database, loads it into a Station and hands that station's gBirth and gBirthHave to
// each draw. A failed set-up leaves ok false, and both benchmarks then skip with an error.
const QDate kWnlToday(2024, 5, 3);

struct WnlFixture {
    WnlFixture()
    {
        LowerKeyDerivation();
        // Set before the clock below is given a QDateTime, which is in local time.
        setenv("TZ", "Asia/Shanghai", 1);
        InstallFakes();
        InitNlInfo();
        fakes().clock.set(QDateTime(kWnlToday, QTime(10, 30)));
        path = folder.newDb(QStringLiteral("wnl"));
        {
            // The inner block destroys db before OpenLocalMdb opens the same path.
            Db db;
            ok = db.open(path, DbDefaultKey()) && AddGeneratedContacts(db, 10000);
        }
        // Lasts only for the constructor; the benchmarks pass the station's fields as arguments
        // instead.
        StationScope scope(station);
        station.gDbPath = path;
        station.gComputer = QStringLiteral("MASTER");
        ok = ok && OpenLocalMdb(path) && GetSetupFromMdb() && GetBirthFromMdb() == 1;
        station.gSetup.intManyue = 1;
        if (!ok)
            std::fprintf(stderr, "cannot set up the calendar benchmark\n");
    }
    TestFolder folder;
    QString path;
    Station station;
    bool ok = false;
};

WnlFixture& fixture()
{
    // Built on the first call, outside the timed loops, and reused by the second benchmark.
    static WnlFixture f;
    return f;
}

void BM_WnlBirthMonth10k(benchmark::State& state)
{
    WnlFixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state) {
        WnlMonth m = MyDisplayWnl(2024, 5, kWnlToday, &f.station.gBirth, f.station.gBirthHave, true);
        benchmark::DoNotOptimize(m);
    }
    state.counters["contacts"] = double(f.station.gBirth.size());
}
BENCHMARK(BM_WnlBirthMonth10k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Ten months from today's on; the time reported is per month.
void BM_WnlTenMonthsInARow10k(benchmark::State& state)
{
    WnlFixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state) {
        // Starts afresh in each iteration, so each one draws the same months: May 2024 (i = 0) to
        // February 2025 (i = 9), across the year's end.
        GlPickerPos p{2024, 5};
        for (int i = 0; i < 10; ++i) {
            WnlMonth m = MyDisplayWnl(p.year, p.month, kWnlToday, &f.station.gBirth, f.station.gBirthHave, true);
            benchmark::DoNotOptimize(m);
            p = GlPickerNextMonth(p);
        }
    }
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_WnlTenMonthsInARow10k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
