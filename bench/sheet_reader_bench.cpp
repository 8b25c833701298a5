// The workbook readers alone on what a hostile .xlsx may hold: a sheet of
// empty cells packed a thousand to one beside a part that packs nothing, and
// a gigabyte of empty cells, the slowest form a read may unpack up to its
// bound. Target: under 3 s, read or refused.
#include "platform/real/sheet_reader.h"
#include "platform/real/xlsx_reader.h"
#include "support/test_db.h"
#include "support/xlsx_writer.h"

#include <QFile>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

// Rows of a value and then empty cells to the last column, to `bytes`.
QByteArray emptyCells(qsizetype bytes)
{
    const QByteArray row = "<row><c><v>1</v></c>" + QByteArray("<c/>").repeated(16000) + "</row>";
    QByteArray rows;
    rows.reserve(bytes + row.size());
    while (rows.size() < bytes)
        rows += row;
    return rows;
}

// A file of some 4 MB: a sheet of 510 MB of empty cells, and a part of
// random bytes that no read unpacks.
struct PaddedFile {
    PaddedFile()
    {
        QByteArray noise(3500000, Qt::Uninitialized);
        QRandomGenerator rng(48);
        rng.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        ZipParts parts = XlsxParts(SheetXml(emptyCells(510 << 20)));
        parts.append({QStringLiteral("xl/media/image1.bin"), noise});
        const QByteArray zip = ZipBytes(parts);
        bytes = zip.size();
        path = folder.path(QStringLiteral("padded.xlsx"));
        QFile f(path);
        ok = f.open(QIODevice::WriteOnly) && f.write(zip) == zip.size();
    }
    TestFolder folder;
    QString path;
    qint64 bytes = 0;
    bool ok = false;
};

void BM_ReadXlsxOf510MBOfEmptyCellsBesideNoise(benchmark::State& state)
{
    static const PaddedFile file;
    if (!file.ok) {
        state.SkipWithError("no file");
        return;
    }
    SheetRead r = SheetRead::Ok;
    for (auto _ : state) {
        int width = 0;
        r = ReadSheet(file.path, QStringLiteral("Sheet1"), 50, [](std::span<const QStringView>) { return true; }, width);
    }
    state.counters["file_MB"] = double(file.bytes) / (1 << 20);
    state.counters["refused"] = r == SheetRead::TooLarge ? 1 : 0;
}
BENCHMARK(BM_ReadXlsxOf510MBOfEmptyCellsBesideNoise)->Unit(benchmark::kMillisecond)->Iterations(3);

// The sheet reader over 1 GB of empty cells: what each gigabyte toward the
// bound costs in the slowest form.
void BM_ReadSheetXmlOf1GBOfEmptyCells(benchmark::State& state)
{
    static const QByteArray xml = SheetXml(emptyCells(qsizetype(1) << 30));
    for (auto _ : state) {
        RowFeed feed(50, [](std::span<const QStringView>) { return true; });
        int width = 0;
        if (ReadSheetXml(BufferSource(xml), XlsxBook(), feed, width) != SheetRead::Ok) {
            state.SkipWithError("not read");
            return;
        }
    }
    state.counters["MB_per_s"] = benchmark::Counter(double(xml.size()) / (1 << 20), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadSheetXmlOf1GBOfEmptyCells)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
