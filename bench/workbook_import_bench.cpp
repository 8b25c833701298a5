// The import of a workbook as long as an old sheet allows, 65,535 contacts
// after the title row: the loader reads it through the real workbook reader
// and the preview is filled, as OK of the version window does. Targets: under
// 3 s, and under 400 MB of heap held by what the preview shows; from the
// program's own .xlsx, from an .xls, and from an .xlsx of contacts with every
// field filled written the way LibreOffice writes one. Beside them, the XML
// tokenizer alone over 100 MB of such a sheet's XML, the workbook reader alone
// over that .xlsx, and the unzipping alone of the parts it reads.
#include "core/contact_cache.h"
#include "core/lunar.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "exchange/contact_file_out.h"
#include "exchange/contact_xls_out.h"
#include "exchange/preview_rows.h"
#include "fakes/fake_services.h"
#include "platform/real/factories.h"
#include "platform/real/sheet_reader.h"
#include "platform/real/xlsx_reader.h"
#include "support/none_held.h"
#include "support/test_contacts.h"
#include "support/test_db.h"
#include "support/test_env.h"
#include "support/xls_writer.h"
#include "support/xlsx_writer.h"

#include <QFile>

#include "heap_in_use.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <minizip/unzip.h>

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
        f.close();
        ok = ok && writeLibreOffice();
    }

    // The same number of contacts with every field filled, exported, and
    // written again as LibreOffice writes a workbook.
    bool writeLibreOffice()
    {
        Station full;
        const QString db = folder.newDb(QStringLiteral("full"));
        {
            Db d;
            if (!d.open(db, QStringLiteral("913748")) || !d.begin())
                return false;
            for (int i = 0; i < kContacts; ++i)
                if (AddContact(d, FullContact(i)) == 0)
                    return false;
            if (!d.commit())
                return false;
        }
        OpenStation(full, db);
        StationScope scope(full);
        if (GetTabTypeFromMdb() != 1)
            return false;
        QList<QStringList> rows{BirthXlsColumns()};
        const std::array<bool, 8> all{true, true, true, true, true, true, true, true};
        if (!ForEachOutContact(true, all, [&](const BirthRow& row) {
                rows << BirthXlsValues(row, QStringLiteral("-"));
                return true;
            }))
            return false;
        const ZipParts parts = LibreOfficeXlsxParts(rows, {11, 14});
        for (const auto& [name, xml] : parts)
            if (name.endsWith(QLatin1String("sheet1.xml")))
                sheetXml = xml;
        libreOffice = folder.path(QStringLiteral("libreoffice.xlsx"));
        QFile f(libreOffice);
        return f.open(QIODevice::WriteOnly) && f.write(ZipBytes(parts)) > 0;
    }

    TestFolder folder;
    Station station;
    QString xlsx, xls, libreOffice;
    QByteArray sheetXml;
    bool ok = false;
};

Workbooks& workbooks()
{
    static Workbooks w;
    return w;
}

// Whether the workbooks were written; a benchmark without them is skipped.
bool ready(benchmark::State& state)
{
    if (workbooks().ok)
        return true;
    state.SkipWithError("no workbooks");
    return false;
}

void import(benchmark::State& state, const QString& path)
{
    if (!ready(state))
        return;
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

void BM_WorkbookImport65535ContactsLibreOfficeXlsx(benchmark::State& state) { import(state, workbooks().libreOffice); }
BENCHMARK(BM_WorkbookImport65535ContactsLibreOfficeXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every token of 100 MB of that sheet's XML, handed to a reader that keeps
// nothing.
void BM_XmlTokens100MBOfSheetXml(benchmark::State& state)
{
    if (!ready(state))
        return;
    const QByteArray& sheet = workbooks().sheetXml;
    // The rows of the sheet repeated within one root, to 100 MB.
    const qsizetype rowsFrom = sheet.indexOf("<sheetData>") + 11, rowsTo = sheet.lastIndexOf("</sheetData>");
    const QByteArray rows = sheet.mid(rowsFrom, rowsTo - rowsFrom);
    QByteArray xml = sheet.left(rowsFrom);
    while (xml.size() < (100 << 20))
        xml += rows;
    xml += sheet.mid(rowsTo);
    qint64 tokens = 0;
    for (auto _ : state) {
        tokens = 0;
        const SheetRead r = ForEachXmlToken(BufferSource(xml), [&](const XmlToken&) {
            ++tokens;
            return SheetRead::Ok;
        });
        if (r != SheetRead::Ok) {
            state.SkipWithError("not read");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * xml.size());
    state.counters["MB_per_s"] = benchmark::Counter(double(xml.size()) / (1 << 20), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["tokens"] = double(tokens);
}
BENCHMARK(BM_XmlTokens100MBOfSheetXml)->Unit(benchmark::kMillisecond)->Iterations(3);

// The workbook reader alone over the LibreOffice .xlsx of 65,535 contacts, as
// the import asks for it (the heap made ready as for an import): its rows are
// handed to a sink that keeps nothing.
void BM_ReadXlsx65535ContactsLibreOffice(benchmark::State& state)
{
    if (!ready(state))
        return;
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        int width = 0;
        if (WorkbookReader().readSheet(workbooks().libreOffice, QStringLiteral("Sheet1"), 50,
                                       [&](const QStringList&) { ++rows; }, width) != SheetRead::Ok) {
            state.SkipWithError("not read");
            return;
        }
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ReadXlsx65535ContactsLibreOffice)->Unit(benchmark::kMillisecond)->Iterations(3);

// What no reader of that .xlsx goes below: its sheet and shared strings
// unpacked by zlib, a megabyte at a time, their checksums tested.
void BM_UnzipPartsOf65535ContactsLibreOffice(benchmark::State& state)
{
    if (!ready(state))
        return;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    qint64 unpacked = 0, packed = 0;
    for (auto _ : state) {
        unpacked = packed = 0;
        unzFile z = unzOpen64(QFile::encodeName(workbooks().libreOffice).constData());
        for (const char* part : {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"}) {
            unz_file_info64 info;
            if (!z || unzLocateFile(z, part, 0) != UNZ_OK ||
                unzGetCurrentFileInfo64(z, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
                unzOpenCurrentFile(z) != UNZ_OK) {
                state.SkipWithError("no part");
                break;
            }
            packed += qint64(info.compressed_size);
            int n = 0;
            while ((n = unzReadCurrentFile(z, chunk.data(), unsigned(chunk.size()))) > 0)
                unpacked += n;
            if (n < 0 || unzCloseCurrentFile(z) != UNZ_OK)
                state.SkipWithError("damaged part");
        }
        if (z)
            unzClose(z);
    }
    state.counters["packed_MB"] = double(packed) / 1e6;
    state.counters["unpacked_MB"] = double(unpacked) / 1e6;
    state.counters["MB_per_s"] = benchmark::Counter(double(unpacked) / (1 << 20), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_UnzipPartsOf65535ContactsLibreOffice)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
