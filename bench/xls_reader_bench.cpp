// The .xls reader alone on files made to hurt, each some 500 MiB of one kind
// of record that the reader must walk, just under the size of file it takes:
// empty CONTINUE records (the most records a size holds), empty cells, the
// same empty cells in sectors of which no two that follow each other in the
// chain lie side by side (a read for each sector), encrypted with Excel's
// default password (RC4 over every byte), or both, and a shared string table
// of strings no cell names. Targets: under 3 s and under 400 MB (decimal) of
// memory at most, read or refused; both costs at once take longer.
#include "platform/real/sheet_reader.h"
#include "support/test_db.h"
#include "support/xls_writer.h"

#include "sheet_read_timed.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

constexpr qsizetype kHostileBytes = qsizetype(500) << 20;

void le16(QByteArray& to, int v)
{
    to += char(v & 0xFF);
    to += char((v >> 8) & 0xFF);
}

// Records, each appended by `record(i, to)`, until they come to `bytes`.
QByteArray repeated(qsizetype bytes, const std::function<void(qsizetype, QByteArray&)>& record)
{
    QByteArray out;
    out.reserve(bytes + 8228);
    for (qsizetype i = 0; out.size() < bytes; ++i)
        record(i, out);
    return out;
}

// A sheet of a title row whose cell block ends in `records`.
QByteArray sheetEndingIn(const QByteArray& records)
{
    const QByteArray stream = XlsStream(XlsBook{{{QStringLiteral("Sheet1"), {{QStringLiteral("姓名")}}, {}, {}}}, {}, 8224});
    // The sheet comes last; its end record closes the stream.
    return stream.chopped(4) + records + stream.right(4);
}

QByteArray emptyContinues() { return sheetEndingIn(QByteArray::fromHex("3c000000").repeated(kHostileBytes / 4)); }

QByteArray blankCells()
{
    return sheetEndingIn(repeated(kHostileBytes, [](qsizetype i, QByteArray& to) {
        for (const int v : {0x0201, 6, int(i % 65535) + 1, int(i % 50), 0})
            le16(to, v);
    }));
}

// The table of the title, then strings of 8,000 characters of one byte, one
// in each CONTINUE record, that no cell names.
QByteArray unnamedStrings()
{
    const QByteArray stream = XlsStream(XlsBook{{{QStringLiteral("Sheet1"), {{QStringLiteral("姓名")}}, {}, {}}}, {}, 8224});
    QByteArray string;
    le16(string, 8000);
    string += '\0' + QByteArray(8000, 'a');
    const QByteArray record = XlsRecord(0x003C, string);
    const QByteArray records = record.repeated(kHostileBytes / record.size() + 1);
    const qsizetype strings = records.size() / (string.size() + 4) + 1;
    // The table is the record of type 0x00FC; the sheet's place, in the
    // sheet record before it, moves by what comes after the table.
    qsizetype sst = 0, sheet = 0;
    for (qsizetype at = 0; at + 4 <= stream.size(); at += 4 + (uint8_t(stream[at + 2]) | uint8_t(stream[at + 3]) << 8)) {
        const int type = uint8_t(stream[at]) | uint8_t(stream[at + 1]) << 8;
        if (type == 0x0085)
            sheet = at + 4;
        if (type == 0x00FC) {
            sst = at;
            break;
        }
    }
    QByteArray out = stream;
    const qsizetype tableEnd = sst + 4 + (uint8_t(out[sst + 2]) | uint8_t(out[sst + 3]) << 8);
    for (int i = 0; i < 4; ++i)
        out[sst + 4 + 4 + i] = out[sst + 4 + i] = char(quint32(strings) >> (8 * i));
    out.insert(tableEnd, records);
    quint32 place = 0;
    for (int i = 3; i >= 0; --i)
        place = place << 8 | uint8_t(out[sheet + i]);
    place += quint32(records.size());
    for (int i = 0; i < 4; ++i)
        out[sheet + i] = char(place >> (8 * i));
    return out;
}

// Reads the sheet of the file `stream` makes, written in a folder of its own
// and gone after. Counters: the file's size, whether it was read, and the
// most memory held beyond the process's own while it ran (decimal MB).
void readHostile(benchmark::State& state, const std::function<QByteArray()>& stream,
                 XlsContainer container = XlsContainer::Padded)
{
    TestFolder folder;
    const QString path = folder.path(QStringLiteral("hostile.xls"));
    qint64 bytes = 0;
    {
        const QByteArray file = XlsFile(stream(), QStringLiteral("Workbook"), container);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size()) {
            state.SkipWithError("no file");
            return;
        }
        bytes = file.size();
    }
    double peak = 0;
    const SheetRead r = ReadSheetTimed(state, path, 50, peak);
    state.counters["file_MB"] = double(bytes) / 1e6;
    state.counters["read"] = r == SheetRead::Ok ? 1 : 0;
    state.counters["peak_MB"] = peak / 1e6;
}

void BM_ReadXlsOf500MiBOfEmptyContinueRecords(benchmark::State& state) { readHostile(state, emptyContinues); }
BENCHMARK(BM_ReadXlsOf500MiBOfEmptyContinueRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadXlsOf500MiBOfBlankCells(benchmark::State& state) { readHostile(state, blankCells); }
BENCHMARK(BM_ReadXlsOf500MiBOfBlankCells)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadXlsOf500MiBOfBlankCellsInScatteredSectors(benchmark::State& state)
{
    readHostile(state, blankCells, XlsContainer::Scattered);
}
BENCHMARK(BM_ReadXlsOf500MiBOfBlankCellsInScatteredSectors)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadXlsOf500MiBOfBlankCellsEncrypted(benchmark::State& state)
{
    readHostile(state, [] { return XlsEncrypted(blankCells(), XlsCipher::Rc4); });
}
BENCHMARK(BM_ReadXlsOf500MiBOfBlankCellsEncrypted)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadXlsOf500MiBOfBlankCellsEncryptedInScatteredSectors(benchmark::State& state)
{
    readHostile(state, [] { return XlsEncrypted(blankCells(), XlsCipher::Rc4); }, XlsContainer::Scattered);
}
BENCHMARK(BM_ReadXlsOf500MiBOfBlankCellsEncryptedInScatteredSectors)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadXlsOf500MiBOfUnnamedSharedStrings(benchmark::State& state) { readHostile(state, unnamedStrings); }
BENCHMARK(BM_ReadXlsOf500MiBOfUnnamedSharedStrings)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
