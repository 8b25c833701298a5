// The contact cache with its backup, the slave's copy and the cache's memory,
// over 10,000 generated contacts.
#include "core/contact_cache.h"
#include "core/database.h"
#include "core/settings.h"
#include "core/slave_copy.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "support/test_contacts.h"
#include "support/test_db.h"
#include "support/test_env.h"

#include "heap_in_use.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kLoadContacts = 10000;

// Opens the station's own file and makes that connection its working one. On failure gCnWork stays
// as it was, and the caller must not use the station.
bool bind(Station& s, const QString& path, const QString& computer)
{
    StationScope scope(s);
    s.gDbPath = path;
    s.gComputer = computer;
    if (!OpenLocalMdb(path) || !GetSetupFromMdb())
        return false;
    s.gCnWork = &s.gCnLocal;
    return true;
}

// A master holding the contacts and a slave online on the master's file.
struct Network {
    // Both files are prepared before the stations open them, and the slave goes online last, once
    // its own settings are loaded.
    Network()
    {
        LowerKeyDerivation();
        setenv("TZ", "Asia/Shanghai", 1);
        InstallFakes();

        masterPath = folder.newDb(QStringLiteral("master"));
        slavePath = folder.newDb(QStringLiteral("slave"));
        // Written before bind() runs GetSetupFromMdb on this file, so that the slave loads
        // settings that name the master's path.
        ExecOn(slavePath, QStringLiteral("UPDATE tishidata SET strC_S = 'C', strServer = ? WHERE Id = 1"), {masterPath});
        {
            Db db;
            ok = db.open(masterPath, DbDefaultKey()) && AddGeneratedContacts(db, kLoadContacts);
        }
        ok = ok && bind(master, masterPath, QStringLiteral("MASTER")) && bind(slave, slavePath, QStringLiteral("SLAVE"));
        if (ok) {
            StationScope scope(slave);
            // A failed open still sets the two fields below, but ok is then false and the
            // benchmarks stop before they use the slave.
            ok = OpenMdb(masterPath, slave.gCnServer);
            slave.gOnLine = true;
            // Replaces the local connection that bind() chose: from here the slave works on the
            // master's file.
            slave.gCnWork = &slave.gCnServer;
        }
        if (!ok)
            std::fprintf(stderr, "cannot set up the benchmark databases\n");
    }

    // Declared first and so destroyed last, after the stations that hold connections to files in
    // it.
    TestFolder folder;
    QString masterPath, slavePath;
    Station master, slave;
    bool ok = false;
};

Network& net()
{
    static Network n;
    return n;
}

void BM_LoadContactsWithBackup(benchmark::State& state)
{
    if (!net().ok) {
        state.SkipWithError("no databases");
        return;
    }
    StationScope scope(net().master);
    for (auto _ : state) {
        if (GetBirthFromMdb() != 1) {
            state.SkipWithError("load failed");
            return;
        }
    }
    // Shows in the results whether the load brought in all 10,000.
    state.counters["contacts"] = double(net().master.gBirth.size());
}
BENCHMARK(BM_LoadContactsWithBackup)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SlaveCopy(benchmark::State& state)
{
    if (!net().ok) {
        state.SkipWithError("no databases");
        return;
    }
    StationScope scope(net().slave);
    for (auto _ : state) {
        if (CopyServerMdbToLocal() != 1) {
            state.SkipWithError("copy failed");
            return;
        }
    }
    // Counted in the slave's own file, not through the station's working connection, which points
    // at the master.
    state.counters["contacts"] =
        ValueOn(net().slavePath, QStringLiteral("SELECT count(*) FROM birthday")).toDouble();
}
BENCHMARK(BM_SlaveCopy)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Heap growth of one load into an empty cache (the backup's buffers are gone
// again by the time it returns).
void BM_CacheMemory(benchmark::State& state)
{
    if (!net().ok) {
        state.SkipWithError("no databases");
        return;
    }
    StationScope scope(net().master);
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Swapping with an empty temporary frees the vector's storage; clear() would keep its
        // capacity, and the growth measured below would miss it.
        std::vector<BirthRec>().swap(net().master.gBirth);
        net().master.gBirthHave = false;
        malloc_trim(0);
        // Must be read after the old cache is freed. Read earlier, it would include that cache,
        // and the reload would seem to cost almost nothing.
        const size_t before = HeapInUse();
        state.ResumeTiming();
        if (GetBirthFromMdb() != 1) {
            state.SkipWithError("load failed");
            return;
        }
        state.PauseTiming();
        // Both sides become double before the subtraction, as size_t would wrap to a huge number
        // if the heap had shrunk.
        growth = double(HeapInUse()) - double(before);
        state.ResumeTiming();
    }
    // Taken from the last pass alone, not averaged. A growth of 10,000,000 bytes would show as
    // about 9.54 heap_MB and 1000 bytes_per_contact.
    state.counters["heap_MB"] = growth / (1024.0 * 1024.0);
    state.counters["bytes_per_contact"] = growth / double(kLoadContacts);
}
// The number of passes is fixed, so the untimed freeing and measuring is done just five times.
BENCHMARK(BM_CacheMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
