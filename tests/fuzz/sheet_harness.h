#pragma once
// One run of the workbook reader on bytes from a fuzzer. The first byte says
// what the rest is: a workbook file (.xlsx or .xls by its first bytes), the
// XML of a sheet, the XML of a shared string table, or an .xls compound file
// whose claimed cells are weighed.
#include "platform/services.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

enum class FuzzKind : uint8_t { File = 0, SheetXml = 1, SharedXml = 2, Compound = 3 };

struct FuzzRun {
    SheetRead result = SheetRead::Unreadable;
    int rows = 0;      // rows read (a sheet)
    int columns = 0;   // the sheet's width as taken
    bool boundsHeld = true;  // the answer keeps the reader's bounds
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
