#include "support/xlsx_writer.h"

#include <QFile>
#include <QHash>
#include <QTemporaryFile>

#include <algorithm>
#include <functional>
#include <tuple>

#include <minizip/zip.h>
#include <zlib.h>

QByteArray ZipBytes(const ZipParts& parts)
{
    QTemporaryFile tmp;
    if (!tmp.open())
        return {};
    const QByteArray path = QFile::encodeName(tmp.fileName());
    tmp.close();
    zipFile z = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
    if (!z)
        return {};
    for (const auto& [name, data] : parts) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(z, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 1);
        zipWriteInFileInZip(z, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(z);
    }
    zipClose(z, nullptr);
    QFile f(QString::fromLocal8Bit(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

namespace {

// Calls `patch` with the zip and where each header of the part has its
// checksum, and then its packed and unpacked sizes: beside the part
// ("PK\3\4", checksum at 14, name at 30) and in the directory ("PK\1\2",
// checksum at 16, name at 46).
template <typename Patch>
QByteArray patchHeaders(QByteArray zip, const QString& part, Patch&& patch)
{
    const QByteArray name = part.toUtf8();
    for (const auto& [signature, crcAt, nameAt] :
         {std::tuple<QByteArray, int, int>{QByteArray("PK\x03\x04"), 14, 30}, {QByteArray("PK\x01\x02"), 16, 46}})
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4))
            if (zip.mid(at + nameAt, name.size()) == name)
                patch(zip, at + crcAt);
    return zip;
}

void put32(QByteArray& b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}

}  // namespace

QByteArray WithWrongChecksum(QByteArray zip, const QString& part)
{
    return patchHeaders(std::move(zip), part, [](QByteArray& z, qsizetype crc) { z[crc] = char(z[crc] ^ 0x5A); });
}

QByteArray ClaimingPart(QByteArray zip, const QString& part, const QByteArray& claimed)
{
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(claimed.constData()), uInt(claimed.size())));
    return patchHeaders(std::move(zip), part, [&](QByteArray& z, qsizetype at) {
        put32(z, at, crc);
        // A header of the large form keeps its sizes elsewhere.
        if (z.mid(at + 8, 4) != QByteArray(4, '\xFF'))
            put32(z, at + 8, quint32(claimed.size()));
    });
}

ZipParts XlsxParts(const QByteArray& sheetXml, const QByteArray& sharedXml, const QByteArray& stylesXml)
{
    const QByteArray type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    QByteArray rels = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                      R"(<Relationship Id="rId1" Type=")" + type + R"(worksheet" Target="worksheets/sheet1.xml"/>)";
    if (!sharedXml.isEmpty())
        rels += R"(<Relationship Id="rId2" Type=")" + type + R"(sharedStrings" Target="sharedStrings.xml"/>)";
    if (!stylesXml.isEmpty())
        rels += R"(<Relationship Id="rId3" Type=")" + type + R"(styles" Target="styles.xml"/>)";
    rels += "</Relationships>";
    ZipParts parts{
        {QStringLiteral("[Content_Types].xml"),
         R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
        {QStringLiteral("xl/workbook.xml"),
         R"(<?xml version="1.0" encoding="UTF-8"?>)"
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
         R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), rels},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml},
    };
    if (!sharedXml.isEmpty())
        parts.append({QStringLiteral("xl/sharedStrings.xml"), sharedXml});
    if (!stylesXml.isEmpty())
        parts.append({QStringLiteral("xl/styles.xml"), stylesXml});
    return parts;
}

const QByteArray kMainNamespace = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";

QByteArray InMainNamespace(QByteArray xml)
{
    // The root's name ends its first start tag's.
    qsizetype at = xml.indexOf('<');
    while (at >= 0 && at + 1 < xml.size() && (xml[at + 1] == '?' || xml[at + 1] == '!'))
        at = xml.indexOf('<', at + 1);
    if (at < 0)
        return xml;
    qsizetype end = at + 1;
    while (end < xml.size() && !QByteArrayView(" \t\r\n/>").contains(xml[end]))
        ++end;
    return xml.insert(end, ' ' + kMainNamespace);
}

