#pragma once
// One run of the workbook readers on bytes from a fuzzer. The first byte says
// what the rest is: a workbook file (.xlsx or .xls by its first bytes), the
// XML of a sheet, of a shared string table or of the styles, or the workbook
// stream of an .xls file (its BIFF8 records without their container).
#include "platform/real/xml_tokens.h"
#include "platform/services.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

enum class FuzzKind : uint8_t { File = 0, SheetXml = 1, SharedXml = 2, XlsStream = 3, StylesXml = 4 };
constexpr int kFuzzKinds = 5;

struct FuzzRun {
    SheetRead result = SheetRead::Unreadable;
    int rows = 0;      // rows handed on (a sheet), strings read (a table)
    int columns = 0;   // the sheet's width as taken
    bool boundsHeld = true;  // what was handed on keeps the readers' bounds
    // XML read again from a source that gives it in pieces of a few bytes
    // gives the same answer and the same rows, strings or styles.
    bool piecesAgree = true;
};

// The columns asked for, as the import asks.
constexpr int kFuzzColumns = 50;

FuzzRun FuzzSheet(const uint8_t* data, size_t size);
inline FuzzRun FuzzSheet(const QByteArray& input)
{
    return FuzzSheet(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
}
// An input of a kind.
QByteArray FuzzInput(FuzzKind kind, const QByteArray& payload);
// The file a run of a workbook file writes (in the temporary folder, one per
// process) and removes once read.
QString FuzzScratchFile();

// A source over `data` that gives at most `piece` bytes at a time: the end of
// what a reader holds falls wherever the pieces end.
ByteSource PiecesSource(const QByteArray& data, qsizetype piece);
// The pieces an XML part of `size` bytes is read again in: of a few bytes,
// so that every place in a tag, a reference or a name is met; of some sixty
// in a part of more than 16 KiB and of a few thousand in a large one. A tag
// that goes on past the bytes held is scanned again from its start as each
// piece comes, and a tag can be as long as its part: in pieces of a byte, a
// part of 64 KiB that is one tag takes seconds the reader never spends on a
// source that gives what it is asked for.
qsizetype FuzzPiece(qsizetype size);

// A sheet's rows as they were handed on (RowTexts: their cells that cannot be
// read marked), and its width.
struct SheetRows {
    QList<QStringList> rows;
    int columns = 0;
};
// The sheet named `sheet` of the workbook at `path`, every row kept.
SheetRead ReadSheetRows(const QString& path, const QString& sheet, int columns, SheetRows& out);
