// The import of a workbook as long as an old sheet allows, 65,535 contacts
// after the title row: the loader reads it through the real workbook reader
// and the preview is filled, as OK of the version window does. Targets: under
// 3 s, and under 400 MB (decimal) of memory at most while it runs; from the
// program's own .xlsx and an .xls of the same rows, and from workbooks of
// contacts with every field filled and a card history of twenty transactions
// of their own: as LibreOffice 7.4 writes their export again as an .xlsx (a
// shared string for each text, a run with its font's properties for each
// stretch of Chinese and other letters: 880 MB of shared strings' XML), as
// openpyxl writes one (inline strings, character references) and as an
// Excel 97-2003 .xls.
// The full contacts are also read with the category of every two merged
// into one cell, from LibreOffice's .xlsx and the .xls.
// The full contacts' workbooks are also imported whole as the user runs it,
// from the version window's OK to the preview window shown and drawn (the
// same targets). Beside them, a workbook made to hurt (one shared string of
// 5M characters named by the 50 cells of a row), the XML tokenizer alone
// over 100 MB of the LibreOffice sheet's XML, the workbook reader alone over
// that .xlsx and over openpyxl's, and the unzipping alone of the parts the
// first reads.
#include "core/contact_cache.h"
#include "core/lunar.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "exchange/contact_file_out.h"
#include "exchange/contact_xls_out.h"
#include "exchange/frmFileIn.h"
#include "exchange/frmVerSelect.h"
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

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTreeView>

#include "heap_in_use.h"
#include "sheet_read_timed.h"
#include "window_shown.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <minizip/unzip.h>

#include <cstdlib>

namespace {

constexpr int kContacts = 65535;
constexpr int kHistoryEntries = 20;
// The columns the export writes as numbers.
const QList<int> kNumberColumns{11, 14};

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Rows as an .xls sheet: texts, the number columns as numbers, empty cells.
XlsSheet xlsSheet(const QList<QStringList>& rows)
{
    XlsSheet sheet{QStringLiteral("Sheet1"), {}, {}, {}};
    for (int r = 0; r < rows.size(); ++r) {
        QList<QVariant> cells;
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString& v = rows[r][c];
            bool number = false;
            const int n = v.toInt(&number);
            cells << (v.isEmpty()                                   ? QVariant()
                      : r > 0 && number && kNumberColumns.contains(c) ? QVariant(n)
                                                                    : QVariant(v));
        }
        sheet.cells << cells;
    }
    return sheet;
}

