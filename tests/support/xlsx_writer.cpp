/*
 * Builds zip archives and the XML parts of small .xlsx workbooks in the shapes that different
 * writing programs give them. One group of functions makes parts, from bare sheet XML up to whole
 * workbooks made of rows of text, and XlsxParts gathers them into a list. ZipBytes then packs that
 * list, either through minizip or byte by byte when the form of the headers matters. The functions
 * that falsify checksums or sizes work on a finished zip, so they come last. Apart from constant
 * tables, no state is shared between calls.
 */
#include "support/xlsx_writer.h"

#include <QFile>
#include <QHash>
#include <QTemporaryFile>

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

#include <minizip/zip.h>
#include <zlib.h>

QByteArray ZipBytes(const ZipParts& parts)
{
    // minizip writes to a path, so the archive takes a detour through a temporary file. The file
    // is closed before minizip opens it by name, and stays on disk until `tmp` goes out of scope,
    // after the read at the end. An empty result means that a file could not be opened.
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
        // The last argument turns on the zip64 form for the entry.
        zipOpenNewFileInZip64(z, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 1);
        zipWriteInFileInZip(z, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(z);
    }
    // Closing writes the directory at the archive's end, so the file can't be read back before
    // this.
    zipClose(z, nullptr);
    QFile f(QString::fromLocal8Bit(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

namespace {

// Fields least significant byte first, each a value and its width in bytes.
void putFields(QByteArray& to, std::initializer_list<std::pair<quint64, int>> fields)
{
    // Bits beyond a field's width are dropped, so {0x21, 2} gives 21 00.
    for (const auto& [value, bytes] : fields)
        for (int i = 0; i < bytes; ++i)
            to += char(value >> (8 * i));
}

}  // namespace

QByteArray ZipBytes(const ZipParts& parts, ZipForm form, const std::function<quint64(quint64)>& claim)
{
    // In a 32-bit size or offset field this value means that the real one is in the zip64 field.
    constexpr quint32 kIn64 = 0xFFFFFFFF;
    const bool zip64 = form == ZipForm::Zip64;
    QByteArray out, directory;
    for (const auto& [name, data] : parts) {
        // compressBound plus a margin leaves enough room for a single deflate call to finish the
        // whole part.
        QByteArray packed(int(compressBound(uLong(data.size()))) + 16, Qt::Uninitialized);
        z_stream z{};
        // Negative window bits give raw deflate data without zlib's header and trailer, which is
        // what a zip entry holds.
        deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        z.avail_in = uInt(data.size());
        z.next_out = reinterpret_cast<Bytef*>(packed.data());
        z.avail_out = uInt(packed.size());
        deflate(&z, Z_FINISH);
        packed.truncate(qsizetype(z.total_out));
        deflateEnd(&z);
        // Taken over the unpacked data, as a zip's checksums are.
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
        const QByteArray n = name.toUtf8();
        // The header's offset is read before anything of this part is appended; the directory
        // entry needs it further down.
        const quint64 header = quint64(out.size()), size = quint64(data.size());
        // A claimed packed size goes into the directory alone, while the sizes beside the data
        // stay true. Without a `claim` function both agree.
        const quint64 claimed = claim ? claim(quint64(packed.size())) : quint64(packed.size());
        // What the local header and the directory entry share: flags (3:
        // sizes after the data), method, time, date, checksum and sizes.
        auto fields = [&](QByteArray& to, quint32 sum, quint64 packedSize, quint64 unpacked) {
            putFields(to, {{zip64 ? 0 : 8, 2}, {Z_DEFLATED, 2}, {0, 2}, {0x21, 2}, {sum, 4}, {packedSize, 4}, {unpacked, 4}});
        };
        // The local header, its sizes in the zip64 field in that form, else
        // after the data.
        QByteArray extra;
        if (zip64)
            putFields(extra, {{1, 2}, {16, 2}, {size, 8}, {quint64(packed.size()), 8}});
        // Without zip64, checksum and sizes are 0 here and follow the data in a record of their
        // own, as flag 8 announces. With zip64 the checksum is here and the sizes are in the extra
        // field.
        putFields(out, {{0x04034b50, 4}, {45, 2}});
        fields(out, zip64 ? crc : 0, zip64 ? kIn64 : 0, zip64 ? kIn64 : 0);
        putFields(out, {{quint64(n.size()), 2}, {quint64(extra.size()), 2}});
        out += n + extra + packed;
        if (!zip64)
            putFields(out, {{0x08074b50, 4}, {crc, 4}, {quint64(packed.size()), 4}, {size, 4}});
        // The directory entry, its sizes and offset in the zip64 field in that form.
        QByteArray field;
        if (zip64)
            putFields(field, {{1, 2}, {24, 2}, {size, 8}, {claimed, 8}, {header, 8}});
        // Entries are collected apart from the parts, since the directory must follow the last
        // part in one piece.
        putFields(directory, {{0x02014b50, 4}, {45, 2}, {45, 2}});
        fields(directory, crc, zip64 ? kIn64 : claimed, zip64 ? kIn64 : size);
        // Name and field lengths, comment length, disk, attributes, offset.
        putFields(directory, {{quint64(n.size()), 2}, {quint64(field.size()), 2}, {0, 2}, {0, 2}, {0, 2}, {0, 4},
                              {zip64 ? kIn64 : header, 4}});
        directory += n + field;
    }
    // Taken before the directory is appended, so this is where it starts.
    const quint64 at = quint64(out.size()), count = quint64(parts.size());
    out += directory;
    if (zip64) {
        // The zip64 end record (its size, versions, disks, counts, the
        // directory's size and place), and the locator that names it.
        const quint64 end64 = quint64(out.size());
        // The 44 leaves out the signature and the size field itself: the record has 56 bytes, less
        // 4 and 8.
        putFields(out, {{0x06064b50, 4}, {44, 8}, {45, 2}, {45, 2}, {0, 4}, {0, 4}, {count, 8}, {count, 8},
                        {quint64(directory.size()), 8}, {at, 8}});
        putFields(out, {{0x07064b50, 4}, {0, 4}, {end64, 8}, {1, 4}});
    }
    // The plain end record closes the archive in either form. With zip64 its counts, size and
    // place are filled with ones, which sends a reader to the records before it.
    putFields(out, {{0x06054b50, 4}, {0, 2}, {0, 2}, {zip64 ? 0xFFFF : count, 2}, {zip64 ? 0xFFFF : count, 2},
                    {zip64 ? kIn64 : quint64(directory.size()), 4}, {zip64 ? kIn64 : at, 4}, {0, 2}});
    return out;
}

namespace {

// Calls `patch` with the zip and where each header of the part has its
// checksum, and then its packed and unpacked sizes: beside the part
// ("PK\3\4", checksum at 14, name at 30) and in the directory ("PK\1\2",
// checksum at 16, name at 46).
template <typename Patch>
QByteArray patchHeaders(QByteArray zip, const QString& part, Patch&& patch)
{
    // Names are compared as UTF-8 bytes, the way ZipBytes writes them. If nothing matches, the zip
    // comes back unchanged.
    const QByteArray name = part.toUtf8();
    // A signature counts only when the part's name stands at the fixed distance after it, which
    // also passes over most chance matches inside packed data. The search goes on past each hit,
    // because every part has its own headers.
    for (const auto& [signature, crcAt, nameAt] :
         {std::tuple<QByteArray, int, int>{QByteArray("PK\x03\x04"), 14, 30}, {QByteArray("PK\x01\x02"), 16, 46}})
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4))
            if (zip.mid(at + nameAt, name.size()) == name)
                patch(zip, at + crcAt);
    return zip;
}

// Overwrites four bytes in place, lowest first; the zip's length and all offsets in it stay valid.
void put32(QByteArray& b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}

}  // namespace

QByteArray WithWrongChecksum(QByteArray zip, const QString& part)
{
    // XOR with a value other than 0 always changes the byte, so the stored checksum can't stay as
    // it was. It is flipped in both headers, while a checksum written after the data is left
    // alone.
    return patchHeaders(std::move(zip), part, [](QByteArray& z, qsizetype crc) { z[crc] = char(z[crc] ^ 0x5A); });
}

QByteArray ClaimingPart(QByteArray zip, const QString& part, const QByteArray& claimed)
{
    // The checksum belongs to the claimed content, not to what is packed, so the headers agree
    // with each other and only unpacking shows the difference.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(claimed.constData()), uInt(claimed.size())));
    // Counted from the checksum, the packed size is at 4 and the unpacked size at 8. The packed
    // size is left as it was, so the data can still be found.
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
    // The ids are fixed: the workbook below names its sheet by rId1, while strings and styles are
    // found by their type.
    QByteArray rels = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                      R"(<Relationship Id="rId1" Type=")" + type + R"(worksheet" Target="worksheets/sheet1.xml"/>)";
    // The same test decides further down whether the part itself is added. The two must stay
    // alike, or a relationship would point at a part that isn't in the zip.
    if (!sharedXml.isEmpty())
        rels += R"(<Relationship Id="rId2" Type=")" + type + R"(sharedStrings" Target="sharedStrings.xml"/>)";
    if (!stylesXml.isEmpty())
        rels += R"(<Relationship Id="rId3" Type=")" + type + R"(styles" Target="styles.xml"/>)";
    rels += "</Relationships>";
    // The content types are left empty, so a reader of these files has to find its way by the
    // relationships.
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

// Has no space of its own in front; whoever inserts it must separate it from the element's name.
const QByteArray kMainNamespace = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";

QByteArray InMainNamespace(QByteArray xml)
{
    // The root's name ends its first start tag's.
    qsizetype at = xml.indexOf('<');
    // Passes over the XML declaration, comments and a document type to reach the first real
    // element.
    while (at >= 0 && at + 1 < xml.size() && (xml[at + 1] == '?' || xml[at + 1] == '!'))
        at = xml.indexOf('<', at + 1);
    // Text without an element is returned as it came.
    if (at < 0)
        return xml;
    // The name ends at a blank, at ">" or at the "/" of an empty element, so <sst/> turns into
    // <sst xmlns="..."/> and existing attributes keep their place behind the new one.
    qsizetype end = at + 1;
    while (end < xml.size() && !QByteArrayView(" \t\r\n/>").contains(xml[end]))
        ++end;
    return xml.insert(end, ' ' + kMainNamespace);
}

QByteArray SheetXml(const QByteArray& rows)
{
    // The rows are put in as they are, so they must already be well-formed XML with their texts
    // escaped.
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           "<worksheet " + kMainNamespace + "><sheetData>" + rows + "</sheetData></worksheet>";
}

QByteArray Utf16Bytes(const QByteArray& utf8, bool bigEndian, bool mark)
{
    // The byte order mark is written by hand because the loop below emits characters only. "A"
    // comes out as 00 41 in big-endian order and 41 00 in the other.
    QByteArray out = mark ? QByteArray(bigEndian ? "\xFE\xFF" : "\xFF\xFE") : QByteArray();
    for (const QChar c : QString::fromUtf8(utf8)) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

QByteArray Utf16Xml(const QByteArray& xml, bool bigEndian)
{
    // The declaration has to name the encoding the bytes are in. Only this exact spelling is
    // replaced; XML without it is just converted.
    return Utf16Bytes(QByteArray(xml).replace(R"(encoding="UTF-8")", R"(encoding="UTF-16")"), bigEndian);
}

ZipParts InUtf16(ZipParts parts, bool bigEndian)
{
    // Every part is converted, the relationships and content types included.
    for (auto& [name, xml] : parts)
        xml = Utf16Xml(xml, bigEndian);
    return parts;
}

QByteArray HancomStylesXml()
{
    // cellXfs holds four styles but five xf elements, because the second style is given twice, as
    // a choice and as its fallback. A reader takes one of the two: counting both would move format
    // 2 from index 2 to 3 and format 14 from 3 to 4.
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
           R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" mc:Ignorable="x14ac" )"
           R"(xmlns:x14ac="http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac">)"
           R"(<numFmts count="1">)"
           R"(<numFmt numFmtId="176" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/></numFmts>)"
           R"(<cellXfs count="4"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
           R"(<mc:AlternateContent><mc:Choice Requires="x14ac">)"
           R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" x14ac:applyQuotePrefix="1"/></mc:Choice>)"
           R"(<mc:Fallback><xf numFmtId="176" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
           R"(</mc:Fallback></mc:AlternateContent>)"
           R"(<xf numFmtId="2" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
           R"(<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>)"
           R"(</styleSheet>)";
}

QByteArray DeclarationsSheetXml(int elements)
{
    // 30 levels of 64 declarations give 1920 numbers. Number 0 is left out, since the default
    // namespace takes its place on the root, so 1919 prefixes are in scope at the innermost level.
    constexpr int kLevels = 30, kDeclarations = 64;
    // Prefixes of two letters or digits each, all of one size: none told
    // apart from another by its size alone.
    static const QByteArray letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // A digit can't begin an XML name, so digits appear only in second place. That gives 52 * 62 =
    // 3224 different prefixes, well above the 1920 numbers used.
    static const QByteArray digits = letters + "0123456789";
    // The number is split by 62: 1 gives "ab", and the last one, 1919 = 30 * 62 + 59, gives "E7".
    auto prefix = [](int n) -> QByteArray { return QByteArray(1, letters[n / digits.size()]) + digits[n % digits.size()]; };
    QByteArray open, close;
    for (int level = 0; level < kLevels; ++level) {
        // The second level opens two elements, and its declarations go on the inner one.
        open += level == 0 ? "<worksheet " + kMainNamespace : QByteArray(level == 1 ? "<sheetData><d" : "<d");
        for (int k = level == 0 ? 1 : 0; k < kDeclarations; ++k)
            open += " xmlns:" + prefix(level * kDeclarations + k) + "=\"urn:x\"";
        open += ">";
        // End tags are prepended, so the innermost element is closed first; the second level
        // closes both of its elements.
        close.prepend(level == 0 ? "</worksheet>" : level == 1 ? "</d></sheetData>" : "</d>");
    }
    // The prefix is one declared on the root, so resolving each of these elements reaches past the
    // declarations of all the deeper levels.
    const QByteArray element = "<" + prefix(1) + ":x/>";
    return R"(<?xml version="1.0" encoding="UTF-8"?>)" + open + element.repeated(elements) + close;
}

QByteArray ColumnLetters(int c)
{
    QByteArray ref;
    // Letters count from 1 with no zero digit, hence the n - 1 in both places. Column 25 is "Z";
    // column 26 starts with n = 27, gives "A", goes on with 26 / 26 = 1 and gives "A" again: "AA".
    for (int n = c + 1; n > 0; n = (n - 1) / 26)
        ref.prepend(char('A' + (n - 1) % 26));
    return ref;
}

namespace {

QByteArray escaped(const QString& text)
{
    // Quotes become entities as well as "&", "<" and ">".
    return text.toHtmlEscaped().toUtf8();
}

// Decided on single UTF-16 units. Both halves of a surrogate pair are above the limit, so a pair
// is never split between two runs.
bool chinese(QChar c) { return c.unicode() >= 0x2E80; }

// A shared string as LibreOffice writes it: one run for each stretch of
// Chinese and of other characters, when it holds both, each with the
// properties of its script's font.
QByteArray sharedString(const QString& text)
{
    static const QByteArray t = R"(<t xml:space="preserve">)";
    QList<QStringView> runs;
    qsizetype from = 0;
    // A run ends where the kind of character changes or the text stops; the end is tested first,
    // so text[i] is never read past it. "ab中文1" gives the runs "ab", "中文" and "1".
    for (qsizetype i = 1; i <= text.size(); ++i)
        if (i == text.size() || chinese(text[i]) != chinese(text[i - 1])) {
            runs << QStringView(text).sliced(from, i - from);
            from = i;
        }
    // Text of one kind, and an empty one, needs no runs and is written plainly.
    if (runs.size() <= 1)
        return "<si>" + t + escaped(text) + "</t></si>";
    QByteArray si = "<si>";
    // A run holds characters of one kind only, so its first one is enough to choose the font.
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
    // Rows count from 1 in the file, and an empty row still gets its element. Empty cells are left
    // out; the references keep the others in their columns.
    QByteArray xml;
    for (int r = 0; r < rows.size(); ++r) {
        const QByteArray n = QByteArray::number(r + 1);
        xml += rowOpen(n);
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString& v = rows[r][c];
            if (v.isEmpty())
                continue;
            const QByteArray ref = ColumnLetters(c) + n;
            // Only the success of the conversion matters; the text itself is passed on unchanged.
            // In a number column "12" goes to `number` and "12a" to `text`, and the row of titles
            // always goes to `text`.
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
    // Each row is read from its right end and only beyond the width found so far, so empty cells
    // at the end don't widen the range: "a" followed by two empty cells keeps the width at 1.
    for (const QStringList& r : rows)
        for (qsizetype c = r.size(); c > width; --c)
            if (!r[c - 1].isEmpty()) {
                width = c;
                break;
            }
    // These two grow together while the sheet is written: a text's index is its position among the
    // items in `strings`.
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
    // Counts every cell that refers to a shared string, repeats included.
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
            // A text seen before reuses its index. A new one takes the size of the table before
            // the insertion, so the first is 0, and its item is appended in the same step to keep
            // the order equal.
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
    // Can only be put together after rowsXml has run, since that fills the table and the counter.
    // Cells "a", "b", "a" give a count of 3 and a unique count of 2.
    const QByteArray shared = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                              "\n"
                              R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count=")" +
                              QByteArray::number(uses) + R"(" uniqueCount=")" + QByteArray::number(index.size()) +
                              R"(">)" + strings + "</sst>";
    // The styles of the program's own export as LibreOffice writes them.
    const auto font = [](const char* name, const char* extra) -> QByteArray {
        // `extra` is further XML for the font, put in unescaped; the fifth font passes none.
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
    // The order of the fonts matters: the cell styles name them by position, font 0 for style 0
    // and font 4, the Chinese one, for style 1. Those are the two styles that the cells above
    // refer to.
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
    // Brings the list to 15 entries: one written out, four from the lines before and these ten.
    // The five that follow make the declared 20 and take the indexes 15 to 19, which the named
    // styles below use as xfId.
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
    // Each character is replaced once, on its own, so the "&" of an entity already written isn't
    // escaped again.
    QByteArray out;
    out.reserve(text.size() * 4);
    // Whole code points, not UTF-16 units, so that a character outside the basic plane becomes one
    // reference: U+20000 gives &#131072; rather than two halves, which XML doesn't allow.
    for (const uint c : text.toUcs4()) {
        // The CR below needs a reference because an XML parser turns a bare one into a line feed.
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
    // The longest row sets the width here, empty cells at its end included, unlike in
    // LibreOfficeXlsxParts.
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
            // Reading both ends needs a text that isn't empty, which rowsXml ensures by skipping
            // empty cells. Only a space at either end asks for preservation; spaces inside and
            // other blanks don't.
            const bool preserve = v.front() == u' ' || v.back() == u' ';
            return R"(<c r=")" + ref + R"(" t="inlineStr"><is><t)" +
                   (preserve ? QByteArray(R"( xml:space="preserve">)") : QByteArray(">")) + openpyxlText(v) +
                   "</t></is></c>";
        });
    sheet += R"(</sheetData><pageMargins left="0.75" right="0.75" top="1" bottom="1" header="0.5" footer="0.5"/>)"
             R"(</worksheet>)";
    // The texts are inside the cells and no cell names a style, so the workbook goes out without a
    // table of strings and without styles.
    return XlsxParts(sheet);
}