QByteArray SheetXml(const QByteArray& rows)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           "<worksheet " + kMainNamespace + "><sheetData>" + rows + "</sheetData></worksheet>";
}

QByteArray ColumnLetters(int c)
{
    QByteArray ref;
    for (int n = c + 1; n > 0; n = (n - 1) / 26)
        ref.prepend(char('A' + (n - 1) % 26));
    return ref;
}

namespace {

QByteArray escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

bool chinese(QChar c) { return c.unicode() >= 0x2E80; }

// A shared string as LibreOffice writes it: one run for each stretch of
// Chinese and of other characters, when it holds both, each with the
// properties of its script's font.
QByteArray sharedString(const QString& text)
{
    static const QByteArray t = R"(<t xml:space="preserve">)";
    QList<QStringView> runs;
    qsizetype from = 0;
    for (qsizetype i = 1; i <= text.size(); ++i)
        if (i == text.size() || chinese(text[i]) != chinese(text[i - 1])) {
            runs << QStringView(text).sliced(from, i - from);
            from = i;
        }
    if (runs.size() <= 1)
        return "<si>" + t + escaped(text) + "</t></si>";
    QByteArray si = "<si>";
    for (const QStringView run : runs)
        si += R"(<r><rPr><sz val="11"/><color rgb="FF000000"/>)" +
              QByteArray(chinese(run[0]) ? R"(<rFont val="Noto Sans CJK SC"/><family val="2"/>)"
                                         : R"(<rFont val="Calibri"/><family val="2"/><charset val="1"/>)") +
              "</rPr>" + t + escaped(run.toString()) + "</t></r>";
    return si + "</si>";
}

// The <row> elements of `rows` as a writer writes them: each row opened by
// `rowOpen` (of its number), each cell that holds a value written by `number`
// (a cell of a number column below the titles that reads as a number) or by
// `text`, each given the cell's reference and value.
using CellXml = std::function<QByteArray(const QByteArray& ref, const QString& value)>;
QByteArray rowsXml(const QList<QStringList>& rows, const QList<int>& numberColumns,
                   const std::function<QByteArray(const QByteArray& n)>& rowOpen, const CellXml& number,
                   const CellXml& text)
{
    QByteArray xml;
    for (int r = 0; r < rows.size(); ++r) {
        const QByteArray n = QByteArray::number(r + 1);
        xml += rowOpen(n);
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString& v = rows[r][c];
            if (v.isEmpty())
                continue;
            const QByteArray ref = ColumnLetters(c) + n;
            bool isNumber = false;
            v.toDouble(&isNumber);
            xml += r > 0 && isNumber && numberColumns.contains(c) ? number(ref, v) : text(ref, v);
        }
        xml += "</row>";
    }
    return xml;
}

}  // namespace

