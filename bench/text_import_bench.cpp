// The import of a contacts text file just under 10 MB, as OK of the version
// window runs it: the loader reads it (v5.2, text) and the preview is filled,
// or the file is refused. Targets: under 3 s, and under 400 MB (decimal) of
// memory at most while it runs. The files: 4,900,000 lines of one letter
// (9.8 MB), 2,000,000 lines of "小计" (10,000,000 bytes of GB18030), and
// 400,000 contacts of a name and a mobile (9.6 MB), 3,300,000 lines of
// a letter in the second column, no name (9.9 MB); one line of 10,000,000
// TABs (10 MB), alone and as a settings line; 400,000 contacts whose lines
// end in LF and CR LF by turns (9.4 MB); 230,000 lines of comma-separated
// values whose quoted cells hold TABs (8.3 MB, refused); and 1,600,000
// fields of a quote followed by doubled quotes (8 MB).
#include "core/lunar.h"
#include "exchange/file_loaders.h"
#include "exchange/preview_rows.h"
#include "support/none_held.h"
#include "support/test_db.h"

#include <QFile>

#include "heap_in_use.h"

#include <benchmark/benchmark.h>

namespace {

struct TextFiles {
    TextFiles()
    {
        InitNlInfo();
        QByteArray letters;
        letters.reserve(9'800'000);
        for (int i = 0; i < 4'900'000; ++i)
            letters += char('a' + i % 26), letters += '\n';
        QByteArray totals;
        const QByteArray subtotal = QByteArray("\xD0\xA1\xBC\xC6\n");  // 小计 in GB18030
        for (int i = 0; i < 2'000'000; ++i)
            totals += subtotal;
        QByteArray contacts;
        for (int i = 0; i < 400'000; ++i)
            contacts += QByteArray("\xBF\xCD\xBB\xA7") + QByteArray::number(100000 + i) + "\t138" +
                        QByteArray::number(10000000 + i) + "\r\n";  // 客户100000, 13810000000
        // A value in the second column alone: no name, no contact.
        QByteArray nameless;
        for (int i = 0; i < 3'300'000; ++i)
            nameless += '\t', nameless += char('a' + i % 26), nameless += '\n';
        // One line of TABs: split no further than the columns read.
        const QByteArray tabs(10'000'000 - 1, '\t');
        const QByteArray sectionTabs = "[khclass]" + QByteArray(10'000'000 - 10, '\t');
        QByteArray mixed;
        for (int i = 0; i < 400'000; ++i)
            mixed += QByteArray("\xBF\xCD\xBB\xA7") + QByteArray::number(100000 + i) + "\t138" +
                     QByteArray::number(10000000 + i) + (i % 2 ? "\r\n" : "\n");
        QByteArray csv;
        for (int i = 0; i < 230'000; ++i)
            csv += "name" + QByteArray::number(100000 + i) + ",\"3\tfloor\",138" + QByteArray::number(10000000 + i) + ",x\r\n";
        QByteArray quotes;
        for (int i = 0; i < 1'600'000; ++i)
            quotes += "\t\"\"\"x";
        ok = write(tabsPath, QStringLiteral("tabs.txt"), tabs + "\n") &&
             write(sectionTabsPath, QStringLiteral("section.txt"), sectionTabs + "\n") &&
             write(mixedPath, QStringLiteral("mixed.txt"), mixed) && write(csvPath, QStringLiteral("csv.txt"), csv) &&
             write(quotesPath, QStringLiteral("quotes.txt"), quotes) &&
             write(namelessPath, QStringLiteral("nameless.txt"), nameless) && write(lettersPath, QStringLiteral("letters.txt"), letters) &&
             write(totalsPath, QStringLiteral("totals.txt"), totals) &&
             write(contactsPath, QStringLiteral("contacts.txt"), contacts);
    }
    bool write(QString& path, const QString& name, const QByteArray& bytes)
    {
        path = folder.path(name);
        QFile f(path);
        return bytes.size() < 10'000'001 && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    TestFolder folder;
    QString lettersPath, totalsPath, contactsPath, namelessPath, tabsPath, sectionTabsPath, mixedPath, csvPath, quotesPath;
    bool ok = false;
};

TextFiles& textFiles()
{
    static TextFiles f;
    return f;
}

// The import of the file at `path`, read or refused. Counters: the rows of
// its preview (0 when refused), whether it was refused, and the most memory
// the process held beyond its own while it ran, in decimal megabytes.
void importText(benchmark::State& state, QString TextFiles::*path)
{
    if (!textFiles().ok) {
        state.SkipWithError("no files");
        return;
    }
    double peak = 0;
    size_t rows = 0;
    bool refused = false;
    for (auto _ : state) {
        state.PauseTiming();
        const PeakMemory memory;
        state.ResumeTiming();
        LoadedFile file;
        PreviewRows preview;
        NoneHeld probes;
        QString error;
        refused = !LoadContactFile(FileVersion::V52, textFiles().*path, QDateTime(QDate(2026, 5, 10), QTime(10, 0)), file) ||
                  !preview.fill(file, FileVersion::V52, probes, QStringLiteral("导入"), error);
        state.PauseTiming();
        peak = double(memory.grown());
        rows = preview.rows().size();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["peak_MB"] = peak / 1e6;
}

void BM_TextImport4900000LinesOfOneLetter(benchmark::State& state) { importText(state, &TextFiles::lettersPath); }
BENCHMARK(BM_TextImport4900000LinesOfOneLetter)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextImport2000000LinesOfSubtotal(benchmark::State& state) { importText(state, &TextFiles::totalsPath); }
BENCHMARK(BM_TextImport2000000LinesOfSubtotal)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextImport400000Contacts(benchmark::State& state) { importText(state, &TextFiles::contactsPath); }
BENCHMARK(BM_TextImport400000Contacts)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextImport3300000LinesWithoutAName(benchmark::State& state) { importText(state, &TextFiles::namelessPath); }
BENCHMARK(BM_TextImport3300000LinesWithoutAName)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextImportALineOf10000000Tabs(benchmark::State& state) { importText(state, &TextFiles::tabsPath); }
BENCHMARK(BM_TextImportALineOf10000000Tabs)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextImportASettingsLineOf10000000Tabs(benchmark::State& state) { importText(state, &TextFiles::sectionTabsPath); }
BENCHMARK(BM_TextImportASettingsLineOf10000000Tabs)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextImport400000ContactsOfMixedLineEnds(benchmark::State& state) { importText(state, &TextFiles::mixedPath); }
BENCHMARK(BM_TextImport400000ContactsOfMixedLineEnds)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextImportCommaSeparatedWithQuotedTabs(benchmark::State& state) { importText(state, &TextFiles::csvPath); }
BENCHMARK(BM_TextImportCommaSeparatedWithQuotedTabs)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextImport1600000FieldsOfQuotes(benchmark::State& state) { importText(state, &TextFiles::quotesPath); }
BENCHMARK(BM_TextImport1600000FieldsOfQuotes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
