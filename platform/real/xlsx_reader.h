#pragma once
// Reading a sheet of an .xlsx workbook: a zip of XML parts. Every part is read
// to its end, so that its checksum is tested, and its XML is bounded in size,
// depth and attributes per tag before the XML reader sees it. Rows come in
// the order the sheet gives them, which must be ascending.
#include "sheet_cells.h"

#include <QByteArray>
#include <functional>
#include <vector>

// A source of bytes (a zip part, a buffer): `more` fills at most `size` bytes
// and answers how many, 0 at the end, -1 on a damaged source.
using ByteSource = std::function<qint64(char* data, qint64 size)>;
// A source over a buffer.
ByteSource BufferSource(const QByteArray& data);

// What the cells of a sheet refer to outside it.
struct XlsxBook {
    StringTable strings;
    std::vector<bool> dateStyles;  // by style index (a cell's "s"): shows a date
    bool date1904 = false;
};

// The parts, each from its source.
SheetRead ReadSharedStrings(const ByteSource& more, StringTable& strings);
SheetRead ReadStyles(const ByteSource& more, std::vector<bool>& dateStyles);
SheetRead ReadSheetXml(const ByteSource& more, const XlsxBook& book, RowFeed& feed, int& width);

// The sheet named `sheet` of the workbook at `path`.
SheetRead ReadXlsx(const QString& path, const QString& sheet, RowFeed& feed, int& width);
