// The workbook readers alone on what a hostile .xlsx may hold: a sheet of
// empty cells packed a thousand to one beside a part that packs nothing; one
// shared string given in thousands of parts; a
// gigabyte of each of the slowest forms a sheet or its shared strings may
// unpack; and a file under 64 MB that holds the slowest of them up to the
// bounds of a read. Targets: under 3 s, read or refused.
#include "platform/real/xlsx_reader.h"
#include "support/test_db.h"
#include "support/xlsx_writer.h"

#include <QFile>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include "sheet_read_timed.h"

namespace {

// `unit` repeated to `bytes` or a little more.
QByteArray repeated(const QByteArray& unit, qsizetype bytes)
{
    QByteArray out;
    out.reserve(bytes + unit.size());
    while (out.size() < bytes)
        out += unit;
    return out;
}

// A row of a value and then empty cells to the last column.
const QByteArray kEmptyCellsRow = "<row><c><v>1</v></c>" + QByteArray("<c/>").repeated(16000) + "</row>";
// A row of a cell whose own text is many empty runs.
const QByteArray kEmptyRunsRow = R"(<row><c t="inlineStr"><is>)" + QByteArray("<r><t/></r>").repeated(16000) + "</is></c></row>";
// A row of empty elements of no meaning to the reader.
const QByteArray kOtherEmptyElementsRow = "<row>" + QByteArray("<x/>").repeated(16000) + "</row>";

// A workbook written to a folder of its own, and what its sheet unpacks to.
struct HostileFile {
    HostileFile(const QString& name, const QByteArray& zip, qint64 sheetBytes) : bytes(zip.size()), xmlBytes(sheetBytes)
    {
        path = folder.path(name);
        QFile f(path);
        ok = f.open(QIODevice::WriteOnly) && f.write(zip) == zip.size();
    }
    TestFolder folder;
    QString path;
    qint64 bytes = 0, xmlBytes = 0;
    bool ok = false;
};

// The file read as the import reads it: read, or refused as too large; with
// the most memory the read held (decimal MB).
void readHostileFile(benchmark::State& state, const HostileFile& file)
{
    if (!file.ok) {
        state.SkipWithError("no file");
        return;
    }
    double peak = 0;
    const SheetRead r = ReadSheetTimed(state, file.path, 50, peak);
    state.counters["peak_MB"] = peak / 1e6;
    if (r != SheetRead::Ok && r != SheetRead::TooLarge)
        state.SkipWithError("neither read nor refused");
    state.counters["file_MB"] = double(file.bytes) / (1 << 20);
    state.counters["xml_MB"] = double(file.xmlBytes) / (1 << 20);
    state.counters["refused"] = r == SheetRead::TooLarge ? 1 : 0;
}

void setRate(benchmark::State& state, qint64 bytes)
{
    state.counters["MB_per_s"] = benchmark::Counter(double(bytes) / (1 << 20), benchmark::Counter::kIsIterationInvariantRate);
}

// A file of some 4 MB: a sheet of 510 MB of empty cells, and a part of
// random bytes that no read unpacks.
HostileFile paddedFile()
{
    QByteArray noise(3500000, Qt::Uninitialized);
    QRandomGenerator rng(48);
    rng.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QByteArray sheet = SheetXml(repeated(kEmptyCellsRow, 510 << 20));
    ZipParts parts = XlsxParts(sheet);
    parts.append({QStringLiteral("xl/media/image1.bin"), noise});
    return HostileFile(QStringLiteral("padded.xlsx"), ZipBytes(parts), sheet.size());
}

void BM_ReadXlsxOf510MBOfEmptyCellsBesideNoise(benchmark::State& state)
{
    static const HostileFile file = paddedFile();
    readHostileFile(state, file);
}
BENCHMARK(BM_ReadXlsxOf510MBOfEmptyCellsBesideNoise)->Unit(benchmark::kMillisecond)->Iterations(3);

// A file of some 9 KB whose one shared string of 2M characters, named by a
// cell, comes in 3,000 parts with a comment between each two.
HostileFile partedStringFile()
{
    const QByteArray shared = InMainNamespace("<sst><si><t>" + QByteArray(QByteArray(667, 'x') + "<!---->").repeated(3000) +
                                              "</t></si></sst>");
    const QByteArray sheet = SheetXml(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)");
    return HostileFile(QStringLiteral("parted_string.xlsx"), ZipBytes(XlsxParts(sheet, shared)), sheet.size());
}

void BM_ReadXlsxOfOneSharedStringOf2MCharsIn3000Parts(benchmark::State& state)
{
    static const HostileFile file = partedStringFile();
    readHostileFile(state, file);
}
BENCHMARK(BM_ReadXlsxOfOneSharedStringOf2MCharsIn3000Parts)->Unit(benchmark::kMillisecond)->Iterations(3);

// The sheet reader over 1 GB of rows of `row`, from memory.
void readSheetXmlOf1GB(benchmark::State& state, const QByteArray& row)
{
    const QByteArray xml = SheetXml(repeated(row, qsizetype(1) << 30));
    for (auto _ : state) {
        RowFeed feed(50, [](std::span<const QStringView>) { return true; });
        int width = 0;
        if (ReadSheetXml(BufferSource(xml), XlsxBook(), feed, width) != SheetRead::Ok) {
            state.SkipWithError("not read");
            return;
        }
    }
    setRate(state, xml.size());
}

// Empty cells right of the columns asked for.
void BM_ReadSheetXmlOf1GBOfEmptyCells(benchmark::State& state) { readSheetXmlOf1GB(state, kEmptyCellsRow); }
BENCHMARK(BM_ReadSheetXmlOf1GBOfEmptyCells)->Unit(benchmark::kMillisecond)->Iterations(1);

// Within the columns asked for: a cell of many empty values.
void BM_ReadSheetXmlOf1GBOfEmptyValuesInACell(benchmark::State& state)
{
    readSheetXmlOf1GB(state, "<row><c>" + QByteArray("<v/>").repeated(16000) + "</c></row>");
}
BENCHMARK(BM_ReadSheetXmlOf1GBOfEmptyValuesInACell)->Unit(benchmark::kMillisecond)->Iterations(1);

// A cell's own text of many empty runs.
void BM_ReadSheetXmlOf1GBOfEmptyRunsInAnInlineString(benchmark::State& state)
{
    readSheetXmlOf1GB(state, kEmptyRunsRow);
}
BENCHMARK(BM_ReadSheetXmlOf1GBOfEmptyRunsInAnInlineString)->Unit(benchmark::kMillisecond)->Iterations(1);

// Empty elements of no meaning to the reader in a row, beside its cells.
void BM_ReadSheetXmlOf1GBOfOtherEmptyElementsInRows(benchmark::State& state)
{
    readSheetXmlOf1GB(state, kOtherEmptyElementsRow);
}
BENCHMARK(BM_ReadSheetXmlOf1GBOfOtherEmptyElementsInRows)->Unit(benchmark::kMillisecond)->Iterations(1);

// The shared strings reader over 1 GB of strings of many empty runs.
void BM_ReadSharedStringsOf1GBOfEmptyRuns(benchmark::State& state)
{
    const QByteArray xml = InMainNamespace(
        "<sst>" + repeated("<si>" + QByteArray("<r><t/></r>").repeated(16000) + "</si>", qsizetype(1) << 30) + "</sst>");
    for (auto _ : state) {
        StringTable strings;
        TextBudget budget;
        if (ReadSharedStrings(BufferSource(xml), strings, budget) != SheetRead::Ok) {
            state.SkipWithError("not read");
            return;
        }
    }
    setRate(state, xml.size());
}
BENCHMARK(BM_ReadSharedStringsOf1GBOfEmptyRuns)->Unit(benchmark::kMillisecond)->Iterations(1);

// A file of some 63 MB made to take the longest: 57 MiB of noise in comments,
// which pack as they are and so raise what the read may unpack and the tokens
// it may take, then rows of the slowest form, the most tokens to a byte, up
// to all a read may unpack (3 GB).
HostileFile worstFile()
{
    constexpr qsizetype kNoise = 57 << 20, kComment = 512 << 10, kXml = (qsizetype(3) << 30) - (1 << 20);
    QByteArray noise(kNoise, Qt::Uninitialized);
    QRandomGenerator rng(48);
    for (char& c : noise) {
        // No "-", so that no comment ends early.
        c = char(rng.bounded(255));
        if (c == '-')
            c = '+';
    }
    QByteArray xml = InMainNamespace("<worksheet>");
    for (qsizetype at = 0; at < kNoise; at += kComment)
        xml += "<!--" + noise.mid(at, kComment) + "-->";
    xml += "<sheetData>";
    const QByteArray end = "</sheetData></worksheet>";
    xml.reserve(kXml + kEmptyRunsRow.size());
    while (xml.size() + kEmptyRunsRow.size() + end.size() < kXml)
        xml += kEmptyRunsRow;
    xml += end;
    return HostileFile(QStringLiteral("worst.xlsx"), ZipBytes(XlsxParts(xml)), xml.size());
}

void BM_ReadXlsxOfTheSlowestSheetUnder64MB(benchmark::State& state)
{
    static const HostileFile file = worstFile();
    readHostileFile(state, file);
}
BENCHMARK(BM_ReadXlsxOfTheSlowestSheetUnder64MB)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
