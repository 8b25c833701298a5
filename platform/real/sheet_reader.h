#pragma once
// Reading one sheet of a workbook as text cells, row by row: an .xlsx
// workbook (the program's own export) or an Excel 97-2003 .xls workbook. Only
// the cells that hold a value cost anything, never how far they lie; a sheet
// beyond the readers' bounds is refused (see sheet_cells.h).
#include "platform/services.h"

// The sheet named `sheet` of the workbook at `path`; the kind follows the
// file's first bytes. As ExcelReader::readSheet.
// `others`: the names of the other worksheets that hold a value
// (RowFeed::otherSheets).
SheetRead ReadSheet(const QString& path, const QString& sheet, int columns, const SheetRowSink& row, int& width,
                    QString* name = nullptr, QStringList* others = nullptr);

// The reader the real Excel service hands out.
class WorkbookReader : public ExcelReader {
public:
    SheetRead readSheet(const QString& path, const QString& sheet, int columns, const SheetRowSink& row,
                        int& width, QString& name) override;
    QStringList otherSheets() const override { return others_; }

private:
    QStringList others_;
};
