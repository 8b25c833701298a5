// The workbook readers alone on what a hostile .xlsx may hold: a sheet of
// empty cells packed a thousand to one beside a part that packs nothing (the
// same encrypted, with a file of noise and one whose password is hashed a
// million times), and the same with a directory that claims 4 GB for every
// part; styles of noise beside a sheet of empty cells; one shared string
// given in thousands of parts; a gigabyte of each of the slowest forms a
// sheet or its shared strings may unpack; a file under 64 MB that holds the
// slowest of them up to the bounds of a read; a small one of the most
// namespaces declared and a prefix looked up among them again and again; and
// elements carrying lists of markup compatibility of a megabyte each.
// Targets: under 3 s, read or refused.
#include "platform/real/xlsx_reader.h"
#include "support/office_crypt_writer.h"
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

// The file read as the import reads it: read, or refused (as too large, or
// as `refusal` says); with the most memory the read held (decimal MB).
void readHostileFile(benchmark::State& state, const HostileFile& file, SheetRead refusal = SheetRead::TooLarge)
{
    if (!file.ok) {
        state.SkipWithError("no file");
        return;
    }
    double peak = 0;
    const SheetRead r = ReadSheetTimed(state, file.path, 50, peak);
    state.counters["peak_MB"] = peak / 1e6;
    if (r != SheetRead::Ok && r != refusal)
        state.SkipWithError("neither read nor refused");
    state.counters["file_MB"] = double(file.bytes) / (1 << 20);
    state.counters["xml_MB"] = double(file.xmlBytes) / (1 << 20);
    state.counters["refused"] = r == refusal ? 1 : 0;
}

void setRate(benchmark::State& state, qint64 bytes)
{
    state.counters["MB_per_s"] = benchmark::Counter(double(bytes) / (1 << 20), benchmark::Counter::kIsIterationInvariantRate);
}

// `bytes` of random bytes.
QByteArray noiseBytes(qsizetype bytes)
{
    QByteArray noise(bytes, Qt::Uninitialized);
    QRandomGenerator rng(48);
    rng.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    return noise;
}

// The parts of a workbook of `sheet`, beside a part of `noise` random bytes
// that no read unpacks.
ZipParts partsBesideNoise(const QByteArray& sheet, qsizetype noise)
{
    ZipParts parts = XlsxParts(sheet);
    parts.append({QStringLiteral("xl/media/image1.bin"), noiseBytes(noise)});
    return parts;
}

// The parts of a workbook whose sheet is 510 MB of empty cells, beside noise.
ZipParts paddedParts(qsizetype noise)
{
    return partsBesideNoise(SheetXml(repeated(kEmptyCellsRow, 510 << 20)), noise);
}

// A file of some 4 MB: that sheet beside 3.5 MB of noise.
HostileFile paddedFile()
{
    const ZipParts parts = paddedParts(3500000);
    return HostileFile(QStringLiteral("padded.xlsx"), ZipBytes(parts), parts[3].second.size());
}

void BM_ReadXlsxOf510MBOfEmptyCellsBesideNoise(benchmark::State& state)
{
    static const HostileFile file = paddedFile();
    readHostileFile(state, file);
}
BENCHMARK(BM_ReadXlsxOf510MBOfEmptyCellsBesideNoise)->Unit(benchmark::kMillisecond)->Iterations(3);

// Encrypted as Excel encrypts a workbook whose structure is protected (agile
// encryption, SHA-512, AES-256), which the reader decrypts as it reads it.
HostileFile encryptedFile(const QString& name, const QByteArray& zip, qint64 sheetBytes,
                          const OfficeEncryption& encryption = {})
{
    return HostileFile(name, EncryptedXlsxFile(OfficeEncrypted(zip, encryption)), sheetBytes);
}

// The file above so encrypted.
void BM_ReadEncryptedXlsxOf510MBOfEmptyCellsBesideNoise(benchmark::State& state)
{
    static const HostileFile file = [] {
        const ZipParts parts = paddedParts(3500000);
        return encryptedFile(QStringLiteral("padded_encrypted.xlsx"), ZipBytes(parts), parts[3].second.size());
    }();
    readHostileFile(state, file);
}
BENCHMARK(BM_ReadEncryptedXlsxOf510MBOfEmptyCellsBesideNoise)->Unit(benchmark::kMillisecond)->Iterations(3);

