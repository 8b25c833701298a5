#pragma once
// Small Excel 97-2003 workbooks written byte by byte: a compound file holding
// one "Workbook" stream with a shared string table and number/text cells.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

// A sheet's cells: a QString is a text, a double a number, a null QVariant empty.
using XlsCells = QList<QList<QVariant>>;

struct XlsSheet {
    QString name;
    XlsCells cells;
    // What the sheet's dimension record claims (rows, columns) when it should
    // claim other than its cells.
    std::optional<QPair<quint32, quint16>> dimension;
};

// The bytes of the workbook file.
QByteArray XlsBytes(const QList<XlsSheet>& sheets);
