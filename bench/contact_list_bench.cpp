// The contact lists over 10,000 contacts in one tab: the rebuild, a re-sort
// by another column and a list find; and the drawing of one month grid.
#include "calendar/month_grid.h"
#include "core/contact_cache.h"
#include "core/database.h"
#include "core/lunar.h"
#include "core/settings.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "fakes/fake_services.h"
#include "main_window/contact_find.h"
#include "main_window/contact_list.h"
#include "support/test_contacts.h"
#include "support/test_db.h"
#include "support/test_env.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kContacts = 10000;

struct OneTab {
    OneTab()
    {
        LowerKeyDerivation();
        setenv("TZ", "Asia/Shanghai", 1);
        InstallFakes();
        InitNlInfo();
        path = folder.newDb(QStringLiteral("lists"));
        {
            Db db;
            ok = db.open(path, QStringLiteral("913748")) && AddGeneratedContacts(db, kContacts) &&
                 db.exec(QStringLiteral("UPDATE birthday SET Type = '客户'"));
        }
        StationScope scope(station);
        station.gDbPath = path;
        ok = ok && OpenLocalMdb(path) && GetSetupFromMdb();
        station.gCnWork = &station.gCnLocal;
        ok = ok && GetTabTypeFromMdb() == 1 && GetBirthFromMdb() == 1;
    }
    TestFolder folder;
    QString path;
    Station station;
    bool ok = false;
};

OneTab& tab()
{
    static OneTab t;
    return t;
}

void BM_FillOneTab(benchmark::State& state)
{
    if (!tab().ok) {
        state.SkipWithError("no database");
        return;
    }
    StationScope scope(tab().station);
    ContactLists lists;
    for (auto _ : state)
        lists.MyDisplayBirth();
    state.counters["rows"] = lists.list(0).count();
}
BENCHMARK(BM_FillOneTab)->Unit(benchmark::kMillisecond);

void BM_ResortOneTab(benchmark::State& state)
{
    if (!tab().ok) {
        state.SkipWithError("no database");
        return;
    }
    StationScope scope(tab().station);
    ContactLists lists;
    lists.MyDisplayBirth();
    int col = 0;
    for (auto _ : state) {
        col = col == 5 ? 0 : 5;  // name, then birth date
        lists.list(0).sortBy(col);
    }
}
BENCHMARK(BM_ResortOneTab)->Unit(benchmark::kMillisecond);

void BM_ListFind(benchmark::State& state)
{
    if (!tab().ok) {
        state.SkipWithError("no database");
        return;
    }
    StationScope scope(tab().station);
    ContactLists lists;
    lists.MyDisplayBirth();
    size_t hits = 0;
    for (auto _ : state)
        hits = FindInList(lists.list(0), 0, QStringLiteral("3?")).rows.size();
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_ListFind)->Unit(benchmark::kMillisecond);

void BM_SolarMonthGrid(benchmark::State& state)
{
    InitNlInfo();
    int month = 0;
    for (auto _ : state) {
        month = month % 12 + 1;
        benchmark::DoNotOptimize(MyDisplayGlMonth(2024, month, QDate(2024, 5, 3)));
    }
}
BENCHMARK(BM_SolarMonthGrid)->Unit(benchmark::kMicrosecond);

void BM_LunarMonthGrid(benchmark::State& state)
{
    InitNlInfo();
    int pos = 0;
    for (auto _ : state) {
        pos = (pos + 1) % 13;
        benchmark::DoNotOptimize(MyDisplayNlMonth(2023, pos, QDate(2024, 5, 3)));
    }
}
BENCHMARK(BM_LunarMonthGrid)->Unit(benchmark::kMicrosecond);

}  // namespace
