#include "fuzz/sheet_harness.h"

#include "platform/real/sheet_reader.h"
#include "platform/real/xls_reader.h"
#include "platform/real/xlsx_reader.h"
#include "support/sheet_rows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// Watches the rows a read hands on: each as wide as asked, no more of them
// than a sheet may have, no more text than a read may hold.
class RowCheck {
public:
    // Of a read whose file has `fileBytes`.
    explicit RowCheck(qint64 fileBytes) : limit_(TextBudget::TextLimit(fileBytes)) {}
    SheetRowSink sink()
    {
        return [this](std::span<const QStringView> cells) {
            ++rows_;
            held_ = held_ && cells.size() == kFuzzColumns && rows_ <= kSheetMaxRows;
            for (const QStringView c : cells)
                chars_ += c.size();
            held_ = held_ && chars_ <= limit_;
            return true;
        };
    }
    FuzzRun run(SheetRead result, int width) const
    {
        FuzzRun run;
        run.result = result;
        run.rows = rows_;
        run.columns = width;
        // A sheet read has its first row at least.
        run.boundsHeld = held_ && width >= 0 && width <= kFuzzColumns && (result != SheetRead::Ok || rows_ > 0);
        return run;
    }

private:
    qint64 limit_;
    int rows_ = 0;
    qint64 chars_ = 0;
    bool held_ = true;
};

const XlsxBook& fuzzBook()
{
    static const XlsxBook book = [] {
        XlsxBook b;
        for (const QString& s : {QStringLiteral("甲"), QStringLiteral("乙")}) {
            b.strings.append(s);
            b.strings.end();
        }
        b.dateStyles = {false, true};
        return b;
    }();
    return book;
}

}  // namespace

QString FuzzScratchFile()
{
    static const QString path =
        QDir::temp().filePath(QStringLiteral("natus_sheet_fuzz_%1.bin").arg(QCoreApplication::applicationPid()));
    return path;
}

QByteArray FuzzInput(FuzzKind kind, const QByteArray& payload) { return char(kind) + payload; }

FuzzRun FuzzSheet(const uint8_t* data, size_t size)
{
    if (size == 0)
        return {};
    // The fuzzer's bytes, not copied: they outlive the run.
    const QByteArray payload = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const FuzzKind kind = FuzzKind(data[0] % kFuzzKinds);
    RowCheck check(kind == FuzzKind::File ? payload.size() : 0);
    RowFeed feed(kFuzzColumns, check.sink());
    int width = 0;
    switch (kind) {
    case FuzzKind::File: {
        QFile f(FuzzScratchFile());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        f.write(payload);
        f.close();
        const SheetRead r = ReadSheet(f.fileName(), QStringLiteral("Sheet1"), kFuzzColumns, check.sink(), width);
        // No file is left in the temporary folder after the run.
        f.remove();
        return check.run(r, width);
    }
    case FuzzKind::SheetXml:
        return check.run(ReadSheetXml(BufferSource(payload), fuzzBook(), feed, width), width);
    case FuzzKind::XlsStream:
        return check.run(ReadXlsStream(payload, QStringLiteral("Sheet1"), feed, width), width);
    case FuzzKind::SharedXml: {
        StringTable strings;
        TextBudget budget;
        FuzzRun run;
        run.result = ReadSharedStrings(BufferSource(payload), strings, budget);
        run.rows = int(strings.size());
        run.boundsHeld = strings.size() <= kMaxSharedStrings && strings.chars() <= kTextFloorChars;
        return run;
    }
    case FuzzKind::StylesXml: {
        std::vector<bool> styles;
        FuzzRun run;
        run.result = ReadStyles(BufferSource(payload), styles);
        run.rows = int(styles.size());
        return run;
    }
    }
    return {};
}

SheetRead ReadSheetRows(const QString& path, const QString& sheet, int columns, SheetRows& out)
{
    out = SheetRows();
    return ReadSheet(
        path, sheet, columns,
        [&](std::span<const QStringView> cells) {
            out.rows << RowTexts(cells);
            return true;
        },
        out.columns);
}
