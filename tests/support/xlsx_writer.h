#pragma once
// Hand-made .xlsx workbooks: any XML for the sheet "Sheet1" and its shared
// strings, zipped with the parts a workbook needs around them.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

using ZipParts = QList<QPair<QString, QByteArray>>;

// The bytes of a zip holding the parts, deflated.
QByteArray ZipBytes(const ZipParts& parts);
// The same zip with the checksum of one part changed where the zip records it
// (beside the part and in the directory), as a damaged copy has it.
QByteArray WithWrongChecksum(QByteArray zip, const QString& part);
// The same zip with the checksum and unpacked size of one part recorded as
// those of `claimed`: its packed data then ends short of what it claims, as
// a damaged copy may.
QByteArray ClaimingPart(QByteArray zip, const QString& part, const QByteArray& claimed);

// The parts of a workbook whose only sheet "Sheet1" is `sheetXml`; a shared
// string table and styles only when their XML is not empty.
ZipParts XlsxParts(const QByteArray& sheetXml, const QByteArray& sharedXml = {}, const QByteArray& stylesXml = {});

// A column's letters, from 0: 0 -> "A", 26 -> "AA".
QByteArray ColumnLetters(int c);

// The namespace of a workbook's own elements, as the root element declares it.
extern const QByteArray kMainNamespace;
// The XML with its root element in that namespace: "<sst>..." ->
// "<sst xmlns=...>...".
QByteArray InMainNamespace(QByteArray xml);

// A worksheet's XML around the given <row> elements.
QByteArray SheetXml(const QByteArray& rows);

// A workbook whose only sheet "Sheet1" holds `rows` written the way
// LibreOffice Calc 7.4 writes the program's own export again: every text a
// shared string, one that mixes Chinese with other letters, digits or signs
// as rich text with a run for each and the properties of its script's font
// (size, colour, name, family and Calibri's character set), every cell
// styled by the script it begins with, every row with its attributes; its
// sheet, shared strings and styles are LibreOffice's own bytes for those
// rows. The cells of `numberColumns` that read as numbers are numbers.
ZipParts LibreOfficeXlsxParts(const QList<QStringList>& rows, const QList<int>& numberColumns);

// The same rows written the way openpyxl writes a workbook: every text a
// cell's own (an inline string) with each character past ASCII as a
// character reference, no styles.
ZipParts OpenpyxlXlsxParts(const QList<QStringList>& rows, const QList<int>& numberColumns);
