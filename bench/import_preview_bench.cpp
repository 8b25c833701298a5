// The import preview's fill over a version-5.2 contacts file of 20,000 rows:
// every row marked against the database and the main window's lists (the
// probes of the main window) and against the rows before it. Target: under
// 500 ms, into an empty database and into one holding 5,000 contacts.
#include "core/contact_cache.h"
#include "core/database.h"
#include "core/lunar.h"
#include "core/settings.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "exchange/contact_file_out.h"
#include "exchange/preview_rows.h"
#include "fakes/fake_services.h"
#include "core/contact_list.h"
#include "main_window/dup_probes.h"
#include "support/test_contacts.h"
#include "support/test_db.h"
#include "support/test_env.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kRows = 20000;

// The main window's probes, as the version window hands them on.
class MainWindowProbes : public DuplicateProbes {
public:
    explicit MainWindowProbes(const ContactLists& lists) : lists_(lists) {}
    int MyNoHave(const QString& no) override { return ::MyNoHave(no); }
    int MyTelHave(const QString& tel) override { return ::MyTelHave(tel); }
    bool MyAboutHave(const QString& type, const QString& name, const QString& cls) override
    {
        return ::MyAboutHave(lists_, type, name, cls);
    }

private:
    const ContactLists& lists_;
};

struct ImportFile {
    ImportFile()
    {
        LowerKeyDerivation();
        setenv("TZ", "Asia/Shanghai", 1);
        InstallFakes();
        InitNlInfo();
        // The file: an export of 20,000 generated contacts (repeated names,
        // mobiles and cards among them).
        const QString from = folder.newDb(QStringLiteral("from"));
        {
            Db db;
            ok = db.open(from, QStringLiteral("913748")) && AddGeneratedContacts(db, kRows);
        }
        Station source;
        OpenStation(source, from);
        {
            StationScope scope(source);
            ok = ok && GetTabTypeFromMdb() == 1;
            const std::array<bool, 8> all{true, true, true, true, true, true, true, true};
            path = folder.path(QStringLiteral("contacts.txt"));
            ok = ok && OutBirthToTxt(true, false, all, {}, path);
        }
        ok = ok && LoadContactFile(FileVersion::V52, path, QDateTime(QDate(2026, 5, 10), QTime(10, 0)), file) &&
             file.records.size() == size_t(kRows);
    }
    TestFolder folder;
    QString path;
    LoadedFile file;
    bool ok = false;
};

ImportFile& importFile()
{
    static ImportFile f;
    return f;
}

// The station importing: its own contacts (none, or some) shown in its lists.
struct Importer {
    explicit Importer(int contacts)
    {
        const QString path = importFile().folder.newDb(QStringLiteral("to%1").arg(contacts));
        {
            Db db;
            ok = db.open(path, QStringLiteral("913748")) && (contacts == 0 || AddGeneratedContacts(db, contacts));
            // Their own numbers, so that the file's rows repeat none of them by chance.
            ok = ok && db.exec(QStringLiteral("UPDATE birthday SET Tel = '139' || substr('0000000' || ID, -8), "
                                              "No = 'X' || ID"));
        }
        OpenStation(station, path);
        StationScope scope(station);
        ok = ok && GetTabTypeFromMdb() == 1 && GetBirthFromMdb() == 1;
        lists.MyDisplayBirth();
    }
    Station station;
    ContactLists lists;
    bool ok = false;
};

void fill(benchmark::State& state, Importer& to)
{
    if (!importFile().ok || !to.ok) {
        state.SkipWithError("no file or database");
        return;
    }
    StationScope scope(to.station);
    MainWindowProbes main(to.lists);
    PreviewRows rows;
    QString error;
    for (auto _ : state) {
        // As the loader does: the database's numbers read once, then every row.
        HeldContacts probes(main);
        if (!rows.fill(importFile().file, FileVersion::V52, probes, QStringLiteral("导入"), error))
            state.SkipWithError("a probe failed");
    }
    int marked = 0;
    for (const PreviewRow& r : rows.rows())
        marked += r.mark != kDupNone;
    state.counters["rows"] = double(rows.rows().size());
    state.counters["marked"] = marked;
}

void BM_ImportPreviewFill20000RowsIntoAnEmptyDatabase(benchmark::State& state)
{
    static Importer to(0);
    fill(state, to);
}
BENCHMARK(BM_ImportPreviewFill20000RowsIntoAnEmptyDatabase)->Unit(benchmark::kMillisecond);

void BM_ImportPreviewFill20000RowsIntoADatabaseOf5000Contacts(benchmark::State& state)
{
    static Importer to(5000);
    fill(state, to);
}
BENCHMARK(BM_ImportPreviewFill20000RowsIntoADatabaseOf5000Contacts)->Unit(benchmark::kMillisecond);

}  // namespace
