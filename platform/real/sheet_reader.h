#pragma once
// Reading one sheet of a workbook as text cells: an .xlsx workbook (the
// program's own export) or an Excel 97-2003 .xls workbook.
#include "platform/services.h"

#include <QList>
#include <QString>
#include <QStringList>

struct SheetRows {
    QList<QStringList> rows;  // every row of the sheet, each `columns` cells
    int columns = 0;          // the sheet's width: its rightmost used column
};

// The sheet named `sheet` of the workbook at `path`; the kind follows the
// file's first bytes. An empty cell reads as an empty text, a number in its
// shortest form. False when the file, the workbook or the sheet cannot be read.
bool ReadSheet(const QString& path, const QString& sheet, SheetRows& out);

// The reader the real Excel service hands out.
class WorkbookReader : public ExcelReader {
public:
    bool readSheet(const QString& path, const QString& sheet, QList<QStringList>& rows) override;
};