// A small sheet beside 500 MB of noise, encrypted: the HMAC of the whole
// encrypted stream is checked before any part is read.
void BM_ReadEncryptedXlsxOf500MBOfNoise(benchmark::State& state)
{
    const QByteArray sheet = SheetXml("<row><c><v>1</v></c></row>");
    static const HostileFile file =
        encryptedFile(QStringLiteral("noise_encrypted.xlsx"), ZipBytes(partsBesideNoise(sheet, 500000000)), sheet.size());
    readHostileFile(state, file);
}
BENCHMARK(BM_ReadEncryptedXlsxOf500MBOfNoise)->Unit(benchmark::kMillisecond)->Iterations(3);

// A small sheet whose password is hashed the most times the reader takes.
void BM_ReadEncryptedXlsxHashingItsPasswordAMillionTimes(benchmark::State& state)
{
    const QByteArray sheet = SheetXml("<row><c><v>1</v></c></row>");
    OfficeEncryption e;
    e.spinCount = 1000000;
    static const HostileFile file =
        encryptedFile(QStringLiteral("spun_encrypted.xlsx"), ZipBytes(partsBesideNoise(sheet, 8192)), sheet.size(), e);
    readHostileFile(state, file);
}
BENCHMARK(BM_ReadEncryptedXlsxHashingItsPasswordAMillionTimes)->Unit(benchmark::kMillisecond)->Iterations(3);

// A file of some 16 MB: that sheet beside 15 MB of noise, each part's sizes
// after its data, and the directory claiming 4 GB for every part.
HostileFile claimingFile()
{
    const ZipParts parts = paddedParts(15 << 20);
    return HostileFile(QStringLiteral("claiming.xlsx"),
                       ZipBytes(parts, ZipForm::SizesAfterData, [](quint64) { return 0xFFFFFFF0; }), parts[3].second.size());
}

void BM_ReadXlsxOf16MBWhoseDirectoryClaims4GBForEachPart(benchmark::State& state)
{
    static const HostileFile file = claimingFile();
    readHostileFile(state, file, SheetRead::Damaged);
}
BENCHMARK(BM_ReadXlsxOf16MBWhoseDirectoryClaims4GBForEachPart)->Unit(benchmark::kMillisecond)->Iterations(3);

// A file of some 50 MB: styles of 48 MB of noise in comments, beside a sheet
// of 211M empty cells right of the columns asked for, which the styles' bytes
// buy nothing.
HostileFile noisyStylesFile()
{
    const QByteArray noise = noiseBytes(48 << 20).replace('-', '+');
    QByteArray styles = InMainNamespace("<styleSheet>");
    for (qsizetype at = 0; at < noise.size(); at += 512 << 10)
        styles += "<!--" + noise.mid(at, 512 << 10) + "-->";
    styles += "</styleSheet>";
    const QByteArray sheet = SheetXml(repeated(kEmptyCellsRow, qsizetype(211000000) / 16001 * kEmptyCellsRow.size()));
    return HostileFile(QStringLiteral("noisy_styles.xlsx"), ZipBytes(XlsxParts(sheet, {}, styles)), sheet.size());
}

void BM_ReadXlsxOfStylesOf48MBOfCommentsBeside211MEmptyCells(benchmark::State& state)
{
    static const HostileFile file = noisyStylesFile();
    readHostileFile(state, file);
}
BENCHMARK(BM_ReadXlsxOfStylesOf48MBOfCommentsBeside211MEmptyCells)->Unit(benchmark::kMillisecond)->Iterations(3);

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

// A file of some 16 KB: a sheet whose root and the 29 elements within it
// declare 64 namespaces each, and within them a million empty elements of a
// prefix the root declares.
void BM_ReadXlsxOfAMillionPrefixedElementsUnder30LevelsOfDeclarations(benchmark::State& state)
{
    static const HostileFile file = [] {
        const QByteArray sheet = DeclarationsSheetXml(1000000);
        return HostileFile(QStringLiteral("declarations.xlsx"), ZipBytes(XlsxParts(sheet)), sheet.size());
    }();
    readHostileFile(state, file);
}
BENCHMARK(BM_ReadXlsxOfAMillionPrefixedElementsUnder30LevelsOfDeclarations)->Unit(benchmark::kMillisecond)->Iterations(3);

