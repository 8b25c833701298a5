// The import of a workbook as long as an old sheet allows, 65,535 contacts
// after the title row: the loader reads it through the real workbook reader
// and the preview is filled, as OK of the version window does. Targets: under
// 3 s, and under 400 MB of heap held by what the preview shows.
#include "core/contact_cache.h"
#include "core/lunar.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "exchange/contact_file_out.h"
#include "exchange/contact_xls_out.h"
#include "exchange/preview_rows.h"
#include "fakes/fake_services.h"
#include "platform/real/factories.h"
#include "support/none_held.h"
#include "support/test_contacts.h"
#include "support/test_db.h"
#include "support/test_env.h"
#include "support/xls_writer.h"

#include <QFile>

#include "heap_in_use.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>

namespace {

constexpr int kContacts = 65535;

// The program's own export of the generated contacts as .xlsx, and the same
// rows in an Excel 97-2003 workbook.
struct Workbooks {
    Workbooks()
    {
        LowerKeyDerivation();
        setenv("TZ", "Asia/Shanghai", 1);
        InstallFakes();
        svc().excel = MakeRealExcel();
        InitNlInfo();
        const QString db = folder.newDb(QStringLiteral("from"));
        {
            Db d;
            ok = d.open(db, QStringLiteral("913748")) && AddGeneratedContacts(d, kContacts);
        }
        OpenStation(station, db);
        StationScope scope(station);
        ok = ok && GetTabTypeFromMdb() == 1;
        const std::array<bool, 8> all{true, true, true, true, true, true, true, true};
        xlsx = folder.path(QStringLiteral("contacts.xlsx"));
        ok = ok && OutBirthToXls(all, {}, xlsx);
        XlsSheet sheet{QStringLiteral("Sheet1"), {}, {}, {}};
        QList<QVariant> titles;
        for (const QString& t : BirthXlsColumns())
            titles << t;
        sheet.cells << titles;
        ok = ok && ForEachOutContact(true, all, [&](const BirthRow& row) {
                 QList<QVariant> cells;
                 for (const QString& v : BirthXlsValues(row, QStringLiteral("-")))
                     cells << (v.isEmpty() ? QVariant() : QVariant(v));
                 sheet.cells << cells;
                 return true;
             });
        xls = folder.path(QStringLiteral("contacts.xls"));
        QFile f(xls);
        ok = ok && f.open(QIODevice::WriteOnly) && f.write(XlsBytes({sheet})) > 0;
    }
    TestFolder folder;
    Station station;
    QString xlsx, xls;
    bool ok = false;
};

Workbooks& workbooks()
{
    static Workbooks w;
    return w;
}

void import(benchmark::State& state, const QString& path)
{
    if (!workbooks().ok) {
        state.SkipWithError("no workbooks");
        return;
    }
    StationScope scope(workbooks().station);
    NoneHeld probes;
    double held = 0;
    size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const size_t before = HeapInUse();
        state.ResumeTiming();
        LoadedFile file;
        PreviewRows preview;
        QString error;
        if (!LoadWorkbook52(path, QDateTime(QDate(2026, 5, 10), QTime(10, 0)), file) ||
            !preview.fill(file, FileVersion::V52, probes, QStringLiteral("导入"), error)) {
            state.SkipWithError(QString(file.error + error).toStdString().c_str());
            return;
        }
        state.PauseTiming();
        held = double(HeapInUse()) - double(before);
        rows = preview.rows().size();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    state.counters["heap_MB"] = held / (1024.0 * 1024.0);
}

void BM_WorkbookImport65535ContactsXlsx(benchmark::State& state) { import(state, workbooks().xlsx); }
BENCHMARK(BM_WorkbookImport65535ContactsXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WorkbookImport65535ContactsXls(benchmark::State& state) { import(state, workbooks().xls); }
BENCHMARK(BM_WorkbookImport65535ContactsXls)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