ZipParts LibreOfficeXlsxParts(const QList<QStringList>& rows, const QList<int>& numberColumns)
{
    // The used range, as the sheet's dimension gives it.
    qsizetype width = 1;
    for (const QStringList& r : rows)
        for (qsizetype c = r.size(); c > width; --c)
            if (!r[c - 1].isEmpty()) {
                width = c;
                break;
            }
    QHash<QString, int> index;
    QByteArray strings;
    QByteArray sheet = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                       "\n"
                       R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                       R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
                       R"(xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" )"
                       R"(xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main" )"
                       R"(xmlns:xr2="http://schemas.microsoft.com/office/spreadsheetml/2015/revision2" )"
                       R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">)"
                       R"(<sheetPr filterMode="false"><pageSetUpPr fitToPage="false"/></sheetPr><dimension ref="A1:)" +
                       ColumnLetters(int(width) - 1) + QByteArray::number(std::max<qsizetype>(rows.size(), 1)) +
                       R"("/><sheetViews><sheetView showFormulas="false" showGridLines="true" showRowColHeaders="true" )"
                       R"(showZeros="true" rightToLeft="false" tabSelected="true" showOutlineSymbols="true" )"
                       R"(defaultGridColor="true" view="normal" topLeftCell="A1" colorId="64" zoomScale="100" )"
                       R"(zoomScaleNormal="100" zoomScalePageLayoutView="60" workbookViewId="0"><selection pane="topLeft" )"
                       R"(activeCell="A1" activeCellId="0" sqref="A1"/></sheetView></sheetViews>)"
                       R"(<sheetFormatPr defaultColWidth="8.5390625" defaultRowHeight="15" zeroHeight="false" )"
                       R"(outlineLevelRow="0" outlineLevelCol="0"></sheetFormatPr><sheetData>)";
    int uses = 0;
    sheet += rowsXml(
        rows, numberColumns,
        [](const QByteArray& n) -> QByteArray {
            return R"(<row r=")" + n +
                   R"(" customFormat="false" ht="15" hidden="false" customHeight="false" outlineLevel="0" collapsed="false">)";
        },
        [](const QByteArray& ref, const QString& v) -> QByteArray {
            return R"(<c r=")" + ref + R"(" s="0" t="n"><v>)" + v.toUtf8() + "</v></c>";
        },
        [&](const QByteArray& ref, const QString& v) -> QByteArray {
            auto it = index.constFind(v);
            if (it == index.constEnd()) {
                it = index.insert(v, int(index.size()));
                strings += sharedString(v);
            }
            ++uses;
            // A text that begins with Chinese takes the style of the Chinese font.
            return R"(<c r=")" + ref + (chinese(v[0]) ? R"(" s="1")" : R"(" s="0")") + R"( t="s"><v>)" +
                   QByteArray::number(*it) + "</v></c>";
        });
    sheet += R"(</sheetData><printOptions headings="false" gridLines="false" gridLinesSet="true" horizontalCentered="false" )"
             R"(verticalCentered="false"/><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" )"
             R"(header="0.511811023622047" footer="0.511811023622047"/><pageSetup paperSize="9" scale="100" )"
             R"(fitToWidth="1" fitToHeight="1" pageOrder="downThenOver" orientation="portrait" blackAndWhite="false" )"
             R"(draft="false" cellComments="none" horizontalDpi="300" verticalDpi="300" copies="1"/>)"
             R"(<headerFooter differentFirst="false" differentOddEven="false"><oddHeader></oddHeader><oddFooter></oddFooter>)"
             R"(</headerFooter></worksheet>)";
    const QByteArray shared = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                              "\n"
                              R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count=")" +
                              QByteArray::number(uses) + R"(" uniqueCount=")" + QByteArray::number(index.size()) +
                              R"(">)" + strings + "</sst>";
    // The styles of the program's own export as LibreOffice writes them.
    const auto font = [](const char* name, const char* extra) -> QByteArray {
        return R"(<font><sz val="11"/><color rgb="FF000000"/><name val=")" + QByteArray(name) + R"("/><family val="2"/>)" +
               extra + "</font>";
    };
    const QByteArray arial = R"(<font><sz val="10"/><name val="Arial"/><family val="0"/></font>)";
    const auto styleXf = [](int format, int font) -> QByteArray {
        return R"(<xf numFmtId=")" + QByteArray::number(format) + R"(" fontId=")" + QByteArray::number(font) +
               R"(" fillId="0" borderId="0" applyFont="true" applyBorder="false" applyAlignment="false" )"
               R"(applyProtection="false"></xf>)";
    };
    const QByteArray layout = R"(<alignment horizontal="general" vertical="bottom" textRotation="0" wrapText="false" )"
                              R"(indent="0" shrinkToFit="false"/><protection locked="true" hidden="false"/>)";
    QByteArray styles = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                        "\n"
                        R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="1">)"
                        R"(<numFmt numFmtId="164" formatCode="General"/></numFmts><fonts count="5">)" +
                        font("Calibri", R"(<charset val="1"/>)") + arial + arial + arial + font("Noto Sans CJK SC", "") +
                        R"(</fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill>)"
                        R"(<patternFill patternType="gray125"/></fill></fills><borders count="1"><border diagonalUp="false" )"
                        R"(diagonalDown="false"><left/><right/><top/><bottom/><diagonal/></border></borders>)"
                        R"(<cellStyleXfs count="20"><xf numFmtId="164" fontId="0" fillId="0" borderId="0" applyFont="true" )"
                        R"(applyBorder="true" applyAlignment="true" applyProtection="true">)" + layout + "</xf>" +
                        styleXf(0, 1) + styleXf(0, 1) + styleXf(0, 2) + styleXf(0, 2);
    for (int k = 0; k < 10; ++k)
        styles += styleXf(0, 0);
    styles += styleXf(43, 1) + styleXf(41, 1) + styleXf(44, 1) + styleXf(42, 1) + styleXf(9, 1) +
              R"(</cellStyleXfs><cellXfs count="2"><xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" )"
              R"(applyFont="false" applyBorder="false" applyAlignment="false" applyProtection="false">)" + layout +
              R"(</xf><xf numFmtId="164" fontId="4" fillId="0" borderId="0" xfId="0" applyFont="true" applyBorder="false" )"
              R"(applyAlignment="false" applyProtection="false">)" + layout +
              R"(</xf></cellXfs><cellStyles count="6"><cellStyle name="Normal" xfId="0" builtinId="0"/>)"
              R"(<cellStyle name="Comma" xfId="15" builtinId="3"/><cellStyle name="Comma [0]" xfId="16" builtinId="6"/>)"
              R"(<cellStyle name="Currency" xfId="17" builtinId="4"/><cellStyle name="Currency [0]" xfId="18" builtinId="7"/>)"
              R"(<cellStyle name="Percent" xfId="19" builtinId="5"/></cellStyles></styleSheet>)";
    return XlsxParts(sheet, shared, styles);
}

