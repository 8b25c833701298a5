#include "fuzz/sheet_corpus.h"

#include "support/xls_writer.h"
#include "support/xlsx_writer.h"

namespace {

// The title row and two contacts, as the export writes them (shared strings).
QByteArray ownRows()
{
    QByteArray rows = R"(<row r="1">)";
    for (int c = 0; c < 50; ++c) {
        QByteArray ref;
        for (int n = c + 1; n > 0; n = (n - 1) / 26)
            ref.prepend(char('A' + (n - 1) % 26));
        rows += R"(<c r=")" + ref + R"(1" t="inlineStr"><is><t>列)" + QByteArray::number(c) + "</t></is></c>";
    }
    rows += R"(</row><row r="2"><c r="A2" t="s"><v>0</v></c><c r="L2"><v>150</v></c></row>)"
            R"(<row r="3"><c r="A3" t="s"><v>1</v></c><c r="F3" t="inlineStr"><is><t>1980-3-5</t></is></c></row>)";
    return rows;
}

const QByteArray kShared =
    R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<si><t>张三</t></si><si><r><t>李</t></r><r><t>四</t></r></si></sst>)";

QByteArray xlsx(const QByteArray& extraRows, const QByteArray& shared = kShared)
{
    return FuzzInput(FuzzKind::File, ZipBytes(XlsxParts(SheetXml(ownRows() + extraRows), shared)));
}

QByteArray sheetXml(const QByteArray& extraRows) { return FuzzInput(FuzzKind::SheetXml, SheetXml(ownRows() + extraRows)); }

QByteArray manyRows(int rows)
{
    QByteArray xml;
    for (int r = 4; r <= rows; ++r)
        xml += R"(<row r=")" + QByteArray::number(r) + R"("><c r="A)" + QByteArray::number(r) + R"(" t="s"><v>1</v></c></row>)";
    return xml;
}

XlsSheet ownSheet()
{
    QList<QVariant> titles, row(50);
    for (int c = 0; c < 50; ++c)
        titles << QStringLiteral("列%1").arg(c);
    row[0] = QStringLiteral("张三");
    row[11] = 150.0;
    return {QStringLiteral("Sheet1"), {titles, row}, {}};
}

QByteArray xls(const QList<XlsSheet>& sheets) { return FuzzInput(FuzzKind::File, XlsBytes(sheets)); }

}  // namespace

