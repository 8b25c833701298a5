// Expanding 1,000 notes of mixed repeat kinds into their occurrences: over the
// 42 days of a calendar month view and over a whole year.
#include "core/database.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "notes/js_due.h"
#include "notes/js_recurrence.h"
#include "notes/js_store.h"
#include "support/test_db.h"
#include "support/test_env.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// A fresh database is filled with notes whose repeat kind, start, end and time follow from their
// index, so every run expands the same set. Both benchmarks go through expand, which times
// fetching the occurrences between two dates together with sorting them. They share its one static
// fixture, and a false ok skips them.
struct NotesFixture {
    NotesFixture()
    {
        LowerKeyDerivation();
        setenv("TZ", "Asia/Shanghai", 1);
        InstallFakes();
        path = folder.newDb(QStringLiteral("notes"));
        StationScope scope(station);
        station.gDbPath = path;
        ok = OpenLocalMdb(path);
        // One transaction spares a commit per note; it is committed only if every insert
        // succeeded.
        Transaction tx(station.gCnLocal);
        const QDate base(2024, 1, 1);
        for (int i = 0; ok && i < 1000; ++i) {
            // Starts run from 2024-01-01 to 2024-10-26, so some notes begin only after the 42-day
            // range. Repeating notes last at least a year: note 1 runs from 2024-01-02 to
            // 2025-01-02, past the 42 days but ending within the year's range.
            const QDate start = base.addDays(i % 300);
            const QDate end = start.addDays(365 + i % 200);
            QString style;
            int n1 = 0, n2 = 0;
            switch (i % 6) {
            case 0: style = QStringLiteral("单次"); break;
            case 1: style = QStringLiteral("按天"); n1 = 1 + i % 7; break;
            // n1 stays 0 here, which tells this kind from case 1, where it is 1 to 7.
            case 2: style = QStringLiteral("按天"); break;  // working days
            case 3: style = QStringLiteral("按周"); n1 = 1 + i % 3; n2 = 1 + i % 127; break;
            case 4: style = QStringLiteral("按月"); n1 = 1 + i % 3; n2 = 1 + i % 31; break;
            default: style = QStringLiteral("按月"); n1 = 1; n2 = 32; break;
            }
            const bool once = i % 6 == 0;
            // Times go from 08:30 to 19:30, the hour padded to two digits. The first insert that
            // fails ends the loop through ok.
            ok = AddJsToMdb(QStringLiteral("记事%1").arg(i), QStringLiteral("是"), start,
                            once ? QStringLiteral("否") : QStringLiteral("是"), once ? start : end,
                            QStringLiteral("%1:30").arg(8 + i % 12, 2, 10, QLatin1Char('0')), style, int16_t(n1),
                            uint8_t(n2), QStringLiteral("否"), {}, {}, {}, {}, {}, {}) > 0;
        }
        ok = ok && tx.commit();
        if (!ok)
            std::fprintf(stderr, "cannot set up the notes benchmark\n");
    }
    TestFolder folder;
    QString path;
    Station station;
    bool ok = false;
};

void expand(benchmark::State& state, const QDate& from, const QDate& to)
{
    static NotesFixture f;
    if (!f.ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    StationScope scope(f.station);
    // Kept outside the loop so that its storage can be reused between iterations.
    std::vector<JsTxOccRec> list;
    for (auto _ : state) {
        if (GetJsTxDue(from, to, list))
            SortJsTx(list);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["occurrences"] = double(list.size());
}

// Both end days count: 1 in June, 31 in July and 10 in August make 42.
void BM_ExpandNotes42Days(benchmark::State& state) { expand(state, QDate(2024, 6, 30), QDate(2024, 8, 10)); }
void BM_ExpandNotesYear(benchmark::State& state) { expand(state, QDate(2024, 7, 1), QDate(2025, 6, 30)); }

}  // namespace

BENCHMARK(BM_ExpandNotes42Days)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandNotesYear)->Unit(benchmark::kMillisecond);