namespace {

// A text as openpyxl writes it: "&", "<" and ">" as entities, every character
// past ASCII and every CR as a character reference.
QByteArray openpyxlText(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 4);
    for (const uint c : text.toUcs4()) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c >= 0x80 || c == '\r')
            out += "&#" + QByteArray::number(c) + ';';
        else
            out += char(c);
    }
    return out;
}

}  // namespace

ZipParts OpenpyxlXlsxParts(const QList<QStringList>& rows, const QList<int>& numberColumns)
{
    qsizetype width = 1;
    for (const QStringList& r : rows)
        width = std::max(width, r.size());
    QByteArray sheet = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetPr>)"
                       R"(<outlinePr summaryBelow="1" summaryRight="1"/><pageSetUpPr/></sheetPr><dimension ref="A1:)" +
                       ColumnLetters(int(width) - 1) + QByteArray::number(std::max<qsizetype>(rows.size(), 1)) +
                       R"("/><sheetViews><sheetView workbookViewId="0"><selection activeCell="A1" sqref="A1"/>)"
                       R"(</sheetView></sheetViews><sheetFormatPr baseColWidth="8" defaultRowHeight="15"/><sheetData>)";
    sheet += rowsXml(
        rows, numberColumns, [](const QByteArray& n) -> QByteArray { return R"(<row r=")" + n + R"(">)"; },
        [](const QByteArray& ref, const QString& v) -> QByteArray {
            return R"(<c r=")" + ref + R"(" t="n"><v>)" + v.toUtf8() + "</v></c>";
        },
        [](const QByteArray& ref, const QString& v) -> QByteArray {
            const bool preserve = v.front() == u' ' || v.back() == u' ';
            return R"(<c r=")" + ref + R"(" t="inlineStr"><is><t)" +
                   (preserve ? QByteArray(R"( xml:space="preserve">)") : QByteArray(">")) + openpyxlText(v) +
                   "</t></is></c>";
        });
    sheet += R"(</sheetData><pageMargins left="0.75" right="0.75" top="1" bottom="1" header="0.5" footer="0.5"/>)"
             R"(</worksheet>)";
    return XlsxParts(sheet);
}