QList<FuzzCase> HostileWorkbooks()
{
    using R = SheetRead;
    const QByteArray farStyled = R"(<row r="1048576"><c r="A1048576" s="1"/></row>)";
    const QByteArray farValue = R"(<row r="1048576"><c r="A1048576" t="s"><v>0</v></c></row>)";
    const QByteArray farCorner = R"(<row r="1048576"><c r="XFD1048576" t="s"><v>0</v></c></row>)";
    const QByteArray hugeRow = R"(<row r="2000000000"><c r="A2000000000" t="s"><v>0</v></c></row>)";
    const QByteArray hugeCellRow = R"(<row r="4"><c r="A2000000000" t="s"><v>0</v></c></row>)";
    const QByteArray longLetters = R"(<row r="4"><c r="AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA4" t="s"><v>0</v></c></row>)";
    const QByteArray pastXfd = R"(<row r="4"><c r="XFE4" t="s"><v>0</v></c></row>)";
    const QByteArray notRef = R"(<row r="4"><c r="4A" t="s"><v>0</v></c></row>)";
    const QByteArray badIndex = R"(<row r="4"><c r="B4" t="s"><v>x</v></c><c r="C4" t="s"><v>99999999999</v></c></row>)";

    QByteArray bigText(20 << 20, 'a');
    const QByteArray textBomb = "<sst><si><t>" + bigText + "</t></si></sst>";
    bigText.clear();
    QByteArray countBomb = "<sst>";
    for (int i = 0; i < (1 << 21) + 1; ++i)
        countBomb += "<si/>";
    countBomb += "</sst>";

    ZipParts crowded = XlsxParts(SheetXml(ownRows()), kShared);
    for (int i = 0; i < 4100; ++i)
        crowded.append({QStringLiteral("pad/%1").arg(i), QByteArray()});

    ZipParts noSheet = XlsxParts(SheetXml(ownRows()), kShared);
    noSheet[1].second.replace("Sheet1", "Other");

    XlsSheet fullGrid = ownSheet();
    fullGrid.dimension = QPair<quint32, quint16>(65536, 256);
    QList<XlsSheet> greedy;
    for (int i = 0; i < 3; ++i) {
        XlsSheet s = ownSheet();
        s.name = QStringLiteral("S%1").arg(i);
        s.dimension = QPair<quint32, quint16>(65536, 25);
        greedy << s;
    }
    greedy[2].name = QStringLiteral("Sheet1");
    const QByteArray own = XlsBytes({ownSheet()});

    return {
        {QStringLiteral("own export"), xlsx({}), R::Ok, 3},
        {QStringLiteral("styled empty cell at A1048576"), xlsx(farStyled), R::Ok, 3},
        {QStringLiteral("value at A1048576"), xlsx(farValue), R::Ok, 4},
        {QStringLiteral("value at XFD1048576"), xlsx(farCorner), R::Ok, 3},
        {QStringLiteral("row 2000000000"), xlsx(hugeRow), R::TooLarge, {}},
        {QStringLiteral("cell in row 2000000000"), xlsx(hugeCellRow), R::TooLarge, {}},
        {QStringLiteral("long column letters"), xlsx(longLetters), R::TooLarge, {}},
        {QStringLiteral("column past XFD"), xlsx(pastXfd), R::TooLarge, {}},
        {QStringLiteral("no cell reference"), xlsx(notRef), R::Unreadable, {}},
        {QStringLiteral("unclosed XML"), xlsx(R"(<row r="4"><c r="A4"><v>1</v></row>)"), R::Unreadable, {}},
        {QStringLiteral("bad shared string indexes"), xlsx(badIndex), R::Ok, 3},
        {QStringLiteral("65536 rows"), xlsx(manyRows(65536)), R::Ok, 65536, false},
        {QStringLiteral("65537 rows"), xlsx(manyRows(65537)), R::TooLarge, {}, false},
        {QStringLiteral("one shared string of 20 MB"), xlsx({}, textBomb), R::TooLarge, {}, false},
        {QStringLiteral("two million shared strings"), xlsx({}, countBomb), R::TooLarge, {}, false},
        {QStringLiteral("zip of 4100 entries"), FuzzInput(FuzzKind::File, ZipBytes(crowded)), R::TooLarge, {}},
        {QStringLiteral("no sheet Sheet1"), FuzzInput(FuzzKind::File, ZipBytes(noSheet)), R::Unreadable, {}},
        {QStringLiteral("PK and nothing"), FuzzInput(FuzzKind::File, "PK\x03\x04junk"), R::Unreadable, {}},
        {QStringLiteral("empty file"), FuzzInput(FuzzKind::File, {}), R::Unreadable, {}},
        {QStringLiteral("xls own"), xls({ownSheet()}), R::Ok, 2},
        {QStringLiteral("xls with an empty sheet"), xls({{QStringLiteral("Sheet1"), {}, {}}}), R::Ok, 1},
        {QStringLiteral("xls claiming a full grid"), xls({fullGrid}), R::TooLarge, {}},
        {QStringLiteral("xls sheets claiming 4.9 million cells"), xls(greedy), R::TooLarge, {}, false},
        {QStringLiteral("xls cut short"), FuzzInput(FuzzKind::File, own.left(own.size() / 2)), R::Unreadable, {}},
        {QStringLiteral("sheet XML, far cells"), sheetXml(farStyled + R"(<row r="1048575"><c r="XFD1048575" t="s"><v>0</v></c></row>)"), R::Ok, 3},
        {QStringLiteral("sheet XML, cells without references"), sheetXml(R"(<row><c t="s"><v>0</v></c><c><v>2.5</v></c></row>)"), R::Ok, 4},
        {QStringLiteral("sheet XML, long letters"), sheetXml(longLetters), R::TooLarge, {}},
        {QStringLiteral("shared strings"), FuzzInput(FuzzKind::SharedXml, kShared), R::Ok, 2},
        {QStringLiteral("compound file"), FuzzInput(FuzzKind::Compound, own), R::Ok, {}},
    };
}
