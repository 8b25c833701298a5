#pragma once
// Reading a sheet of an Excel 97-2003 workbook: the BIFF8 records of the
// workbook stream of its compound file. Only what a sheet's cells need is
// read (the shared strings, the number formats that tell a date, the sheet
// list, the date system, the cells), and every length is checked against the
// record that holds it. What a record claims of the sheet (its dimensions)
// is never trusted: only the cells there are cost anything.
#include "sheet_cells.h"

#include <QByteArray>
#include <QIODevice>

// The sheet named `sheet` of the workbook file `file` (open and seekable),
// or its only sheet when it has none of that name; `name` gets the name of
// the sheet read.
// The workbook stream is read where it lies, record by record: the globals
// in order, then the sheet's own records from where the globals place them.
// What the read holds is what it keeps (the shared strings, the sheet's own
// texts, a record of each cell of the columns asked for) and one window of
// the stream.
SheetRead ReadXls(QIODevice& file, const QString& sheet, RowFeed& feed, int& width, QString* name = nullptr);
// The same from the bytes of the workbook stream alone.
SheetRead ReadXlsStream(const QByteArray& stream, const QString& sheet, RowFeed& feed, int& width,
                        QString* name = nullptr);
// Whether a file's first bytes are those of a workbook of Excel 2.1 to 4.0,
// which has no compound file around it.
bool IsOldExcelFile(const QByteArray& head);