// The program's own export of the generated contacts as .xlsx, and the same
// rows in an Excel 97-2003 workbook; the full contacts as other writers
// write them.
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
        QList<QStringList> rows{BirthXlsColumns()};
        ok = ok && ForEachOutContact(true, all, [&](const BirthRow& row) {
                 rows << BirthXlsValues(row, QStringLiteral("-"));
                 return true;
             });
        xls = folder.path(QStringLiteral("contacts.xls"));
        ok = ok && writeFile(xls, XlsBytes({xlsSheet(rows)}));
        ok = ok && writeFullContacts() && writeOneString();
    }

    // The same number of contacts with every field filled and a card
    // history, each its own as a shop's are, exported, and written again as
    // other programs write them.
    bool writeFullContacts()
    {
        Station full;
        const QString db = folder.newDb(QStringLiteral("full"));
        {
            Db d;
            if (!d.open(db, QStringLiteral("913748")) || !d.begin())
                return false;
            for (int i = 0; i < kContacts; ++i)
                if (AddContact(d, FullContact(i, kHistoryEntries, true)) == 0)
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
        fullRows = rows;
        const ZipParts parts = LibreOfficeXlsxParts(rows, kNumberColumns);
        for (const auto& [name, xml] : parts)
            if (name.endsWith(QLatin1String("sheet1.xml")))
                sheetXml = xml;
        libreOffice = folder.path(QStringLiteral("libreoffice.xlsx"));
        openpyxl = folder.path(QStringLiteral("openpyxl.xlsx"));
        fullXls = folder.path(QStringLiteral("full.xls"));
        return writeFile(libreOffice, ZipBytes(parts)) &&
               writeFile(openpyxl, ZipBytes(OpenpyxlXlsxParts(rows, kNumberColumns))) &&
               writeFile(fullXls, XlsBytes({xlsSheet(rows)})) && writeMerged(parts, rows);
    }

    // The same with the category of every two contacts merged into one
    // cell: 32,767 ranges, after the cells of the .xlsx sheet as its
    // writers give them.
    bool writeMerged(ZipParts parts, const QList<QStringList>& rows)
    {
        QByteArray mergeCells = "<mergeCells count=\"32767\">";
        QByteArray ranges;
        int inRecord = 0;
        XlsSheet sheet = xlsSheet(rows);
        auto u16 = [](int v) {
            QByteArray b(2, '\0');
            b[0] = char(v & 0xFF);
            b[1] = char(v >> 8 & 0xFF);
            return b;
        };
        auto flush = [&] {
            if (inRecord > 0)
                sheet.records << XlsRecord(0x00E5, u16(inRecord) + ranges);
            ranges.clear();
            inRecord = 0;
        };
        for (int r = 2; r + 1 <= kContacts + 1; r += 2) {
            mergeCells += "<mergeCell ref=\"B" + QByteArray::number(r) + ":B" + QByteArray::number(r + 1) + "\"/>";
            ranges += u16(r - 1) + u16(r) + u16(1) + u16(1);
            if (++inRecord == 1000)
                flush();
        }
        flush();
        mergeCells.prepend("</sheetData>");
        mergeCells += "</mergeCells>";
        for (auto& [name, xml] : parts)
            if (name.endsWith(QLatin1String("sheet1.xml")))
                xml.replace("</sheetData>", mergeCells);
        mergedXlsx = folder.path(QStringLiteral("merged.xlsx"));
        mergedXls = folder.path(QStringLiteral("merged.xls"));
        return writeFile(mergedXlsx, ZipBytes(parts)) && writeFile(mergedXls, XlsBytes({sheet}));
    }

    // The titles, then one row whose 50 cells name one shared string of 5M
    // Chinese characters drawn at random.
    bool writeOneString()
    {
        QRandomGenerator random(7);
        QString text(5'000'000, Qt::Uninitialized);
        for (QChar& c : text)
            c = QChar(char16_t(0x4E00 + random.bounded(0x5000)));
        QByteArray shared = R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
        QByteArray titles = R"(<row r="1">)", row = R"(<row r="2">)";
        for (int c = 0; c < 50; ++c) {
            shared += "<si><t>" + BirthXlsColumns()[c].toUtf8() + "</t></si>";
            titles += R"(<c t="s"><v>)" + QByteArray::number(c) + "</v></c>";
            row += R"(<c t="s"><v>50</v></c>)";
        }
        shared += "<si><t>" + text.toUtf8() + "</t></si></sst>";
        oneString = folder.path(QStringLiteral("one_string.xlsx"));
        return writeFile(oneString, ZipBytes(XlsxParts(SheetXml(titles + "</row>" + row + "</row>"), shared)));
    }

    TestFolder folder;
    Station station;
    QString xlsx, xls, libreOffice, openpyxl, fullXls, oneString, mergedXlsx, mergedXls;
    QList<QStringList> fullRows;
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


// One import with its preview, which the records of `file` are; false with
// the loader's or the preview's text when either fails.
bool importOnce(const QString& path, LoadedFile& file, PreviewRows& preview, QString& error)
{
    NoneHeld probes;
    if (!LoadWorkbook52(path, QDateTime(QDate(2026, 5, 10), QTime(10, 0)), file)) {
        error = file.error;
        return false;
    }
    return preview.fill(file, FileVersion::V52, probes, QStringLiteral("导入"), error);
}

// The import of the workbook at `path`, which must be read whole. Counters:
// the rows of its preview, the heap the preview and its records hold after
// it, and the most memory the process held beyond its own while it ran, in
// decimal megabytes.
void import(benchmark::State& state, const QString& path)
{
    if (!ready(state))
        return;
    StationScope scope(workbooks().station);
    double held = 0, peak = 0;
    size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t before = HeapInUse();
        const PeakMemory memory;
        state.ResumeTiming();
        LoadedFile file;
        PreviewRows preview;
        QString error;
        if (!importOnce(path, file, preview, error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        state.PauseTiming();
        held = double(HeapInUse()) - double(before);
        peak = double(memory.grown());
        rows = preview.rows().size();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    state.counters["heap_MB"] = held / 1e6;
    state.counters["peak_MB"] = peak / 1e6;
}

void BM_WorkbookImport65535ContactsXlsx(benchmark::State& state) { import(state, workbooks().xlsx); }
BENCHMARK(BM_WorkbookImport65535ContactsXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WorkbookImport65535ContactsXls(benchmark::State& state) { import(state, workbooks().xls); }
BENCHMARK(BM_WorkbookImport65535ContactsXls)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WorkbookImport65535ContactsLibreOfficeXlsx(benchmark::State& state) { import(state, workbooks().libreOffice); }
BENCHMARK(BM_WorkbookImport65535ContactsLibreOfficeXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WorkbookImport65535ContactsOpenpyxlXlsx(benchmark::State& state) { import(state, workbooks().openpyxl); }
BENCHMARK(BM_WorkbookImport65535ContactsOpenpyxlXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WorkbookImport65535FullContactsXls(benchmark::State& state) { import(state, workbooks().fullXls); }
BENCHMARK(BM_WorkbookImport65535FullContactsXls)->Unit(benchmark::kMillisecond)->Iterations(3);

// The full contacts with the category of every two merged into one cell:
// the .xlsx sheet read twice, its merged ranges first.
void BM_WorkbookImport65535FullContactsMergedLibreOfficeXlsx(benchmark::State& state)
{
    import(state, workbooks().mergedXlsx);
}
BENCHMARK(BM_WorkbookImport65535FullContactsMergedLibreOfficeXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WorkbookImport65535FullContactsMergedXls(benchmark::State& state) { import(state, workbooks().mergedXls); }
BENCHMARK(BM_WorkbookImport65535FullContactsMergedXls)->Unit(benchmark::kMillisecond)->Iterations(3);
// An .xls of 65,535 rows of 50 whole numbers, each row one MULRK record, no
// row of titles: every row a contact of numbers alone.
void BM_WorkbookImport65535RowsOf50NumbersInMulRkXls(benchmark::State& state)
{
    static const struct File {
        File()
        {
            XlsSheet sheet{QStringLiteral("Sheet1"), {}, QPair<quint32, quint16>(kContacts, 50), {}};
            for (int r = 0; r < kContacts; ++r) {
                QByteArray data;
                auto u16 = [&](int v) { data += char(v & 0xFF), data += char(v >> 8 & 0xFF); };
                u16(r);
                u16(0);
                for (int c = 0; c < 50; ++c) {
                    u16(0);
                    const quint32 rk = quint32(r * 50 + c + 1) << 2 | 2;
                    for (int k = 0; k < 4; ++k)
                        data += char(rk >> (8 * k) & 0xFF);
                }
                u16(49);
                sheet.records << XlsRecord(0x00BD, data);
            }
            path = folder.path(QStringLiteral("mulrk.xls"));
            QFile f(path);
            const QByteArray bytes = XlsBytes({sheet});
            ok = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        }
        TestFolder folder;
        QString path;
        bool ok = false;
    } file;
    if (!file.ok) {
        state.SkipWithError("no file");
        return;
    }
    import(state, file.path);
}
BENCHMARK(BM_WorkbookImport65535RowsOf50NumbersInMulRkXls)->Unit(benchmark::kMillisecond)->Iterations(3);

// The .xls reader alone on the full contacts, its rows handed to a sink that
// keeps none: the most memory the read itself holds (decimal MB).
void BM_ReadXlsOf65535FullContacts(benchmark::State& state)
{
    if (!ready(state))
        return;
    double peak = 0;
    if (ReadSheetTimed(state, workbooks().fullXls, kWorkbookColumns, peak) != SheetRead::Ok)
        state.SkipWithError("not read");
    state.counters["peak_MB"] = peak / 1e6;
}
BENCHMARK(BM_ReadXlsOf65535FullContacts)->Unit(benchmark::kMillisecond)->Iterations(3);

// The station that imports: 5,000 contacts of its own (the first full
// contacts' names among them, so their rows are marked), in its cache as the
// main window holds them.
struct ImportingStation {
    ImportingStation()
    {
        const QString path = workbooks().folder.newDb(QStringLiteral("to"));
        {
            Db d;
            ok = d.open(path, QStringLiteral("913748")) && AddGeneratedContacts(d, 5000);
        }
        OpenStation(station, path);
        StationScope scope(station);
        ok = ok && GetTabTypeFromMdb() == 1 && GetBirthFromMdb() == 1;
    }
    Station station;
    bool ok = false;
};

// The whole import of the workbook at `path` as its user runs it: version 5.2
// and its Excel option chosen, the file browsed to, then timed from OK in the
// version window to the preview window shown and drawn with every contact,
// on the program's clock (its progress painted as it goes). Counters: the
// rows of the preview, and the most memory the process held beyond its own
// meanwhile, in decimal megabytes.
void importShown(benchmark::State& state, const QString& path)
{
    static ImportingStation to;
    if (!workbooks().ok || !to.ok) {
        state.SkipWithError("no workbooks or database");
        return;
    }
    StationScope scope(to.station);
    Clock* const fake = svc().clock;
    const std::unique_ptr<Clock> clock(MakeRealClock());
    svc().clock = clock.get();
    int rows = 0;
    fakes().dialogs.scripts[QStringLiteral("frmFileIn")] = [&rows](QDialog* d) {
        auto* preview = static_cast<FrmFileIn*>(d);
        preview->show();
        WaitExposed(*preview);
        preview->repaint();
        rows = preview->recordList()->model()->rowCount();
        preview->cmdNo_Click();
        return preview->result();
    };
    FrmVerSelect w(nullptr);
    w.show();
    WaitExposed(w);
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.findChild<QComboBox*>(QStringLiteral("cboVer"))->setCurrentIndex(0);
        w.cboVer_Click();
        w.findChild<QRadioButton*>(QStringLiteral("optType_1"))->setChecked(true);
        fakes().fileDialogs.answers.push_back(path);
        w.cmdFind_Click();
        rows = 0;
        const PeakMemory memory;
        state.ResumeTiming();
        w.cmdOK_Click();
        state.PauseTiming();
        peak = double(memory.grown());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        if (rows != kContacts) {
            state.SkipWithError(w.status().toStdString().c_str());
            break;
        }
    }
    svc().clock = fake;
    fakes().dialogs.scripts.remove(QStringLiteral("frmFileIn"));
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = peak / 1e6;
}

void BM_WorkbookImport65535ContactsLibreOfficeXlsxPreviewShown(benchmark::State& state)
{
    importShown(state, workbooks().libreOffice);
}
BENCHMARK(BM_WorkbookImport65535ContactsLibreOfficeXlsxPreviewShown)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WorkbookImport65535ContactsOpenpyxlXlsxPreviewShown(benchmark::State& state)
{
    importShown(state, workbooks().openpyxl);
}
BENCHMARK(BM_WorkbookImport65535ContactsOpenpyxlXlsxPreviewShown)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WorkbookImport65535FullContactsXlsPreviewShown(benchmark::State& state)
{
    importShown(state, workbooks().fullXls);
}
BENCHMARK(BM_WorkbookImport65535FullContactsXlsPreviewShown)->Unit(benchmark::kMillisecond)->Iterations(3);

// The import's own part of the full contacts' import: their rows as a
// reader hands them on (from memory, by the test reader), parsed, kept as
// records and listed in the preview.
void BM_WorkbookRowsOf65535FullContactsParsedAndPreviewed(benchmark::State& state)
{
    if (!ready(state))
        return;
    StationScope scope(workbooks().station);
    Excel* real = svc().excel;
    const QString path = QStringLiteral("/rows/full.xlsx");
    fakes().excel.books[path][QStringLiteral("Sheet1")] = workbooks().fullRows;
    svc().excel = &fakes().excel;
    size_t rows = 0;
    for (auto _ : state) {
        LoadedFile file;
        PreviewRows preview;
        QString error;
        if (!importOnce(path, file, preview, error)) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        rows = preview.rows().size();
    }
    svc().excel = real;
    fakes().excel.books.remove(path);
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_WorkbookRowsOf65535FullContactsParsedAndPreviewed)->Unit(benchmark::kMillisecond)->Iterations(3);

// The import of a workbook made to hurt, read or refused. Counters: whether
// it was read, and the most memory held beyond the process's own, in decimal
// megabytes.
void importReadOrRefused(benchmark::State& state, const QString& path)
{
    if (!ready(state))
        return;
    StationScope scope(workbooks().station);
    double peak = 0;
    bool read = false;
    TimedWithPeak(state, [&] {
        LoadedFile file;
        PreviewRows preview;
        QString error;
        read = importOnce(path, file, preview, error);
    }, peak);
    state.counters["read"] = read ? 1 : 0;
    state.counters["peak_MB"] = peak / 1e6;
}

// One shared string of 5M characters named by the 50 cells of a row.
void BM_WorkbookImportOneStringOf5MCharsIn50Cells(benchmark::State& state)
{
    importReadOrRefused(state, workbooks().oneString);
}
BENCHMARK(BM_WorkbookImportOneStringOf5MCharsIn50Cells)->Unit(benchmark::kMillisecond)->Iterations(3);

// The texts of a contact's row: so many letters in each of these columns.
using RowTexts = QList<QPair<int, qsizetype>>;

// A workbook of the titles and then a contact for each of `rows`, a name and
// texts of its own; within its sheet, `noise` bytes of noise in comments
// (which buy its XML the bound it needs), and beside it a part of `padding`
// bytes of noise (which raises what the read may hand out with the file's
// size).
QString textsFile(const QString& name, const QList<RowTexts>& rows, qsizetype noise, qsizetype padding)
{
    QRandomGenerator random(9);
    auto noiseBytes = [&](qsizetype bytes) {
        QByteArray b(bytes, Qt::Uninitialized);
        for (char& c : b)
            c = char(0x80 | random.bounded(128));
        return b;
    };
    // No token is longer than a megabyte: the noise is in comments of half
    // of one, the texts in runs of half a million letters.
    constexpr qsizetype kPiece = 1 << 19;
    QByteArray xml = InMainNamespace("<worksheet>");
    for (qsizetype at = 0; at < noise; at += kPiece)
        xml += "<!--" + noiseBytes(std::min(kPiece, noise - at)) + "-->";
    xml += R"(<sheetData><row r="1">)";
    for (int c = 0; c < kWorkbookColumns; ++c)
        xml += R"(<c t="inlineStr"><is><t>)" + BirthXlsColumns()[c].toUtf8() + "</t></is></c>";
    xml += "</row>";
    for (int r = 0; r < rows.size(); ++r) {
        const QByteArray n = QByteArray::number(r + 2);
        xml += R"(<row r=")" + n + R"("><c r="A)" + n + R"(" t="inlineStr"><is><t>张三</t></is></c>)";
        for (const auto& [column, chars] : rows[r]) {
            xml += R"(<c r=")" + ColumnLetters(column) + n + R"(" t="inlineStr"><is>)";
            for (qsizetype at = 0; at < chars; at += kPiece)
                xml += "<r><t>" + QByteArray(std::min(kPiece, chars - at), 'a') + "</t></r>";
            xml += "</is></c>";
        }
        xml += "</row>";
    }
    xml += "</sheetData></worksheet>";
    ZipParts parts = XlsxParts(xml);
    parts.append({QStringLiteral("xl/media/image1.bin"), noiseBytes(padding)});
    const QString path = workbooks().folder.path(name);
    return writeFile(path, ZipBytes(parts)) ? path : QString();
}

// A file of 7.9 MB: one row of seven texts of 33.5M characters each (the
// card history, the remark and five others).
void BM_WorkbookImportOneRowOfSeven33MCharTexts(benchmark::State& state)
{
    RowTexts seven;
    for (const int column : {1, 2, 3, 12, 20, 21, 24})
        seven.append({column, 33'500'000});
    static const QString path = textsFile(QStringLiteral("seven_texts.xlsx"), {seven}, 5 << 19, 5600 << 10);
    importReadOrRefused(state, path);
}
BENCHMARK(BM_WorkbookImportOneRowOfSeven33MCharTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

// Three contacts whose remarks together are all the remarks an import takes.
void BM_WorkbookImportThreeRemarksOfAllAnImportTakes(benchmark::State& state)
{
    const RowTexts remark{{24, kImportTextChars / 3 - 1}};
    static const QString path = textsFile(QStringLiteral("three_remarks.xlsx"), {remark, remark, remark}, 2 << 20, 0);
    importReadOrRefused(state, path);
}
BENCHMARK(BM_WorkbookImportThreeRemarksOfAllAnImportTakes)->Unit(benchmark::kMillisecond)->Iterations(3);

// Two contacts whose remarks are as long as a cell's text may be, nearly all
// an import takes, and then a row of more text than a row may hold: the most
// the import holds beside the most a row holds.
void BM_WorkbookImportTwoLongestRemarksThenARowOfMoreThanARowHolds(benchmark::State& state)
{
    const RowTexts remark{{24, kTextFloorChars}}, more{{1, kTextFloorChars}, {2, kTextFloorChars}, {3, 1 << 20}};
    static const QString path = textsFile(QStringLiteral("remarks_then_more.xlsx"), {remark, remark, more}, 3 << 20,
                                          1 << 20);
    importReadOrRefused(state, path);
}
BENCHMARK(BM_WorkbookImportTwoLongestRemarksThenARowOfMoreThanARowHolds)->Unit(benchmark::kMillisecond)->Iterations(3);

// A workbook of its own, apart from the contacts' (which take long to make).
struct OwnWorkbook {
    OwnWorkbook(const QString& name, const ZipParts& parts)
    {
        // Read by the real reader, as the contacts' workbooks are.
        svc().excel = MakeRealExcel();
        path = folder.path(name);
        ok = writeFile(path, ZipBytes(parts));
    }
    TestFolder folder;
    QString path;
    bool ok = false;
};

// The import of such a workbook, read or refused, as importReadOrRefused.
void ownReadOrRefused(benchmark::State& state, const OwnWorkbook& book)
{
    if (!book.ok) {
        state.SkipWithError("no workbook");
        return;
    }
    double peak = 0;
    bool read = false;
    size_t rows = 0;
    TimedWithPeak(state, [&] {
        LoadedFile file;
        PreviewRows preview;
        QString error;
        read = importOnce(book.path, file, preview, error);
        rows = preview.rows().size();
    }, peak);
    state.counters["read"] = read ? 1 : 0;
    state.counters["rows"] = double(rows);
    state.counters["peak_MB"] = peak / 1e6;
}

// A sheet of three contacts under their titles whose relationships part
// names one table a million times.
void BM_WorkbookImportASheetOfAMillionTableRelationships(benchmark::State& state)
{
    static const OwnWorkbook book(QStringLiteral("tables.xlsx"), [] {
        QByteArray rows = R"(<row r="1">)";
        for (int c = 0; c < kWorkbookColumns; ++c)
            rows += R"(<c t="inlineStr"><is><t>)" + BirthXlsColumns()[c].toUtf8() + "</t></is></c>";
        rows += "</row>";
        for (int r = 2; r <= 4; ++r)
            rows += R"(<row r=")" + QByteArray::number(r) + R"("><c t="inlineStr"><is><t>张)" + QByteArray::number(r) +
                    "</t></is></c></row>";
        QByteArray rels = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
        for (int i = 1; i <= 1'000'000; ++i)
            rels += R"(<Relationship Id="rId)" + QByteArray::number(i) +
                    R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/table" )"
                    R"(Target="../tables/table1.xml"/>)";
        rels += "</Relationships>";
        ZipParts parts = XlsxParts(SheetXml(rows));
        parts.append({QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"), rels});
        parts.append({QStringLiteral("xl/tables/table1.xml"),
                      InMainNamespace(R"(<table id="1" name="T" ref="A1:AX4" totalsRowCount="1"/>)")});
        return parts;
    }());
    ownReadOrRefused(state, book);
}
BENCHMARK(BM_WorkbookImportASheetOfAMillionTableRelationships)->Unit(benchmark::kMillisecond)->Iterations(3);

// A million rows of one value each above the titles and three contacts:
// the caption of the list, counted.
void BM_WorkbookImportAMillionCaptionRowsAboveThreeContacts(benchmark::State& state)
{
    static const OwnWorkbook book(QStringLiteral("captions.xlsx"), [] {
        QByteArray rows;
        int r = 1;
        for (; r <= 1'000'000; ++r)
            rows += R"(<row r=")" + QByteArray::number(r) + R"("><c t="inlineStr"><is><t>说明)" +
                    QByteArray::number(r) + "</t></is></c></row>";
        rows += R"(<row r=")" + QByteArray::number(r++) + R"(">)";
        for (int c = 0; c < kWorkbookColumns; ++c)
            rows += R"(<c t="inlineStr"><is><t>)" + BirthXlsColumns()[c].toUtf8() + "</t></is></c>";
        rows += "</row>";
        for (int k = 0; k < 3; ++k, ++r)
            rows += R"(<row r=")" + QByteArray::number(r) + R"("><c t="inlineStr"><is><t>张)" + QByteArray::number(k) +
                    R"(</t></is></c><c t="inlineStr"><is><t>客户</t></is></c></row>)";
        return XlsxParts(SheetXml(rows));
    }());
    ownReadOrRefused(state, book);
}
BENCHMARK(BM_WorkbookImportAMillionCaptionRowsAboveThreeContacts)->Unit(benchmark::kMillisecond)->Iterations(3);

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

// The workbook reader alone over an .xlsx of the full contacts, as the import
// asks for it (the heap made ready as for an import): its rows are handed to
// a sink that keeps nothing.
void readXlsxAlone(benchmark::State& state, const QString& path)
{
    if (!ready(state))
        return;
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        int width = 0;
        QString name;
        if (WorkbookReader().readSheet(path, QStringLiteral("Sheet1"), 50,
                                       [&](std::span<const QStringView>) { ++rows; return true; }, width,
                                       name) != SheetRead::Ok) {
            state.SkipWithError("not read");
            return;
        }
    }
    state.counters["rows"] = double(rows);
}

void BM_ReadXlsx65535ContactsLibreOffice(benchmark::State& state) { readXlsxAlone(state, workbooks().libreOffice); }
BENCHMARK(BM_ReadXlsx65535ContactsLibreOffice)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadXlsx65535ContactsOpenpyxl(benchmark::State& state) { readXlsxAlone(state, workbooks().openpyxl); }
BENCHMARK(BM_ReadXlsx65535ContactsOpenpyxl)->Unit(benchmark::kMillisecond)->Iterations(3);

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
