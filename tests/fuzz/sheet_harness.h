#pragma once
// One run of the workbook readers on bytes from a fuzzer. The first byte says
// what the rest is: a workbook file (.xlsx or .xls by its first bytes), the
// XML of a sheet, of a shared string table or of the styles, or the workbook
// stream of an .xls file (its BIFF8 records without their container).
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

// A sheet's rows as they were handed on, and its width.
struct SheetRows {
    QList<QStringList> rows;
    int columns = 0;
};
// The sheet named `sheet` of the workbook at `path`, every row kept.
SheetRead ReadSheetRows(const QString& path, const QString& sheet, int columns, SheetRows& out);
