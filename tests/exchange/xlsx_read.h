#pragma once
// Reads back a workbook written by the exports: the sheet names and one
// sheet's cells, straight from the XML parts of the .xlsx file.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct XlsxSheet {
    QString name;
    // Rows from the first, each cell as text (missing cells empty).
    QList<QStringList> rows;
    // Per row, the columns holding numbers (cells written as numbers).
    QList<QList<int>> numberCols;
};

// The sheets of the workbook in order; empty when it cannot be read.
QList<XlsxSheet> ReadXlsx(const QString& path);

// The bytes of one part of the workbook (its name in the zip); empty when
// it has none.
QByteArray XlsxPart(const QString& path, const char* name);
