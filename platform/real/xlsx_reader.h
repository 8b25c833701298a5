#pragma once
// Reading a sheet of an .xlsx workbook: a zip of XML parts. Every part is read
// to its end, so that its checksum is tested, and the XML of all of them
// together is bounded. Rows come in the order the sheet gives them, which
// must be ascending.
#include "sheet_cells.h"
#include "xml_tokens.h"

#include <QByteArray>
#include <vector>

// A source over a buffer.
ByteSource BufferSource(const QByteArray& data);

// What the cells of a sheet refer to outside it.
struct XlsxBook {
    StringTable strings;
    std::vector<uint8_t> shows;  // by style index (a cell's "s"): what it shows of a number (NumberShow)
    bool date1904 = false;
    // The formulas' results it holds may be stale, or stand-ins: the workbook
    // is computed again when it is opened (calcPr's fullCalcOnLoad).
    bool fullCalcOnLoad = false;
};

// The parts, each from its source, the tokens read taken from `tokens` when given.
SheetRead ReadSharedStrings(const ByteSource& more, StringTable& strings, TextBudget& budget,
                            TokenBudget* tokens = nullptr);
SheetRead ReadStyles(const ByteSource& more, std::vector<uint8_t>& shows, TokenBudget* tokens = nullptr);
SheetRead ReadSheetXml(const ByteSource& more, const XlsxBook& book, RowFeed& feed, int& width,
                       TokenBudget* tokens = nullptr);
// The ranges of a sheet's merged cells, told to `feed` (RowFeed::merge); its
// cells are passed over.
SheetRead ReadMerges(const ByteSource& more, RowFeed& feed, TokenBudget* tokens = nullptr);

// The sheet named `sheet` of the workbook at `path`, or its only sheet when
// it has none of that name; `name` gets the name of the sheet read.
SheetRead ReadXlsx(const QString& path, const QString& sheet, RowFeed& feed, int& width, QString* name = nullptr);

// The bytes of a workbook's package read by offset: those of an encrypted
// workbook, decrypted as they are read.
class PackageBytes {
public:
    virtual ~PackageBytes() = default;
    virtual qint64 size() const = 0;
    // `n` bytes from `at`, which the caller keeps within the package: false
    // when they cannot be read.
    virtual bool read(qint64 at, qint64 n, char* out) = 0;
};

// The same from a package's bytes, its bounds those of the package.
SheetRead ReadXlsx(PackageBytes& package, const QString& sheet, RowFeed& feed, int& width, QString* name = nullptr);
