#include "fuzz/sheet_harness.h"

#include "platform/real/sheet_reader.h"
#include "platform/real/xls_reader.h"
#include "platform/real/xlsx_reader.h"
#include "support/sheet_rows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>

namespace {

// Watches the rows a read hands on: each as wide as asked, no more of them
// than a sheet may have, no more text than a read may hold; and keeps a
// digest of them.
class RowCheck {
public:
    // Of a read whose file has `fileBytes`.
    explicit RowCheck(qint64 fileBytes) : limit_(TextBudget::TextLimit(fileBytes)) {}
    SheetRowSink sink()
    {
        return [this](const SheetRow& row) {
            ++rows_;
            // Rows in the order of their numbers, within the grid.
            held_ = held_ && row.cells.size() == kFuzzColumns && rows_ <= kSheetLastRow && row.number > number_ &&
                    row.number <= kSheetLastRow;
            number_ = row.number;
            for (const QStringView c : row.cells) {
                chars_ += c.size();
                digest_ = qHashMulti(digest_, c);
            }
            // Cells that cannot be read: of the row, left to right, and
            // empty; or stale, as the file holds them.
            int last = -1;
            for (const FaultyCell& f : row.faulty) {
                held_ = held_ && f.column > last && f.column < int(row.cells.size()) &&
                        (f.fault == CellFault::Stale || row.cells[size_t(f.column)].isEmpty());
                last = f.column;
                digest_ = qHashMulti(digest_, f.column, int(f.fault));
            }
            digest_ = qHashMulti(digest_, row.number);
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
    size_t digest() const { return digest_; }

private:
    qint64 limit_;
    int rows_ = 0;
    qint64 number_ = 0, chars_ = 0;
    bool held_ = true;
    size_t digest_ = 0;
};

const XlsxBook& fuzzBook()
{
    static const XlsxBook book = [] {
        XlsxBook b;
        for (const QString& s : {QStringLiteral("甲"), QStringLiteral("乙")}) {
            b.strings.append(s);
            b.strings.end();
        }
        b.shows = {0, kShowDate, 6};
        return b;
    }();
    return book;
}

// An XML part of `kind` read from `source`, and a digest of what it gave.
FuzzRun readPart(FuzzKind kind, const ByteSource& source, size_t& digest)
{
    FuzzRun run;
    digest = 0;
    switch (kind) {
    case FuzzKind::SheetXml: {
        RowCheck check(0);
        RowFeed feed(kFuzzColumns, check.sink());
        int width = 0;
        // The width once read: arguments are evaluated in no set order.
        const SheetRead r = ReadSheetXml(source, fuzzBook(), feed, width);
        run = check.run(r, width);
        digest = check.digest();
        break;
    }
    case FuzzKind::SharedXml: {
        StringTable strings;
        TextBudget budget;
        run.result = ReadSharedStrings(source, strings, budget);
        run.rows = int(strings.size());
        run.boundsHeld = strings.size() <= kMaxSharedStrings && strings.chars() <= kTextFloorChars &&
                         strings.capacity() <= 2 * strings.chars() + kStringBlockChars;
        for (qsizetype i = 0; i < strings.size(); ++i)
            digest = qHashMulti(digest, strings.at(i));
        break;
    }
    case FuzzKind::StylesXml: {
        std::vector<uint8_t> styles;
        run.result = ReadStyles(source, styles);
        run.rows = int(styles.size());
        for (const uint8_t parts : styles)
            digest = qHashMulti(digest, parts);
        break;
    }
    case FuzzKind::File:
    case FuzzKind::XlsStream:
        break;
    }
    return run;
}

}  // namespace

ByteSource PiecesSource(const QByteArray& data, qsizetype piece)
{
    return [whole = BufferSource(data), piece](char* to, qint64 size) {
        return whole(to, std::min(size, qint64(piece)));
    };
}

qsizetype FuzzPiece(qsizetype size)
{
    return (size < (16 << 10) ? 1 : size < (64 << 10) ? 61 : 4093) + size % 7;
}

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
    case FuzzKind::XlsStream: {
        const SheetRead r = ReadXlsStream(payload, QStringLiteral("Sheet1"), feed, width);
        return check.run(r, width);
    }
    case FuzzKind::SheetXml:
    case FuzzKind::SharedXml:
    case FuzzKind::StylesXml: {
        size_t digest = 0, again = 0;
        FuzzRun run = readPart(kind, BufferSource(payload), digest);
        const FuzzRun pieces = readPart(kind, PiecesSource(payload, FuzzPiece(payload.size())), again);
        run.piecesAgree = pieces.result == run.result && pieces.rows == run.rows && pieces.columns == run.columns &&
                          again == digest;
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
        [&](const SheetRow& row) {
            out.rows << RowTexts(row);
            return true;
        },
        out.columns);
}
