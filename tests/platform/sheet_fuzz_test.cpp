// The workbook reader under hostile input: the hand-made corpus with what each
// must give, a fixed set of mutations of it, and the inputs that fuzz runs
// kept in tests/data/sheet_corpus.
#include "fuzz/sheet_corpus.h"

#include "support/test_db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <random>

namespace {

// As the names of the kept inputs begin: "ok", "damaged", "too_large" ...
const char* resultName(SheetRead r)
{
    switch (r) {
    case SheetRead::Ok: return "ok";
    case SheetRead::Unreadable: return "unreadable";
    case SheetRead::NotWorkbook: return "not_workbook";
    case SheetRead::OldWorkbook: return "old_workbook";
    case SheetRead::Protected: return "protected";
    case SheetRead::NoSheet: return "no_sheet";
    case SheetRead::Damaged: return "damaged";
    case SheetRead::TooLarge: return "too_large";
    }
    return "?";
}

// One to four edits: a byte changed, a run copied elsewhere, removed or doubled.
QByteArray mutate(QByteArray in, std::mt19937& rng)
{
    static const char interesting[] = {'\0', '\xFF', '<', '>', '"', '/', '9', 'Z', 'A', ' ', '&', '\x7F'};
    auto pick = [&](qsizetype n) { return n <= 0 ? qsizetype(0) : qsizetype(rng() % quint64(n)); };
    const int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits && in.size() > 1; ++e) {
        const qsizetype at = 1 + pick(in.size() - 1);  // the kind byte stays
        const qsizetype len = 1 + pick(std::min<qsizetype>(64, in.size() - at));
        switch (rng() % 5) {
        case 0: in[at] = char(in[at] ^ char(1 << (rng() % 8))); break;
        case 1: in[at] = interesting[rng() % sizeof interesting]; break;
        case 2: in.insert(1 + pick(in.size() - 1), in.mid(at, len)); break;
        case 3: in.remove(at, len); break;
        default: in.insert(at, in.mid(at, len)); break;
        }
    }
    return in;
}

const QList<FuzzCase>& corpus()
{
    static const QList<FuzzCase> cases = HostileWorkbooks();
    return cases;
}

}  // namespace

TEST(SheetFuzz, HandMadeHostileWorkbooksAreReadBoundedOrRefused)
{
    for (const FuzzCase& c : corpus()) {
        SCOPED_TRACE(c.name.toStdString());
        const FuzzRun run = FuzzSheet(c.input);
        EXPECT_TRUE(run.boundsHeld);
        EXPECT_TRUE(run.piecesAgree);
        EXPECT_STREQ(resultName(run.result), resultName(c.expect));
        if (c.rows && run.result == SheetRead::Ok) {
            EXPECT_EQ(run.rows, *c.rows);
        }
    }
    // The workbook files the runs wrote are gone again.
    EXPECT_FALSE(QFileInfo::exists(FuzzScratchFile()));
}

TEST(SheetFuzz, MutationsOfTheCorpusKeepTheBounds)
{
    std::mt19937 rng(24);
    int runs = 0;
    for (const FuzzCase& c : corpus()) {
        if (!c.mutate)
            continue;
        // A workbook file goes through the disk on every run; its parts alone do not.
        const int count = FuzzKind(c.input[0]) == FuzzKind::File ? 100 : 400;
        for (int i = 0; i < count; ++i) {
            const QByteArray input = mutate(c.input, rng);
            const FuzzRun run = FuzzSheet(input);
            ++runs;
            if (!run.boundsHeld || !run.piecesAgree)
                ADD_FAILURE() << c.name.toStdString() << ", mutation " << i << (run.boundsHeld ? " read otherwise in pieces" : "")
                              << ": " << input.toBase64().toStdString();
        }
    }
    EXPECT_GT(runs, 0);
}

// Each file's name begins with what the reader must answer ("ok_",
// "damaged_", "too_large_" ...).
TEST(SheetFuzz, InputsKeptFromFuzzRunsKeepTheBoundsAndTheirAnswer)
{
    const QDir dir(TestDataFile(QStringLiteral("sheet_corpus")));
    const QStringList names = dir.entryList(QDir::Files);
    EXPECT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const FuzzRun run = FuzzSheet(f.readAll());
        EXPECT_TRUE(run.boundsHeld);
        EXPECT_TRUE(run.piecesAgree);
        EXPECT_TRUE(name.startsWith(QLatin1String(resultName(run.result)) + QLatin1Char('_')))
            << "answered " << resultName(run.result);
    }
}
