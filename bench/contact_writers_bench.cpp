// Writing contacts on a file of 10,000: one edit followed by the reload of
// the cache (the main window's path from OK to the refreshed list), and the
// delete of 1,000 selected contacts.
#include "contacts/birth_edit.h"
#include "contacts/row_writers.h"
#include "core/contact_cache.h"
#include "core/database.h"
#include "core/settings.h"
#include "core/station.h"
#include "core/stations.h"
#include "fakes/fake_services.h"
#include "support/test_contacts.h"
#include "support/test_db.h"
#include "support/test_env.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kWriterContacts = 10000;

// The station and file that both benchmarks share. Members are destroyed in reverse order, so the
// station with its connection goes before the folder that holds its file.
struct Master {
    Master()
    {
        LowerKeyDerivation();
        setenv("TZ", "Asia/Shanghai", 1);
        InstallFakes();
        path = folder.newDb(QStringLiteral("writers"));
        {
            // The inner block ends this connection before OpenLocalMdb opens the same file for the
            // station.
            Db db;
            ok = db.open(path, QStringLiteral("913748")) && AddGeneratedContacts(db, kWriterContacts);
        }
        // Must stand before the calls below that are given no station, such as GetSetupFromMdb;
        // they work on the one in scope.
        StationScope scope(station);
        station.gDbPath = path;
        station.gComputer = QStringLiteral("MASTER");
        ok = ok && OpenLocalMdb(path) && GetSetupFromMdb();
        station.gCnWork = &station.gCnLocal;
        // The first row bears the name set in gComputer above, the second is another computer on
        // the same file.
        ok = ok && station.gCnLocal.exec(QStringLiteral("INSERT INTO computers VALUES ('MASTER','0','0','0','0'),"
                                                        "('SLAVE','0','0','0','0')"));
        if (!ok)
            std::fprintf(stderr, "cannot set up the writers' database\n");
    }
    TestFolder folder;
    QString path;
    Station station;
    bool ok = false;
};

Master& master()
{
    // Built at the first call and kept, so changes made by one benchmark are still in the file
    // when the next one runs.
    static Master m;
    return m;
}

void BM_SaveOneContactAndReload(benchmark::State& state)
{
    if (!master().ok) {
        state.SkipWithError("no database");
        return;
    }
    StationScope scope(master().station);
    BirthValues v;
    v.About = QStringLiteral("王五");
    v.Type = QStringLiteral("客户");
    v.Duanxin = QStringLiteral("否");
    int n = 0;
    for (auto _ : state) {
        // A new name on each pass (小王1, 小王2 and so on) makes each edit a real change to the row.
        v.Nichen = QStringLiteral("小王%1").arg(++n);
        // Here and in the calls below 1 means success; any other result marks the benchmark as
        // failed and leaves the loop.
        if (EditBirthToMdb1(5000, v) != 1) {
            state.SkipWithError("edit failed");
            return;
        }
        SetOtherFlag1();
        if (GetBirthFromMdb() != 1) {
            state.SkipWithError("reload failed");
            return;
        }
    }
}
BENCHMARK(BM_SaveOneContactAndReload)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Delete1000Selected(benchmark::State& state)
{
    if (!master().ok) {
        state.SkipWithError("no database");
        return;
    }
    StationScope scope(master().station);
    Db& db = master().station.gCnLocal;
    for (auto _ : state) {
        state.PauseTiming();
        // Read before the insert: sqlite_sequence keeps the highest ID given out, so the next
        // contact gets that plus one. With 10,000 contacts added and none since, the batch is
        // 10001 to 11000. The deleted IDs are not used again, so the next pass begins at 11001.
        const qint64 first =
            ValueOn(master().path, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'birthday'")).toLongLong() + 1;
        if (!AddGeneratedContacts(db, 1000)) {
            state.SkipWithError("cannot add the contacts");
            return;
        }
        std::vector<int32_t> ids;
        QStringList cards, tels;
        for (int i = 0; i < 1000; ++i) {
            ids.push_back(int32_t(first + i));
            // Relies on the batch being added in the order of GeneratedContact(0) to
            // GeneratedContact(999). Contacts without a card number are left out of cards, so the
            // positions in cards do not match those in ids, while tels gets an entry for each
            // contact.
            const TestContact c = GeneratedContact(i);
            if (!c.values.value(QStringLiteral("No")).toString().isEmpty())
                cards << c.values.value(QStringLiteral("No")).toString();
            tels << c.values.value(QStringLiteral("Tel")).toString();
        }
        state.ResumeTiming();
        if (DelBirthFromMdb(ids, cards, tels) != 1) {
            state.SkipWithError("delete failed");
            return;
        }
    }
}
BENCHMARK(BM_Delete1000Selected)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
