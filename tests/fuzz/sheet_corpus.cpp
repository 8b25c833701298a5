/*
 * Builds in memory a list of spreadsheet inputs, from plain exports to broken, oversized and
 * encrypted ones, each paired with the answer the reading must give. Small helpers make one good
 * sheet in the xlsx and the xls form; many cases are that sheet with one thing added, patched or
 * wrapped differently, so the answer hangs on that one change. FuzzInput joins a kind to the
 * bytes, telling whether they are a whole file, a bare XML part or an xls stream.
 * HostileWorkbooks() builds the larger pieces first and names them in the table it returns.
 */
#include "fuzz/sheet_corpus.h"

#include "platform/real/sheet_cells.h"

#include "support/office_crypt_writer.h"
#include "support/xls_writer.h"
#include "support/xlsx_writer.h"

#include <QDate>
#include <random>

namespace {

// The title row and two contacts, as the export writes them (shared strings).
QByteArray ownRows()
{
    // Row 1 stays open here; the text after the loop closes it.
    QByteArray rows = R"(<row r="1">)";
    // Fifty inline titles, A1 to AX1, with the texts 列0 to 列49.
    for (int c = 0; c < 50; ++c)
        rows += R"(<c r=")" + ColumnLetters(c) + R"(1" t="inlineStr"><is><t>列)" + QByteArray::number(c) +
                "</t></is></c>";
    // A2 and A3 name shared strings 0 and 1; L2 is a number and F3 a date given as text. F3 being
    // the last cell matters to the case that gives row 3 again.
    rows += R"(</row><row r="2"><c r="A2" t="s"><v>0</v></c><c r="L2"><v>150</v></c></row>)"
            R"(<row r="3"><c r="A3" t="s"><v>1</v></c><c r="F3" t="inlineStr"><is><t>1980-3-5</t></is></c></row>)";
    return rows;
}

// String 1 is split into two runs, so a reader must join 李 and 四 to one text. The order of the
// strings matches the indexes in A2 and A3 of ownRows().
const QByteArray kShared =
    R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<si><t>张三</t></si><si><r><t>李</t></r><r><t>四</t></r></si></sst>)";

// Style 1 shows a date (a built-in format), style 2 too (the workbook's own).
const QByteArray kStyles =
    R"(<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<numFmts count="1"><numFmt numFmtId="176" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/></numFmts>)"
    R"(<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="176"/></cellXfs></styleSheet>)";

// The extra rows come after row 3, so a good one is numbered 4 or higher; 2 or 3 makes a case of a
// number going back or repeated.
QByteArray xlsxBytes(const QByteArray& extraRows, const QByteArray& shared = kShared)
{
    return ZipBytes(XlsxParts(SheetXml(ownRows() + extraRows), shared, kStyles));
}

QByteArray xlsx(const QByteArray& extraRows, const QByteArray& shared = kShared)
{
    return FuzzInput(FuzzKind::File, xlsxBytes(extraRows, shared));
}

QByteArray sheetXml(const QByteArray& extraRows) { return FuzzInput(FuzzKind::SheetXml, SheetXml(ownRows() + extraRows)); }

// `rows` is the last row number, not the number of rows added: the loop starts at 4, so
// manyRows(65536) gives 65,533 rows and the sheet has 65,536 with the three own ones. `cell` holds
// what follows the reference: the remaining attributes, the closing bracket of the tag and the
// value.
QByteArray manyRows(int rows, const QByteArray& cell = R"(t="s"><v>1</v>)")
{
    QByteArray xml;
    for (int r = 4; r <= rows; ++r)
        xml += R"(<row r=")" + QByteArray::number(r) + R"("><c r="Y)" + QByteArray::number(r) + R"(" )" + cell +
               "</c></row>";
    return xml;
}

// The xls counterpart of ownRows(): fifty titles and one contact, so a case that adds no cells
// reads two rows. Records added at row 2, counted from 0, start a third row.
XlsSheet ownSheet()
{
    QList<QVariant> titles, row(50);
    for (int c = 0; c < 50; ++c)
        titles << QStringLiteral("列%1").arg(c);
    row[0] = QStringLiteral("张三");
    row[5] = QDate(1980, 3, 5);
    row[11] = 150.0;
    row[14] = 3;
    return {QStringLiteral("Sheet1"), {titles, row}, {}, {}};
}

QByteArray xls(const QList<XlsSheet>& sheets) { return FuzzInput(FuzzKind::File, XlsBytes(sheets)); }

// The workbook stream with `bytes` written at `offset` into the data of its
// first record of `type`.
QByteArray patched(QByteArray stream, int type, int offset, const QByteArray& bytes)
{
    // Walks the records: two bytes of type, two of data size, low byte first, then the data. The
    // condition keeps the four header bytes inside the stream.
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        // Where char is signed, the casts stop a byte of 0x80 or more from being sign-extended
        // into the higher bits: 0xFC must give 252, not -4.
        const int t = uint8_t(stream[at]) | uint8_t(stream[at + 1]) << 8;
        const int size = uint8_t(stream[at + 2]) | uint8_t(stream[at + 3]) << 8;
        if (t == type) {
            // As many bytes are overwritten as are put in, so the stream keeps its length and
            // later records stay in place. The caller must choose an offset and bytes that fit in
            // the record; this is not checked.
            stream.replace(at + 4 + offset, bytes.size(), bytes);
            // Later records of the same type stay as they are. Without a match the stream comes
            // back unchanged.
            break;
        }
        at += 4 + size;
    }
    return stream;
}

QByteArray xlsStream(const QByteArray& stream) { return FuzzInput(FuzzKind::XlsStream, stream); }