// Sheets of elements each carrying a list of markup compatibility of a
// megabyte: `elements` of them within the sheet data, after `noise` bytes of
// noise in comments (which pack as they are, and so raise the tokens a read
// may take).
QByteArray listsSheetXml(const QByteArray& element, int elements, qsizetype noise = 0)
{
    QByteArray xml = InMainNamespace(R"(<worksheet xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" )"
                                     R"(xmlns:q="urn:q" xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)");
    const QByteArray end = "</sheetData></worksheet>";
    xml.reserve(xml.size() + noise + noise / 64 + qsizetype(elements) * element.size() + end.size() + 64);
    if (noise > 0) {
        QByteArray bytes(noise, Qt::Uninitialized);
        QRandomGenerator rng(48);
        for (char& c : bytes) {
            // No "-", so that no comment ends early.
            c = char(rng.bounded(255));
            if (c == '-')
                c = '+';
        }
        for (qsizetype at = 0; at < noise; at += 512 << 10)
            xml += "<!--" + bytes.mid(at, 512 << 10) + "-->";
    }
    xml += "<sheetData>";
    for (int k = 0; k < elements; ++k)
        xml += element;
    return xml + end;
}

// A list of `names` repeated to a megabyte.
QByteArray megabyteList(const QByteArray& names) { return repeated(names, 1 << 20); }

HostileFile listsFile(const QString& name, const QByteArray& element, int elements, qsizetype noise = 0)
{
    const QByteArray sheet = listsSheetXml(element, elements, noise);
    return HostileFile(name, ZipBytes(XlsxParts(sheet)), sheet.size());
}

// A file of some 12 MB: 1,200 elements each making one namespace ignorable
// half a million times over (1.2 GB of XML).
void BM_ReadXlsxOf1200ElementsEachOfAMegabyteOfIgnorableNames(benchmark::State& state)
{
    static const HostileFile file = listsFile(QStringLiteral("ignorable.xlsx"),
                                              "<q:e mc:Ignorable=\"" + megabyteList("q ") + "\"/>", 1200);
    readHostileFile(state, file);
}
BENCHMARK(BM_ReadXlsxOf1200ElementsEachOfAMegabyteOfIgnorableNames)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same of elements whose content is to be read, two names in turn.
void BM_ReadXlsxOf1200ElementsEachOfAMegabyteOfNamesWhoseContentIsRead(benchmark::State& state)
{
    static const HostileFile file = listsFile(QStringLiteral("content.xlsx"),
                                              "<q:e mc:Ignorable=\"q\" mc:ProcessContent=\"" + megabyteList("q:a q:b ") + "\"/>",
                                              1200);
    readHostileFile(state, file);
}
BENCHMARK(BM_ReadXlsxOf1200ElementsEachOfAMegabyteOfNamesWhoseContentIsRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same of choices that require a megabyte of namespaces read here.
void BM_ReadXlsxOf1200ChoicesEachRequiringAMegabyteOfNames(benchmark::State& state)
{
    static const HostileFile file =
        listsFile(QStringLiteral("requires.xlsx"),
                  "<mc:AlternateContent><mc:Choice Requires=\"" + megabyteList("x ") + "\"/></mc:AlternateContent>", 1200);
    readHostileFile(state, file);
}
BENCHMARK(BM_ReadXlsxOf1200ChoicesEachRequiringAMegabyteOfNames)->Unit(benchmark::kMillisecond)->Iterations(3);

// A file of some 60 MB made to take the longest: 57 MiB of noise, then lists
// of the costliest names to look up, up to more than the tokens the noise buys.
void BM_ReadXlsxOfTheCostliestNamesBeside57MiBOfNoise(benchmark::State& state)
{
    static const HostileFile file = listsFile(
        QStringLiteral("names.xlsx"), "<q:e mc:Ignorable=\"q\" mc:ProcessContent=\"" + megabyteList("q:a q:b ") + "\"/>", 300,
        57 << 20);
    readHostileFile(state, file);
}
BENCHMARK(BM_ReadXlsxOfTheCostliestNamesBeside57MiBOfNoise)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
