#pragma once
// Reading one sheet of a workbook as text cells: an .xlsx workbook (the
// program's own export) or an Excel 97-2003 .xls workbook. Only the cells that
// hold a value are kept, so the cost follows what the sheet holds, never how
// far its cells lie; a sheet beyond the bounds below is refused.
#include "platform/services.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The grid of a workbook: a cell reference beyond it is refused.
constexpr qint64 kSheetLastRow = 1048576;
constexpr int kSheetLastColumn = 16384;

struct SheetRows {
    // The sheet's first row, then every later row that holds a value, in
    // order; each `columns` cells long.
    QList<QStringList> rows;
    // The sheet's width as far as it is taken: its rightmost cell, at most
    // the columns asked for.
    int columns = 0;
};

// The sheet named `sheet` of the workbook at `path`; the kind follows the
// file's first bytes. Cells to the right of the first `columns` are not read.
// An empty cell reads as an empty text, a number in its shortest form.
SheetRead ReadSheet(const QString& path, const QString& sheet, int columns, SheetRows& out);

// The parts of an .xlsx workbook, read from a source of bytes (a zip entry, a
// buffer): `more` fills at most `size` bytes and answers how many, 0 at the
// end, -1 on a damaged source.
using ByteSource = std::function<qint64(char* data, qint64 size)>;
SheetRead ReadSharedStrings(const ByteSource& more, QStringList& strings);
SheetRead ReadSheetXml(const ByteSource& more, const QStringList& strings, int columns, SheetRows& out);
// A source over a buffer.
ByteSource BufferSource(const QByteArray& data);

// The reader the real Excel service hands out.
class WorkbookReader : public ExcelReader {
public:
    SheetRead readSheet(const QString& path, const QString& sheet, int columns, QList<QStringList>& rows) override;
};