// A cell record of the sheet: row, column, style, then `rest`.
QByteArray cellRecord(int type, int row, int column, const QByteArray& rest, int style = kXlsGeneral)
{
    QByteArray d;
    // Three 16-bit numbers, low byte first: column 258 would be the bytes 02 01.
    for (int v : {row, column, style})
        d += char(v & 0xFF) + QByteArray(1, char(v >> 8));
    return XlsRecord(type, d + rest);
}

}  // namespace

QList<FuzzCase> HostileWorkbooks()
{
    using R = SheetRead;
    // The last row of an xlsx sheet. A cell with a style and no value adds no row to the answer: 3
    // are expected, where farValue gives 4.
    const QByteArray farStyled = R"(<row r="1048576"><c r="A1048576" s="1"/></row>)";
    const QByteArray farValue = R"(<row r="1048576"><c r="A1048576" t="s"><v>0</v></c></row>)";
    // XFD is column 16,384 (24 × 676 + 6 × 26 + 4), the last one. The expected 4 counts the rows
    // given, not the distance to the far one.
    const QByteArray farCorner = R"(<row r="1048576"><c r="XFD1048576" t="s"><v>0</v></c></row>)";
    // 2,000,000,000 fits a 32-bit int but is far past row 1,048,576, so the refusal must come from
    // the limit and not from a failed conversion.
    const QByteArray hugeRow = R"(<row r="2000000000"><c r="A2000000000" t="s"><v>0</v></c></row>)";
    const QByteArray hugeCellRow = R"(<row r="4"><c r="A2000000000" t="s"><v>0</v></c></row>)";
    // Read as a number in base 26, forty letters go far past 64 bits, so the letters have to be
    // bounded while they are read.
    const QByteArray longLetters = R"(<row r="4"><c r="AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA4" t="s"><v>0</v></c></row>)";
    // XFE is 16,385, the first column past the last.
    const QByteArray pastXfd = R"(<row r="4"><c r="XFE4" t="s"><v>0</v></c></row>)";
    const QByteArray notRef = R"(<row r="4"><c r="4A" t="s"><v>0</v></c></row>)";
    // B4's index is no number, and C4's needs more than 32 bits and lies past the two strings of
    // kShared.
    const QByteArray badIndex = R"(<row r="4"><c r="B4" t="s"><v>x</v></c><c r="C4" t="s"><v>99999999999</v></c></row>)";
    // B3 lies left of F3, which row 3 has already given. The repeated number is not the trouble by
    // itself: the case of a row given again for each cell goes on to the right and is expected to
    // be Ok.
    const QByteArray repeatedRow = R"(<row r="3"><c r="B3" t="s"><v>0</v></c></row>)";
    const QByteArray backwardRow = R"(<row r="2"><c r="B2" t="s"><v>0</v></c></row>)";
    const QByteArray otherRowsCell = R"(<row r="4"><c r="F5" t="s"><v>0</v></c></row>)";
    const QByteArray cellMovedBack = R"(<row r="4"><c r="F4" t="s"><v>0</v></c><c r="E4" t="s"><v>1</v></c></row>)";
    // 29285 is 5 March 1980 in Excel's count of days, the date ownSheet() has. 2000000000 days go
    // past the year 9999, the last one Excel shows; the row must still be read.
    const QByteArray dates = R"(<row r="4"><c r="F4" s="1"><v>29285</v></c><c r="H4" s="2"><v>2000000000</v></c></row>)";

    QByteArray bigText(20 << 20, 'a');
    const QByteArray textBomb = InMainNamespace("<sst><si><t>" + bigText + "</t></si></sst>");
    // Gives back the 20 MB before the other large inputs are built.
    bigText.clear();
    QByteArray countBomb = "<sst>";
    // One string over the limit, and the strings are empty, so it is their count and not their
    // length that is refused.
    for (int i = 0; i < kMaxSharedStrings + 1; ++i)
        countBomb += "<si/>";
    countBomb = InMainNamespace(countBomb + "</sst>");
    // One string of a million characters in the remark column of 300 rows.
    const QByteArray longShared = InMainNamespace("<sst><si><t>" + QByteArray(1000000, 'a') + "</t></si><si><t>李四</t></si></sst>");
    // The elements are closed again, so the XML is well formed and depth is what is wrong with it.
    const QByteArray deep = "<row r=\"4\">" + QByteArray("<x>").repeated(20000) + QByteArray("</x>").repeated(20000) + "</row>";
    QByteArray crowdedTag = R"(<row r="4"><c r="A4")";
    // The names differ, a0 to a89999, since a repeated attribute name would be an error by itself.
    for (int i = 0; i < 90000; ++i)
        crowdedTag += " a" + QByteArray::number(i) + "=\"\"";
    crowdedTag += "/></row>";

    // The padding parts are empty, so the number of entries alone takes the file over the bound.
    ZipParts crowded = XlsxParts(SheetXml(ownRows()), kShared);
    for (int i = 0; i < 4100; ++i)
        crowded.append({QStringLiteral("pad/%1").arg(i), QByteArray()});

    ZipParts onlySheet = XlsxParts(SheetXml(ownRows()), kShared);
    // Part 1 of XlsxParts() holds the sheet names; the order of the parts is relied on here and at
    // twoTables. A single sheet is read whatever its name, so this case is Ok.
    onlySheet[1].second.replace("Sheet1", "Other");
    // A second sheet, over the same part, takes away that way out: neither is called Sheet1, so
    // NoSheet is expected.
    ZipParts noSheet = onlySheet;
    noSheet[1].second.replace("</sheets>", R"(<sheet name="Another" sheetId="2" r:id="rId1"/></sheets>)");
    ZipParts noStrings = XlsxParts(SheetXml(ownRows()), kShared);
    // The part goes, while what names it stays, as in a file that lost its strings.
    noStrings.removeIf([](const auto& part) { return part.first == QLatin1String("xl/sharedStrings.xml"); });

    XlsSheet fullGrid = ownSheet();
    // The claim covers 65,536 × 256 cells, about 16.8 million, for a sheet of two rows. Two are
    // expected, so the claim must not be taken for rows.
    fullGrid.dimension = QPair<quint32, quint16>(65536, 256);
    // A dimension record of the older, shorter form claiming the whole grid.
    XlsSheet shortDimension = ownSheet();
    shortDimension.records << XlsRecord(0x0200, QByteArray::fromHex("0000ffff00000001 0000"));
    QList<XlsSheet> greedy;
    // 65,536 × 25 cells a sheet, 4,915,200 over the three.
    for (int i = 0; i < 3; ++i) {
        XlsSheet s = ownSheet();
        s.name = QStringLiteral("S%1").arg(i);
        s.dimension = QPair<quint32, quint16>(65536, 25);
        greedy << s;
    }
    // The last of the three is the one read, so the claims of those before it must not use up a
    // bound.
    greedy[2].name = QStringLiteral("Sheet1");
    const QByteArray own = XlsBytes({ownSheet()});
    // The bare workbook stream, for patching records and for packing into other containers; `own`
    // is the whole file, for cutting short. The third field of XlsBook is the size of the pieces
    // the shared strings are cut into, 12 in `split` below.
    const QByteArray ownStream = XlsStream(XlsBook{{ownSheet()}, {}, 8224});

    // A text cell claiming 65,535 characters of which two are there.
    XlsSheet longLabel = ownSheet();
    longLabel.records << XlsRecord(0x0204, QByteArray::fromHex("020000000000ffff0141004200"));
    // Fifty numbers of two thousand million days under a date style.
    XlsSheet farDates = ownSheet();
    // Row 2 is the third row; it must still be read, so the answer is 3 rows even though its
    // numbers give no dates.
    for (int c = 0; c < 50; ++c)
        farDates.records << cellRecord(0x0203, 2, c, QByteArray::fromHex("0000000065cddd41"), kXlsDate);
    // Every row the old sheet has naming one string of 8,000 characters.
    XlsSheet widespread = ownSheet();
    // The two own rows stay and 65,533 are added. At 8,000 characters each the texts would come to
    // 524 million, though the file names one string throughout.
    widespread.cells.resize(65535, QList<QVariant>{QString(8000, u'备')});
    // The same cell twice, and the cells a row of numbers in a short form gives.
    XlsSheet twice = ownSheet();
    // Row 1, column 11 already holds the 150 of ownSheet().
    twice.records << cellRecord(0x0203, 1, 11, QByteArray(8, '\0'));
    XlsSheet multiple = ownSheet();
    multiple.records << XlsRecord(0x00BD, QByteArray::fromHex("0200 0200 0000 0a000000 0000 0e000000 0300"));
    // Rows given from the last to the first, a row's cells from right to left.
    XlsSheet backwards = ownSheet();
    // Rows 2 and 3 are added, which makes four. An xls may give them in this order, where the xlsx
    // cases above treat going back as damage.
    backwards.records << cellRecord(0x0203, 3, 1, QByteArray(8, '\0')) << cellRecord(0x0203, 3, 0, QByteArray(8, '\0'))
                      << cellRecord(0x0203, 2, 0, QByteArray(8, '\0'));
    // A formula whose text follows it, in a record continued by another.
    XlsSheet formula = ownSheet();
    // The order of the records carries the meaning: the text belongs to the formula just before
    // it, and the CONTINUE record to that text.
    formula.records << cellRecord(0x0006, 2, 2, QByteArray::fromHex("000000000000ffff 0000 00000000 0000"))
                    << XlsRecord(0x0207, QByteArray::fromHex("040000 4142")) << XlsRecord(0x003C, QByteArray::fromHex("01 43004400"));

    // One number format of a million characters named by 20,000 styles, and
    // more formats than a workbook defines.
    QByteArray longFormat = R"(<styleSheet><numFmts><numFmt numFmtId="200" formatCode=")" + QByteArray(1000000, '0') +
                            R"(yyyy"/></numFmts><cellXfs>)";
    // The date letters stand at the very end of the format, so it has to be read to the end to be
    // known as a date's. Doing so anew for each style would mean 20,000 × 1,000,000 characters.
    for (int i = 0; i < 20000; ++i)
        longFormat += R"(<xf numFmtId="200"/>)";
    longFormat = InMainNamespace(longFormat + "</cellXfs></styleSheet>");
    QByteArray manyFormats = "<styleSheet><numFmts>";
    // The <= makes one more than the limit. Ids start at 164, where a workbook's own formats
    // begin, and differ, so none replaces another.
    for (int i = 0; i <= kMaxNumberFormats; ++i)
        manyFormats += R"(<numFmt numFmtId=")" + QByteArray::number(164 + i) + R"(" formatCode="0.0"/>)";
    manyFormats = InMainNamespace(manyFormats + "</numFmts></styleSheet>");
    // Rows of fifty numbers and 220 empty cells: 40 MB of XML packed into a
    // two-hundredth of it.
    QByteArray emptyRow = "<row>";
    // A row comes to 1,641 bytes: 5 + 50 × 15 + 220 × 4 + 6. Divided into 40 MB that gives 25,559
    // rows, or 6.9 million cells.
    for (int c = 0; c < 50; ++c)
        emptyRow += "<c><v>1</v></c>";
    emptyRow += QByteArray("<c/>").repeated(220) + "</row>";
    const QByteArray emptyCells = emptyRow.repeated(int((40 << 20) / emptyRow.size()));
    // Empty values within a cell, beside 1 MB of noise that lets their 100 MB
    // of XML pass the bound on bytes: they are more tokens than the parts pack.
    QByteArray noise(1 << 20, Qt::Uninitialized);
    std::mt19937 noiseBytes(11);
    // The high bit is set on each byte, so no hyphen can end the XML comment early. Seven random
    // bits a byte leave about 7/8 of the 1 MB after packing, against which the 100 MB are a ratio
    // of little over 100. The fixed seed gives the same bytes in each run.
    for (char& c : noise)
        c = char(0x80 | noiseBytes() % 128);
    const QByteArray emptyValues = "<!--" + noise + "--><row><c>" + QByteArray("<v/>").repeated(25 << 20) + "</c></row>";
    // One shared string of 2M characters in 3,000 parts, a comment between
    // each two; Excel's escapes split by comments and character data, and
    // across runs.
    const QByteArray partedString =
        InMainNamespace("<sst><si><t>" + QByteArray(QByteArray(667, 'x') + "<!---->").repeated(3000) + "</t></si></sst>");
    // _x0041_ is Excel's escape for the letter A. In the first two strings markup alone splits it,
    // inside one text; in the third it starts in one run and ends in the next.
    const QByteArray splitEscapes = InMainNamespace(
        "<sst><si><t>_x00<!-- -->41_</t></si><si><t>_x0<![CDATA[04]]>1_</t></si><si><r><t>_x00</t></r><r><t>41_</t></r></si></sst>");
    // Runs with their properties in alternate content's branches, in an
    // element whose content is read and in one of an ignorable namespace.
    const QByteArray rPr = R"(<rPr><sz val="11"/><rFont val="Arial"/><family val="2"/></rPr>)";
    // By the rules of markup compatibility, u:p is passed through to its content because
    // ProcessContent lists it, while u:q is dropped with its run. The choice requires u, a
    // namespace a reader would not know, so the fallback stands in for it.
    const QByteArray compatibleRuns = InMainNamespace(
        R"(<sst xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" xmlns:u="urn:u" mc:Ignorable="u" )"
        R"(mc:ProcessContent="u:p"><si><r>)" + rPr + R"(<t>a</t></r><mc:AlternateContent><mc:Choice Requires="u"><r>)" + rPr +
        R"(<t>b</t></r></mc:Choice><mc:Fallback><r>)" + rPr + R"(<t>c</t></r></mc:Fallback></mc:AlternateContent></si>)"
        R"(<si><u:p><r>)" + rPr + R"(<t>d</t></r><u:q><r>)" + rPr + R"(<t>e</t></r></u:q></u:p></si></sst>)");
    // The own rows as LibreOffice writes them.
    QList<QStringList> libreRows{{"姓名", "类别"}, {"张三ABC", "客户"}, {"李四", "2024-01-01 积分+100"}};

    // Offset 0 of the first 0x0809 record is the version; the bytes 00 05 read as 0x0500, low byte
    // first.
    const QByteArray biff5 = patched(ownStream, 0x0809, 0, QByteArray::fromHex("0005"));
    // The second field adds records to the workbook's globals. A 0x002F record there marks the
    // stream as encrypted, hence Protected.
    XlsBook locked{{ownSheet()}, {XlsRecord(0x002F, QByteArray(6, '\0'))}, 8224};
    XlsBook split{{ownSheet()}, {}, 12};
    // A stream longer than one of the mini stream, last in its file.
    XlsSheet longer = ownSheet();
    // 2,500 characters outside Latin-1 take two bytes each, 5,000 together, above the 4,096 bytes
    // under which a compound file keeps a stream in its mini stream.
    longer.cells[1][24] = QString(2500, u'备');
    const QByteArray longStream = XlsStream(XlsBook{{longer}, {}, 8224});
    // The file ends with the stream's last byte and not at a sector's end. That is Ok, while the
    // same file short of ten more bytes has lost data and is Damaged.
    const QByteArray unpadded = XlsFile(longStream, QStringLiteral("Workbook"), XlsContainer::Unpadded);
    // A million empty CONTINUE records after the shared strings.
    XlsBook flood{{ownSheet()}, {XlsRecord(0x003C, {}).repeated(1 << 20)}, 8224};
    const QByteArray encrypted = XlsEncrypted(longStream, XlsCipher::Rc4);
    QByteArray wrongVerifier = encrypted;
    // The search is for the record's header: type 0x002F and size 0x0036, low bytes first. Past
    // these 4 bytes, byte 22 of the data gets one bit flipped, which turns the expected answer
    // from Ok to Protected.
    wrongVerifier[wrongVerifier.indexOf(QByteArray::fromHex("2f003600")) + 4 + 22] ^= 1;
    // The own export encrypted as Excel encrypts a workbook protected
    // without a password of the user's; the password hashed once, that a
    // run takes no longer than an unencrypted one.
    OfficeEncryption agile;
    agile.spinCount = 1;
    OfficeEncryption standard;
    standard.agile = false;
    standard.keyBits = 128;
    // A copy, so it keeps the single round of hashing. With a password other than Excel's default
    // one the file cannot be opened and counts as Protected.
    OfficeEncryption userAgile = agile;
    userAgile.password = QStringLiteral("secret");
    auto encryptedXlsx = [&](const OfficeEncryption& e) {
        // xlsxBytes() and not xlsx(), since the kind must be joined to the encrypted file and not
        // to what is inside it.
        return FuzzInput(FuzzKind::File, EncryptedXlsxFile(OfficeEncrypted(xlsxBytes({}), e)));
    };
    // Formulas under the id Excel 4.0 gave them, a text after one; one
    // whose text is missing.
    XlsSheet oldFormulas = ownSheet();
    oldFormulas.records << cellRecord(0x0406, 2, 2, QByteArray::fromHex("0000000000000440 0000 00000000 0000"))
                        << cellRecord(0x0406, 2, 3, QByteArray::fromHex("000000000000ffff 0000 00000000 0000"))
                        << XlsRecord(0x0207, QByteArray::fromHex("0200 00 4142"));
    // A number of eighteen bytes and an empty text of eight, as some writers give them.
    XlsSheet oddSizes = ownSheet();
    oddSizes.records << cellRecord(0x0203, 2, 0, QByteArray::fromHex("0000000000000440 00000000"))
                     << cellRecord(0x0204, 2, 1, QByteArray::fromHex("0000"));
    XlsSheet textless = ownSheet();
    // The same formula cell as in `formula`, with no text record after it. The sheet is still Ok
    // and the row counts.
    textless.records << cellRecord(0x0006, 2, 2, QByteArray::fromHex("000000000000ffff 0000 00000000 0000"));

    // Another workbook in an embedded object's storage, before the file's own.
    const QByteArray embedded =
        CompoundBytes({{QStringLiteral("Workbook"), XlsStream(XlsBook{{XlsSheet{QStringLiteral("Sheet1"), {{QStringLiteral("别人的")}}, {}, {}}}, {}, 8224}),
                        QStringLiteral("MBD00000001")},
                       {QStringLiteral("Workbook"), ownStream}});
    // The workbook's relationships naming a second table of shared strings;
    // an extension's rows beside the sheet's own.
    ZipParts twoTables = XlsxParts(SheetXml(ownRows()), kShared);
    // Part 2 is the workbook's relationships. The added one is of the shared strings' type, so the
    // workbook no longer says which table its indexes mean, and Damaged is expected.
    twoTables[2].second.replace("</Relationships>",
                                R"(<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
                                R"(relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)");
    const QByteArray extensionRows = R"(<x14:row xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main" r="9">)"
                                     R"(<x14:c r="A9"><x14:v>1</x14:v></x14:c></x14:row>)";
    // Hancom Office's styles, a cell style in alternate content; a row of
    // cells in alternate content, of a choice not read and a fallback.
    const QByteArray alternateCells =
        R"(<row r="4"><mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">)"
        R"(<mc:Choice Requires="x14" xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main">)"
        R"(<c r="A4" s="1"><v>29285</v></c></mc:Choice><mc:Fallback><c r="A4" s="3"><v>29285</v></c><c r="B4" t="s"><v>0</v></c>)"
        R"(</mc:Fallback></mc:AlternateContent></row>)";
    // Row 4 is the fourth, from the fallback's cells; their style 3 is the last of the four that
    // HancomStylesXml() is expected to give.
    const ZipParts hancom = XlsxParts(SheetXml(ownRows() + alternateCells), kShared, HancomStylesXml());
    // A namespace of a long name declared ignorable, and a million elements
    // of it, each passed over.
    const QByteArray longIgnorable = R"(<row r="1" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" )"
                                     R"(mc:Ignorable="u" xmlns:u="urn:)" + QByteArray(512 << 10, 'u') + R"(">)" +
                                     QByteArray("<u:x/>").repeated(1000000) + "</row>";

    // One cell right of the columns asked for, given again and again.
    const QByteArray farAgain =
        R"(<row r="4"><c r="A4" t="s"><v>0</v></c>)" + QByteArray(R"(<c r="BZ4"><v>1</v></c>)").repeated(100000) + "</row>";
    // Ranges merged over one another, one reaching past the rows, one of one cell.
    QByteArray mergedRows = R"(<row r="4"><c r="A4" t="s"><v>0</v></c><c r="B4" t="s"><v>1</v></c></row>)";
    // Rows 5 to 9 have no A cell of their own; the ranges over column A cover those places.
    for (int r = 5; r <= 9; ++r)
        mergedRows += R"(<row r=")" + QByteArray::number(r) + R"("><c r="B)" + QByteArray::number(r) + R"(" t="s"><v>1</v></c></row>)";
    // Nine rows are expected, three own and six here: a range reaching to A12 adds none. C2:B3
    // names its right column first.
    const QByteArray overlapping =
        InMainNamespace("<worksheet><sheetData>" + ownRows() + mergedRows + "</sheetData><mergeCells>" +
                        R"(<mergeCell ref="A4:A9"/><mergeCell ref="A5:A6"/><mergeCell ref="A6:A12"/><mergeCell ref="A4:A9"/>)"
                        R"(<mergeCell ref="B5:B5"/><mergeCell ref="C2:B3"/></mergeCells></worksheet>)");

    // A sheet naming 2,000 tables, each of a million totals rows over the
    // whole grid, and one it lacks: the cells are read all the same.
    ZipParts tables = XlsxParts(SheetXml(ownRows()), kShared, kStyles);
    QByteArray tableRels = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                           R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    for (int t = 0; t <= 2000; ++t) {
        tableRels += R"(<Relationship Id="rT)" + QByteArray::number(t) +
                     R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/table" Target="../tables/table)" +
                     QByteArray::number(t) + R"(.xml"/>)";
        // The loop runs to 2000 inclusive while parts are made below 2000, so table2000 is the one
        // that is named and missing.
        if (t < 2000)
            tables.append({QStringLiteral("xl/tables/table%1.xml").arg(t),
                           R"(<table xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" ref="A1:XFD1048576" )"
                           R"(totalsRowCount="1048576"/>)"});
    }
    tables.append({QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"), tableRels + "</Relationships>"});

    // A case is a name, the input, the expected answer and, where that is Ok, the expected count:
    // rows of a sheet, strings of a shared table or styles of a style part. Refused inputs have an
    // empty count. The embedded workbook shows how the count tells results apart: the foreign one
    // has a single row and the file's own has two, so 2 means the right stream was read.
    return {
        {QStringLiteral("own export"), xlsx({}), R::Ok, 3},
        {QStringLiteral("a far cell given again 100000 times"), xlsx(farAgain), R::Ok, 4, false},
        {QStringLiteral("ranges merged over one another"),
         FuzzInput(FuzzKind::File, ZipBytes(XlsxParts(overlapping, kShared, kStyles))), R::Ok, 9},
        {QStringLiteral("2,000 tables of a million totals rows each"), FuzzInput(FuzzKind::File, ZipBytes(tables)), R::Ok, 3},
        {QStringLiteral("xls with another workbook in an embedded storage"), FuzzInput(FuzzKind::File, embedded), R::Ok, 2},
        {QStringLiteral("two shared string tables"), FuzzInput(FuzzKind::File, ZipBytes(twoTables)), R::Damaged, {}},
        {QStringLiteral("an extension's rows"), xlsx(extensionRows), R::Ok, 3},
        {QStringLiteral("styled empty cell at A1048576"), xlsx(farStyled), R::Ok, 3},
        {QStringLiteral("value at A1048576"), xlsx(farValue), R::Ok, 4},
        {QStringLiteral("value at XFD1048576"), xlsx(farCorner), R::Ok, 4},
        {QStringLiteral("row 2000000000"), xlsx(hugeRow), R::Damaged, {}},
        {QStringLiteral("cell in row 2000000000"), xlsx(hugeCellRow), R::Damaged, {}},
        {QStringLiteral("forty column letters"), xlsx(longLetters), R::Damaged, {}},
        {QStringLiteral("column past XFD"), xlsx(pastXfd), R::Damaged, {}},
        {QStringLiteral("no cell reference"), xlsx(notRef), R::Damaged, {}},
        {QStringLiteral("unclosed XML"), xlsx(R"(<row r="4"><c r="A4"><v>1</v></row>)"), R::Damaged, {}},
        {QStringLiteral("bad shared string indexes"), xlsx(badIndex), R::Damaged, {}},
        {QStringLiteral("a row number repeated"), xlsx(repeatedRow), R::Damaged, {}},
        {QStringLiteral("a row given again for each cell"),
         xlsx(R"(<row r="4"><c r="A4" t="s"><v>0</v></c></row><row r="4"><c r="L4"><v>1</v></c></row>)"
              R"(<row r="4"><c r="AZ4"><v>2</v></c><c/><c/></row><row r="4"><c r="BC4"/></row>)"),
         R::Ok, 4},
        {QStringLiteral("references in lower case"), xlsx(R"(<row r="4"><c r="a4" t="s"><v>0</v></c><c r="ab4"><v>1</v></c></row>)"),
         R::Ok, 4},
        {QStringLiteral("a cell after a far one going back"),
         xlsx(R"(<row r="4"><c r="AZ4"/><c/><c r="B4" t="s"><v>0</v></c></row>)"), R::Damaged, {}},
        {QStringLiteral("a row outside the sheet's data"),
         FuzzInput(FuzzKind::SheetXml, InMainNamespace("<worksheet><sheetData>" + ownRows() +
                                                       R"(</sheetData><x><row r="9"><c r="A9"><v>1</v></c></row></x></worksheet>)")),
         R::Ok, 3},
        {QStringLiteral("a row number going back"), xlsx(backwardRow), R::Damaged, {}},
        {QStringLiteral("a cell naming another row"), xlsx(otherRowsCell), R::Damaged, {}},
        {QStringLiteral("a cell left of the one before"), xlsx(cellMovedBack), R::Damaged, {}},
        {QStringLiteral("a part with a wrong checksum"),
         FuzzInput(FuzzKind::File, WithWrongChecksum(xlsxBytes({}), QStringLiteral("xl/worksheets/sheet1.xml"))),
         R::Damaged, {}},
        {QStringLiteral("shared strings with a wrong checksum"),
         FuzzInput(FuzzKind::File, WithWrongChecksum(xlsxBytes({}), QStringLiteral("xl/sharedStrings.xml"))),
         R::Damaged, {}},
        {QStringLiteral("date-styled numbers"), xlsx(dates), R::Ok, 4},
        {QStringLiteral("twenty thousand elements deep"), xlsx(deep), R::Damaged, {}, false},
        {QStringLiteral("a cell of 90000 attributes"), xlsx(crowdedTag), R::Damaged, {}, false},
        {QStringLiteral("a document type"), FuzzInput(FuzzKind::SheetXml, "<!DOCTYPE x [<!ENTITY a \"b\">]><x/>"),
         R::Damaged, {}},
        {QStringLiteral("65536 rows"), xlsx(manyRows(65536)), R::Ok, 65536, false},
        {QStringLiteral("65537 rows"), xlsx(manyRows(65537)), R::Ok, 65537, false},
        {QStringLiteral("one shared string of 20 MB"), xlsx({}, textBomb), R::TooLarge, {}, false},
        {QStringLiteral("four million shared strings"), xlsx({}, countBomb), R::TooLarge, {}, false},
        {QStringLiteral("a string of a million characters in 300 rows"), xlsx(manyRows(300, R"(t="s"><v>0</v>)"), longShared),
         R::TooLarge, {}, false},
        {QStringLiteral("zip of 4100 entries"), FuzzInput(FuzzKind::File, ZipBytes(crowded)), R::TooLarge, {}},
        {QStringLiteral("one sheet, not Sheet1"), FuzzInput(FuzzKind::File, ZipBytes(onlySheet)), R::Ok, 3},
        {QStringLiteral("two sheets, no Sheet1"), FuzzInput(FuzzKind::File, ZipBytes(noSheet)), R::NoSheet, {}},
        {QStringLiteral("shared strings named but missing"), FuzzInput(FuzzKind::File, ZipBytes(noStrings)),
         R::Damaged, {}},
        {QStringLiteral("zip64 fields on every header"),
         FuzzInput(FuzzKind::File, ZipBytes(XlsxParts(SheetXml(ownRows()), kShared, kStyles), ZipForm::Zip64)), R::Ok, 3},
        {QStringLiteral("sizes after each part's data"),
         FuzzInput(FuzzKind::File, ZipBytes(XlsxParts(SheetXml(ownRows()), kShared, kStyles), ZipForm::SizesAfterData)),
         R::Ok, 3},
        {QStringLiteral("a directory claiming 4 GB for each part"),
         FuzzInput(FuzzKind::File, ZipBytes(XlsxParts(SheetXml(ownRows()), kShared, kStyles), ZipForm::SizesAfterData,
                                            [](quint64) { return 0xFFFFFFF0; })),
         R::Damaged, {}},
        {QStringLiteral("PK and nothing"), FuzzInput(FuzzKind::File, "PK\x03\x04junk"), R::NotWorkbook, {}},
        {QStringLiteral("empty file"), FuzzInput(FuzzKind::File, {}), R::NotWorkbook, {}},
        {QStringLiteral("xls own"), xls({ownSheet()}), R::Ok, 2},
        {QStringLiteral("xls with an empty sheet"), xls({{QStringLiteral("Sheet1"), {}, {}, {}}}), R::Ok, 1},
        {QStringLiteral("xls claiming a full grid"), xls({fullGrid}), R::Ok, 2},
        {QStringLiteral("xls with a short dimension record"), xls({shortDimension}), R::Ok, 2},
        {QStringLiteral("xls sheets claiming 4.9 million cells"), xls(greedy), R::Ok, 2},
        {QStringLiteral("xls cut short"), FuzzInput(FuzzKind::File, own.left(own.size() / 2)), R::Damaged, {}},
        {QStringLiteral("xls text cell longer than its record"), xls({longLabel}), R::Damaged, {}},
        {QStringLiteral("xls fifty dates past the year 9999"), xls({farDates}), R::Ok, 3},
        {QStringLiteral("xls 65535 rows naming one long string"), xls({widespread}), R::TooLarge, {}, false},
        {QStringLiteral("xls one cell twice"), xls({twice}), R::Damaged, {}},
        {QStringLiteral("xls numbers in a row"), xls({multiple}), R::Ok, 3},
        {QStringLiteral("xls cells of other writers' sizes"), xls({oddSizes}), R::Ok, 3},
        {QStringLiteral("xls rows and cells given backwards"), xls({backwards}), R::Ok, 4},
        {QStringLiteral("xls formula text continued"), xls({formula}), R::Ok, 3},
        {QStringLiteral("xls shared strings in pieces of 12 bytes"), FuzzInput(FuzzKind::File, XlsBytes(split)), R::Ok, 2},
        {QStringLiteral("xls in the mini stream"),
         FuzzInput(FuzzKind::File, XlsFile(ownStream, QStringLiteral("Workbook"), XlsContainer::MiniStream)), R::Ok, 2},
        {QStringLiteral("xls in the format of Excel 95"), FuzzInput(FuzzKind::File, XlsFile(biff5)), R::OldWorkbook, {}},
        {QStringLiteral("xls with a password"), FuzzInput(FuzzKind::File, XlsBytes(locked)), R::Protected, {}},
        {QStringLiteral("xls with Excel's default password"), FuzzInput(FuzzKind::File, XlsFile(encrypted)), R::Ok, 2},
        {QStringLiteral("xls with Excel's default password in CryptoAPI"),
         FuzzInput(FuzzKind::File, XlsFile(XlsEncrypted(longStream, XlsCipher::CryptoApi128))), R::Ok, 2},
        {QStringLiteral("xls with a wrong password verifier"), FuzzInput(FuzzKind::File, XlsFile(wrongVerifier)),
         R::Protected, {}},
        {QStringLiteral("xlsx with Excel's default password, agile"), encryptedXlsx(agile), R::Ok, 3},
        {QStringLiteral("xlsx with Excel's default password, standard"), encryptedXlsx(standard), R::Ok, 3},
        {QStringLiteral("xlsx with a password of the user's"), encryptedXlsx(userAgile), R::Protected, {}},
        {QStringLiteral("xls ending inside its last sector"), FuzzInput(FuzzKind::File, unpadded), R::Ok, 2},
        {QStringLiteral("xls encrypted, no two sectors of its chain side by side"),
         FuzzInput(FuzzKind::File, XlsFile(encrypted, QStringLiteral("Workbook"), XlsContainer::Scattered)), R::Ok, 2},
        {QStringLiteral("xls cut short inside its last sector"), FuzzInput(FuzzKind::File, unpadded.chopped(10)),
         R::Damaged, {}},
        {QStringLiteral("xls in a stream named BOOK"), FuzzInput(FuzzKind::File, XlsFile(ownStream, QStringLiteral("BOOK"))),
         R::Ok, 2},
        {QStringLiteral("xls of a version no Excel wrote"),
         FuzzInput(FuzzKind::File, XlsFile(patched(ownStream, 0x0809, 0, QByteArray::fromHex("0007")))), R::Damaged, {}},
        {QStringLiteral("an Excel 4.0 worksheet"), FuzzInput(FuzzKind::File, QByteArray::fromHex("0904060000041000000000000a000000")),
         R::OldWorkbook, {}},
        {QStringLiteral("an encrypted xlsx"),
         FuzzInput(FuzzKind::File, CompoundBytes({{QStringLiteral("EncryptionInfo"), "info"},
                                                  {QStringLiteral("EncryptedPackage"), "package"}})),
         R::Protected, {}},
        {QStringLiteral("xls a million empty CONTINUE records"), FuzzInput(FuzzKind::File, XlsBytes(flood)), R::Ok, 2, false},
        {QStringLiteral("xls formulas of Excel 4.0's id"), xls({oldFormulas}), R::Ok, 3},
        {QStringLiteral("xls a formula's text missing: a cell without its result"), xls({textless}), R::Ok, 3},
        {QStringLiteral("xls stream"), xlsStream(ownStream), R::Ok, 2},
        {QStringLiteral("xls stream, a shared string longer than the table"),
         xlsStream(patched(ownStream, 0x00FC, 8, QByteArray::fromHex("ff7f"))), R::Damaged, {}},
        {QStringLiteral("xls stream, a sheet name longer than its record"),
         xlsStream(patched(ownStream, 0x0085, 6, QByteArray::fromHex("ff"))), R::Damaged, {}},
        {QStringLiteral("xls stream, a number format longer than its record"),
         xlsStream(patched(ownStream, 0x041E, 2, QByteArray::fromHex("ffff"))), R::Ok, 2},
        {QStringLiteral("xls stream, a sheet placed beyond the stream, found where it follows the globals"),
         xlsStream(patched(ownStream, 0x0085, 0, QByteArray::fromHex("ffffff7f"))), R::Ok, 2},
        {QStringLiteral("xls stream, a sheet placed inside the globals"),
         xlsStream(patched(ownStream, 0x0085, 0, QByteArray::fromHex("04000000"))), R::Ok, 2},
        {QStringLiteral("sheet XML, far cells"), sheetXml(R"(<row r="1048575"><c r="XFD1048575" t="s"><v>0</v></c></row>)" + farStyled), R::Ok, 4},
        {QStringLiteral("sheet XML, cells without references"), sheetXml(R"(<row><c t="s"><v>0</v></c><c><v>2.5</v></c></row>)"), R::Ok, 4},
        {QStringLiteral("sheet XML, the rest of a row past the columns asked for"),
         sheetXml(R"(<row r="4"><c r="A4" t="s"><v>0</v></c><c r="AY4" t="inlineStr"><is><t><![CDATA[</row><row r="9">]]>)"
                  R"(</t></is></c><!-- </row> --><c/><c><v>1</v></c><c/></row><row r="5"><c r="A5"><v>5</v></c></row>)"),
         R::Ok, 5},
        {QStringLiteral("sheet XML, empty cells past the columns asked for in alternate content"),
         sheetXml(R"(<row r="4" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" )"
                  R"(xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                  R"(xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main"><c r="A4" t="s"><v>0</v></c>)"
                  R"(<c r="AY4"/><c/><mc:AlternateContent><mc:Choice Requires="x14"><c/><c/><c/></mc:Choice>)"
                  R"(<mc:Fallback><c/><c/></mc:Fallback></mc:AlternateContent><mc:AlternateContent><mc:Choice Requires="x">)"
                  R"(<c/><c/></mc:Choice><mc:Fallback><c/></mc:Fallback></mc:AlternateContent><c r="BE4"><v>1</v></c></row>)"),
         R::Ok, 4},
        {QStringLiteral("sheet XML, long letters"), sheetXml(longLetters), R::Damaged, {}},
        {QStringLiteral("shared strings"), FuzzInput(FuzzKind::SharedXml, kShared), R::Ok, 2},
        {QStringLiteral("a shared string in 3,000 parts between comments"), FuzzInput(FuzzKind::SharedXml, partedString),
         R::Ok, 1},
        {QStringLiteral("escapes split by comments and across runs"), FuzzInput(FuzzKind::SharedXml, splitEscapes), R::Ok, 3},
        {QStringLiteral("runs' properties in markup compatibility"), FuzzInput(FuzzKind::SharedXml, compatibleRuns), R::Ok, 2},
        {QStringLiteral("styles"), FuzzInput(FuzzKind::StylesXml, kStyles), R::Ok, 3},
        {QStringLiteral("a format of a million characters named by 20000 styles"),
         FuzzInput(FuzzKind::StylesXml, longFormat), R::Ok, 20000, false},
        {QStringLiteral("more number formats than a workbook defines"), FuzzInput(FuzzKind::StylesXml, manyFormats),
         R::TooLarge, {}, false},
        {QStringLiteral("an element after the root"),
         FuzzInput(FuzzKind::SheetXml, SheetXml(ownRows()) + "<worksheet/>"), R::Damaged, {}},
        {QStringLiteral("text after the root"), FuzzInput(FuzzKind::SheetXml, SheetXml(ownRows()) + "x"), R::Damaged, {}},
        {QStringLiteral("empty cells unpacking to 200 times the file"),
         FuzzInput(FuzzKind::File, ZipBytes(XlsxParts(SheetXml(emptyCells)))), R::TooLarge, {}, false},
        {QStringLiteral("empty values in a cell, more tokens than their parts pack"),
         FuzzInput(FuzzKind::File, ZipBytes(XlsxParts(SheetXml(emptyValues)))), R::TooLarge, {}, false},
        {QStringLiteral("rich text runs as LibreOffice writes them"),
         FuzzInput(FuzzKind::File, ZipBytes(LibreOfficeXlsxParts(libreRows, {}))), R::Ok, 3},
        {QStringLiteral("a cell style in alternate content, as Hancom Office writes it"),
         FuzzInput(FuzzKind::File, ZipBytes(hancom)), R::Ok, 4},
        {QStringLiteral("every part in UTF-16, as Microsoft's mobile Excel writes it"),
         FuzzInput(FuzzKind::File, ZipBytes(InUtf16(hancom))), R::Ok, 4},
        {QStringLiteral("styles in big-endian UTF-16"), FuzzInput(FuzzKind::StylesXml, Utf16Xml(HancomStylesXml(), true)),
         R::Ok, 4},
        {QStringLiteral("a million elements of an ignorable namespace of a name of 512 KB"),
         FuzzInput(FuzzKind::File, ZipBytes(XlsxParts(SheetXml(longIgnorable)))), R::Ok, 1, false},
        {QStringLiteral("a million prefixed elements under 30 levels of 64 namespace declarations"),
         FuzzInput(FuzzKind::File, ZipBytes(XlsxParts(DeclarationsSheetXml(1000000)))), R::Ok, 1, false},
    };
}
