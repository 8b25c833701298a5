#pragma once
// Hand-made .xlsx workbooks: any XML for the sheet "Sheet1" and its shared
// strings, zipped with the parts a workbook needs around them.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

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

// The same parts zipped by hand in a form a writer may choose: every header
// in zip64 form (each size and offset 0xFFFFFFFF beside a zip64 field, and
// the zip64 end records); or each part's sizes and checksum after its data
// (as a writer that streams gives them), its local header's zero. When
// given, `claim` tells what the directory claims a part packs from what it
// packs.
enum class ZipForm { Zip64, SizesAfterData };
QByteArray ZipBytes(const ZipParts& parts, ZipForm form, const std::function<quint64(quint64)>& claim = {});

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

// An XML part in UTF-16 of either byte order, after a byte order mark, its
// declaration naming it; and the parts with every one so, as Microsoft's
// mobile Excel writes them.
QByteArray Utf16Xml(const QByteArray& xml, bool bigEndian = false);
ZipParts InUtf16(ZipParts parts, bool bigEndian = false);
// XML in UTF-16, its characters as they are: with or without a byte order mark.
QByteArray Utf16Bytes(const QByteArray& utf8, bool bigEndian, bool mark = true);

// Styles as Hancom Office writes them, a cell style within alternate content
// (markup compatibility): style 1, that one, shows a date in the branch a
// reader of the workbook's namespace alone takes (the fallback) and none in
// the other; style 2 shows a number, style 3 a date.
QByteArray HancomStylesXml();

// A sheet of no cells whose root and the 29 elements nested in it declare 64
// namespaces each, and within them `elements` empty elements of a prefix
// the root declares: a prefix looked up among the most declarations a part
// may hold, again and again.
QByteArray DeclarationsSheetXml(int elements);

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
