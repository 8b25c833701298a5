#include "platform/real/little_endian.h"
#include "platform/real/sheet_reader.h"
#include "platform/real/xls_reader.h"
#include "platform/real/xlsx_reader.h"

#include "fuzz/sheet_harness.h"
#include "support/office_crypt_writer.h"
#include "support/sheet_rows.h"
#include "support/test_db.h"
#include "support/xls_writer.h"
#include "support/xlsx_writer.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QVariant>

#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <xlsxwriter.h>

namespace {

// A workbook as the program's export writes it: a sheet before "Sheet1",
// titles in the first row, texts, numbers and empty cells after it.
QString makeWorkbook(const TestFolder& folder, int columns)
{
    const QString path = folder.path("book.xlsx");
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* other = workbook_add_worksheet(wb, "Other");
    worksheet_write_string(other, 0, 0, "不是这张", nullptr);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    for (int c = 0; c < columns; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), QStringLiteral("列%1").arg(c).toUtf8().constData(), nullptr);
    worksheet_write_string(ws, 1, 0, "张三", nullptr);
    worksheet_write_number(ws, 1, 11, 150, nullptr);
    worksheet_write_number(ws, 1, 14, 2.5, nullptr);
    worksheet_write_string(ws, 1, 5, "1980-3-5", nullptr);
    // A date typed in Excel: a number under a date format.
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy/m/d");
    worksheet_write_number(ws, 1, 7, 29285, date);
    // Row 3 left out; row 4 holds one text.
    worksheet_write_string(ws, 3, 2, "部门", nullptr);
    workbook_close(wb);
    return path;
}

QString writeFile(const TestFolder& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.path(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// Rows as a reader hands them on, kept, their cells that cannot be read
// marked, with their numbers and whether the sheet hides them.
struct Kept {
    QList<QStringList> rows;
    QList<qint64> numbers;
    QList<bool> hidden, merged;
    SheetRowSink sink()
    {
        return [this](const SheetRow& row) {
            rows << RowTexts(row);
            numbers << row.number;
            hidden << row.hidden;
            merged << row.merged;
            return true;
        };
    }
};

// `shows`: what each style shows of a number (true: a date).
XlsxBook bookOf(const QStringList& strings, std::vector<uint8_t> shows = {}, bool date1904 = false)
{
    XlsxBook b;
    for (const QString& s : strings) {
        b.strings.append(s);
        b.strings.end();
    }
    b.shows = std::move(shows);
    b.date1904 = date1904;
    return b;
}

SheetRead readXml(const QByteArray& xml, const XlsxBook& book, int columns, QList<QStringList>& rows)
{
    auto read = [&](const ByteSource& source, QList<QStringList>& out) {
        Kept kept;
        RowFeed feed(columns, kept.sink());
        int width = 0;
        const SheetRead r = ReadSheetXml(source, book, feed, width);
        out = kept.rows;
        return r;
    };
    const SheetRead r = read(BufferSource(xml), rows);
    // Read again in pieces, the end of what the reader holds falling at every
    // place of a tag, a reference, a name: the same answer and rows.
    const QList<qsizetype> pieces = xml.size() < (64 << 10) ? QList<qsizetype>{1, 2, 3, 5, 8}
                                                            : QList<qsizetype>{FuzzPiece(xml.size())};
    for (const qsizetype piece : pieces) {
        QList<QStringList> again;
        EXPECT_EQ(read(PiecesSource(xml, piece), again), r) << "in pieces of " << piece;
        EXPECT_EQ(again, rows) << "in pieces of " << piece;
    }
    return r;
}

QList<QVariant> fifty() { return QList<QVariant>(50); }

// A sheet's XML (or its rows alone), what a read of it answers and the rows
// it hands on.
struct SheetCase {
    const char* name;
    QByteArray xml;
    SheetRead result;
    QList<QStringList> expect;
};

void expectSheets(std::span<const SheetCase> cases, const XlsxBook& book, int columns, bool rowsAlone = false)
{
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QStringList> rows;
        ASSERT_EQ(readXml(rowsAlone ? SheetXml(c.xml) : c.xml, book, columns, rows), c.result);
        if (c.result == SheetRead::Ok) {
            EXPECT_EQ(rows, c.expect);
        }
    }
}

// A part's XML whose root is in the namespace of a workbook's own elements.
ByteSource mainSource(const QByteArray& xml) { return BufferSource(InMainNamespace(xml)); }

// The shared strings of `xml` (its root put in the workbook's namespace),
// read as readXml() reads a sheet: whole, then in pieces to the same answer.
SheetRead readStrings(const QByteArray& xml, QStringList& strings)
{
    const QByteArray part = InMainNamespace(xml);
    auto read = [](const ByteSource& source, QStringList& out) {
        StringTable table;
        TextBudget budget;
        const SheetRead r = ReadSharedStrings(source, table, budget);
        out.clear();
        for (qsizetype i = 0; i < table.size(); ++i)
            out << table.at(i).toString();
        return r;
    };
    const SheetRead r = read(BufferSource(part), strings);
    for (const qsizetype piece : {1, 2, 3, 5, 8}) {
        QStringList again;
        EXPECT_EQ(read(PiecesSource(part, piece), again), r) << "in pieces of " << piece;
        EXPECT_EQ(again, strings) << "in pieces of " << piece;
    }
    return r;
}

// The rows of the sheet "Sheet1" of a workbook stream.
SheetRead readStream(const QByteArray& stream, int columns, QList<QStringList>& rows)
{
    Kept kept;
    RowFeed feed(columns, kept.sink());
    int width = 0;
    const SheetRead r = ReadXlsStream(stream, QStringLiteral("Sheet1"), feed, width);
    rows = kept.rows;
    return r;
}

}  // namespace

TEST(ReadSheet, AnXlsxSheetByNameWithEveryCellAsText)
{
    TestFolder folder;
    const QString path = makeWorkbook(folder, 50);
    SheetRows s;
    ASSERT_EQ(ReadSheetRows(path, QStringLiteral("Sheet1"), 50, s), SheetRead::Ok);
    EXPECT_EQ(s.columns, 50);
    // The third row holds nothing and is left out.
    ASSERT_EQ(s.rows.size(), 3);
    for (const QStringList& r : s.rows)
        EXPECT_EQ(r.size(), 50);
    EXPECT_EQ(s.rows[0][49], QStringLiteral("列49"));
    EXPECT_EQ(s.rows[1][0], QStringLiteral("张三"));
    EXPECT_EQ(s.rows[1][1], "");
    EXPECT_EQ(s.rows[1][5], "1980-3-5");
    EXPECT_EQ(s.rows[1][7], "1980-03-05");
    EXPECT_EQ(s.rows[1][11], "150");
    EXPECT_EQ(s.rows[1][14], "2.5");
    EXPECT_EQ(s.rows[2][2], QStringLiteral("部门"));

    Kept kept;
    int width = 0;
    QString name;
    EXPECT_EQ(WorkbookReader().readSheet(path, QStringLiteral("SHEET1"), 50, kept.sink(), width, name), SheetRead::Ok);
    EXPECT_EQ(kept.rows, s.rows);
    EXPECT_EQ(width, 50);
    // Excel tells sheet names apart without regard to case; the name is the
    // workbook's own.
    EXPECT_EQ(name, "Sheet1");
}

TEST(ReadSheet, TheWidthIsTheRightmostCellUpToTheColumnsAskedFor)
{
    TestFolder folder;
    SheetRows s;
    ASSERT_EQ(ReadSheetRows(makeWorkbook(folder, 49), QStringLiteral("Sheet1"), 50, s), SheetRead::Ok);
    EXPECT_EQ(s.columns, 49);
    ASSERT_EQ(ReadSheetRows(makeWorkbook(folder, 50), QStringLiteral("Sheet1"), 12, s), SheetRead::Ok);
    EXPECT_EQ(s.columns, 12);
    EXPECT_EQ(s.rows[1], (QStringList{QStringLiteral("张三"), "", "", "", "", "1980-3-5", "", "1980-03-05", "", "", "",
                                      "150"}));
}

TEST(ReadSheet, WhatIsNoReadableSheetSaysWhy)
{
    TestFolder folder;
    const QString book = makeWorkbook(folder, 50);
    SheetRows s;
    EXPECT_EQ(ReadSheetRows(book, QStringLiteral("Sheet2"), 50, s), SheetRead::NoSheet);
    EXPECT_EQ(ReadSheetRows(writeFile(folder, "a.xls", "not a workbook at all"), QStringLiteral("Sheet1"), 50, s),
              SheetRead::NotWorkbook);
    EXPECT_EQ(ReadSheetRows(folder.path("missing.xls"), QStringLiteral("Sheet1"), 50, s), SheetRead::Unreadable);
}

// The sheet XML alone: which cells are taken, and where a sheet is refused.
TEST(ReadSheetXml, KeepsOnlyTheCellsThatHoldAValueInTheirOrder)
{
    struct Case {
        const char* name;
        QByteArray rows;
        SheetRead result;
        QList<QStringList> expect;  // 3 columns asked for
    };
    // Style 1 shows a date, style 2 only a time of day.
    const XlsxBook book = bookOf({QStringLiteral("甲"), QStringLiteral("乙")}, {false, true, false});
    const QString leftOut = QString(QChar(0)) + QChar(1) + QChar(0xFFFE) + QChar(0xFFFF);
    const Case cases[] = {
        {"texts, numbers, inline and shared strings",
         R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>2.50</v></c><c r="C1" t="inlineStr"><is><t>丙</t></is></c></row>)",
         SheetRead::Ok, {{"甲", "2.5", "丙"}}},
        {"cells and rows without references follow the ones before",
         R"(<row r="2"><c r="B2" t="s"><v>1</v></c><c t="str"><v>x</v></c></row><row><c><v>7</v></c></row>)",
         SheetRead::Ok, {{"", "乙", "x"}, {"7", "", ""}}},
        {"styled empty cells and far empty rows count for nothing",
         R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row><row r="1048576"><c r="A1048576" s="2"/></row>)",
         SheetRead::Ok, {{"甲", "", ""}}},
        // A value right of the columns asked for is not read: a row of such
        // values alone is handed on empty, to be counted.
        {"a value right of the columns asked for is not read",
         R"(<row r="1"><c r="A1"><v>1</v></c><c r="XFD1"><v>2</v></c></row><row r="2"><c r="D2"><v>3</v></c></row>)",
         SheetRead::Ok, {{"1", "", ""}, {"", "", ""}}},
        // A formula saved without its result (as openpyxl and scripts write
        // it) and an error value tell no value: each is a cell that cannot
        // be read. A text result may be empty.
        {"formulas without their results",
         R"(<row r="1"><c r="A1"><f>B1&amp;C1</f></c><c r="B1"><f>1/0</f><v></v></c><c r="C1" t="str"><f>X1</f></c></row>)"
         R"(<row r="2"><c r="A2" t="inlineStr"><f>x</f></c><c r="B2" t="d"><f>TODAY()</f><v/></c><c r="C2" t="b"><f>TRUE()</f></c></row>)"
         R"(<row r="3"><c r="A3" s="1"><f t="shared" ref="A3:A4" si="0">B3</f><v>29285</v></c></row>)"
         R"(<row r="4"><c r="A4" s="1"><f t="shared" si="0"/></c><c r="B4" t="s"><f>Y1</f></c></row>)",
         SheetRead::Ok,
         {{"<no result>", "<no result>", "<no result>"},
          {"<no result>", "<no result>", "<no result>"},
          {"1980-03-05", "", ""},
          {"<no result>", "<no result>", ""}}},
        {"formulas with their results, an empty text among them",
         R"(<row r="1"><c r="A1" t="str"><f>""</f><v></v></c><c r="B1"><f>1+1</f><v>2</v></c><c r="C1" t="str"><f>A1&amp;"x"</f><v>x</v></c></row>)",
         SheetRead::Ok, {{"", "2", "x"}}},
        {"error values, typed or a formula's",
         R"(<row r="1"><c r="A1" t="e"><v>#N/A</v></c><c r="B1" t="e"><f>1/0</f><v>#DIV/0!</v></c><c r="C1" t="e"/></row>)"
         R"(<row r="2"><c r="B2" t="e"><f>X1</f></c></row>)",
         SheetRead::Ok, {{"<error>", "<error>", ""}, {"", "<error>", ""}}},
        {"a shared string cell without an index reads empty",
         R"(<row r="1"><c r="A1" t="s"/><c r="B1" t="s"><v></v></c><c r="C1" t="s"><v> 1 </v></c></row>)",
         SheetRead::Ok, {{"", "", "乙"}}},
        {"a shared string index that is no number", R"(<row r="1"><c r="A1" t="s"><v>x</v></c></row>)",
         SheetRead::Damaged, {}},
        {"a shared string index past the table", R"(<row r="1"><c r="A1" t="s"><v>2</v></c></row>)",
         SheetRead::Damaged, {}},
        {"a negative shared string index", R"(<row r="1"><c r="A1" t="s"><v>-1</v></c></row>)",
         SheetRead::Damaged, {}},
        {"whole numbers read as their digits",
         R"(<row r="1"><c r="A1"><v>150</v></c><c r="B1"><v>-0</v></c><c r="C1"><v>007</v></c></row>)"
         R"(<row r="2"><c r="A2"><v>-12</v></c><c r="B2"><v> 15 </v></c><c r="C2"><v>1234567890123456</v></c></row>)",
         SheetRead::Ok, {{"150", "0", "7"}, {"-12", "15", "1234567890123456"}}},
        {"a number that is none", R"(<row r="1"><c r="A1"><v>12a</v></c></row>)", SheetRead::Damaged, {}},
        // A number no spreadsheet holds, as some programs write one: no
        // value, named as an error value is; the rest of the sheet is read.
        {"numbers that are not finite or past the largest",
         R"(<row r="1"><c r="A1"><v>NaN</v></c><c r="B1"><v>INF</v></c><c r="C1"><v> -INF </v></c></row>)"
         R"(<row r="2"><c r="A2"><v>1e400</v></c><c r="B2" s="1"><v>-Infinity</v></c><c r="C2"><v>7</v></c></row>)",
         SheetRead::Ok, {{"<error>", "<error>", "<error>"}, {"<error>", "<error>", "7"}}},
        {"a style past the workbook's reads as General",
         R"(<row r="1"><c r="A1" s="3"><v>29285</v></c><c r="B1" s="4294967295"><v>2</v></c></row>)",
         SheetRead::Ok, {{"29285", "2", ""}}},
        {"a style that is no number", R"(<row r="1"><c r="A1" s="x"><v>29285</v></c></row>)", SheetRead::Damaged, {}},
        {"an empty style names none", R"(<row r="1"><c r="A1" s=""><v>29285</v></c><c r="B1" s="" t="s"><v>1</v></c></row>)",
         SheetRead::Ok, {{"29285", "乙", ""}}},
        {"a number under a date style reads as its day",
         R"(<row r="1"><c r="A1" s="1"><v>29285</v></c><c r="B1" s="1"><v>29285.75</v></c><c r="C1" s="2"><v>0.5</v></c></row>)",
         SheetRead::Ok, {{"1980-03-05", "1980-03-05", "0.5"}}},
        {"a date past what a workbook shows keeps its number",
         R"(<row r="1"><c r="A1" s="1"><v>2000000000</v></c><c r="B1" s="1"><v>-3</v></c><c r="C1" s="1"><v>2958466</v></c></row>)",
         SheetRead::Ok, {{"2000000000", "-3", "2958466"}}},
        {"an inline string leaves its phonetic guide out",
         R"(<row r="1"><c r="A1" t="inlineStr"><is><r><t>张</t></r><r><t>三</t></r><rPh sb="0" eb="2"><t>zhangsan</t></rPh></is></c></row>)",
         SheetRead::Ok, {{"张三", "", ""}}},
        {"a far value keeps its place after the nearer rows",
         R"(<row r="5"><c r="B5"><v>5</v></c></row><row r="1048576"><c r="A1048576"><v>9</v></c></row>)",
         SheetRead::Ok, {{"", "5", ""}, {"9", "", ""}}},
        {"a row given again right after itself goes on, its cells in order",
         R"(<row r="2"><c r="A2"><v>1</v></c></row><row r="2"><c r="C2"><v>3</v></c></row><row r="2"/>)"
         R"(<row r="3"><c r="b3"><v>4</v></c></row><row r="3"><c r="C3"><v>5</v></c></row>)",
         SheetRead::Ok, {{"1", "", "3"}, {"", "4", "5"}}},
        {"a row given again whose cell goes back", R"(<row r="2"><c r="B2"><v>1</v></c></row><row r="2"><c r="A2"><v>2</v></c></row>)",
         SheetRead::Damaged, {}},
        {"a row given again whose cell without a reference begins it anew: the later cell",
         R"(<row r="2"><c><v>1</v></c></row><row r="2"><c><v>2</v></c></row>)", SheetRead::Ok, {{"2", "", ""}}},
        {"a row given again after another", R"(<row r="2"/><row r="3"/><row r="2"><c><v>2</v></c></row>)",
         SheetRead::Damaged, {}},
        {"a row number going back", R"(<row r="3"><c><v>1</v></c></row><row r="2"><c><v>2</v></c></row>)",
         SheetRead::Damaged, {}},
        {"an empty row given again", R"(<row r="2"/><row r="2"><c><v>2</v></c></row>)", SheetRead::Ok,
         {{"2", "", ""}}},
        {"a cell naming another row", R"(<row r="2"><c r="A3"><v>1</v></c></row>)", SheetRead::Damaged, {}},
        {"a cell left of the one before", R"(<row r="2"><c r="B2"><v>1</v></c><c r="A2"><v>2</v></c></row>)",
         SheetRead::Damaged, {}},
        // A cell given again right after itself is the later one.
        {"a cell named twice", R"(<row r="2"><c r="B2"><v>1</v></c><c r="B2"><v>2</v></c></row>)", SheetRead::Ok,
         {{"", "2", ""}}},
        {"a cell empty, then named again with a text",
         R"(<row r="9"><c r="C9"/><c r="C9" t="inlineStr"><is><t>Long</t></is></c></row>)", SheetRead::Ok, {{"", "", "Long"}}},
        {"a cell named again empty: a row without a value",
         R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2"><c r="B2" t="inlineStr"><is><t>x</t></is></c><c r="B2"/></row>)"
         R"(<row r="3"><c r="C3"><v>3</v></c></row>)",
         SheetRead::Ok, {{"1", "", ""}, {"", "", "3"}}},
        {"a cell that cannot be read named again with a value, and a value named again as an error",
         R"(<row r="1"><c r="A1"><f>X1</f></c><c r="A1"><v>3</v></c><c r="B1"><v>4</v></c><c r="B1" t="e"><v>#N/A</v></c></row>)",
         SheetRead::Ok, {{"3", "<error>", ""}}},
        {"a cell named thrice, then one left of it",
         R"(<row r="1"><c r="B1"><v>1</v></c><c r="B1"><v>2</v></c><c r="B1"><v>3</v></c><c r="A1"><v>4</v></c></row>)",
         SheetRead::Damaged, {}},
        {"row past the last row", R"(<row r="1048577"><c><v>1</v></c></row>)", SheetRead::Damaged, {}},
        {"cell past the last row", R"(<row r="1"><c r="A99999999999999999999"><v>1</v></c></row>)",
         SheetRead::Damaged, {}},
        {"column past XFD", R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)", SheetRead::Damaged, {}},
        {"forty column letters", R"(<row r="1"><c r="AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA1"><v>1</v></c></row>)",
         SheetRead::Damaged, {}},
        {"a reference without a row", R"(<row r="1"><c r="A"><v>1</v></c></row>)", SheetRead::Damaged, {}},
        {"column letters in either case", R"(<row r="1"><c r="a1"><v>1</v></c><c r="c1"><v>3</v></c></row><row r="2"><c r="aB2"><v>2</v></c></row>)",
         SheetRead::Ok, {{"1", "", "3"}, {"", "", ""}}},
        {"lower-case letters past XFD", R"(<row r="1"><c r="xfe1"><v>1</v></c></row>)", SheetRead::Damaged, {}},
        {"row number zero", R"(<row r="0"><c><v>1</v></c></row>)", SheetRead::Damaged, {}},
        {"a sheet cut short", R"(<row r="1"><c r="A1"><v>1</v></c>)", SheetRead::Damaged, {}},
        {"elements nested deeper than a sheet's",
         "<row r=\"1\">" + QByteArray("<x>").repeated(40) + QByteArray("</x>").repeated(40) + "</row>",
         SheetRead::Damaged, {}},
        {"a tag of more attributes than any of a sheet",
         "<row r=\"1\"><c r=\"A1\"" + QByteArray(" a=\"\"").repeated(65) + "/></row>", SheetRead::Damaged, {}},
        {"references, character data and line ends in a cell's own text",
         "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&lt;&amp;&#x4E2D;&#25991;&quot;</t></is></c>"
         "<c r=\"B1\" t=\"inlineStr\"><is><t><![CDATA[&amp;]]>\r\n2</t></is></c></row>",
         SheetRead::Ok, {{"<&中文\"", "&amp;\n2", ""}}},
        {"characters past the first plane, a byte order mark and UTF-8 beside references, a comment between",
         "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&#x1F600;\xF0\x9F\x98\x80\xE4\xB8\xAD&#25991;"
         "\xEF\xBB\xBFx<!-- -->&#9;y</t></is></c></row>",
         SheetRead::Ok, {{QStringLiteral("\U0001F600\U0001F600中文\uFEFFx\ty"), "", ""}}},
        {"a character cut short before a reference",
         R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)" "\xE4\xB8" R"(&#25991;</t></is></c></row>)",
         SheetRead::Damaged, {}},
        {"a reference that is none", R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&nbsp;</t></is></c></row>)",
         SheetRead::Damaged, {}},
        // Characters XML leaves out are read as their writers gave them,
        // raw or referred to alike.
        {"characters XML leaves out, referred to and raw",
         R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&#0;&#x1;&#xFFFE;&#xFFFF;</t></is></c><c r="B1" t="inlineStr"><is><t>)" +
             QByteArray(1, '\0') + "\x01\xEF\xBF\xBE\xEF\xBF\xBF</t></is></c></row>",
         SheetRead::Ok, {{leftOut, leftOut, ""}}},
        {"a reference to half a character", R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&#xD800;</t></is></c></row>)",
         SheetRead::Damaged, {}},
        {"character references of any number of leading zeros",
         R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&#x0001f600;&#00019968;&#x4e2D;&#0000019977;</t></is></c>)"
         R"(<c r="B1" t="inlineStr"><is><t>&#x000000000000000000004E2D;&#0000000000000000001114111;</t></is></c></row>)",
         SheetRead::Ok, {{QStringLiteral("\U0001F600一中三"), QStringLiteral("中\U0010FFFF"), ""}}},
        {"a character reference past the last character",
         R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&#x110000;</t></is></c></row>)", SheetRead::Damaged, {}},
        {"a character reference of more digits than any character",
         R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&#100000000000000000019968;</t></is></c></row>)", SheetRead::Damaged,
         {}},
        {"a character reference of an upper-case X",
         R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&#X4E2D;</t></is></c></row>)", SheetRead::Damaged, {}},
        {"a character reference of no digits", R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&#x;</t></is></c></row>)",
         SheetRead::Damaged, {}},
        {"a reference without its ;", R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&#20013&amp;</t></is></c></row>)",
         SheetRead::Damaged, {}},
        {"an entity's name run on", R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&ampx;</t></is></c></row>)",
         SheetRead::Damaged, {}},
        {"a surrogate by reference", R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&#xD800;</t></is></c></row>)",
         SheetRead::Damaged, {}},
        {"bytes that are no UTF-8", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>\xC3\x28</t></is></c></row>",
         SheetRead::Damaged, {}},
        {"an end tag closing another element", R"(<row r="1"><c r="A1"><v>1</c></v></row>)", SheetRead::Damaged, {}},
        {"an attribute twice", R"(<row r="1"><c r="A1" r="B1"><v>1</v></c></row>)", SheetRead::Damaged, {}},
        {"references and white space in attribute values",
         "<row r=\"&#50;\"><c r=\"&#x42;2\" t=\"&#115;\"><v>1</v></c><c r='C2' t='s\t'><v>0</v></c></row>",
         SheetRead::Ok, {{"", "乙", "0"}}},
        {"an attribute value holding <", R"(<row r="1"><c r="A<1"><v>1</v></c></row>)", SheetRead::Damaged, {}},
        {"attributes not apart", R"(<row r="1"><c r="A1"t="s"><v>1</v></c></row>)", SheetRead::Damaged, {}},
        {"Excel's escapes of characters in a cell's own text",
         R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a_x000D_&#10;b_x0009_</t></is></c>)"
         R"(<c r="B1" t="str"><v>_x005F_x0041_ _x004a_ _x41_ _x00G1_ _x0041</v></c><c r="C1" t="inlineStr"><is><t>__x4E2D__</t></is></c></row>)",
         SheetRead::Ok, {{"a\r\nb\t", "_x0041_ J _x41_ _x00G1_ _x0041", QStringLiteral("_中_")}}},
        {"an inline string's text is that of its <is> alone",
         R"(<row r="1"><c r="A1" t="inlineStr"><v>旧</v><is><t>新</t></is></c><c r="B1" t="str"><v>值</v><is><t>x</t></is></c></row>)",
         SheetRead::Ok, {{QStringLiteral("新"), QStringLiteral("值"), ""}}},
        {"ISO 8601 dates read as their day",
         R"(<row r="1"><c r="A1" t="d"><v>1943-07-15T00:00:00</v></c><c r="B1" t="d"><v>2024-02-29</v></c>)"
         R"(<c r="C1" t="d"><v>2024-02-30T10:00:00Z</v></c></row><row r="2"><c r="A2" t="d"><v>12:30:00</v></c>)"
         R"(<c r="B2" t="d"><v>1980-03-05T12:00:00.000+08:00</v></c><c r="C2" t="d"><v>1980-03-05 12:00</v></c></row>)",
         SheetRead::Ok, {{"1943-07-15", "2024-02-29", "2024-02-30T10:00:00Z"}, {"12:30:00", "1980-03-05", "1980-03-05 12:00"}}},
        {"attributes in comments and character data count for nothing",
         "<!--" + QByteArray(" a=\"\"").repeated(100) + R"(--><row r="1"><c r="A1" t="inlineStr"><is><t><![CDATA[)" +
             QByteArray("<b c=\"\">").repeated(100) + "]]></t></is></c></row>",
         SheetRead::Ok, {{QString(QByteArray("<b c=\"\">").repeated(100)), "", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray xml = SheetXml(c.rows);
        if (QByteArray(c.name).contains("cut short"))
            xml.chop(qstrlen("</sheetData></worksheet>"));
        QList<QStringList> rows;
        ASSERT_EQ(readXml(xml, book, 3, rows), c.result);
        if (c.result == SheetRead::Ok) {
            EXPECT_EQ(rows, c.expect);
        }
    }
}

// Past the columns asked for, the rest of a row is checked as any, but its
// values are not read: what only looks like its end is none, what is not
// well formed is damage, a cell out of its place too, and the rows after it
// read as before.
TEST(ReadSheetXml, TheRestOfARowPastTheColumnsAskedForIsCheckedButNotRead)
{
    const QByteArray first = R"(<row r="1"><c r="A1"><v>1</v></c>)", next = R"(<row r="2"><c r="A2"><v>2</v></c></row>)";
    const QList<QStringList> read{{"1", "", ""}, {"2", "", ""}};
    const struct {
        const char* name;
        QByteArray rest;  // of row 1, after its first cell
        SheetRead result;
    } cases[] = {
        {"character data holding a row's end",
         R"(<c r="D1" t="inlineStr"><is><t><![CDATA[</row><row r="5"><c r="A5"><v>5</v></c></row>]]></t></is></c></row>)",
         SheetRead::Ok},
        {"a comment holding a row's end", R"(<c r="D1"/><!-- </row><row r="5"> --></row>)", SheetRead::Ok},
        {"a processing instruction holding a row's end", R"(<c r="D1"/><?x </row>?></row>)", SheetRead::Ok},
        {"cells with content and empty ones",
         R"(<c r="E1"><f>A1</f><v>5</v></c><c t="inlineStr"><is><r><t>&lt;/row&gt;</t></r></is></c>)" +
             QByteArray("<c/>").repeated(300) + "\n</row >",
         SheetRead::Ok},
        {"the first cell past them naming another row", R"(<c r="D2"/></row>)", SheetRead::Damaged},
        {"a later cell naming another row", R"(<c r="D1"/><c/><c r="F2"/></row>)", SheetRead::Damaged},
        {"a later cell going back within the columns asked for", R"(<c r="D1"><v>4</v></c><c r="B1"><v>2</v></c></row>)",
         SheetRead::Damaged},
        {"a later cell where an empty one stood before the last", R"(<c r="D1"/><c/><c/><c r="E1"/></row>)", SheetRead::Damaged},
        {"a later cell where the last empty one stood: the later one", R"(<c r="D1"/><c/><c/><c r="F1"/></row>)", SheetRead::Ok},
        {"an empty cell of a prefix only the cell before it declared",
         R"(<x:c r="D1" xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/><x:c/></row>)", SheetRead::Damaged},
        {"empty cells past the last column", R"(<c r="XFC1"/><c/><c/></row>)", SheetRead::Damaged},
        {"empty cells up to the last column", R"(<c r="XFC1"/><c/></row>)", SheetRead::Ok},
        {"an end tag closing another element", R"(<c r="D1"><v>1</c></v></row>)", SheetRead::Damaged},
        {"a row's end naming another element", R"(<c r="D1"/><c/></rows>)", SheetRead::Damaged},
        {"a comment never closed", R"(<c r="D1"/><!-- </row>)", SheetRead::Damaged},
        {"character data never closed", R"(<c r="D1"><v><![CDATA[</v></c></row>)", SheetRead::Damaged},
        {"a document type", R"(<c r="D1"/><!DOCTYPE x></row>)", SheetRead::Damaged},
        {"markup that is none, shaped as an empty element", R"(<c r="D1"/><!/></row>)", SheetRead::Damaged},
        {"an element whose prefix names no namespace", R"(<c r="D1"/><p:c/></row>)", SheetRead::Damaged},
        {"an empty element of a name longer than any", "<c r=\"D1\"/><" + QByteArray(300, 'c') + "/></row>",
         SheetRead::Damaged},
        {"elements nested deeper than a sheet's",
         "<c r=\"D1\"/>" + QByteArray("<x>").repeated(40) + QByteArray("<c/>").repeated(3) + QByteArray("</x>").repeated(40) +
             "</row>",
         SheetRead::Damaged},
        {"a tag of more attributes than any of a sheet", "<c r=\"D1\"/><c" + QByteArray(" a=\"\"").repeated(65) + "/></row>",
         SheetRead::Damaged},
        {"a tag never closed", R"(<c r="D1"/><c </row>)", SheetRead::Damaged},
        {"empty elements with attributes in either quotes, white space before their end",
         R"(<c r="D1" s="1" t='n'/><c t="s" />)" + QByteArray(R"(<c s="2"/><x a="&lt;>" b = '"'/>)").repeated(200) +
             R"(<c r="Z1" xmlns="urn:x"/><p:c xmlns:p="urn:p" p:a="1"/></row>)",
         SheetRead::Ok},
        {"an attribute without its value", R"(<c r="D1"/><c a/></row>)", SheetRead::Damaged},
        {"a value without quotes", R"(<c r="D1"/><c a=1/></row>)", SheetRead::Damaged},
        {"a value never closed", R"(<c r="D1"/><c a="1/></row>)", SheetRead::Damaged},
        {"an attribute right after a value", R"(<c r="D1"/><c a="1"b="2"/></row>)", SheetRead::Damaged},
        {"an attribute of no name", R"(<c r="D1"/><c ="1"/></row>)", SheetRead::Damaged},
        {"a value holding a \"<\"", R"(<c r="D1"/><c a="<"/></row>)", SheetRead::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QStringList> rows;
        ASSERT_EQ(readXml(SheetXml(first + c.rest + next), {}, 3, rows), c.result);
        if (c.result == SheetRead::Ok) {
            EXPECT_EQ(rows, read);
        }
    }
}

// A value right of the columns asked for is counted once for its cell, as a
// spreadsheet shows it, however often the cell (or its row) is given again:
// the later one is the cell.
TEST(ReadSheetXml, AValuePastTheColumnsAskedForCountsOnceForItsCell)
{
    const QByteArray d1 = R"(<c r="D1"><v>1</v></c>)";
    const struct {
        const char* name;
        QByteArray rows;
        qint64 counted;
    } cases[] = {
        {"one cell given again and again", R"(<row r="1"><c r="A1"><v>1</v></c>)" + d1.repeated(10000) + "</row>", 1},
        {"its row given again with it", QByteArray("<row r=\"1\">" + d1 + "</row>").repeated(100), 1},
        {"cells of other places each count",
         R"(<row r="1">)" + d1 + R"(<c r="E1"><v>1</v></c><c r="E1" t="inlineStr"><is><t>x</t></is></c></row>)"
         R"(<row r="2"><c r="D2"><v>1</v></c></row>)",
         3},
        {"the later one holding none", R"(<row r="1">)" + d1 + R"(<c r="E1"><v>1</v></c><c r="E1"/></row>)", 1},
        {"the later one holding none, then one holding a value",
         R"(<row r="1">)" + d1 + R"(<c r="E1"><v>1</v></c><c r="E1"/><c r="E1"><v>2</v></c></row>)", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qint64 counted = 0;
        RowFeed feed(3, [&](const SheetRow& row) {
            counted += row.outside;
            return true;
        });
        int width = 0;
        ASSERT_EQ(ReadSheetXml(BufferSource(SheetXml(c.rows)), {}, feed, width), SheetRead::Ok);
        EXPECT_EQ(counted, c.counted);
    }
}

// Rows are those of <sheetData>: one elsewhere in the sheet (within an
// extension, before or after the sheet's data) is none of its rows.
TEST(ReadSheetXml, OnlyTheRowsOfTheSheetDataAreRead)
{
    const QByteArray elsewhere = R"(<x><row r="9"><c r="A9"><v>9</v></c></row></x>)";
    QList<QStringList> rows;
    ASSERT_EQ(readXml(InMainNamespace("<worksheet>" + elsewhere + R"(<sheetData><row r="2"><c r="A2"><v>2</v></c></row>)"
                                      "</sheetData>" + elsewhere + "</worksheet>"),
                      {}, 3, rows),
              SheetRead::Ok);
    EXPECT_EQ(rows, (QList<QStringList>{{"2", "", ""}}));
}

TEST(XmlTokens, EveryTokenIsTakenFromTheBudgetWhetherReadOrPassedOver)
{
    // A start and an end for each element, each text, comment and
    // instruction, the one after the root included, and the look for the
    // source's end after it: 18 and 1, 16 and 1. The elements of the third
    // passed over anew, and found again as bytes passed over before: 53 and
    // 1. Empty twins passed over are told to the token after them.
    const struct {
        QByteArray xml;
        qint64 needed, twins;
    } docs[] = {
        {"<a><b/><c>x</c><!-- y --><?z?><d><e/><e/><e/></d></a><!-- after -->", 19, 2},
        {R"(<a><b/><c>x</c><!-- y --><?z?><d><e/><e f="1" g='2' /></d></a><!-- after -->)", 17, 0},
        {"<a>" + QByteArray(R"(<r><p><x v="1"/><y/></p><t>x</t></r><r><p><x v="2"/></p></r>)").repeated(3) + "</a>", 54, 0},
    };
    enum class Way { Read, RestPassedOver, ElementsPassedOver, TwinsPassedOver };
    for (const auto& doc : docs) {
        for (const Way way : {Way::Read, Way::RestPassedOver, Way::ElementsPassedOver, Way::TwinsPassedOver}) {
            SCOPED_TRACE(doc.xml.left(20).toStdString() + " " + std::to_string(int(way)));
            qint64 twins = 0;
            auto read = [&](qint64 tokens) {
                twins = 0;
                TokenBudget budget(tokens);
                return ForEachXmlToken(
                    BufferSource(doc.xml),
                    [&](const XmlToken& x) {
                        twins += x.emptyTwinsBefore();
                        if (way == Way::RestPassedOver && x.kind() == XmlToken::Start && x.depth() == 2)
                            x.passOverTheRest();
                        else if (way == Way::ElementsPassedOver && x.kind() == XmlToken::Start && x.depth() == 2)
                            x.passOverElement();
                        else if (way == Way::TwinsPassedOver && x.kind() == XmlToken::End)
                            x.passOverEmptyTwins();
                        return SheetRead::Ok;
                    },
                    &budget);
            };
            EXPECT_EQ(read(doc.needed), SheetRead::Ok);
            EXPECT_EQ(twins, way == Way::TwinsPassedOver ? doc.twins : 0);
            EXPECT_EQ(read(doc.needed - 1), SheetRead::TooLarge);
        }
    }
}

// A name of markup compatibility's lists (the namespaces ignorable, the
// elements whose content is read, the namespaces a choice requires) is looked
// up as a tag is read, and takes eight tokens, read or not; a name right
// after itself as well. A choice's names are looked at up to the first that
// is not met, and only until a choice is chosen.
TEST(XmlTokens, EveryNameOfMarkupCompatibilitysListsIsTakenFromTheBudget)
{
    const QByteArray mc = R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" xmlns:u="urn:u")"
                          R"( xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
    const struct {
        const char* name;
        QByteArray xml;
        qint64 needed;
    } docs[] = {
        {"ignorable", "<a" + mc + " mc:Ignorable=\"u u\t u x\"/>", 3 + 4 * 8},
        {"content read", "<a" + mc + " mc:Ignorable=\"u\" mc:ProcessContent=\"u:p u:q u:p\"/>", 3 + 4 * 8},
        {"a choice met, then one not looked at",
         "<a" + mc + "><mc:AlternateContent><mc:Choice Requires=\"x x\"><b/></mc:Choice><mc:Choice Requires=\"x\"/>"
         "</mc:AlternateContent></a>",
         11 + 2 * 8},
        {"a choice not met at its second name", "<a" + mc + "><mc:AlternateContent><mc:Choice Requires=\"x u x x\"/>"
                                                "</mc:AlternateContent></a>",
         7 + 2 * 8},
        {"a list of a million names", "<a" + mc + " mc:Ignorable=\"" + QByteArray("u ").repeated(1000000) + "\"/>", 3 + 8000000},
    };
    for (const auto& doc : docs) {
        SCOPED_TRACE(doc.name);
        auto read = [&](qint64 tokens) {
            TokenBudget budget(tokens);
            return ForEachXmlToken(BufferSource(doc.xml), [](const XmlToken&) { return SheetRead::Ok; }, &budget);
        };
        EXPECT_EQ(read(doc.needed), SheetRead::Ok);
        EXPECT_EQ(read(doc.needed - 1), SheetRead::TooLarge);
    }
}

// Empty elements passed over after an end tag stand for the elements a read
// hands on one by one, of the same namespace and depth, and take as many
// tokens: a run of them ends where markup compatibility's own elements, or
// those it passes over or hides, stand.
TEST(XmlTokens, EmptyTwinsPassedOverStandForTheElementsAReadHandsOn)
{
    const QByteArray mc = R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")"
                          R"( xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:u="urn:u")";
    auto alternate = [](const char* needs, const QByteArray& choice, const QByteArray& fallback) -> QByteArray {
        return "<mc:AlternateContent><mc:Choice Requires=\"" + QByteArray(needs) + "\">" + choice + "</mc:Choice><mc:Fallback>" +
               fallback + "</mc:Fallback></mc:AlternateContent>";
    };
    const QByteArray b2 = QByteArray("<b/>").repeated(2), b3 = QByteArray("<b/>").repeated(3);
    const struct {
        const char* name;
        QByteArray xml;
    } cases[] = {
        {"twins and an element of another name between", "<r>" + b3 + "<c/>" + b2 + "<b>x</b><b/></r>"},
        {"twins in a choice chosen", "<r" + mc + "><b/>" + alternate("x", b2, b3) + b2 + "</r>"},
        {"twins in a fallback chosen", "<r" + mc + "><b/>" + alternate("u", b3, b2) + b2 + "</r>"},
        {"twins in a branch within a branch", "<r" + mc + "><b/>" + alternate("x", b2 + alternate("u", b2, b3) + b2, b3) + "</r>"},
        {"twins beside elements of an ignorable namespace", "<r" + mc + " mc:Ignorable=\"u\"><b/><u:b/>" + b2 + "<u:b/><u:b/><b/></r>"},
        {"twins in an element whose content is read",
         "<r" + mc + " mc:Ignorable=\"u\" mc:ProcessContent=\"u:p\"><b/><u:p>" + b2 + "</u:p>" + b2 + "</r>"},
        {"twins of an element that makes its own namespace ignorable", "<r" + mc + "><u:b mc:Ignorable=\"u\"/><u:b/><u:b/></r>"},
        {"twins of an element that declares the default namespace", "<r><b xmlns=\"urn:o\"/>" + b2 + "</r>"},
        {"twins of an element that declares its prefix", "<r><p:b xmlns:p=\"urn:p\"/><p:b/></r>"},
        {"twins of the root", "<r/><r/>"},
    };
    auto describe = [](const XmlToken& x) -> QByteArray {
        if (x.kind() == XmlToken::Text)
            return "text" + x.textBytes();
        QByteArray d = (x.kind() == XmlToken::Start ? "<" : "</") + QByteArray::number(x.depth());
        for (const XmlNs ns : {XmlNs::None, XmlNs::Spreadsheet, XmlNs::Other})
            if (x.is(ns, "r") || x.is(ns, "b") || x.is(ns, "c") || x.is(ns, "p"))
                d += " " + QByteArray::number(int(ns)) + (x.is(ns, "r") ? "r" : x.is(ns, "b") ? "b" : x.is(ns, "c") ? "c" : "p");
        return d;
    };
    // The tokens handed on, each twin passed over told as the elements it
    // stands for, the answer and the tokens taken.
    auto read = [&](const ByteSource& source, bool twins, QByteArrayList& seen, qint64& taken) {
        seen.clear();
        QByteArray start, end;  // of the element closed last
        TokenBudget budget(1 << 20);
        const SheetRead r = ForEachXmlToken(
            source,
            [&](const XmlToken& x) {
                for (qint64 k = x.emptyTwinsBefore(); k > 0; --k)
                    seen << start << end;
                seen << describe(x);
                if (twins && x.kind() == XmlToken::End) {
                    end = seen.last();
                    start = "<" + end.sliced(2);
                    x.passOverEmptyTwins();
                }
                return SheetRead::Ok;
            },
            &budget);
        taken = (1 << 20) - budget.left();
        return r;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArrayList each, passed;
        qint64 eachTaken = 0, passedTaken = 0;
        const SheetRead r = read(BufferSource(c.xml), false, each, eachTaken);
        for (const qsizetype piece : {qsizetype(c.xml.size()), qsizetype(1), qsizetype(3)}) {
            SCOPED_TRACE(piece);
            EXPECT_EQ(read(PiecesSource(c.xml, piece), true, passed, passedTaken), r);
            EXPECT_EQ(passed, each);
            EXPECT_EQ(passedTaken, eachTaken);
        }
    }
}

TEST(XmlTokens, AnElementPassedOverIsReadToItsEndAndNoneOfItHandedOn)
{
    // Each element under the root passed over: its start tag is the last of
    // it handed on, and the texts after it are read, as many tokens taken as
    // when each is read. Markup compatibility's own elements and those it
    // hides stand between, unseen: the one passed over ends where it ends.
    const QByteArray mc = R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")";
    const struct {
        const char* name;
        QByteArray inside;  // of the root
        SheetRead result;
    } cases[] = {
        {"empty, with attributes and without", R"(<b x="1" y='&amp;' />1<c/>2)", SheetRead::Ok},
        {"nested, with texts, comments, instructions and character data",
         R"(<b><c><d a="1"/>x<![CDATA[</b>]]><!-- </b> --><?p </b>?></c><c/></b>1<b/>2)", SheetRead::Ok},
        {"holding elements of declared namespaces", R"(<p:b xmlns:p="urn:p"><p:c/><c xmlns="urn:q"/></p:b>1<b/>2)",
         SheetRead::Ok},
        {"the same empty elements again, and others after them",
         R"(<b><x v="1"/><y/></b><b><x v="2"/><y/></b><b><x v="1"/><y/></b>1<b><x v="1"/><y/><z/></b>2)", SheetRead::Ok},
        {"an end tag closing another element", R"(<b><c></b></c>1<b/>2)", SheetRead::Damaged},
        {"an element whose prefix names no namespace", R"(<b><p:c/></b>1<b/>2)", SheetRead::Damaged},
        {"a value never closed", R"(<b><c a="1/></b>1<b/>2)", SheetRead::Damaged},
        {"a document type", R"(<b><!DOCTYPE x></b>1<b/>2)", SheetRead::Damaged},
        {"elements nested deeper than any", "<b>" + QByteArray("<c>").repeated(40) + QByteArray("</c>").repeated(40) + "</b>1<b/>2",
         SheetRead::Damaged},
        {"the same empty elements again, then one not well formed",
         R"(<b><x v="1"/><y/></b>1<b><x v="1"/><y/><z a=1/></b>2)", SheetRead::Damaged},
        {"as many bytes as empty elements before, not well formed", R"(<b><x v="1"/><y/></b>1<b><x v=1 /><y/></b>2)",
         SheetRead::Damaged},
        {"in a choice chosen, the same in the fallback passed over",
         "<mc:AlternateContent " + mc + R"( xmlns:m="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
             R"(<mc:Choice Requires="m"><b><x v="1"/><y/></b>1</mc:Choice><mc:Fallback><b><x v="1"/><y/></b>no)"
             R"(</mc:Fallback></mc:AlternateContent><b><x v="1"/><y/></b>2)",
         SheetRead::Ok},
        {"in a fallback chosen, the same in the choice passed over",
         "<mc:AlternateContent " + mc + R"( xmlns:u="urn:u"><mc:Choice Requires="u"><b><x v="1"/><y/></b>no</mc:Choice>)"
             R"(<mc:Fallback><b><x v="1"/><y/></b>1</mc:Fallback></mc:AlternateContent><b><x v="1"/><y/></b>2)",
         SheetRead::Ok},
        {"in an element whose content is read, the same in one of an ignorable namespace",
         "<u:p " + mc + R"( xmlns:u="urn:u" mc:Ignorable="u" mc:ProcessContent="u:p"><b><x v="1"/><y/></b>1)"
             R"(<u:q><b><x v="1"/><y/></b>no</u:q></u:p><b><x v="1"/><y/></b>2)",
         SheetRead::Ok},
        {"the same empty elements again beside elements of an ignorable namespace",
         "<b " + mc + R"( xmlns:u="urn:u" mc:Ignorable="u"><u:q/><x v="1"/><y/></b>1<b xmlns:u="urn:u"><x v="1"/><y/>)"
             R"(<u:q>x</u:q></b>2)",
         SheetRead::Ok},
        {"the same empty elements again, then one whose prefix names no namespace",
         "<b " + mc + R"( xmlns:u="urn:u" mc:Ignorable="u"><u:q/><x v="1"/><y/></b>1<b><x v="1"/><y/><u:q/></b>2)",
         SheetRead::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray xml = "<a>" + c.inside + "</a>";
        qint64 eachTaken = 0;
        {
            TokenBudget budget(1 << 20);
            ForEachXmlToken(BufferSource(xml), [](const XmlToken&) { return SheetRead::Ok; }, &budget);
            eachTaken = (1 << 20) - budget.left();
        }
        for (const qsizetype piece : {qsizetype(1), qsizetype(3), xml.size()}) {
            QStringList texts;
            int within = 0;  // tokens handed on from within an element passed over, its end tag included
            TokenBudget budget(1 << 20);
            const SheetRead r = ForEachXmlToken(
                PiecesSource(xml, piece),
                [&](const XmlToken& x) {
                    if (x.kind() == XmlToken::Start && x.depth() == 2)
                        x.passOverElement();
                    if (x.kind() == XmlToken::Text)
                        texts << x.text();
                    else if (x.depth() > 2 || (x.kind() == XmlToken::End && x.depth() == 2))
                        ++within;
                    return SheetRead::Ok;
                },
                &budget);
            ASSERT_EQ(r, c.result) << "in pieces of " << piece;
            if (r == SheetRead::Ok) {
                EXPECT_EQ(texts, QStringList({"1", "2"})) << "in pieces of " << piece;
                EXPECT_EQ(within, 0) << "in pieces of " << piece;
                EXPECT_EQ((1 << 20) - budget.left(), eachTaken) << "in pieces of " << piece;
            }
        }
    }
}

TEST(ReadSheetXml, WhatMayComeBeforeAndAfterTheRoot)
{
    const QByteArray sheet = InMainNamespace(R"(<worksheet><sheetData><row r="1"><c><v>1</v></c></row></sheetData></worksheet>)");
    const QPair<QByteArray, SheetRead> cases[] = {
        {sheet, SheetRead::Ok},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n<!-- x -->" + sheet, SheetRead::Ok},
        {"<?xml version=\"1.0\"?>" + sheet + "\r\n<!-- after the root -->\n<?pi x?> ", SheetRead::Ok},
        {sheet + "x", SheetRead::Damaged},
        {sheet + "<worksheet/>", SheetRead::Damaged},
        {sheet + "<!-- a comment never closed", SheetRead::Damaged},
        {sheet + "<![CDATA[x]]>", SheetRead::Damaged},
        {"<?xml version=\"1.0\" encoding=\"GB2312\"?>" + sheet, SheetRead::Damaged},
        {"\xFF\xFE<\0w\0", SheetRead::Damaged},
        {"x" + sheet, SheetRead::Damaged},
        {"<!DOCTYPE worksheet>" + sheet, SheetRead::Damaged},
        {"", SheetRead::Damaged},
    };
    for (const auto& [xml, result] : cases) {
        QList<QStringList> rows;
        EXPECT_EQ(readXml(xml, {}, 1, rows), result) << xml.toStdString();
    }
}

// An end tag names the element it closes whole, however long the name (a
// sheet's longest, conditionalFormatting, has 21 bytes) and wherever it
// differs from another's.
TEST(ReadSheetXml, EndTagsNameTheirElementWhole)
{
    const QByteArray cell = R"(<row r="1"><c r="A1"><v>1</v></c></row>)";
    const QByteArray sixteen = "aaaaaaaaaaaaaaaa", seventeen = "aaaaaaaaaaaaaaaab";
    const struct {
        const char* name;
        QByteArray rows;
        SheetRead result;
    } cases[] = {
        {"white space before the end", R"(<row r="1"><c r="A1"><v>1</v  ></c
></row>)", SheetRead::Ok},
        {"names of 16 and 17 bytes", "<" + sixteen + "/><" + sixteen + "></" + sixteen + "><" + seventeen + "></" +
                                         seventeen + ">" + cell, SheetRead::Ok},
        {"a name of 21 bytes with attributes", R"(<conditionalFormatting sqref="A1"><cfRule type="expression" priority="1">)"
                                               R"(<formula>A1&gt;0</formula></cfRule></conditionalFormatting>)" + cell,
         SheetRead::Ok},
        {"a long name's end differing in its last byte", "<" + seventeen + "></" + sixteen + "c>" + cell, SheetRead::Damaged},
        {"a long name's end differing in its first byte", "<" + seventeen + "></b" + seventeen.mid(1) + ">" + cell,
         SheetRead::Damaged},
        {"an end one byte longer", R"(<row r="1"><c r="A1"><v>1</vv></c></row>)", SheetRead::Damaged},
        {"an end one byte shorter", R"(<row r="1"><c r="A1"><vv>1</v></c></row>)", SheetRead::Damaged},
        {"an end with an attribute", R"(<row r="1"><c r="A1"><v>1</v x="1"></c></row>)", SheetRead::Damaged},
        {"an end of the prefix alone", R"(<x:c xmlns:x="urn:x"></x></row>)", SheetRead::Damaged},
        {"an end that never ends", R"(<row r="1"><c r="A1"><v>1</v)", SheetRead::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QStringList> rows;
        EXPECT_EQ(readXml(SheetXml(c.rows), {}, 1, rows), c.result);
    }
}

TEST(ReadSheetXml, TheDaysOfThe1904DateSystem)
{
    QList<QStringList> rows;
    ASSERT_EQ(readXml(SheetXml(R"(<row r="1"><c s="1"><v>27823</v></c></row>)"),
                      bookOf({}, {false, true}, true), 1, rows),
              SheetRead::Ok);
    EXPECT_EQ(rows, QList<QStringList>{{"1980-03-05"}});
}

// Only the workbook's own elements and attributes count: an extension's
// (x14:, x15:) of the same local names are passed over, whatever prefix
// either has.
TEST(ReadSheetXml, OnlyTheWorkbooksOwnElementsAndAttributesAreRead)
{
    const QByteArray x14 = R"(xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main")";
    const XlsxBook book = bookOf({QStringLiteral("甲")}, {false, true});
    // 2 columns asked for
    const SheetCase cases[] = {
        {"an extension's row, cell and value", SheetXml(R"(<row r="1"><c r="A1"><v>1</v></c></row><x14:row )" + x14 +
                                                        R"( r="2"><x14:c r="A2"><x14:v>2</x14:v></x14:c></x14:row>)"),
         SheetRead::Ok, {{"1", ""}}},
        {"an extension's attributes of a cell's names",
         SheetXml(R"(<row r="1"><c r="A1" x14:t="s" x14:s="1" x14:r="B1" )" + x14 + R"(><v>0</v></c></row>)"),
         SheetRead::Ok, {{"0", ""}}},
        {"a cell in another default namespace",
         SheetXml(R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1" xmlns="urn:other"><v>2</v></c></row>)"), SheetRead::Ok,
         {{"1", ""}}},
        {"the workbook's namespace under a prefix",
         R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData><x:row r="1">)"
         R"(<x:c r="A1" t="s"><x:v>0</x:v></x:c><x:c r="B1" s="1"><x:v>29285</x:v></x:c></x:row></x:sheetData></x:worksheet>)",
         SheetRead::Ok, {{"甲", "1980-03-05"}}},
        {"the strict form's namespace",
         R"(<worksheet xmlns="http://purl.oclc.org/ooxml/spreadsheetml/main"><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c>)"
         R"(</row></sheetData></worksheet>)",
         SheetRead::Ok, {{"甲", ""}}},
        {"a prefix declared nowhere", SheetXml(R"(<row r="1"><y:c r="A1"><v>1</v></y:c></row>)"), SheetRead::Damaged, {}},
        {"an attribute asked for whose prefix is declared nowhere", SheetXml(R"(<row r="1"><c r="A1" y:s="1"><v>1</v></c></row>)"),
         SheetRead::Damaged, {}},
        {"a prefix undeclared", SheetXml(R"(<row r="1" xmlns:x14=""><c r="A1"><v>1</v></c></row>)"), SheetRead::Damaged, {}},
        {"a sheet of no namespace", R"(<worksheet><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>)",
         SheetRead::Damaged, {}},
        {"a chart sheet", InMainNamespace("<chartsheet><sheetPr/></chartsheet>"), SheetRead::NoSheet, {}},
    };
    expectSheets(cases, book, 2);
}

// A prefix names the namespace of its innermost declaration, wherever it
// stands among many: 30 elements of 64 declarations each, some naming one
// prefix again, the default namespace among them.
TEST(XmlTokens, APrefixNamesItsInnermostDeclarationAmongMany)
{
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    // Level L declares n<L>_0 (the workbook's namespace) to n<L>_61 (others);
    // some levels also p, the default namespace or both.
    const struct {
        int level;
        const char *p, *d;  // "m" for the workbook's namespace, null for none
    } again[] = {{0, "m", "m"}, {10, "urn:p", "m"}, {15, nullptr, "urn:d"}, {20, "m", "m"}};
    auto uri = [&](const char* u) -> QByteArray { return qstrcmp(u, "m") == 0 ? main : QByteArray(u); };
    auto level = [&](int L) -> QByteArray {
        QByteArray tag = "<e";
        for (int k = 0; k < 62; ++k)
            tag += " xmlns:n" + QByteArray::number(L) + "_" + QByteArray::number(k) + "=\"" +
                   (k == 0 ? main : "urn:" + QByteArray::number(L * 64 + k)) + "\"";
        for (const auto& a : again)
            if (a.level == L) {
                if (a.p)
                    tag += " xmlns:p=\"" + uri(a.p) + "\"";
                tag += " xmlns=\"" + uri(a.d) + "\"";
            }
        return tag + ">";
    };
    auto read = [](const QByteArray& xml, QByteArray& seen) {
        seen.clear();
        return ForEachXmlToken(BufferSource(xml), [&](const XmlToken& x) {
            if (x.kind() == XmlToken::Start && !x.is(XmlNs::Other, "e") && !x.is("e"))
                seen += x.is("x") ? 'm' : x.is(XmlNs::Other, "x") ? 'o' : '?';
            return SheetRead::Ok;
        });
    };
    QByteArray xml;
    for (int L = 0; L < 30; ++L)
        xml += level(L);
    const QByteArray close5 = QByteArray("</e>").repeated(5);
    xml += "<p:x/><n0_0:x/><n29_1:x/><x/>" + close5 + close5 + "<p:x/><x/>" + close5 + "<p:x/><x/>" + close5 + "<p:x/><x/>";
    QByteArray seen;
    ASSERT_EQ(read(xml + close5 + close5, seen), SheetRead::Ok);
    EXPECT_EQ(seen, "mmom" "oo" "om" "mm");
    // A prefix whose element closed names none.
    EXPECT_EQ(read(xml + "<n25_1:x/>" + close5 + close5, seen), SheetRead::Damaged);
}

// Prefixes declared, hidden by others of the same name and dropped in any
// order of nesting: each names what its innermost declaration in scope names.
TEST(XmlTokens, PrefixesDeclaredAndDroppedAtRandomNameTheirInnermostDeclaration)
{
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    std::mt19937 random(56);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // Prefixes of a few sizes, enough of them for the bindings in scope to
    // come near the most a part may have (2,048), where the slots they take
    // meet often; some of them named again within.
    QList<QByteArray> prefixes;
    for (int k = 0; k < 3000; ++k)
        prefixes << "p" + QByteArray::number(k) + QByteArray(k % 3, 'q');
    // What each prefix names in each open element, as a stack of scopes.
    QList<QHash<QByteArray, bool>> scopes{{}};
    auto inMain = [&](const QByteArray& prefix, bool& main) {
        for (auto s = scopes.rbegin(); s != scopes.rend(); ++s)
            if (s->contains(prefix)) {
                main = s->value(prefix);
                return true;
            }
        return false;
    };
    QByteArray xml = "<e>", expect;
    for (int step = 0; step < 20000; ++step) {
        const int what = pick(10);
        if (what < 4 && scopes.size() < 31) {
            // An element of up to 64 declarations of distinct prefixes.
            QHash<QByteArray, bool> scope;
            xml += "<e";
            for (int n = 32 + pick(33); scope.size() < n;) {
                const QByteArray p = prefixes[pick(prefixes.size())];
                if (scope.contains(p))
                    continue;
                scope.insert(p, pick(2) == 0);
                xml += " xmlns:" + p + "=\"" + (scope.value(p) ? main : "urn:" + p) + "\"";
            }
            xml += ">";
            scopes << scope;
        } else if (what < 7 && scopes.size() > 1) {
            xml += "</e>";
            scopes.removeLast();
        } else {
            const QByteArray p = prefixes[pick(prefixes.size())];
            bool main = false;
            if (inMain(p, main)) {
                xml += "<" + p + ":x/>";
                expect += main ? 'm' : 'o';
            }
        }
    }
    xml += QByteArray("</e>").repeated(scopes.size());
    QByteArray seen;
    ASSERT_EQ(ForEachXmlToken(BufferSource(xml), [&](const XmlToken& x) {
                  if (x.kind() == XmlToken::Start && !x.is(XmlNs::None, "e"))
                      seen += x.is("x") ? 'm' : x.is(XmlNs::Other, "x") ? 'o' : '?';
                  return SheetRead::Ok;
              }),
              SheetRead::Ok);
    EXPECT_EQ(seen, expect);
}

// Of alternate content (markup compatibility), the first choice whose
// namespaces are all read here stands in its place, else its fallback;
// nothing else of it counts. Elements of a namespace declared ignorable are
// passed over, but where their content is to be read.
TEST(ReadSheetXml, OfAlternateContentOnlyTheBranchChosenIsRead)
{
    const QByteArray ac = R"(<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" )"
                          R"(xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main" )"
                          R"(xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
    const QByteArray end = "</mc:AlternateContent>";
    auto cell = [](const char* ref, const char* v) -> QByteArray { return "<c r=\"" + QByteArray(ref) + "\"><v>" + v + "</v></c>"; };
    auto choice = [](const char* needs, const QByteArray& content) -> QByteArray {
        return "<mc:Choice Requires=\"" + QByteArray(needs) + "\">" + content + "</mc:Choice>";
    };
    auto fallback = [](const QByteArray& content) -> QByteArray { return "<mc:Fallback>" + content + "</mc:Fallback>"; };
    const QByteArray ignorable = R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" xmlns:u="urn:u")"
                                 R"( mc:Ignorable="u")";
    auto inlineCell = [](const QByteArray& is) -> QByteArray { return R"(<c r="A1" t="inlineStr"><is>)" + is + "</is></c>"; };
    const QByteArray note = "<u:note><t>x</t></u:note><t>y</t>";
    // An element whose content is to be read, of names as many as that and
    // the ignorable namespace make `n`.
    auto processed = [&](int n) -> QByteArray {
        QByteArray names;
        for (int k = 1; k < n; ++k)
            names += " u:e" + QByteArray::number(k);
        return "<row r=\"1\"" + ignorable + " mc:ProcessContent=\"" + names + "\">" + cell("A1", "1") + "</row>";
    };
    // Empty cells right of the columns asked for, from D1 on: two in the
    // branch chosen, four in the other, then `next`.
    const QByteArray two = QByteArray("<c/>").repeated(2), four = QByteArray("<c/>").repeated(4);
    auto far = [&](const QByteArray& branches, const char* next) -> QByteArray {
        return "<row r=\"1\">" + cell("A1", "1") + R"(<c r="D1"/>)" + ac + branches + end + "<c r=\"" + next + "\"/></row>";
    };
    // Rows, 3 columns asked for
    const SheetCase cases[] = {
        {"a choice of a namespace not read: its fallback",
         "<row r=\"1\">" + ac + choice("x14", cell("A1", "1")) + fallback(cell("A1", "2")) + end + cell("B1", "3") + "</row>",
         SheetRead::Ok, {{"2", "3", ""}}},
        {"the first choice whose namespaces are all read",
         "<row r=\"1\">" + ac + choice("x14", cell("A1", "1")) + choice(" x\t", cell("A1", "2")) + choice("x", cell("A1", "3")) +
             fallback(cell("A1", "4")) + end + "</row>",
         SheetRead::Ok, {{"2", "", ""}}},
        {"choices of one namespace not read among others, of none, of a prefix declared nowhere",
         "<row r=\"1\">" + ac + choice("x x14", cell("A1", "1")) + choice("", cell("A1", "2")) + choice("y", cell("A1", "3")) +
             "<mc:Choice>" + cell("A1", "4") + "</mc:Choice>" + fallback(cell("A1", "5")) + end + "</row>",
         SheetRead::Ok, {{"5", "", ""}}},
        {"no choice met and no fallback", "<row r=\"1\">" + ac + choice("x14", cell("A1", "1")) + end + cell("B1", "3") + "</row>",
         SheetRead::Ok, {{"", "3", ""}}},
        {"what alternate content holds beside its branches",
         "<row r=\"1\">" + ac + "text" + cell("A1", "1") + fallback(cell("B1", "2")) + fallback(cell("C1", "3")) + end + "</row>",
         SheetRead::Ok, {{"", "2", ""}}},
        {"alternate content within the branch chosen",
         "<row r=\"1\">" + ac + choice("x", ac + choice("x14", cell("A1", "1")) + fallback(cell("A1", "2")) + end + cell("B1", "3")) +
             fallback(cell("C1", "4")) + end + "</row>",
         SheetRead::Ok, {{"2", "3", ""}}},
        {"rows in a branch",
         ac + choice("x", "<row r=\"1\">" + cell("A1", "1") + "</row>") + fallback("<row r=\"1\">" + cell("A1", "9") + "</row>") +
             end + "<row r=\"2\">" + cell("A2", "2") + "</row>",
         SheetRead::Ok, {{"1", "", ""}, {"2", "", ""}}},
        {"a cell of a branch past the columns asked for: the rest of its row checked but not read",
         "<row r=\"1\">" + ac + choice("x", cell("A1", "1") + cell("D1", "4") + cell("E1", "5")) + fallback(cell("A1", "9")) + end +
             cell("F1", "6") + "</row><row r=\"2\">" + cell("A2", "2") + "</row>",
         SheetRead::Ok, {{"1", "", ""}, {"2", "", ""}}},
        {"empty cells past the columns asked for, in a choice chosen: each a column, the last given again",
         far(choice("x", two) + fallback(four), "F1"), SheetRead::Ok, {{"1", "", ""}}},
        {"empty cells past the columns asked for, in a choice chosen: no more", far(choice("x", two) + fallback(four), "E1"),
         SheetRead::Damaged, {}},
        {"empty cells past the columns asked for, in a fallback chosen: each a column, the last given again",
         far(choice("x14", four) + fallback(two), "F1"), SheetRead::Ok, {{"1", "", ""}}},
        {"empty cells past the columns asked for, in a fallback chosen: no more", far(choice("x14", four) + fallback(two), "E1"),
         SheetRead::Damaged, {}},
        {"empty cells past the columns asked for beside elements of an ignorable namespace",
         "<row r=\"1\"" + ignorable + ">" + cell("A1", "1") + R"(<c r="D1"/><c/><u:c/><u:c/><c/><c r="G1"/></row>)",
         SheetRead::Ok, {{"1", "", ""}}},
        {"a branch out of alternate content", "<row r=\"1\"" + ignorable + ">" + fallback(cell("A1", "1")) + cell("B1", "2") + "</row>",
         SheetRead::Ok, {{"", "2", ""}}},
        {"an element of an ignorable namespace", "<row r=\"1\"" + ignorable + ">" + inlineCell(note) + "</row>", SheetRead::Ok,
         {{"y", "", ""}}},
        {"an element of an ignorable namespace whose content is read",
         "<row r=\"1\"" + ignorable + " mc:ProcessContent=\"u:note\">" + inlineCell(note) + "</row>", SheetRead::Ok,
         {{"xy", "", ""}}},
        {"every element of an ignorable namespace whose content is read",
         "<row r=\"1\"" + ignorable + " mc:ProcessContent=\"u:*\">" + inlineCell(note) + "</row>", SheetRead::Ok,
         {{"xy", "", ""}}},
        {"an element of a namespace declared ignorable only after it",
         "<row r=\"1\">" + inlineCell("<u:note xmlns:u=\"urn:u\"><t>x</t></u:note><t" + ignorable + ">y</t>") + "</row>",
         SheetRead::Ok, {{"xy", "", ""}}},
        {"the workbook's namespace declared ignorable",
         R"(<row r="1" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" mc:Ignorable="m" )"
         R"(xmlns:m="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" + inlineCell("<m:t>x</m:t>") + "</row>",
         SheetRead::Ok, {{"x", "", ""}}},
        {"as many names of markup compatibility as a reader keeps", processed(2048), SheetRead::Ok, {{"1", "", ""}}},
        {"more names of markup compatibility", processed(2049), SheetRead::TooLarge, {}},
        {"a choice's Requires twice",
         "<row r=\"1\">" + ac + "<mc:Choice Requires=\"x\" Requires=\"x\">" + cell("A1", "1") + "</mc:Choice>" + end + "</row>",
         SheetRead::Damaged, {}},
    };
    expectSheets(cases, {}, 3, true);
}

// Excel 2010 and later write, after the workbook's own properties, those of
// their extensions under the same local name: the date system is the
// workbook's own. So is its calculation's: a workbook to be computed again
// on load (as Excel, XlsxWriter and openpyxl may write it) holds formula
// results that may be stale or stand-ins (XlsxWriter's 0): each is read and
// named; the cells without a formula are read as they are.
TEST(ReadSheet, TheWorkbooksOwnPropertiesAreReadBesideItsExtensions)
{
    TestFolder folder;
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray r = R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
    const QByteArray sheets = R"(<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets>)";
    const QByteArray x15 = R"(<extLst><ext uri="{140A7094-0E35-4892-8432-C4D2E57EDEB5}" )"
                           R"(xmlns:x15="http://schemas.microsoft.com/office/spreadsheetml/2010/11/main">)"
                           R"(<x15:workbookPr chartTrackingRefBase="1"/></ext></extLst>)";
    const QByteArray x14 = R"(<extLst><ext uri="{79F54976-1DA5-4618-B147-4CDE4B953A38}" )"
                           R"(xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main">)"
                           R"(<x14:workbookPr defaultImageDpi="220"/></ext></extLst>)";
    // Excel 2016's head: markup compatibility and a path of its own before the properties.
    const QByteArray excel = R"(<workbook xmlns=")" + main + R"(" )" + r +
                             R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" mc:Ignorable="x15")"
                             R"( xmlns:x15="http://schemas.microsoft.com/office/spreadsheetml/2010/11/main">)"
                             R"(<fileVersion appName="xl" lastEdited="7" lowestEdited="7" rupBuild="22228"/>)";
    const QByteArray strict = R"(<workbook xmlns="http://purl.oclc.org/ooxml/spreadsheetml/main" )"
                              R"(xmlns:r="http://purl.oclc.org/ooxml/officeDocument/relationships">)";
    // XlsxWriter's own.
    const QByteArray computedOnLoad = R"(<calcPr calcId="124519" fullCalcOnLoad="1"/>)";
    // A date, then formulas of a number, a text and an error, with what they held when saved.
    const QByteArray row = R"(<row r="1"><c r="A1" s="1"><v>27823</v></c><c r="B1"><f>3+4</f><v>7</v></c>)"
                           R"(<c r="C1" t="str"><f>"x"</f><v>x</v></c><c r="D1" t="e"><f>NA()</f><v>#N/A</v></c></row>)";
    const QStringList results{"7", "x", "<error>"};
    // Results that may be stand-ins: read, and named.
    const QStringList stale{"7<stale>", "x<stale>", "<error>"};
    struct Case {
        const char* name;
        QByteArray workbook;
        const char* day;
        QStringList formulas;
    };
    const Case cases[] = {
        {"Excel 2016's, with x15's properties after", excel + R"(<workbookPr date1904="1" defaultThemeVersion="166925"/>)" +
                                                           R"(<mc:AlternateContent><mc:Choice Requires="x15"><x15ac:absPath url="C:\" )"
                                                           R"(xmlns:x15ac="http://schemas.microsoft.com/office/spreadsheetml/2010/11/ac"/>)"
                                                           R"(</mc:Choice></mc:AlternateContent>)" + sheets + x15 + "</workbook>",
         "1980-03-05", results},
        {"x14's properties after", excel + R"(<workbookPr date1904="1"/>)" + sheets + x14 + "</workbook>", "1980-03-05",
         results},
        {"the 1904 system in a branch of alternate content not chosen",
         excel + R"(<workbookPr/><mc:AlternateContent><mc:Choice Requires="x15"><workbookPr date1904="1"/></mc:Choice>)"
                 R"(</mc:AlternateContent>)" + sheets + "</workbook>",
         "1976-03-04", results},
        {"sheets in a choice not met",
         excel + R"(<workbookPr/><mc:AlternateContent><mc:Choice Requires="x15"><sheets><sheet name="Other" sheetId="9" )"
                 R"(r:id="rId9"/></sheets></mc:Choice></mc:AlternateContent>)" + sheets + "</workbook>",
         "1976-03-04", results},
        {"x15's properties without the 1904 system", excel + R"(<workbookPr defaultThemeVersion="166925"/>)" + sheets + x15 +
                                                         "</workbook>",
         "1976-03-04", results},
        {"under a prefix", R"(<x:workbook xmlns:x=")" + main + R"(" )" + r + R"(><x:workbookPr date1904="true"/><x:sheets>)"
                           R"(<x:sheet name="Sheet1" sheetId="1" r:id="rId1"/></x:sheets>)" + x15 + "</x:workbook>",
         "1980-03-05", results},
        {"of the strict form", strict + R"(<workbookPr date1904="true"/>)" + sheets + "</workbook>", "1980-03-05", results},
        {"computed again on load, its cached results placeholders",
         excel + "<workbookPr/>" + sheets + computedOnLoad + x15 + "</workbook>", "1976-03-04", stale},
        {"computed again on load, of the strict form", strict + sheets + R"(<calcPr fullCalcOnLoad="true"/>)" + "</workbook>",
         "1976-03-04", stale},
        {"computed again on load under a prefix",
         R"(<x:workbook xmlns:x=")" + main + R"(" )" + r + R"(><x:sheets><x:sheet name="Sheet1" sheetId="1" r:id="rId1"/>)"
         R"(</x:sheets><x:calcPr fullCalcOnLoad="1"/></x:workbook>)",
         "1976-03-04", stale},
        {"not computed again on load", excel + sheets + R"(<calcPr calcId="191029" fullCalcOnLoad="false"/>)" + "</workbook>",
         "1976-03-04", results},
        {"calculated as Excel does by default", excel + sheets + R"(<calcPr calcId="191029"/>)" + "</workbook>",
         "1976-03-04", results},
        {"an extension's element of the name",
         excel + sheets + R"(<extLst><ext uri="{x}" xmlns:x9="urn:x9"><x9:calcPr fullCalcOnLoad="1"/></ext></extLst>)" +
             "</workbook>",
         "1976-03-04", results},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZipParts parts = XlsxParts(SheetXml(row), {},
                                   InMainNamespace(R"(<styleSheet><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)"));
        for (auto& part : parts)
            if (part.first == QLatin1String("xl/workbook.xml"))
                part.second = c.workbook;
        SheetRows s;
        ASSERT_EQ(ReadSheetRows(writeFile(folder, "book.xlsx", ZipBytes(parts)), QStringLiteral("Sheet1"), 4, s), SheetRead::Ok);
        EXPECT_EQ(s.rows, QList<QStringList>{QStringList{QString::fromLatin1(c.day)} + c.formulas});
    }
}

// A formula filled down past a list's last row, saved (as libxlsxwriter does)
// with the empty text it gives there, in a workbook to be computed again on
// load: an empty cell, as a sheet shows it, and no row; the results of the
// list's own rows are read and named as possible stand-ins.
TEST(ReadSheet, AFormulaWhoseSavedResultIsAnEmptyTextIsAnEmptyCell)
{
    TestFolder folder;
    const QString path = folder.path("filled.xlsx");
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    worksheet_write_string(ws, 0, 0, "姓名", nullptr);
    worksheet_write_string(ws, 0, 1, "提醒天数", nullptr);
    for (lxw_row_t r = 1; r < 300; ++r) {
        const QByteArray formula = "=IF(A" + QByteArray::number(r + 1) + "=\"\",\"\",3)";
        if (r < 4)
            worksheet_write_string(ws, r, 0, "甲", nullptr);
        worksheet_write_formula_str(ws, r, 1, formula.constData(), nullptr, r < 4 ? "3" : "");
    }
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    SheetRows s;
    ASSERT_EQ(ReadSheetRows(path, QStringLiteral("Sheet1"), 2, s), SheetRead::Ok);
    EXPECT_EQ(s.rows, (QList<QStringList>{{"姓名", "提醒天数"}, {"甲", "3<stale>"}, {"甲", "3<stale>"}, {"甲", "3<stale>"}}));
}

TEST(ReadSheetXml, EveryRowHoldingAValueIsHandedOnFromTheFirst)
{
    auto sheet = [](int rows) -> QByteArray {
        QByteArray xml;
        for (int r = 1; r <= rows; ++r)
            xml += "<row r=\"" + QByteArray::number((r - 1) * 15 + 1) + "\"><c><v>" + QByteArray::number(r) +
                   "</v></c></row>";
        return SheetXml(xml);
    };
    // More than an old sheet has: what the import takes of them is its own
    // to count.
    QList<QStringList> rows;
    ASSERT_EQ(readXml(sheet(kSheetMaxRows + 1), {}, 50, rows), SheetRead::Ok);
    EXPECT_EQ(rows.size(), kSheetMaxRows + 1);
    EXPECT_EQ(rows.last().first(), QString::number(kSheetMaxRows + 1));
    // A sheet begins at its first row that holds a value, as Excel takes the
    // titles from the first row a sheet uses: empty rows before it count for
    // nothing.
    QByteArray late = sheet(kSheetMaxRows);
    late.replace("<row r=\"1\"><c><v>1</v></c></row>", "<row r=\"1\"/>");
    late.replace("</sheetData>", "<row r=\"983041\"><c><v>0</v></c></row></sheetData>");
    ASSERT_EQ(readXml(late, {}, 50, rows), SheetRead::Ok);
    EXPECT_EQ(rows.size(), kSheetMaxRows);
    EXPECT_EQ(rows.first().first(), "2");
    // One that holds none gives one empty row.
    ASSERT_EQ(readXml(SheetXml("<row r=\"3\"><c r=\"A3\" s=\"1\"/></row>"),
                      bookOf({}, {false, false}), 2, rows),
              SheetRead::Ok);
    EXPECT_EQ(rows, QList<QStringList>{QStringList(2)});
}

TEST(ReadSheetXml, TheTextCellsHandOutIsBoundedHoweverOftenOneStringIsNamed)
{
    // One string of a million characters named by a few rows is read; by as
    // many rows as take the read past its bound, refused.
    const XlsxBook book = bookOf({QString(1000000, u'a')});
    auto sheet = [](int rows) -> QByteArray {
        QByteArray xml;
        for (int r = 1; r <= rows; ++r)
            xml += "<row r=\"" + QByteArray::number(r) + "\"><c t=\"s\"><v>0</v></c></row>";
        return SheetXml(xml);
    };
    // Each row is handed the table's own text, not a copy of it.
    int seen = 0;
    RowFeed feed(50, [&](std::span<const QStringView> cells) {
        EXPECT_EQ(cells[0].data(), book.strings.at(0).data());
        ++seen;
        return true;
    });
    int width = 0;
    EXPECT_EQ(ReadSheetXml(BufferSource(sheet(30)), book, feed, width), SheetRead::Ok);
    EXPECT_EQ(seen, 30);
    QList<QStringList> rows;
    EXPECT_EQ(readXml(sheet(300), book, 50, rows), SheetRead::TooLarge);
    EXPECT_LE(rows.size(), int(kTextFloorChars / 1000000) + 1);
}

// A row holds no more text of its own than an import takes, however it is
// shared among its cells: a row of as much is read, one of a letter more
// refused.
TEST(ReadSheetXml, ARowsOwnTextsAreBoundedByWhatAnImportTakes)
{
    // Texts of their own in runs of half a million letters.
    auto cell = [](int column, qint64 letters) -> QByteArray {
        QByteArray xml = R"(<c r=")" + ColumnLetters(column) + R"(1" t="inlineStr"><is>)";
        for (qint64 at = 0; at < letters; at += 1 << 19)
            xml += "<r><t>" + QByteArray(int(std::min<qint64>(1 << 19, letters - at)), 'a') + "</t></r>";
        return xml + "</is></c>";
    };
    const QByteArray half = cell(0, kImportTextChars / 2) + cell(1, kImportTextChars / 2);
    for (const auto& [last, result] : {std::pair{QByteArray(), SheetRead::Ok}, {cell(2, 1), SheetRead::TooLarge}}) {
        qint64 chars = 0;
        RowFeed feed(3, [&](std::span<const QStringView> cells) {
            for (const QStringView c : cells)
                chars += c.size();
            return true;
        }, qint64(1) << 30);
        int width = 0;
        EXPECT_EQ(ReadSheetXml(BufferSource(SheetXml("<row r=\"1\">" + half + last + "</row>")), {}, feed, width), result);
        EXPECT_EQ(chars, result == SheetRead::Ok ? kImportTextChars : 0);
    }
}

TEST(ReadSharedStrings, EveryRunOfAStringWithoutItsPhoneticGuideAndTheBounds)
{
    StringTable strings;
    TextBudget budget;
    ASSERT_EQ(ReadSharedStrings(
                  mainSource(R"(<sst><si><t>甲</t></si><si><r><t>乙</t></r><r><t xml:space="preserve"> 丙</t></r></si><si/>)"
                               R"(<si><t>张三</t><rPh sb="0" eb="2"><t>zhangsan</t></rPh><phoneticPr fontId="1"/></si></sst>)"),
                  strings, budget),
              SheetRead::Ok);
    ASSERT_EQ(strings.size(), 4);
    EXPECT_EQ(strings.at(0), QStringLiteral("甲"));
    EXPECT_EQ(strings.at(1), QStringLiteral("乙 丙"));
    EXPECT_EQ(strings.at(2), QString());
    EXPECT_EQ(strings.at(3), QStringLiteral("张三"));
    EXPECT_EQ(strings.at(4), QString());
    // Excel's escapes, in each run.
    ASSERT_EQ(ReadSharedStrings(mainSource("<sst><si><r><t>a_x000D_</t></r><r><t>_x000A_b_x005F_x0009_</t></r></si></sst>"),
                                strings, budget),
              SheetRead::Ok);
    EXPECT_EQ(strings.at(0), QStringLiteral("a\r\nb_x0009_"));
    // Runs of ASCII beside others; bytes that are no UTF-8, after ASCII too.
    ASSERT_EQ(ReadSharedStrings(mainSource("<sst><si><r><t>ABC</t></r><r><t>中文</t></r><r><t> x1</t></r></si></sst>"),
                                strings, budget),
              SheetRead::Ok);
    EXPECT_EQ(strings.at(0), QStringLiteral("ABC中文 x1"));
    for (const char* bad : {"<sst><si><t>ab\xC3\x28</t></si></sst>", "<sst><si><t>ab\x80</t></si></sst>"})
        EXPECT_EQ(ReadSharedStrings(mainSource(bad), strings, budget), SheetRead::Damaged) << bad;
    const QByteArray huge = "<sst><si><t>" + QByteArray(3 << 20, 'a') + "</t></si></sst>";
    EXPECT_EQ(ReadSharedStrings(mainSource(huge), strings, budget), SheetRead::TooLarge);
    EXPECT_EQ(ReadSharedStrings(mainSource("<sst><si><t>a</t>"), strings, budget), SheetRead::Damaged);
}

// A text's UTF-8 is read character by character as UTF-8 is defined: its
// shortest form of every code point, noncharacters and a byte order mark
// among them, and nothing else.
TEST(ReadSharedStrings, UTF8AsItIsDefined)
{
    const struct {
        const char* bytes;
        const char16_t* text;  // null for bytes that are no UTF-8
    } cases[] = {
        {"\xC2\x80\xDF\xBF", u"\u0080\u07FF"},
        {"\xE0\xA0\x80\xEF\xBF\xBF\xEF\xBB\xBF", u"\u0800\uFFFF\uFEFF"},
        {"a\xF0\x90\x80\x80\xF4\x8F\xBF\xBF" "b", u"a\U00010000\U0010FFFFb"},
        {"\xC0\x80", nullptr},
        {"\xC1\xBF", nullptr},
        {"\xE0\x9F\xBF", nullptr},
        {"\xF0\x8F\xBF\xBF", nullptr},
        {"\xED\xA0\x80", nullptr},
        {"\xED\xBF\xBF", nullptr},
        {"\xF4\x90\x80\x80", nullptr},
        {"\xF5\x80\x80\x80", nullptr},
        {"\xFF", nullptr},
        {"\xE4\xB8", nullptr},
        {"\xE4\xB8" "a", nullptr},
        {"\xE4" "a\xB8", nullptr},
        {"\xF0\x9F\x98", nullptr},
    };
    for (const auto& c : cases) {
        StringTable strings;
        TextBudget budget;
        const SheetRead r = ReadSharedStrings(mainSource(QByteArray("<sst><si><t>") + c.bytes + "</t></si></sst>"), strings, budget);
        EXPECT_EQ(r, c.text ? SheetRead::Ok : SheetRead::Damaged) << QByteArray(c.bytes).toHex().constData();
        if (c.text && r == SheetRead::Ok) {
            EXPECT_EQ(strings.at(0), QString::fromUtf16(c.text)) << QByteArray(c.bytes).toHex().constData();
        }
    }
}

// Strings within alternate content count as the branch chosen has them, the
// later ones keeping their numbers; so do the runs of a string.
TEST(ReadSharedStrings, OfAlternateContentOnlyTheBranchChosenCounts)
{
    const QByteArray ac = R"(<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" )"
                          R"(xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main"><mc:Choice Requires="x14">)";
    StringTable strings;
    TextBudget budget;
    ASSERT_EQ(ReadSharedStrings(mainSource("<sst>" + ac + "<si><t>a</t></si></mc:Choice><mc:Fallback><si><t>b</t></si>"
                                           "</mc:Fallback></mc:AlternateContent><si><t>c</t></si><si><t>d</t>" +
                                           ac + "<t>e</t></mc:Choice><mc:Fallback><t>f</t></mc:Fallback></mc:AlternateContent></si></sst>"),
                                strings, budget),
              SheetRead::Ok);
    ASSERT_EQ(strings.size(), 3);
    EXPECT_EQ(strings.at(0), QStringLiteral("b"));
    EXPECT_EQ(strings.at(1), QStringLiteral("c"));
    EXPECT_EQ(strings.at(2), QStringLiteral("df"));
}

TEST(ReadSharedStrings, ARunsPropertiesAreReadAsXmlAlone)
{
    const QByteArray latin = R"(<rPr><sz val="11"/><color rgb="FF000000"/><rFont val="Calibri"/><family val="2"/>)"
                             R"(<charset val="1"/></rPr>)";
    // Markup compatibility around runs: the properties of a run in the branch
    // or the element read are passed over to their end alone, those of runs
    // passed over with them.
    const QByteArray mc = R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" xmlns:u="urn:u")";
    auto alternate = [&](const char* needs, const QByteArray& choice, const QByteArray& fallback) -> QByteArray {
        return "<mc:AlternateContent" + mc + R"( xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" +
               "<mc:Choice Requires=\"" + needs + "\">" + choice + "</mc:Choice><mc:Fallback>" + fallback +
               "</mc:Fallback></mc:AlternateContent>";
    };
    auto run = [&](const char* text) -> QByteArray { return "<r>" + latin + "<t>" + text + "</t></r>"; };
    const struct {
        const char* name;
        QByteArray si;  // its content
        SheetRead result;
        QString text;
    } cases[] = {
        {"as LibreOffice writes them",
         R"(<r><rPr><sz val="11"/><color rgb="FF000000"/><rFont val="Noto Sans CJK SC"/><family val="2"/></rPr>)"
         R"(<t xml:space="preserve">张三</t></r><r>)" + latin + R"(<t xml:space="preserve">ABC</t></r>)",
         SheetRead::Ok, QStringLiteral("张三ABC")},
        {"empty, or holding texts of no meaning",
         R"(<r><rPr/><t>a</t></r><r><rPr><b/>x<!-- c --><x><t>no</t></x><![CDATA[y]]></rPr><t>b</t></r>)", SheetRead::Ok,
         "ab"},
        {"an end tag closing another element", "<r><rPr><b></rPr></b><t>a</t></r>", SheetRead::Damaged, {}},
        {"an element whose prefix names no namespace", "<r><rPr><p:b/></rPr><t>a</t></r>", SheetRead::Damaged, {}},
        {"a value without quotes", "<r><rPr><b val=1/></rPr><t>a</t></r>", SheetRead::Damaged, {}},
        {"a value holding a \"<\"", R"(<r><rPr><rFont val="a</rPr>"/></rPr><t>a</t></r>)", SheetRead::Damaged, {}},
        {"a value holding a \"<\" after properties passed over before",
         run("a") + R"(<r><rPr><sz val="11"/><color rgb="FF000000"/><rFont val="<"/></rPr><t>b</t></r>)", SheetRead::Damaged,
         {}},
        {"a document type", "<r><rPr><!DOCTYPE x></rPr><t>a</t></r>", SheetRead::Damaged, {}},
        {"in alternate content's choice chosen", run("a") + alternate("x", run("b"), run("no")) + run("c"), SheetRead::Ok,
         "abc"},
        {"in alternate content's fallback chosen", run("a") + alternate("u", run("no"), run("b")) + run("c"), SheetRead::Ok,
         "abc"},
        {"in an element whose content is read, beside one of an ignorable namespace",
         run("a") + "<u:p" + mc + R"( mc:Ignorable="u" mc:ProcessContent="u:p">)" + run("b") + "<u:q>" + run("no") +
             "</u:q>" + run("c") + "</u:p>" + run("d"),
         SheetRead::Ok, "abcd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList strings;
        ASSERT_EQ(readStrings("<sst><si>" + c.si + "</si><si><t>next</t></si></sst>", strings), c.result);
        if (c.result == SheetRead::Ok) {
            EXPECT_EQ(strings, QStringList({c.text, "next"}));
        }
    }
}

// Excel's escapes are read within each <t> of a text, a shared string's as
// an inline string's, whatever comments or character data stand in it; an
// escape that only runs of the text make together is none, as LibreOffice
// reads them.
TEST(ReadXlsxTexts, AnEscapeIsReadWithinItsTextElementAlone)
{
    const struct {
        const char* name;
        QByteArray text;  // within <si> or <is>
        QString read;
    } cases[] = {
        {"whole", "<t>_x0041_</t>", "A"},
        {"split by a comment", "<t>_x00<!-- -->41_</t>", "A"},
        {"split by character data and an instruction", "<t>_x0<![CDATA[04]]><?p?>1_</t>", "A"},
        {"each run's own", "<r><t>a_x000D_</t></r><r><t>_x000A_b</t></r>", "a\r\nb"},
        {"split across runs", "<r><t>_x00</t></r><r><t>41_</t></r>", "_x0041_"},
        {"its underscore escaped", "<t>_x005F_x0041_</t>", "_x0041_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList strings;
        ASSERT_EQ(readStrings("<sst><si>" + c.text + "</si></sst>", strings), SheetRead::Ok);
        EXPECT_EQ(strings, QStringList{c.read});
        QList<QStringList> rows;
        ASSERT_EQ(readXml(SheetXml(R"(<row r="1"><c r="A1" t="inlineStr"><is>)" + c.text + "</is></c></row>"), {}, 1, rows),
                  SheetRead::Ok);
        EXPECT_EQ(rows, QList<QStringList>{{c.read}});
    }
}

// A string given in thousands of small parts, comments between them, is
// held once in a block grown in place: what the table holds follows the text
// it holds, however the file cuts it.
TEST(ReadSharedStrings, AStringInThousandsOfPartsIsHeldOnce)
{
    const QByteArray part(667, 'x');
    const QByteArray xml = "<sst><si><t>a</t></si><si><t>" + QByteArray(part + "<!---->").repeated(3000) + "</t></si><si><t>b</t></si></sst>";
    StringTable strings;
    TextBudget budget;
    ASSERT_EQ(ReadSharedStrings(mainSource(xml), strings, budget), SheetRead::Ok);
    ASSERT_EQ(strings.size(), 3);
    EXPECT_EQ(strings.at(1), QString(QLatin1StringView(part.repeated(3000))));
    EXPECT_EQ(strings.at(2), QStringLiteral("b"));
    EXPECT_LE(strings.capacity(), 2 * strings.chars() + kStringBlockChars);
}

TEST(ReadSharedStrings, TheTextATableHoldsFollowsTheFilesSize)
{
    // Forty strings of a million characters: more than a read of a small
    // file holds, not more than one of a file of a megabyte.
    QByteArray xml = "<sst>";
    for (int i = 0; i < 40; ++i)
        xml += "<si><t>" + QByteArray(1000000, char('a' + i % 26)) + "</t></si>";
    xml += "</sst>";
    StringTable strings;
    TextBudget small;
    EXPECT_EQ(ReadSharedStrings(mainSource(xml), strings, small), SheetRead::TooLarge);
    TextBudget larger(1 << 20);
    ASSERT_EQ(ReadSharedStrings(mainSource(xml), strings, larger), SheetRead::Ok);
    ASSERT_EQ(strings.size(), 40);
    EXPECT_EQ(strings.at(39), QString(1000000, u'n'));
}

TEST(StringTable, StringsOnEitherSideOfABlocksEndReadWhole)
{
    // Strings of 300,001 characters fill a block of a million three times and
    // go on in the next; one of three million takes a block of its own.
    StringTable t;
    QStringList kept;
    for (int i = 0; i < 12; ++i) {
        const QString s = i == 7 ? QString(3000000, u'长') : QString(300001, QChar(u'a' + i));
        // In two parts, the second crossing the block's end.
        t.append(QStringView(s).first(s.size() / 2));
        t.append(QStringView(s).sliced(s.size() / 2));
        t.end();
        kept << s;
        t.end();
        kept << QString();
    }
    ASSERT_EQ(t.size(), kept.size());
    for (int i = 0; i < kept.size(); ++i)
        EXPECT_EQ(t.at(i), kept[i]) << i;
    EXPECT_EQ(t.chars(), 11 * 300001 + 3000000);
    EXPECT_LE(t.capacity(), 2 * t.chars() + kStringBlockChars);
}

// Hancom Office writes a cell style within alternate content: it counts once,
// as the branch chosen has it, and the styles after it keep their numbers.
TEST(ReadStyles, AStyleInAlternateContentCountsOnceInItsPlace)
{
    const QByteArray read = QByteArray(R"(Requires="x" xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main")");
    const QPair<QByteArray, std::vector<uint8_t>> cases[] = {
        {HancomStylesXml(), {0, kShowDate, 0, kShowDate}},
        // A choice of the workbook's namespace is taken, not the fallback.
        {HancomStylesXml().replace(R"(Requires="x14ac")", read), {0, 0, 0, kShowDate}},
    };
    for (const auto& [xml, expect] : cases) {
        std::vector<uint8_t> dates;
        ASSERT_EQ(ReadStyles(BufferSource(xml), dates), SheetRead::Ok);
        EXPECT_EQ(dates, expect);
    }
}

TEST(ReadStyles, TheCellStylesThatShowADate)
{
    std::vector<uint8_t> dates;
    ASSERT_EQ(ReadStyles(mainSource(R"(<styleSheet><numFmts><numFmt numFmtId="176" formatCode="yyyy&quot;年&quot;m&quot;月&quot;"/>)"
                                      R"(<numFmt numFmtId="177" formatCode="h:mm"/></numFmts>)"
                                      R"(<cellStyleXfs><xf numFmtId="14"/></cellStyleXfs>)"
                                      R"(<cellXfs><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="176"/><xf numFmtId="177"/>)"
                                      R"(<xf numFmtId="31"/><xf numFmtId="20"/></cellXfs>)"
                                      R"(<dxfs><dxf><numFmt numFmtId="177" formatCode="yyyy"/></dxf></dxfs></styleSheet>)"),
                         dates),
              SheetRead::Ok);
    EXPECT_EQ(dates, (std::vector<uint8_t>{0, kShowDate, kShowDate, 0, kShowDate, 0}));
}

TEST(SheetCells, WhatAFormatShowsAndTheDaysOfDates)
{
    // A date format shows a date whatever of it it shows: the cell holds
    // the whole day. Two zeros or more alone pad a number; "@" shows it as
    // General does.
    constexpr int D = kShowDate;
    struct Format {
        const char* code;
        int shows;
    };
    const Format formats[] = {
        {"General", 0},          {"0.00E+00", 0},        {"yyyy/m/d", D},
        {"m/d/yy h:mm", D},      {"mmm-yy", D},          {"h:mm AM/PM", 0},
        {"mm:ss", 0},            {"[h]:mm", 0},          {"[mm]", 0},
        {"[$-804]yyyy\"年\"m\"月\"d\"日\"", D},           {"#,##0.00_);[Red](#,##0.00)", 0},
        {"0 \"days\"", 0},        {"\\d0", 0},             {"@", 0},
        {"[DBNum1][$-804]m\"月\"d\"日\";@", D},           {"0;yyyy", 0},
        {"M月D日", D},            {"MM/DD", D},           {"d-mmm", D},
        {"m/d h:mm", D},         {"yyyy\"年\"m\"月\"", D}, {"dddd, mmmm dd, yyyy", D},
        {"e\"年\"m\"月\"d\"日\"", D}, {"dddd", D},         {"yyyy/m/d h:mm AM/PM", D},
        {"h:mm:ss A/P", 0},      {"[$-F800]dddd, mmmm dd, yyyy", D},
        {"000000", 6},           {"00", 2},              {"0", 0},
        {"[Red]00000000000_ ;@", 11},                    {"000000;-000000;0", 6},
        {"000.00", 0},           {"#000000", 0},         {"\"NO.\"000000", 0},
        {"[<=9999]0000;0", 0},   {"0000 yyyy", D},
    };
    for (const Format& f : formats) {
        const QString code = QString::fromUtf8(f.code);
        EXPECT_EQ(FormatShows(0, &code), f.shows) << f.code;
    }
    const QString widest(255, u'0'), wider(256, u'0');
    EXPECT_EQ(FormatShows(0, &widest), 255);
    EXPECT_EQ(FormatShows(0, &wider), 0);
    for (int id : {14, 15, 16, 17, 22, 27, 28, 31, 36, 50, 57, 58})
        EXPECT_EQ(FormatShows(id, nullptr), D) << id;
    for (int id : {0, 1, 10, 18, 20, 21, 32, 35, 45, 49, 55, 56, 176})
        EXPECT_EQ(FormatShows(id, nullptr), 0) << id;

    struct Day {
        double serial;
        bool date1904;
        const char* text;
    };
    const Day days[] = {
        {29285, false, "1980-03-05"},   {29285.9999999999, false, "1980-03-06"},
        {1, false, "1900-01-01"},       {59, false, "1900-02-28"},
        {60, false, "1900-02-29"},      {61, false, "1900-03-01"},
        {367, false, "1901-01-01"},     {2958465, false, "9999-12-31"},
        {2958466, false, "2958466"},    {2e9, false, "2000000000"},
        {0, false, "0"},                {-1, false, "-1"},
        {0, true, "1904-01-01"},        {27823, true, "1980-03-05"},
        {2957003, true, "9999-12-31"},  {2957004, true, "2957004"},
    };
    for (const Day& d : days)
        EXPECT_EQ(DateSerialText(d.serial, d.date1904), QString::fromUtf8(d.text)) << d.serial;

    const QPair<double, const char*> padded[] = {
        {123, "000123"},       {123.5, "000124"},      {-123.5, "-000124"},  {0, "000000"},
        {1234567, "1234567"},  {1e300, "1e+300"},      {9007199254740992.0, "9.00719925474099e+15"},
    };
    for (const auto& [value, text] : padded)
        EXPECT_EQ(PaddedText(value, 6), QString::fromLatin1(text)) << value;
}

TEST(ReadStyles, AFormatWhoseIdIsNoNumberNamesNothing)
{
    // An id past an int (or none) neither defines a format nor names one:
    // the General format of every unstyled number stays General.
    std::vector<uint8_t> dates;
    ASSERT_EQ(ReadStyles(mainSource(R"(<styleSheet><numFmts><numFmt numFmtId="4294967296" formatCode="yyyy"/>)"
                                      R"(<numFmt numFmtId="-1" formatCode="d"/><numFmt numFmtId="x" formatCode="d"/>)"
                                      R"(<numFmt formatCode="d"/></numFmts><cellXfs><xf numFmtId="0"/>)"
                                      R"(<xf numFmtId="4294967296"/><xf numFmtId="99999999999999999999"/><xf/><xf numFmtId="14"/>)"
                                      R"(</cellXfs></styleSheet>)"),
                         dates),
              SheetRead::Ok);
    EXPECT_EQ(dates, (std::vector<uint8_t>{0, 0, 0, 0, kShowDate}));
    // An id of 32 bits without a sign is one, the largest among them.
    ASSERT_EQ(ReadStyles(mainSource(R"(<styleSheet><numFmts><numFmt numFmtId="2147483648" formatCode="yyyy/m/d"/>)"
                                      R"(<numFmt numFmtId="4294967295" formatCode="m&quot;月&quot;d&quot;日&quot;"/>)"
                                      R"(<numFmt numFmtId="3000000000" formatCode="0.00"/></numFmts><cellXfs>)"
                                      R"(<xf numFmtId="2147483648"/><xf numFmtId="4294967295"/><xf numFmtId="3000000000"/>)"
                                      R"(<xf numFmtId="2147483647"/></cellXfs></styleSheet>)"),
                         dates),
              SheetRead::Ok);
    EXPECT_EQ(dates, (std::vector<uint8_t>{kShowDate, kShowDate, 0, 0}));
}

TEST(ReadStyles, OneFormatNamedByManyStylesAndTooManyFormats)
{
    // A long date format named by 20,000 styles is read once.
    QByteArray xml = R"(<styleSheet><numFmts><numFmt numFmtId="200" formatCode=")" + QByteArray(100000, '0') +
                     R"(yyyy"/></numFmts><cellXfs>)";
    for (int i = 0; i < 20000; ++i)
        xml += R"(<xf numFmtId="200"/>)";
    std::vector<uint8_t> dates;
    ASSERT_EQ(ReadStyles(mainSource(xml + "</cellXfs></styleSheet>"), dates), SheetRead::Ok);
    EXPECT_EQ(dates, std::vector<uint8_t>(20000, kShowDate));
    // More formats than any workbook defines.
    QByteArray many = "<styleSheet><numFmts>";
    for (int i = 0; i <= kMaxNumberFormats; ++i)
        many += R"(<numFmt numFmtId=")" + QByteArray::number(164 + i) + R"(" formatCode="0.0"/>)";
    EXPECT_EQ(ReadStyles(mainSource(many + "</numFmts></styleSheet>"), dates), SheetRead::TooLarge);
}

// A part in UTF-16 is read as the same part in UTF-8, wherever a source's
// reads end within its characters; one whose bytes are no UTF-16, or whose
// declaration names another encoding, is refused.
TEST(ReadSheetXml, APartInUtf16)
{
    const QByteArray sheet = SheetXml(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>张三@😀</t></is></c><c r="B1"><v>7</v></c></row>)");
    auto declared = [&](const char* encoding) -> QByteArray {
        return QByteArray(sheet).replace(R"(encoding="UTF-8")", encoding ? "encoding=\"" + QByteArray(encoding) + "\"" : QByteArray());
    };
    auto le = [](const QByteArray& xml) { return Utf16Bytes(xml, false); };
    auto be = [](const QByteArray& xml) { return Utf16Bytes(xml, true); };
    // "@" made a surrogate alone, of either half; or so after a whole row,
    // which is handed on however the reads fall.
    auto lone = [&](char16_t half, const QByteArray& xml) {
        const char unit[] = {char(half & 0xFF), char(half >> 8)};
        return le(xml).replace(QByteArray("@\0", 2), QByteArray(unit, 2));
    };
    const QByteArray utf16 = declared("UTF-16");
    const QByteArray rowBefore = QByteArray(utf16).replace(R"(<row r="1">)", R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2">)");
    const struct {
        const char* name;
        QByteArray xml;
        SheetRead result;
    } cases[] = {
        {"little-endian, declared UTF-16", le(declared("UTF-16")), SheetRead::Ok},
        {"big-endian, declared utf-16", be(declared("utf-16")), SheetRead::Ok},
        {"without a declaration", le(sheet.mid(sheet.indexOf("?>") + 2)), SheetRead::Ok},
        {"declared with its byte order", le(declared("UTF-16LE")), SheetRead::Ok},
        {"big-endian declared with its byte order", be(declared("UTF-16BE")), SheetRead::Ok},
        {"declared without an encoding", be(declared(nullptr)), SheetRead::Ok},
        {"without a byte order mark, declared UTF-16", Utf16Bytes(declared("UTF-16"), false, false), SheetRead::Ok},
        {"without a byte order mark, big-endian", Utf16Bytes(declared("UTF-16BE"), true, false), SheetRead::Ok},
        {"declared with the other byte order", be(declared("UTF-16LE")), SheetRead::Damaged},
        {"declared UTF-8", le(declared("UTF-8")), SheetRead::Damaged},
        {"without a byte order mark or an encoding declared", Utf16Bytes(declared(nullptr), false, false), SheetRead::Damaged},
        {"without a byte order mark or a declaration", Utf16Bytes(sheet.mid(sheet.indexOf("?>") + 2), false, false),
         SheetRead::Damaged},
        {"UTF-8 declared UTF-16", declared("UTF-16"), SheetRead::Damaged},
        {"a high surrogate alone", lone(0xD800, utf16), SheetRead::Damaged},
        {"a low surrogate alone", lone(0xDFFF, utf16), SheetRead::Damaged},
        {"a low surrogate alone after a row", lone(0xDFFF, rowBefore), SheetRead::Damaged},
        {"a high surrogate alone after a row", lone(0xD800, rowBefore), SheetRead::Damaged},
        {"a high surrogate at the end", le(utf16) + "\x3D\xD8", SheetRead::Damaged},
        {"half a unit at the end", le(utf16) + "\x20", SheetRead::Damaged},
        {"UTF-32", "\xFF\xFE\0\0" + le(utf16).mid(2).replace(QByteArray("\0", 1), QByteArray("\0\0\0", 3)),
         SheetRead::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QStringList> rows;
        ASSERT_EQ(readXml(c.xml, {}, 2, rows), c.result);
        if (c.result == SheetRead::Ok) {
            EXPECT_EQ(rows, (QList<QStringList>{{QStringLiteral("张三@😀"), "7"}}));
        }
    }
}

// Workbooks of writers that write what the program's export does not: the
// cells read as they were meant.
TEST(ReadSheet, WorkbooksInTheFormsOfOtherWriters)
{
    TestFolder folder;
    const ZipParts parts = XlsxParts(SheetXml(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" s="1"><v>29285</v></c>)"
                                              R"(<c r="C1" s="2"><v>29285</v></c><c r="D1" s="3"><v>29285</v></c></row>)"),
                                     InMainNamespace(R"(<?xml version="1.0" encoding="UTF-8"?><sst><si><t>张三😀</t></si></sst>)"),
                                     HancomStylesXml());
    const struct {
        const char* name;
        ZipParts parts;
    } cases[] = {
        {"Hancom Office's: a cell style in alternate content", parts},
        {"Microsoft's mobile Excel: every part in UTF-16", InUtf16(parts)},
        {"every part in big-endian UTF-16", InUtf16(parts, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SheetRows s;
        ASSERT_EQ(ReadSheetRows(writeFile(folder, "book.xlsx", ZipBytes(c.parts)), QStringLiteral("Sheet1"), 4, s), SheetRead::Ok);
        EXPECT_EQ(s.rows, (QList<QStringList>{{QStringLiteral("张三😀"), "1980-03-05", "29285", "1980-03-05"}}));
    }
}

TEST(ReadSheet, PartsNamedRelativeToTheWorkbookOrFromTheRoot)
{
    TestFolder folder;
    const ZipParts sound = XlsxParts(SheetXml(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"),
                                     InMainNamespace("<sst><si><t>甲</t></si></sst>"));
    // The target as the workbook's relationships give it, and the name of the
    // sheet's entry in the zip. A target is a URI: its escapes are read as the
    // package reads them, whether the zip keeps them in its names or not.
    struct Target {
        QByteArray target;
        const char* entry;
        SheetRead result;
    };
    const Target targets[] = {
        {"worksheets/sheet1.xml", "xl/worksheets/sheet1.xml", SheetRead::Ok},
        {"./worksheets/sheet1.xml", "xl/worksheets/sheet1.xml", SheetRead::Ok},
        {"../xl/worksheets/sheet1.xml", "xl/worksheets/sheet1.xml", SheetRead::Ok},
        {"/xl/worksheets/sheet1.xml", "xl/worksheets/sheet1.xml", SheetRead::Ok},
        {"worksheets/../worksheets//sheet1.xml", "xl/worksheets/sheet1.xml", SheetRead::Ok},
        {"Worksheets/SHEET1.xml", "xl/worksheets/sheet1.xml", SheetRead::Ok},
        {"worksheets/sheet%201.xml", "xl/worksheets/sheet 1.xml", SheetRead::Ok},
        {"worksheets/sheet%201.xml", "xl/worksheets/sheet%201.xml", SheetRead::Ok},
        {"worksheets/sheet 1.xml", "xl/worksheets/sheet%201.xml", SheetRead::Ok},
        {"worksheets/%E8%81%94%E7%B3%BB%E4%BA%BA.xml", "xl/worksheets/联系人.xml", SheetRead::Ok},
        {"worksheets/%e8%81%94%e7%b3%bb%e4%ba%ba.xml", "xl/worksheets/联系人.xml", SheetRead::Ok},
        {"worksheets/sheet%2.xml", "xl/worksheets/sheet%2.xml", SheetRead::Damaged},
        {"worksheets/sheet%G1.xml", "xl/worksheets/sheet%G1.xml", SheetRead::Damaged},
        {"worksheets%2Fsheet1.xml", "xl/worksheets/sheet1.xml", SheetRead::Damaged},
        {"../../xl/worksheets/sheet1.xml", "xl/worksheets/sheet1.xml", SheetRead::Damaged},
        {"../worksheets/sheet1.xml", "xl/worksheets/sheet1.xml", SheetRead::Damaged},
        {"worksheets/sheet1.xml\" TargetMode=\"External", "xl/worksheets/sheet1.xml", SheetRead::Damaged},
        {"file:///tmp/sheet1.xml", "xl/worksheets/sheet1.xml", SheetRead::Damaged},
    };
    for (const auto& [target, entry, result] : targets) {
        ZipParts parts = sound;
        for (auto& part : parts) {
            if (part.first == QLatin1String("xl/_rels/workbook.xml.rels"))
                part.second.replace(R"(Target="worksheets/sheet1.xml")", QByteArray(R"(Target=")" + target + '"'));
            if (part.first == QLatin1String("xl/worksheets/sheet1.xml"))
                part.first = QString::fromUtf8(entry);
        }
        SheetRows s;
        EXPECT_EQ(ReadSheetRows(writeFile(folder, "rel.xlsx", ZipBytes(parts)), QStringLiteral("Sheet1"), 1, s), result)
            << target.toStdString() << " " << entry;
        if (result == SheetRead::Ok) {
            EXPECT_EQ(s.rows, QList<QStringList>{{QStringLiteral("甲")}});
        }
    }
    // Two entries whose names the package tells apart no more.
    ZipParts twice = sound;
    twice.append({QStringLiteral("xl/worksheets/sheet%31.xml"), SheetXml({})});
    SheetRows none;
    EXPECT_EQ(ReadSheetRows(writeFile(folder, "twice.xlsx", ZipBytes(twice)), QStringLiteral("Sheet1"), 1, none),
              SheetRead::Damaged);
    // The package names its workbook, which may lie elsewhere; a package
    // whose document is another kind is no workbook.
    const QByteArray rootRels = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                                R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
                                R"(relationships/officeDocument" Target="TARGET"/></Relationships>)";
    ZipParts moved;
    for (const auto& [name, xml] : sound) {
        QString n = name;
        n.replace(QLatin1String("xl/_rels/workbook.xml.rels"), QLatin1String("book/_rels/main.xml.rels"));
        n.replace(QLatin1String("xl/workbook.xml"), QLatin1String("book/main.xml"));
        moved.append({n, xml});
    }
    moved.append({QStringLiteral("_rels/.rels"), QByteArray(rootRels).replace("TARGET", "book/main.xml")});
    for (auto& part : moved)
        if (part.first == QLatin1String("book/_rels/main.xml.rels"))
            part.second.replace("Target=\"", "Target=\"../xl/");
    SheetRows s;
    ASSERT_EQ(ReadSheetRows(writeFile(folder, "moved.xlsx", ZipBytes(moved)), QStringLiteral("Sheet1"), 1, s),
              SheetRead::Ok);
    EXPECT_EQ(s.rows, QList<QStringList>{{QStringLiteral("甲")}});
    const ZipParts text{{QStringLiteral("_rels/.rels"), QByteArray(rootRels).replace("TARGET", "/word/document.xml")},
                        {QStringLiteral("word/document.xml"), "<w:document xmlns:w=\"w\"><w:body/></w:document>"}};
    EXPECT_EQ(ReadSheetRows(writeFile(folder, "text.docx", ZipBytes(text)), QStringLiteral("Sheet1"), 1, s),
              SheetRead::NotWorkbook);
    // A workbook the package names outside itself, or that it lacks, is
    // damage; a zip that names none and has none where Excel keeps it is no
    // workbook.
    ZipParts outside = moved, missing = moved, plain = sound;
    for (auto& part : outside)
        if (part.first == QLatin1String("_rels/.rels"))
            part.second = QByteArray(rootRels).replace("TARGET", "../book/main.xml");
    for (auto& part : missing)
        if (part.first == QLatin1String("_rels/.rels"))
            part.second = QByteArray(rootRels).replace("TARGET", "book/other.xml");
    plain.removeIf([](const auto& part) { return part.first == QLatin1String("xl/workbook.xml"); });
    EXPECT_EQ(ReadSheetRows(writeFile(folder, "outside.xlsx", ZipBytes(outside)), QStringLiteral("Sheet1"), 1, s),
              SheetRead::Damaged);
    EXPECT_EQ(ReadSheetRows(writeFile(folder, "missing.xlsx", ZipBytes(missing)), QStringLiteral("Sheet1"), 1, s),
              SheetRead::Damaged);
    EXPECT_EQ(ReadSheetRows(writeFile(folder, "plain.zip", ZipBytes(plain)), QStringLiteral("Sheet1"), 1, s),
              SheetRead::NotWorkbook);
}

// What a workbook names twice (a relationship's Id, the shared strings, the
// styles, its document, the sheet asked for) cannot be known: another sheet's
// cells or another table's texts might be taken for it.
// Shared strings or styles the workbook names but the zip lacks are none:
// numbers and a cell's own texts read, under General; a cell naming a shared
// string then names one the workbook has not.
TEST(ReadSheet, SharedStringsOrStylesTheZipLacksAreNone)
{
    TestFolder folder;
    const QByteArray own = R"(<row r="1"><c r="A1" s="1"><v>29285</v></c><c r="B1" t="inlineStr"><is><t>甲</t></is></c></row>)";
    const QByteArray shared = R"(<row r="2"><c r="A2" t="s"><v>0</v></c></row>)";
    auto lacking = [](const QByteArray& rows) {
        ZipParts parts = XlsxParts(SheetXml(rows), InMainNamespace("<sst/>"), InMainNamespace("<styleSheet/>"));
        parts.removeIf([](const auto& part) { return part.first.startsWith(QLatin1String("xl/s")); });
        return ZipBytes(parts);
    };
    SheetRows s;
    ASSERT_EQ(ReadSheetRows(writeFile(folder, "book.xlsx", lacking(own)), QStringLiteral("Sheet1"), 2, s), SheetRead::Ok);
    EXPECT_EQ(s.rows, (QList<QStringList>{{"29285", QStringLiteral("甲")}}));
    EXPECT_EQ(ReadSheetRows(writeFile(folder, "book.xlsx", lacking(own + shared)), QStringLiteral("Sheet1"), 2, s),
              SheetRead::Damaged);
}

TEST(ReadSheet, WhatAWorkbookNamesTwiceIsDamage)
{
    TestFolder folder;
    const QByteArray type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    auto relationship = [&](const char* id, const char* kind, const char* target) -> QByteArray {
        return QByteArray(R"(<Relationship Id=")") + id + R"(" Type=")" + type + kind + R"(" Target=")" + target + R"("/>)";
    };
    const ZipParts sound = XlsxParts(SheetXml(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" s="1"><v>1</v></c></row>)"),
                                     InMainNamespace("<sst><si><t>甲</t></si></sst>"),
                                     InMainNamespace(R"(<styleSheet><cellXfs><xf numFmtId="0"/><xf numFmtId="0"/></cellXfs></styleSheet>)"));
    const ZipParts others{{QStringLiteral("xl/worksheets/sheet2.xml"), SheetXml(R"(<row r="1"><c r="A1"><v>9</v></c></row>)")},
                          {QStringLiteral("xl/strings2.xml"), InMainNamespace("<sst><si><t>乙</t></si></sst>")},
                          {QStringLiteral("xl/styles2.xml"),
                           InMainNamespace(R"(<styleSheet><numFmts><numFmt numFmtId="164" formatCode="yyyy"/></numFmts>)"
                                           R"(<cellXfs><xf numFmtId="0"/><xf numFmtId="164"/></cellXfs></styleSheet>)")}};
    struct Case {
        const char* name;
        const char* part;
        QByteArray before, after;  // replaced in that part
        SheetRead result;
    };
    const Case cases[] = {
        {"a second sheet of its own Id", "xl/_rels/workbook.xml.rels", "</Relationships>",
         relationship("rId9", "worksheet", "worksheets/sheet2.xml") + "</Relationships>", SheetRead::Ok},
        {"the sheet's Id twice", "xl/_rels/workbook.xml.rels", "</Relationships>",
         relationship("rId1", "worksheet", "worksheets/sheet2.xml") + "</Relationships>", SheetRead::Damaged},
        {"another Id twice", "xl/_rels/workbook.xml.rels", "</Relationships>",
         relationship("rId9", "worksheet", "worksheets/sheet2.xml") + relationship("rId9", "theme", "theme1.xml") +
             "</Relationships>",
         SheetRead::Damaged},
        {"two shared string tables", "xl/_rels/workbook.xml.rels", "</Relationships>",
         relationship("rId9", "sharedStrings", "strings2.xml") + "</Relationships>", SheetRead::Damaged},
        {"two style sheets", "xl/_rels/workbook.xml.rels", "</Relationships>",
         relationship("rId9", "styles", "styles2.xml") + "</Relationships>", SheetRead::Damaged},
        // Named but not there: none, however often.
        {"shared strings and styles the zip lacks, named again and again", "xl/_rels/workbook.xml.rels", "</Relationships>",
         relationship("rId7", "sharedStrings", "none.xml") + relationship("rId8", "sharedStrings", "none.xml") +
             relationship("rId9", "sharedStrings", "/xl/none.xml") + relationship("rId10", "styles", "none.xml") +
             relationship("rId11", "styles", "none.xml") + "</Relationships>",
         SheetRead::Ok},
        {"two sheets of the name", "xl/workbook.xml", "</sheets>", R"(<sheet name="SHEET1" sheetId="2" r:id="rId9"/></sheets>)",
         SheetRead::Damaged},
        {"the sheet without its Id", "xl/workbook.xml", R"( r:id="rId1")", "", SheetRead::Damaged},
        {"the sheet's Id in no namespace", "xl/workbook.xml", R"(r:id="rId1")", R"(id="rId1")", SheetRead::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZipParts parts = sound + others;
        for (auto& part : parts)
            if (part.first == QLatin1String(c.part))
                part.second.replace(c.before, c.after);
        SheetRows s;
        ASSERT_EQ(ReadSheetRows(writeFile(folder, "book.xlsx", ZipBytes(parts)), QStringLiteral("Sheet1"), 2, s), c.result);
        if (c.result == SheetRead::Ok) {
            EXPECT_EQ(s.rows, (QList<QStringList>{{QStringLiteral("甲"), "1"}}));
        }
    }
    // A package naming its workbook twice.
    ZipParts parts = sound;
    parts.append({QStringLiteral("_rels/.rels"),
                  R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
                      relationship("rId1", "officeDocument", "xl/workbook.xml") +
                      relationship("rId2", "officeDocument", "xl/workbook.xml") + "</Relationships>"});
    SheetRows s;
    EXPECT_EQ(ReadSheetRows(writeFile(folder, "book.xlsx", ZipBytes(parts)), QStringLiteral("Sheet1"), 2, s),
              SheetRead::Damaged);
}

// A whole number below 2^53 as its digits (a card number); any other number,
// a whole one past what a double tells apart among them (an ID number), with
// 15 significant digits.
TEST(SheetCells, ANumberShowsItsFifteenSignificantDigitsAndAWholeOneItsDigits)
{
    const QPair<double, const char*> numbers[] = {
        {150, "150"},
        {-2.5, "-2.5"},
        {29285.5, "29285.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {100.0 / 7, "14.2857142857143"},
        {123456789012345.6, "123456789012346"},
        {999999999999999.9, "1e+15"},
        {1e15, "1000000000000000"},
        {6222021234567891, "6222021234567891"},
        {-6222021234567891, "-6222021234567891"},
        {9007199254740991, "9007199254740991"},
        {9007199254740992, "9.00719925474099e+15"},  // 2^53, which 2^53 + 1 becomes too
        {330106198001011234, "3.30106198001011e+17"},
        {0x1p60, "1.15292150460685e+18"},
        {-1e20, "-1e+20"},
        {1e21, "1e+21"},
        {-0.0, "0"},
        {0.001, "0.001"},
        {0.0001, "0.0001"},
        {0.00001234, "1.234e-05"},
        {5e-324, "4.94065645841247e-324"},
        {1e308, "1e+308"},
    };
    for (const auto& [value, text] : numbers)
        EXPECT_EQ(NumberText(value), QLatin1String(text)) << value;
}

// A whole number of an .xlsx cell is the digits its text writes, past what
// a double holds, in each form writers give it, but for digits its exponent
// puts past them in a number a double does not tell apart from its
// neighbours; of an .xls cell (a double), the whole number below 2^53 it
// holds.
TEST(ReadSheet, AWholeNumberIsReadAsItsDigits)
{
    const QPair<const char*, const char*> written[] = {
        {"6222021234567891", "6222021234567891"},            // LibreOffice, openpyxl of an integer
        {"6.222021234567891E15", "6222021234567891"},        // the shortest form with an exponent
        {"6.2220212345678912E15", "6222021234567891"},       // 17 digits: the whole number they stand for
        {"330106198001011234", "330106198001011234"},        // more digits than a double holds
        {"3.3010619800101126e+17", "3.30106198001011e+17"},  // pandas' float of it, as Python writes it
        {"3.30106198001011E+17", "3.30106198001011e+17"},    // Excel's, the ID typed into a cell
        {"330106198001011000", "330106198001011000"},        // written digit for digit
        {"9.007199254740991E15", "9007199254740991"},
        {"1000000000000000", "1000000000000000"},
        {"1E+15", "1000000000000000"},
        {"1.5E2", "150"},
        {"-1.0e1", "-10"},
        {"+42", "42"},
        {"0.000", "0"},
        {"0.5E1", "5"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"1E30", "1e+30"},                                   // more digits than the text or an identifier has
        {"1.5", "1.5"},
        {"1E-5", "1e-05"},
    };
    QByteArray xml;
    QList<QStringList> expect;
    for (const auto& [v, text] : written) {
        xml += "<row><c><v>" + QByteArray(v) + "</v></c></row>";
        expect << QStringList{QString::fromLatin1(text)};
    }
    QList<QStringList> rows;
    ASSERT_EQ(readXml(SheetXml(xml), {}, 1, rows), SheetRead::Ok);
    EXPECT_EQ(rows, expect);

    XlsSheet sheet{QStringLiteral("Sheet1"),
                   {{6222021234567891.0, 1e15, 330106198001011234.0, -1e20, 150}},
                   {},
                   {XlsRecord(0x027E, QByteArray::fromHex("0000 0500 0000 0000b043"))}};
    Kept kept;
    RowFeed feed(6, kept.sink());
    int width = 0;
    ASSERT_EQ(ReadXlsStream(XlsStream(XlsBook{{sheet}, {}, 8224}), QStringLiteral("Sheet1"), feed, width), SheetRead::Ok);
    EXPECT_EQ(kept.rows, (QList<QStringList>{{"6222021234567891", "1000000000000000", "3.30106198001011e+17",
                                              "-1e+20", "150", "1.15292150460685e+18"}}));
}

// A number Excel has none of (NaN, an infinity) in an .xls, as other
// programs may write one: no value, named as an error value is, left of the
// columns read or right of them; the rest of the sheet is read.
TEST(ReadXlsStream, ANumberThatIsNotFiniteIsACellOfNoValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    QList<QVariant> wide{QStringLiteral("李四"), 5.0};
    while (wide.size() < 60)
        wide << QVariant();
    wide << nan;
    XlsSheet sheet{QStringLiteral("Sheet1"), {{QStringLiteral("张三"), nan, -inf}, wide, {QStringLiteral("王五"), 7.0}}, {}, {}};
    Kept kept;
    RowFeed feed(3, kept.sink());
    int width = 0;
    ASSERT_EQ(ReadXlsStream(XlsStream(XlsBook{{sheet}, {}, 8224}), QStringLiteral("Sheet1"), feed, width), SheetRead::Ok);
    EXPECT_EQ(kept.rows, (QList<QStringList>{{"张三", "<error>", "<error>"}, {"李四", "5", ""}, {"王五", "7", ""}}));
}

// A number cell gives what its format shows: a date the whole day it holds,
// whatever of it the format shows; a number its format pads with zeros
// padded; one marked as text ("@") as General shows it. In an .xlsx and an
// .xls alike: each case a cell under a format of its own.
TEST(ReadSheet, ANumberCellGivesWhatItsFormatShows)
{
    struct Case {
        const char* code;
        const char* written;  // in the .xlsx; the .xls holds its double
        const char* text;
    };
    const Case cases[] = {
        {"General", "123", "123"},
        {"000000", "123", "000123"},                        // a card number
        {"00000", "12", "00012"},                           // an introducer's
        {"000000", "123.5", "000124"},                      // shown rounded
        {"000000", "12345678", "12345678"},                 // longer than it pads
        {"00000000000", "13800138000", "13800138000"},
        {"[Red]0000000000_ ;@", "1380013", "0001380013"},
        {"@", "123", "123"},                                // text: shown as General
        {"@", "6222021234567891", "6222021234567891"},
        {"0.00", "2.5", "2.5"},
        {"\"NO.\"000000", "123", "123"},                    // not zeros alone
        {"m\"月\"d\"日\"", "29285", "1980-03-05"},           // a date without its year shown
        {"m/d", "45931", "2025-10-01"},
        {"mmm-yy", "29285", "1980-03-05"},                  // without its day shown
        {"yyyy\"年\"m\"月\"", "29285", "1980-03-05"},
        {"[DBNum1][$-804]m\"月\"d\"日\";@", "29285", "1980-03-05"},
        {"yyyy/m/d", "29285", "1980-03-05"},
        {"h:mm", "0.5", "0.5"},
    };
    QByteArray formats, styles = R"(<xf numFmtId="0"/>)", rows;
    XlsSheet sheet{QStringLiteral("Sheet1"), {}, {}, {}};
    QList<QByteArray> globals;
    QList<QStringList> expect;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        const QString code = QString::fromUtf8(c.code);
        const QByteArray id = QByteArray::number(200 + i), n = QByteArray::number(i + 1);
        formats += R"(<numFmt numFmtId=")" + id + R"(" formatCode=")" + code.toHtmlEscaped().toUtf8() + R"("/>)";
        styles += R"(<xf numFmtId=")" + id + R"("/>)";
        rows += R"(<row r=")" + n + R"("><c r="A)" + n + R"(" s=")" + QByteArray::number(i + 1) + R"("><v>)" + c.written +
                "</v></c></row>";
        // FORMAT 200 + i and the style 3 + i naming it; a NUMBER in row i.
        QByteArray format;
        format += char(200 + i);
        format += '\0';
        format += char(code.size());
        format += '\0';
        format += '\1';
        for (const QChar ch : code) {
            format += char(ch.unicode() & 0xFF);
            format += char(ch.unicode() >> 8);
        }
        globals << XlsRecord(0x041E, format);
        globals << XlsRecord(0x00E0, QByteArray("\0\0", 2) + char(200 + i) + '\0' + QByteArray(16, '\0'));
        const double value = QByteArray(c.written).toDouble();
        QByteArray number;
        number += char(i);
        number += '\0';
        number += QByteArray(2, '\0');
        number += char(3 + i);
        number += '\0';
        number += QByteArray(reinterpret_cast<const char*>(&value), 8);
        sheet.records << XlsRecord(0x0203, number);
        expect << QStringList{QString::fromUtf8(c.text)};
    }
    XlsxBook book;
    ASSERT_EQ(ReadStyles(mainSource("<styleSheet><numFmts>" + formats + "</numFmts><cellXfs>" + styles +
                                    "</cellXfs></styleSheet>"),
                         book.shows),
              SheetRead::Ok);
    QList<QStringList> got;
    ASSERT_EQ(readXml(SheetXml(rows), book, 1, got), SheetRead::Ok);
    EXPECT_EQ(got, expect);

    ASSERT_EQ(readStream(XlsStream(XlsBook{{sheet}, globals, 8224}), 1, got), SheetRead::Ok);
    EXPECT_EQ(got, expect);
}

// A range of cells merged into one gives its value to every row it covers,
// in the column of its first cell, as the sheet shows it there: whatever a
// covered cell holds, and in the rows that hold a value of their own alone.
// In an .xlsx (<mergeCells>, after the cells) and an .xls (MERGEDCELLS).
TEST(ReadSheet, AMergedRangeGivesItsValueToEveryRowItCovers)
{
    struct Case {
        const char* range;  // as the .xlsx writes it
        const char* what;
    };
    const Case ranges[] = {
        {"B2:B4", "a category over a group of rows, the last holding a text of its own"},
        {"A1:D1", "a caption over the columns of one row, which changes nothing"},
        {"D7:C9", "over two columns: the first column alone, from either corner"},
        {"A10:A11", "a range whose first cell is empty gives no value: a covered cell keeps its own"},
        {"B12:B14", "a row between holding nothing is none"},
        {"E2:E5", "right of the columns asked for"},
        {"C15", "one cell"},
    };
    // The cells as written; "·" for none.
    const QList<QStringList> written = {
        {"名单", "·", "·", "·"},
        {"张三", "VIP", "1", "·"},
        {"李四", "·", "2", "·"},
        {"王五", "旧", "3", "·"},
        {"赵六", "普通", "4", "·"},
        {"·", "·", "·", "·"},
        {"钱七", "·", "备", "·"},
        {"孙八", "·", "·", "·"},
        {"李九", "·", "·", "x"},
        {"·", "·", "5", "·"},
        {"周十", "·", "·", "·"},
        {"吴一", "熟客", "·", "·"},
        {"·", "·", "·", "·"},
        {"郑二", "·", "·", "·"},
        {"冯三", "·", "6", "·"},
    };
    // The rows handed on, and whether a merged range gave a value to each.
    const QList<QStringList> expect = {
        {"名单", "", "", ""},       {"张三", "VIP", "1", ""},  {"李四", "VIP", "2", ""}, {"王五", "VIP", "3", ""},
        {"赵六", "普通", "4", ""},  {"钱七", "", "备", ""},    {"孙八", "", "备", ""},   {"李九", "", "备", "x"},
        {"", "", "5", ""},          {"周十", "", "", ""},      {"吴一", "熟客", "", ""}, {"郑二", "熟客", "", ""},
        {"冯三", "", "6", ""},
    };
    const QList<bool> merged = {false, false, true, true, false, false, true, true, false, false, false, true, false};

    QByteArray rows, cells;
    XlsSheet sheet{QStringLiteral("Sheet1"), {}, {}, {}};
    for (int r = 0; r < written.size(); ++r) {
        QByteArray row;
        QList<QVariant> xls;
        for (int c = 0; c < written[r].size(); ++c) {
            const QString v = written[r][c];
            xls << (v == u"·" ? QVariant() : QVariant(v));
            if (v != u"·")
                row += "<c r=\"" + ColumnLetters(c) + QByteArray::number(r + 1) + "\" t=\"inlineStr\"><is><t>" +
                       v.toUtf8() + "</t></is></c>";
        }
        sheet.cells << xls;
        if (!row.isEmpty())
            rows += "<row r=\"" + QByteArray::number(r + 1) + "\">" + row + "</row>";
    }
    QByteArray mergeCells, merge;
    for (const Case& c : ranges) {
        mergeCells += "<mergeCell ref=\"" + QByteArray(c.range) + "\"/>";
        int left = 0, right = 0;
        qint64 top = 0, bottom = 0;
        const QList<QByteArray> ends = QByteArray(c.range).split(':');
        for (int e = 0; e < ends.size(); ++e) {
            const QByteArray& end = ends[e];
            const int column = end[0] - 'A';
            const int row = end.mid(1).toInt() - 1;
            (e == 0 ? left : right) = column;
            (e == 0 ? top : bottom) = row;
        }
        if (ends.size() == 1) {
            right = left;
            bottom = top;
        }
        for (const int v : {int(top), int(bottom), left, right}) {
            merge += char(v & 0xFF);
            merge += char(v >> 8);
        }
    }
    const int count = int(std::size(ranges));
    sheet.records << XlsRecord(0x00E5, QByteArray() + char(count) + '\0' + merge);

    TestFolder folder;
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?><worksheet )" + kMainNamespace + "><sheetData>" +
                           rows + "</sheetData><mergeCells count=\"" + QByteArray::number(count) + "\">" +
                           mergeCells + "</mergeCells></worksheet>";
    const QString paths[] = {writeFile(folder, QStringLiteral("merged.xlsx"), ZipBytes(XlsxParts(xml))),
                             writeFile(folder, QStringLiteral("merged.xls"), XlsBytes({sheet}))};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        Kept kept;
        int width = 0;
        ASSERT_EQ(ReadSheet(path, QStringLiteral("Sheet1"), 4, kept.sink(), width), SheetRead::Ok);
        EXPECT_EQ(kept.rows, expect);
        EXPECT_EQ(kept.merged, merged);
    }

    // What the .xlsx names a range by is a range of cells.
    for (const char* ref : {"B2:", "B2:B", "2:3", "B2:B0"}) {
        SCOPED_TRACE(ref);
        Kept kept;
        int width = 0;
        QByteArray bad = xml;
        bad.replace("B2:B4", ref);
        EXPECT_EQ(ReadSheet(writeFile(folder, QStringLiteral("bad.xlsx"), ZipBytes(XlsxParts(bad))),
                            QStringLiteral("Sheet1"), 4, kept.sink(), width),
                  SheetRead::Damaged);
    }
    // And an .xls record of ranges holds its count of them.
    sheet.records = {XlsRecord(0x00E5, QByteArray::fromHex("0200 0100 0300 0100 0100"))};
    QList<QStringList> got;
    EXPECT_EQ(readStream(XlsStream(XlsBook{{sheet}, {}, 8224}), 4, got), SheetRead::Damaged);
}

// Whether the sheet hides a row goes with it: an .xlsx row's "hidden", an
// .xls ROW record's flag.
TEST(ReadSheet, ARowSaysItsNumberAndWhetherTheSheetHidesIt)
{
    Kept x;
    RowFeed xmlFeed(1, x.sink());
    int width = 0;
    ASSERT_EQ(ReadSheetXml(BufferSource(SheetXml(R"(<row r="1"><c><v>1</v></c></row><row r="2" hidden="1"><c><v>2</v></c></row>)"
                                                 R"(<row r="3" hidden="true"><c><v>3</v></c></row><row r="4" hidden="0"><c><v>4</v></c></row>)"
                                                 R"(<row r="5" hidden="1"/><row r="9"><c><f>A1</f></c></row>)")),
                           XlsxBook(), xmlFeed, width),
              SheetRead::Ok);
    EXPECT_EQ(x.rows, (QList<QStringList>{{"1"}, {"2"}, {"3"}, {"4"}, {"<no result>"}}));
    EXPECT_EQ(x.hidden, (QList<bool>{false, true, true, false, false}));
    EXPECT_EQ(x.numbers, (QList<qint64>{1, 2, 3, 4, 9}));

    // ROW records: row 2 hidden; row 3 of another size tells nothing.
    auto rowRecord = [](int row, int flags, int size = 16) {
        QByteArray d(size, '\0');
        d[0] = char(row);
        d[12] = char(flags);
        return XlsRecord(0x0208, d);
    };
    XlsSheet sheet{QStringLiteral("Sheet1"),
                   {{QStringLiteral("一")}, {QStringLiteral("二")}, {QStringLiteral("三")}, {QStringLiteral("四")}},
                   {},
                   {rowRecord(1, 0x20), rowRecord(2, 0x20, 14), rowRecord(3, 0x40)}};
    Kept b;
    RowFeed xlsFeed(1, b.sink());
    ASSERT_EQ(ReadXlsStream(XlsStream(XlsBook{{sheet}, {}, 8224}), QStringLiteral("Sheet1"), xlsFeed, width), SheetRead::Ok);
    EXPECT_EQ(b.rows.size(), 4);
    EXPECT_EQ(b.hidden, (QList<bool>{false, true, false, false}));
    EXPECT_EQ(b.numbers, (QList<qint64>{1, 2, 3, 4}));
}

// A workbook without a sheet of the name asked for is read from its only
// sheet, whatever its name; one of several sheets, none of that name, is
// none.
TEST(ReadSheet, TheOnlySheetOfAWorkbookIsReadWhateverItsName)
{
    TestFolder folder;
    const QList<QVariant> row{QStringLiteral("张三")};
    struct Case {
        const char* name;
        QString file;
        SheetRead result;
        const char* sheet;  // the name of the sheet read
    };
    ZipParts csv = XlsxParts(SheetXml(R"(<row r="1"><c t="inlineStr"><is><t>张三</t></is></c></row>)"));
    csv[1].second.replace(R"(name="Sheet1")", R"(name="客户名单")");
    ZipParts openpyxl = OpenpyxlXlsxParts({{QStringLiteral("张三")}}, {});
    openpyxl[1].second.replace(R"(name="Sheet1")", R"(name="Sheet")");
    ZipParts two = openpyxl;
    two[1].second.replace("</sheets>", R"(<sheet name="Sheet2" sheetId="2" r:id="rId1"/></sheets>)");
    const Case cases[] = {
        {"an .xlsx sheet named after its CSV file", writeFile(folder, "a.xlsx", ZipBytes(csv)), SheetRead::Ok, "客户名单"},
        {"openpyxl's first sheet", writeFile(folder, "b.xlsx", ZipBytes(openpyxl)), SheetRead::Ok, "Sheet"},
        {"two .xlsx sheets, no Sheet1", writeFile(folder, "c.xlsx", ZipBytes(two)), SheetRead::NoSheet, ""},
        {"an .xls sheet named after its CSV file",
         writeFile(folder, "d.xls", XlsBytes(QList<XlsSheet>{{QStringLiteral("客户名单"), {row}, {}, {}}})), SheetRead::Ok,
         "客户名单"},
        {"two .xls sheets, no Sheet1",
         writeFile(folder, "e.xls",
                   XlsBytes(QList<XlsSheet>{{QStringLiteral("客户名单"), {row}, {}, {}}, {QStringLiteral("Sheet2"), {row}, {}, {}}})),
         SheetRead::NoSheet, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kept kept;
        int width = 0;
        QString name;
        ASSERT_EQ(ReadSheet(c.file, QStringLiteral("Sheet1"), 50, kept.sink(), width, &name), c.result);
        if (c.result == SheetRead::Ok) {
            EXPECT_EQ(name, QString::fromUtf8(c.sheet));
            EXPECT_EQ(kept.rows.value(0).value(0), QStringLiteral("张三"));
        }
    }
}

// The other worksheets that hold a value are named, the sheet read alone;
// those that hold none, or only empty cells, are not.
TEST(ReadSheet, OtherSheetsThatHoldValuesAreNamed)
{
    TestFolder folder;
    const QByteArray row = R"(<row r="1"><c t="inlineStr"><is><t>张三</t></is></c></row>)";
    ZipParts xlsx = XlsxParts(SheetXml(row));
    const QByteArray type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    xlsx[1].second.replace("</sheets>", R"(<sheet name="空表" sheetId="2" r:id="rId5"/>)"
                                        R"(<sheet name="Sheet2" sheetId="3" r:id="rId6"/>)"
                                        R"(<sheet name="图表" sheetId="4" r:id="rId7"/></sheets>)");
    const QByteArray rels = R"(<Relationship Id="rId5" Type=")" + type + R"(worksheet" Target="worksheets/sheet2.xml"/>)" +
                            R"(<Relationship Id="rId6" Type=")" + type + R"(worksheet" Target="worksheets/sheet3.xml"/>)" +
                            R"(<Relationship Id="rId7" Type=")" + type +
                            R"(chartsheet" Target="chartsheets/sheet1.xml"/></Relationships>)";
    xlsx[2].second.replace("</Relationships>", rels);
    xlsx.append({QStringLiteral("xl/worksheets/sheet2.xml"), SheetXml(R"(<row r="1"><c r="A1" s="1"/></row>)")});
    xlsx.append({QStringLiteral("xl/worksheets/sheet3.xml"),
                 SheetXml(R"(<row r="4"><c r="B4"/><c r="C4"><v>7</v></c></row>)")});
    xlsx.append({QStringLiteral("xl/chartsheets/sheet1.xml"), InMainNamespace("<chartsheet/>")});
    const QList<QVariant> cells{QStringLiteral("张三")};
    const QString xls = writeFile(folder, "b.xls",
                                  XlsBytes(QList<XlsSheet>{{QStringLiteral("Sheet1"), {cells}, {}, {}},
                                                           {QStringLiteral("空表"), {}, {}, {}},
                                                           {QStringLiteral("Sheet2"), {{QVariant(), 7}}, {}, {}}}));
    for (const QString& file : {writeFile(folder, "a.xlsx", ZipBytes(xlsx)), xls}) {
        SCOPED_TRACE(file.toStdString());
        Kept kept;
        int width = 0;
        QString name;
        QStringList others;
        ASSERT_EQ(ReadSheet(file, QStringLiteral("Sheet1"), 50, kept.sink(), width, &name, &others), SheetRead::Ok);
        EXPECT_EQ(kept.rows.size(), 1);
        EXPECT_EQ(others, QStringList{QStringLiteral("Sheet2")});
        // The sheet asked for is read whatever the others hold.
        ASSERT_EQ(ReadSheet(file, QStringLiteral("Sheet2"), 50, kept.sink(), width, &name, &others), SheetRead::Ok);
        EXPECT_EQ(others, QStringList{QStringLiteral("Sheet1")});
    }
}

TEST(ReadSheet, AnXlsxPartWithAWrongChecksumIsRefused)
{
    TestFolder folder;
    const ZipParts parts = XlsxParts(SheetXml(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"),
                                     InMainNamespace("<sst><si><t>甲</t></si></sst>"));
    SheetRows s;
    ASSERT_EQ(ReadSheetRows(writeFile(folder, "sound.xlsx", ZipBytes(parts)), QStringLiteral("Sheet1"), 1, s),
              SheetRead::Ok);
    EXPECT_EQ(s.rows, QList<QStringList>{{QStringLiteral("甲")}});
    // Whichever part it is, however little of it the sheet needs.
    for (const char* part : {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/workbook.xml",
                             "xl/_rels/workbook.xml.rels"})
        EXPECT_EQ(ReadSheetRows(writeFile(folder, "bad.xlsx", WithWrongChecksum(ZipBytes(parts), part)),
                                QStringLiteral("Sheet1"), 1, s),
                  SheetRead::Damaged)
            << part;
}

// Sizes and offsets of 32 bits, of 64 in zip64 fields on every header, or
// after each part's data; a comment after the end record (one holding that
// record's signature too), a digital signature record before it, parts of
// long names told apart past the bytes kept of them: the same cells.
TEST(ReadSheet, AZipIsReadInEveryFormOfItsSizes)
{
    TestFolder folder;
    const ZipParts parts = XlsxParts(SheetXml(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>7</v></c></row>)"),
                                     InMainNamespace("<sst><si><t>甲</t></si></sst>"));
    // The end record's place, and the zip with `comment` after it.
    const QByteArray zip = ZipBytes(parts);
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    auto commented = [&](const QByteArray& comment) -> QByteArray {
        QByteArray z = zip;
        z[end + 20] = char(comment.size() & 0xFF);
        z[end + 21] = char(comment.size() >> 8);
        return z + comment;
    };
    // A digital signature record of `data` between the directory and the end record.
    auto signedZip = [&](const QByteArray& data) -> QByteArray {
        QByteArray record("PK\x05\x05", 4);
        record += char(data.size() & 0xFF);
        record += char(data.size() >> 8);
        return QByteArray(zip).insert(end, record + data);
    };
    // Parts whose names share their first 1,024 bytes.
    const QString longName = QStringLiteral("xl/media/") + QString(1100, u'a');
    const QPair<const char*, QByteArray> zips[] = {
        {"32 bits", zip},
        {"zip64 on every header", ZipBytes(parts, ZipForm::Zip64)},
        {"sizes after the data", ZipBytes(parts, ZipForm::SizesAfterData)},
        {"a comment", commented("written by hand")},
        {"a comment holding the end record's signature", commented(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0') + "x")},
        {"a digital signature record", signedZip("signature")},
        {"an empty digital signature record", signedZip({})},
        {"two parts whose names share their first 1,024 bytes",
         ZipBytes(parts + ZipParts{{longName + "1.bin", "1"}, {longName + "2.bin", "2"}})},
    };
    for (const auto& [form, zip] : zips) {
        SheetRows s;
        EXPECT_EQ(ReadSheetRows(writeFile(folder, "book.xlsx", zip), QStringLiteral("Sheet1"), 2, s), SheetRead::Ok)
            << form;
        EXPECT_EQ(s.rows, (QList<QStringList>{{QStringLiteral("甲"), "7"}})) << form;
    }
}

// What a part packs is what its header and its data show: a directory that
// claims more (or less) than lies between the part's header and the next is
// damage, and buys no bound.
TEST(ReadSheet, APartPacksWhatItsDataHoldsWhateverTheDirectoryClaims)
{
    TestFolder folder;
    const ZipParts parts = XlsxParts(SheetXml(R"(<row r="1"><c r="A1"><v>7</v></c></row>)"));
    const QByteArray honest = ZipBytes(parts, ZipForm::SizesAfterData);
    SheetRows s;
    ASSERT_EQ(ReadSheetRows(writeFile(folder, "book.xlsx", honest), QStringLiteral("Sheet1"), 1, s), SheetRead::Ok);
    const QPair<const char*, QByteArray> cases[] = {
        {"4 GB for every part", ZipBytes(parts, ZipForm::SizesAfterData, [](quint64) { return 0xFFFFFFF0; })},
        {"4 GB in zip64 fields", ZipBytes(parts, ZipForm::Zip64, [](quint64) { return 0xFFFFFFF0; })},
        {"a byte more than the data, within the room before the next header",
         ZipBytes(parts, ZipForm::SizesAfterData, [](quint64 packed) { return packed + 1; })},
        {"a byte less", ZipBytes(parts, ZipForm::SizesAfterData, [](quint64 packed) { return packed - 1; })},
    };
    for (const auto& [name, zip] : cases)
        EXPECT_EQ(ReadSheetRows(writeFile(folder, "bad.xlsx", zip), QStringLiteral("Sheet1"), 1, s), SheetRead::Damaged)
            << name;
}

// A part's XML is bounded by what its own bytes pack, beside a floor the
// parts share: a megabyte of noise buys as much for the part it lies in,
// and nothing for another.
TEST(ReadSheet, WhatAPartMayUnpackFollowsItsOwnPackedBytes)
{
    TestFolder folder;
    QByteArray noise(1 << 20, Qt::Uninitialized);
    std::mt19937 random(5);
    for (char& c : noise)
        c = char(0x80 | random() % 128);
    const QByteArray row = "<row><c><v>1</v></c>" + QByteArray("<c/>").repeated(16000) + "</row>";
    const QByteArray rows = row.repeated(int((40 << 20) / row.size()));
    const QByteArray styles = InMainNamespace("<styleSheet><!--" + noise + "--></styleSheet>");
    const QByteArray quietStyles = InMainNamespace("<styleSheet/>");
    const QByteArray sheet = SheetXml(rows);
    const QByteArray noisySheet = InMainNamespace("<worksheet><!--" + noise + "--><sheetData>" + rows + "</sheetData></worksheet>");
    SheetRows s;
    EXPECT_EQ(ReadSheetRows(writeFile(folder, "book.xlsx", ZipBytes(XlsxParts(sheet, {}, styles))),
                            QStringLiteral("Sheet1"), 50, s),
              SheetRead::TooLarge);
    EXPECT_EQ(ReadSheetRows(writeFile(folder, "book.xlsx", ZipBytes(XlsxParts(noisySheet, {}, quietStyles))),
                            QStringLiteral("Sheet1"), 50, s),
              SheetRead::Ok);
}

TEST(ReadSheet, AnXlsxPartCutShortOrTwiceInTheZipIsRefused)
{
    TestFolder folder;
    const QByteArray rows = R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)";
    const QByteArray sheet = SheetXml(rows + R"(<row r="2"><c r="A2" t="s"><v>1</v></c></row>)");
    const QByteArray shared = InMainNamespace("<sst><si><t>甲</t></si><si><t>乙丙</t></si></sst>");
    const ZipParts parts = XlsxParts(sheet, shared);
    auto with = [&](const char* name, const QByteArray& xml) {
        ZipParts p = parts;
        for (auto& part : p)
            if (part.first == QLatin1String(name))
                part.second = xml;
        return p;
    };
    const QString sheetPart = QStringLiteral("xl/worksheets/sheet1.xml");
    const QString sharedPart = QStringLiteral("xl/sharedStrings.xml");
    SheetRows s;
    ASSERT_EQ(ReadSheetRows(writeFile(folder, "sound.xlsx", ZipBytes(parts)), QStringLiteral("Sheet1"), 1, s),
              SheetRead::Ok);
    EXPECT_EQ(s.rows, (QList<QStringList>{{QStringLiteral("甲")}, {QStringLiteral("乙丙")}}));
    // A part whose packed data is whole XML but less than its size and
    // checksum say; and a part the zip holds twice, of which either might be
    // taken for the sheet.
    const QPair<const char*, QByteArray> cases[] = {
        {"a sheet a row short", ClaimingPart(ZipBytes(with("xl/worksheets/sheet1.xml", SheetXml(rows))), sheetPart, sheet)},
        {"a shared string a character short",
         ClaimingPart(ZipBytes(with("xl/sharedStrings.xml", InMainNamespace("<sst><si><t>甲</t></si><si><t>乙</t></si></sst>"))),
                      sharedPart, shared)},
        {"the sheet twice", ZipBytes(parts + ZipParts{{sheetPart, SheetXml(rows)}})},
        {"the sheet twice in another case", ZipBytes(ZipParts{{sheetPart.toUpper(), SheetXml(rows)}} + parts)},
        {"a part of a name longer than 1,024 bytes twice",
         ZipBytes(parts + ZipParts{{QString(1100, u'a'), "1"}, {QString(1100, u'a'), "2"}})},
    };
    for (const auto& [name, zip] : cases)
        EXPECT_EQ(ReadSheetRows(writeFile(folder, "bad.xlsx", zip), QStringLiteral("Sheet1"), 1, s), SheetRead::Damaged)
            << name;
}

TEST(ReadSheet, AnXlsWorkbookOfTheOldFormat)
{
    TestFolder folder;
    QList<QVariant> titles;
    for (int c = 0; c < 50; ++c)
        titles << QStringLiteral("列%1").arg(c);
    QList<QVariant> row = fifty();
    row[0] = QStringLiteral("张三");
    row[5] = QDate(1980, 3, 5);
    row[11] = 150.0;
    row[14] = 3;
    row[24] = QString(300, u'备');
    XlsBook book{{{QStringLiteral("Other"), {{QStringLiteral("不是这张")}}, {}, {}},
                  {QStringLiteral("Sheet1"), {titles, row}, {}, {}}},
                 {},
                 8224};
    // Strings cut into pieces of 100 bytes read the same.
    for (int piece : {8224, 100}) {
        SCOPED_TRACE(piece);
        book.sstPiece = piece;
        const QString path = writeFile(folder, "book.xls", XlsBytes(book));
        SheetRows s;
        ASSERT_EQ(ReadSheetRows(path, QStringLiteral("Sheet1"), 50, s), SheetRead::Ok);
        EXPECT_EQ(s.columns, 50);
        ASSERT_EQ(s.rows.size(), 2);
        EXPECT_EQ(s.rows[0][49], QStringLiteral("列49"));
        EXPECT_EQ(s.rows[1][0], QStringLiteral("张三"));
        EXPECT_EQ(s.rows[1][1], "");
        EXPECT_EQ(s.rows[1][5], "1980-03-05");
        EXPECT_EQ(s.rows[1][11], "150");
        EXPECT_EQ(s.rows[1][14], "3");
        EXPECT_EQ(s.rows[1][24], QString(300, u'备'));
        SheetRows same;
        EXPECT_EQ(ReadSheetRows(path, QStringLiteral("sheet1"), 50, same), SheetRead::Ok);
        EXPECT_EQ(same.rows, s.rows);
        EXPECT_EQ(ReadSheetRows(path, QStringLiteral("Sheet2"), 50, s), SheetRead::NoSheet);
    }
    // Two sheets of the name: whose cells are meant cannot be known.
    XlsBook twice = book;
    twice.sheets.append({QStringLiteral("SHEET1"), {{QStringLiteral("另一张")}}, {}, {}});
    SheetRows s;
    EXPECT_EQ(ReadSheetRows(writeFile(folder, "twice.xls", XlsBytes(twice)), QStringLiteral("Sheet1"), 50, s),
              SheetRead::Damaged);
}

// The cells of an .xls sheet in the records Excel gives them, each read as
// the cell shows it.
TEST(ReadXlsStream, EveryKindOfCellRecord)
{
    auto cell = [](int type, int column, const char* hex, int style = kXlsGeneral) {
        QByteArray d;
        for (int v : {1, column, style})
            d += char(v) + QByteArray(1, '\0');
        return XlsRecord(type, d + QByteArray::fromHex(hex));
    };
    XlsSheet sheet{QStringLiteral("Sheet1"), {{QStringLiteral("题")}}, {}, {}};
    sheet.records << cell(0x0204, 0, "0300 00 414243")             // a text of its own, one byte a character
                  << cell(0x00D6, 1, "0200 01 2d4e8765 0000")      // a text with formatting runs: 中文
                  << cell(0x027E, 2, "0b000000")                   // 2 in short form, divided by 100
                  << cell(0x0203, 3, "000000004099dc40", kXlsChineseDate)  // 29285 under the workbook's own date format
                  << cell(0x00BD, 4, "0a000000 0100 0e000000 0500")       // 2, then 3 under the date style
                  << cell(0x0205, 6, "0100")                       // true
                  << cell(0x0205, 7, "0701")                       // #DIV/0!, which tells no value
                  << cell(0x0006, 8, "000000004099dc40 0000 00000000 0000", kXlsDate)  // a formula's date
                  << cell(0x0006, 9, "000000000000ffff 0000 00000000 0000")            // a formula's text ...
                  << XlsRecord(0x0207, QByteArray::fromHex("0300 00 4142"))          // ... in two pieces
                  << XlsRecord(0x003C, QByteArray::fromHex("01 2d4e"))
                  << cell(0x0201, 12, "")                          // empty
                  << cell(0x00BE, 13, "0000 0000 0f00");           // empty, as far as column 15
    Kept kept;
    RowFeed feed(16, kept.sink());
    int width = 0;
    ASSERT_EQ(ReadXlsStream(XlsStream(XlsBook{{sheet}, {}, 8224}), QStringLiteral("Sheet1"), feed, width), SheetRead::Ok);
    EXPECT_EQ(width, 16);
    ASSERT_EQ(kept.rows.size(), 2);
    EXPECT_EQ(kept.rows[1], (QStringList{"ABC", QStringLiteral("中文"), "0.02", "1980-03-05", "2", "1900-01-03", "1",
                                         "<error>", "1980-03-05", QStringLiteral("AB中"), "", "", "", "", "", ""}));
    EXPECT_EQ(kept.numbers, (QList<qint64>{1, 2}));
}

TEST(ReadXlsStream, TheDateSystemOfTheWorkbook)
{
    // Day 29285 is 1980-03-05 counted from 1900 and 1984-03-06 from 1904.
    const XlsSheet sheet{QStringLiteral("Sheet1"), {{QDate(1980, 3, 5)}}, {}, {}};
    for (const auto& [globals, day] : {std::pair(QList<QByteArray>{}, "1980-03-05"),
                                       std::pair(QList<QByteArray>{XlsRecord(0x0022, QByteArray::fromHex("0100"))},
                                                 "1984-03-06")}) {
        Kept kept;
        RowFeed feed(1, kept.sink());
        int width = 0;
        ASSERT_EQ(ReadXlsStream(XlsStream(XlsBook{{sheet}, globals, 8224}), QStringLiteral("Sheet1"), feed, width),
                  SheetRead::Ok);
        EXPECT_EQ(kept.rows, QList<QStringList>{{QString::fromUtf8(day)}});
    }
}

TEST(ReadXlsStream, ARecordShorterThanWhatItHoldsIsRefused)
{
    struct Case {
        const char* name;
        QByteArray record;
    };
    auto cell = [](int type, const char* hex) { return XlsRecord(type, QByteArray::fromHex("010000000000") + QByteArray::fromHex(hex)); };
    const Case cases[] = {
        {"a text claiming 65535 characters with two there", cell(0x0204, "ffff 01 41004200")},
        {"a text of one byte characters one short", cell(0x0204, "0300 00 4142")},
        {"a shared string cell without its index", cell(0x00FD, "0100")},
        {"a number of four bytes", cell(0x0203, "00000000")},
        {"a row of numbers whose last column is not its count", cell(0x00BD, "0a000000 0500")},
        {"a column past the old sheet's 256", XlsRecord(0x0203, QByteArray::fromHex("0100 0001 0000 0000000000000000"))},
        {"a cell without its style", XlsRecord(0x0201, QByteArray::fromHex("01000000"))},
        {"a formula's text cut short", cell(0x0006, "000000000000ffff 0000 00000000 0000") +
                                           XlsRecord(0x0207, QByteArray::fromHex("0500 00 4142"))},
        {"a record running past the stream's end", QByteArray::fromHex("0302 ff00 0100")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XlsSheet sheet{QStringLiteral("Sheet1"), {{QStringLiteral("题")}}, {}, {c.record}};
        QByteArray stream = XlsStream(XlsBook{{sheet}, {}, 8224});
        if (QByteArray(c.name).contains("stream's end"))
            stream.chop(4);  // the sheet's end record: the cut record is then the last
        Kept kept;
        RowFeed feed(50, kept.sink());
        int width = 0;
        EXPECT_EQ(ReadXlsStream(stream, QStringLiteral("Sheet1"), feed, width), SheetRead::Damaged);
    }
}

// A cell record is whole and names what the workbook has: a length other
// than its kind's or a shared string or style that is none is a damaged
// file, whose other records would be read astray. A number that is not
// finite is a cell of no value (ANumberThatIsNotFiniteIsACellOfNoValue).
TEST(ReadXlsStream, ACellOfAnotherSizeOrNamingWhatIsNoneIsRefused)
{
    struct Case {
        const char* name;
        QByteArray records;
        SheetRead result;
    };
    // Row 1, column 0, the given style, then the cell's own data.
    auto cell = [](int type, const char* hex, int style = kXlsGeneral) {
        return XlsRecord(type, QByteArray::fromHex("01000000") + char(style) + '\0' + QByteArray::fromHex(hex));
    };
    const Case cases[] = {
        {"a shared string cell", cell(0x00FD, "00000000"), SheetRead::Ok},
        {"a shared string the table has not", cell(0x00FD, "01000000"), SheetRead::Damaged},
        {"a shared string cell with bytes after its index", cell(0x00FD, "000000000000"), SheetRead::Damaged},
        {"a text with bytes after it", cell(0x0204, "0200 00 414243"), SheetRead::Damaged},
        {"a number with bytes after it", cell(0x0203, "0000000000003e40 00"), SheetRead::Damaged},
        {"a short number with bytes after it", cell(0x027E, "0a000000 00"), SheetRead::Damaged},
        {"an empty cell with bytes after it", cell(0x0201, "00"), SheetRead::Damaged},
        {"a truth value with two bytes after it", cell(0x0205, "0100 0000"), SheetRead::Damaged},
        {"a number that is not finite", cell(0x0203, "000000000000f87f"), SheetRead::Ok},
        {"an endless number in short form", cell(0x027E, "0000f07f"), SheetRead::Ok},
        {"a style the workbook has not", cell(0x0203, "0000000000003e40", 3), SheetRead::Damaged},
        {"a style the workbook has not in a row of numbers", cell(0x00BD, "0a000000 0300 0e000000 0100"),
         SheetRead::Damaged},
        {"a record longer than any", XlsRecord(0x0201, QByteArray(8225, '\0')), SheetRead::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XlsSheet sheet{QStringLiteral("Sheet1"), {{QStringLiteral("题")}}, {}, {c.records}};
        Kept kept;
        RowFeed feed(2, kept.sink());
        int width = 0;
        EXPECT_EQ(ReadXlsStream(XlsStream(XlsBook{{sheet}, {}, 8224}), QStringLiteral("Sheet1"), feed, width), c.result);
    }
}

// Writers give a sheet's cells row after row, each row's from left to
// right. Cells in another order are handed on in order; a cell given twice,
// wherever the second comes, is damage.
TEST(ReadXlsStream, CellsOutOfOrderAreHandedOnInOrderAndACellGivenTwiceIsDamage)
{
    // A cell's row, column and the first style, then its own data.
    auto at = [](int row, int column) {
        QByteArray d;
        for (int v : {row, column, int(kXlsGeneral)})
            d += char(v) + QByteArray(1, char(v >> 8));
        return d;
    };
    auto number = [&](int row, int column, double value) {
        QByteArray bits(8, '\0');
        memcpy(bits.data(), &value, 8);
        return XlsRecord(0x0203, at(row, column) + bits);
    };
    auto text = [&](int row, int column, const char* latin1) {
        const QByteArray t(latin1);
        return XlsRecord(0x0204, at(row, column) + char(t.size()) + '\0' + '\0' + t);
    };
    struct Case {
        const char* name;
        QByteArray records;
        SheetRead result;
        QList<QStringList> rows;  // after the title's
    };
    const Case cases[] = {
        {"rows from the last to the first", number(2, 0, 2) + number(1, 0, 1), SheetRead::Ok, {{"1", "", ""}, {"2", "", ""}}},
        {"a row's cells from right to left", number(1, 2, 3) + number(1, 1, 2) + text(1, 0, "A"), SheetRead::Ok,
         {{"A", "2", "3"}}},
        {"a row going back among later ones", number(1, 0, 1) + number(3, 0, 3) + text(2, 2, "B") + number(3, 1, 4),
         SheetRead::Ok, {{"1", "", ""}, {"", "", "B"}, {"3", "4", ""}}},
        {"a row of numbers before the cells left of it",
         XlsRecord(0x00BD, at(1, 1) + QByteArray::fromHex("0a000000 0000 0e000000 0200")) + number(1, 0, 7),
         SheetRead::Ok, {{"7", "2", "3"}}},
        {"a cell given twice in a row", number(1, 0, 1) + number(1, 0, 2), SheetRead::Damaged, {}},
        {"a cell given again after another row", number(1, 0, 1) + number(2, 0, 2) + text(1, 0, "C"), SheetRead::Damaged, {}},
        {"a row of numbers over a cell given before",
         number(1, 1, 1) + XlsRecord(0x00BD, at(1, 0) + QByteArray::fromHex("0a000000 0000 0e000000 0100")),
         SheetRead::Damaged, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XlsSheet sheet{QStringLiteral("Sheet1"), {{QStringLiteral("题")}}, {}, {c.records}};
        Kept kept;
        RowFeed feed(3, kept.sink());
        int width = 0;
        ASSERT_EQ(ReadXlsStream(XlsStream(XlsBook{{sheet}, {}, 8224}), QStringLiteral("Sheet1"), feed, width), c.result);
        if (c.result == SheetRead::Ok) {
            EXPECT_EQ(kept.rows, (QList<QStringList>{{QStringLiteral("题"), "", ""}} + c.rows));
        }
    }
}

TEST(ReadSheet, WhatAnXlsSheetClaimsOfItselfCostsNothing)
{
    TestFolder folder;
    const QString path = folder.path("book.xls");
    SheetRows s;
    for (const auto& [rows, columns] : {QPair<quint32, quint16>(65536, 50), QPair<quint32, quint16>(65536, 256),
                                        QPair<quint32, quint16>(0xFFFFFFFF, 0xFFFF)}) {
        writeFile(folder, "book.xls",
                  XlsBytes({{QStringLiteral("Sheet1"), {{QStringLiteral("张三")}}, QPair(rows, columns), {}}}));
        EXPECT_EQ(ReadSheetRows(path, QStringLiteral("Sheet1"), 50, s), SheetRead::Ok);
        EXPECT_EQ(s.rows, QList<QStringList>{QStringList{QStringLiteral("张三")} + QStringList(49)});
        EXPECT_EQ(s.columns, 1);
    }
}

namespace {

// A sheet whose stream is longer than a stream of the mini stream and than a
// block of an encrypted one.
XlsSheet longSheet()
{
    XlsSheet s{QStringLiteral("Sheet1"), {}, {}, {}};
    s.cells << QList<QVariant>{QStringLiteral("姓名"), QStringLiteral("备注"), QStringLiteral("生日")}
            << QList<QVariant>{QStringLiteral("张三"), QString(2500, u'备'), QDate(1980, 3, 5)}
            << QList<QVariant>{QStringLiteral("李四"), 42, 2.5};
    return s;
}

QList<QStringList> longRows()
{
    return {{QStringLiteral("姓名"), QStringLiteral("备注"), QStringLiteral("生日")},
            {QStringLiteral("张三"), QString(2500, u'备'), "1980-03-05"},
            {QStringLiteral("李四"), "42", "2.5"}};
}

// The stream with its first record's data begun by `bytes` (hex).
QByteArray withBof(QByteArray stream, const char* type, const char* bytes)
{
    const QByteArray t = QByteArray::fromHex(type), b = QByteArray::fromHex(bytes);
    stream.replace(0, 2, t);
    stream.replace(4, b.size(), b);
    return stream;
}

// Where a stream's FILEPASS record begins: after its first record.
qsizetype filePassAt(const QByteArray& stream) { return 4 + (uint8_t(stream[2]) | uint8_t(stream[3]) << 8); }

}  // namespace

// Some writers end the file with the workbook stream's last byte, inside a
// sector; a file that holds fewer bytes than the stream says is cut short,
// whatever the place of its end.
TEST(ReadSheet, AnXlsFileEndingInsideItsLastSectorIsReadWhereItHoldsTheWholeStream)
{
    TestFolder folder;
    const QByteArray stream = XlsStream(XlsBook{{longSheet()}, {}, 8224});
    ASSERT_GT(stream.size(), 4096);
    ASSERT_NE(stream.size() % 512, 0);
    const QByteArray unpadded = XlsFile(stream, QStringLiteral("Workbook"), XlsContainer::Unpadded);
    const QByteArray padded = XlsFile(stream);
    const qsizetype padding = 512 - stream.size() % 512;
    // A stream of the mini stream, which comes last in the file.
    const XlsSheet small{QStringLiteral("Sheet1"), {{QStringLiteral("张三"), 42}}, {}, {}};
    const QByteArray smallStream = XlsStream(XlsBook{{small}, {}, 8224});
    ASSERT_LT(smallStream.size(), 4096);
    const QByteArray mini = XlsFile(smallStream, QStringLiteral("Workbook"), XlsContainer::MiniStream);
    const qsizetype miniEnd = mini.size() - (((smallStream.size() + 63) / 64 * 64 + 511) / 512 * 512) + smallStream.size();
    struct Case {
        const char* name;
        QByteArray file;
        SheetRead result;
    };
    const Case cases[] = {
        {"the stream's last byte ends the file", unpadded, SheetRead::Ok},
        {"the last sector's padding cut short", padded.chopped(padding / 2), SheetRead::Ok},
        {"the last sector's padding missing", padded.chopped(padding), SheetRead::Ok},
        {"the mini stream ending with the stream's last byte", mini.left(miniEnd), SheetRead::Ok},
        {"one byte of the stream missing", unpadded.chopped(1), SheetRead::Damaged},
        {"the stream's last sector missing", unpadded.chopped(stream.size() % 512), SheetRead::Damaged},
        {"two sectors of the stream missing", unpadded.chopped(stream.size() % 512 + 1024), SheetRead::Damaged},
        {"one byte of the mini stream's stream missing", mini.left(miniEnd - 1), SheetRead::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetRows s;
        ASSERT_EQ(ReadSheetRows(writeFile(folder, "book.xls", c.file), QStringLiteral("Sheet1"), 3, s), c.result);
        const QList<QStringList> smallRows{{QStringLiteral("张三"), "42", ""}};
        if (c.result == SheetRead::Ok) {
            EXPECT_EQ(s.rows, QByteArray(c.name).contains("mini") ? smallRows : longRows());
        }
    }
}

// The shared string table holds the strings it says, and nothing after them;
// some writers say more than it holds (a public workbook: 7,668 said, 892
// held), and a cell naming one past those held is damaged.
TEST(ReadXlsStream, AStringTableHoldsTheStringsUpToItsEnd)
{
    const XlsSheet sheet{QStringLiteral("Sheet1"), {{QStringLiteral("甲"), QStringLiteral("乙")}}, {}, {}};
    const QByteArray sound = XlsStream(XlsBook{{sheet}, {}, 8224});
    qsizetype sst = 0;
    while (sst + 4 <= sound.size() && !(sound[sst] == '\xFC' && sound[sst + 1] == 0))
        sst += 4 + (uint8_t(sound[sst + 2]) | uint8_t(sound[sst + 3]) << 8);
    ASSERT_LT(sst + 12, sound.size());
    const XlsSheet past{QStringLiteral("Sheet1"), {{QStringLiteral("甲"), QStringLiteral("乙")}}, {},
                        {XlsRecord(0x00FD, QByteArray::fromHex("0100 0000 0000 02000000"))}};
    const QByteArray naming = XlsStream(XlsBook{{past}, {}, 8224});
    struct Case {
        quint32 said;
        const QByteArray* stream;
        SheetRead result;
    };
    const Case cases[] = {{1, &sound, SheetRead::Damaged}, {2, &sound, SheetRead::Ok},       {3, &sound, SheetRead::Ok},
                          {7668, &sound, SheetRead::Ok},    {0xFFFFFFFF, &sound, SheetRead::Ok}, {3, &naming, SheetRead::Damaged}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        QByteArray stream = *c.stream;
        // The count of strings, after the count of uses.
        for (int i = 0; i < 4; ++i)
            stream[sst + 8 + i] = char(c.said >> (8 * i));
        QList<QStringList> rows;
        ASSERT_EQ(readStream(stream, 2, rows), c.result);
        if (c.result == SheetRead::Ok) {
            EXPECT_EQ(rows, (QList<QStringList>{{QStringLiteral("甲"), QStringLiteral("乙")}}));
        }
    }
}

// A shared string whose characters go on in a CONTINUE record that holds
// only their byte of flags, the characters in the next one after flags of
// their own, as some writers give them.
TEST(ReadXlsStream, AStringGoesOnPastAContinueRecordOfItsFlagsAlone)
{
    const XlsSheet sheet{QStringLiteral("Sheet1"), {{QStringLiteral("甲乙丙丁戊己"), QStringLiteral("庚")}}, {}, {}};
    // Records of 12 bytes: the first string's last characters go on in the
    // second CONTINUE record, after flags.
    const QByteArray sound = XlsStream(XlsBook{{sheet}, {}, 12});
    QList<QStringList> rows;
    ASSERT_EQ(readStream(sound, 2, rows), SheetRead::Ok);
    const QList<QStringList> expect{{QStringLiteral("甲乙丙丁戊己"), QStringLiteral("庚")}};
    ASSERT_EQ(rows, expect);
    qsizetype second = 0;
    for (int continues = 0; second + 4 <= sound.size(); second += 4 + LeU16(sound, second + 2))
        if (LeU16(sound, second) == 0x003C && ++continues == 2)
            break;
    ASSERT_LT(second, sound.size());
    for (const char* flags : {"01", "00"}) {
        SCOPED_TRACE(flags);
        // Before it, the sheet's place moved on as much.
        const QByteArray alone = XlsRecord(0x003C, QByteArray::fromHex(flags));
        QByteArray stream = sound;
        stream.insert(second, alone);
        const qsizetype boundSheet = stream.indexOf(QByteArray::fromHex("8500"));
        const quint32 sheetAt = LeU32(stream, boundSheet + 4) + quint32(alone.size());
        for (int i = 0; i < 4; ++i)
            stream[boundSheet + 4 + i] = char(sheetAt >> (8 * i));
        ASSERT_EQ(readStream(stream, 2, rows), SheetRead::Ok);
        EXPECT_EQ(rows, expect);
    }
}

// Where a BOUNDSHEET record places a sheet a BOF record lies; some writers
// give a place a few bytes past it. The sheet is then found as LibreOffice
// finds it: where the one before it ends (the first where the globals do).
TEST(ReadXlsStream, ASheetIsFoundWhereItsPlaceSaysOrAfterTheOneBeforeIt)
{
    XlsCells many;
    for (int r = 0; r < 30; ++r)
        many << QList<QVariant>{r + 1};
    const XlsSheet other{QStringLiteral("A"), many, {}, {}};
    const XlsSheet own{QStringLiteral("Sheet1"), {{QStringLiteral("甲"), 2}}, {}, {}};
    const QByteArray one = XlsStream(XlsBook{{own}, {}, 8224}), two = XlsStream(XlsBook{{other, own}, {}, 8224});
    // Two hundred sheets more between them, each placed at the first's BOF.
    QList<XlsSheet> crowd{other};
    for (int i = 0; i < 200; ++i)
        crowd << XlsSheet{QStringLiteral("B%1").arg(i), {{i}}, {}, {}};
    crowd << own;
    const QByteArray crowded = XlsStream(XlsBook{crowd, {}, 8224});
    // The places the BOUNDSHEET records give, each moved by as much.
    auto moved = [](QByteArray stream, QList<qint64> by) {
        for (qsizetype at = 0, i = 0; at + 4 <= stream.size() && i < by.size(); at += 4 + LeU16(stream, at + 2)) {
            if (LeU16(stream, at) != 0x0085)
                continue;
            const quint32 place = quint32(LeU32(stream, at + 4) + by[i++]);
            for (int b = 0; b < 4; ++b)
                stream[at + 4 + b] = char(place >> (8 * b));
        }
        return stream;
    };
    const qint64 apart = LeU32(two, two.lastIndexOf(QByteArray::fromHex("8500")) + 4) -
                         LeU32(two, two.indexOf(QByteArray::fromHex("8500")) + 4);
    const QList<QStringList> ownRows{{QStringLiteral("甲"), "2"}}, otherFirst{{"1", ""}};
    const struct {
        const char* name;
        QByteArray stream;
        SheetRead result;
        QList<QStringList> first;  // its first row
    } cases[] = {
        {"a byte past its BOF", moved(one, {1}), SheetRead::Ok, ownRows},
        {"twenty bytes past", moved(one, {20}), SheetRead::Ok, ownRows},
        {"past the stream", moved(one, {0x7FFFFFFF}), SheetRead::Ok, ownRows},
        {"past its BOF, after another sheet", moved(two, {0, 8}), SheetRead::Ok, ownRows},
        {"inside the sheet before it", moved(two, {0, 30 - apart}), SheetRead::Ok, ownRows},
        {"both places past their BOF", moved(two, {3, 5}), SheetRead::Ok, ownRows},
        {"at the other sheet's BOF, as the other's at its own", moved(two, {apart, -apart}), SheetRead::Ok, otherFirst},
        {"past its BOF after the sheet before it was placed at its own", moved(two, {apart, 8}), SheetRead::Damaged, {}},
        {"past its BOF after sheets placed again and again at the first's, each walked over",
         [&] {
             QList<qint64> by{0};
             const qint64 first = LeU32(crowded, crowded.indexOf(QByteArray::fromHex("8500")) + 4);
             for (qsizetype at = 0, i = 0; at + 4 <= crowded.size(); at += 4 + LeU16(crowded, at + 2))
                 if (LeU16(crowded, at) == 0x0085 && i++ > 0)
                     by << (i <= 201 ? first - qint64(LeU32(crowded, at + 4)) : 8);
             return moved(crowded, by);
         }(),
         SheetRead::Damaged, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QStringList> rows;
        ASSERT_EQ(readStream(c.stream, 2, rows), c.result);
        if (c.result == SheetRead::Ok) {
            EXPECT_EQ(rows.mid(0, 1), c.first);
        }
    }
}

// Whatever its stream is named, the first record of a workbook tells which
// Excel wrote it; a file of Excel 2.1 to 4.0 is its stream alone.
TEST(ReadSheet, WhichExcelWroteAWorkbookItsFirstRecordTells)
{
    TestFolder folder;
    const QByteArray biff8 = XlsStream(XlsBook{{longSheet()}, {}, 8224});
    const QByteArray biff5 = withBof(biff8, "0908", "0005");
    struct Case {
        const char* name;
        QByteArray file;
        SheetRead result;
    };
    const Case cases[] = {
        {"Excel 97-2003's stream", CompoundBytes({{QStringLiteral("Workbook"), biff8}}), SheetRead::Ok},
        {"Excel 97-2003's records in a stream named BOOK", CompoundBytes({{QStringLiteral("BOOK"), biff8}}), SheetRead::Ok},
        {"... named Book", CompoundBytes({{QStringLiteral("Book"), biff8}}), SheetRead::Ok},
        {"Excel 95's beside Excel 97-2003's",
         CompoundBytes({{QStringLiteral("Book"), biff5}, {QStringLiteral("Workbook"), biff8}}), SheetRead::Ok},
        {"Excel 95's", CompoundBytes({{QStringLiteral("Book"), biff5}}), SheetRead::OldWorkbook},
        {"Excel 95's records in a stream named Workbook", CompoundBytes({{QStringLiteral("Workbook"), biff5}}),
         SheetRead::OldWorkbook},
        {"Excel 4.0's first record in a compound file",
         CompoundBytes({{QStringLiteral("Book"), withBof(biff8, "0904", "00040001")}}), SheetRead::OldWorkbook},
        {"a version no Excel wrote", CompoundBytes({{QStringLiteral("Book"), withBof(biff8, "0908", "0007")}}),
         SheetRead::Damaged},
        {"version 0", CompoundBytes({{QStringLiteral("Workbook"), withBof(biff8, "0908", "0000")}}), SheetRead::Damaged},
        {"a first record that is no BOF", CompoundBytes({{QStringLiteral("Workbook"), withBof(biff8, "0102", "")}}),
         SheetRead::Damaged},
        {"an encrypted .xlsx of no known encryption",
         CompoundBytes({{QStringLiteral("EncryptionInfo"), "info"}, {QStringLiteral("EncryptedPackage"), "package"}}),
         SheetRead::Protected},
        {"encryption information alone", CompoundBytes({{QStringLiteral("EncryptionInfo"), "info"}}),
         SheetRead::NotWorkbook},
        {"no workbook stream", CompoundBytes({{QStringLiteral("Other"), biff8}}), SheetRead::NotWorkbook},
        {"Excel 2.1's worksheet", QByteArray::fromHex("0900 0400 0200 1000 0100 0000"), SheetRead::OldWorkbook},
        {"Excel 3.0's worksheet", QByteArray::fromHex("0902 0600 0003 1000 0000"), SheetRead::OldWorkbook},
        {"Excel 4.0's chart", QByteArray::fromHex("0904 0600 0004 2000 0000"), SheetRead::OldWorkbook},
        {"Excel 4.0's workbook", QByteArray::fromHex("0904 0600 0004 0001 0000"), SheetRead::OldWorkbook},
        {"Excel 4.0's first record of no kind of sheet", QByteArray::fromHex("0904 0600 0004 0300 0000"),
         SheetRead::NotWorkbook},
        {"Excel 4.0's first record of another length", QByteArray::fromHex("0904 4000 0004 1000 0000"),
         SheetRead::NotWorkbook},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetRows s;
        ASSERT_EQ(ReadSheetRows(writeFile(folder, "book.xls", c.file), QStringLiteral("Sheet1"), 3, s), c.result);
        if (c.result == SheetRead::Ok) {
            EXPECT_EQ(s.rows, longRows());
        }
    }
}

// The workbook is the stream of the root storage: one of an embedded object's
// storage (another workbook, pasted in) is never taken for it.
TEST(ReadSheet, TheWorkbookIsTheRootStoragesOwnStream)
{
    TestFolder folder;
    const QByteArray own = XlsStream(XlsBook{{longSheet()}, {}, 8224});
    const QByteArray other = XlsStream(XlsBook{{{QStringLiteral("Sheet1"), {{QStringLiteral("别人的")}}, {}, {}}}, {}, 8224});
    // The root's entry: where its first sibling, its child and its mini
    // stream's start and size are.
    auto root = [](const QByteArray& file) { return file.indexOf(QByteArray("R\0o\0o\0t\0 \0E\0", 12)); };
    auto patched = [&](QByteArray file, int at, quint32 v) {
        const qsizetype r = root(file);
        for (int i = 0; i < 4; ++i)
            file[r + at + i] = char(v >> (8 * i));
        return file;
    };
    const XlsSheet small{QStringLiteral("Sheet1"), {{QStringLiteral("张三"), 42}}, {}, {}};
    const QByteArray mini = XlsFile(XlsStream(XlsBook{{small}, {}, 8224}), QStringLiteral("Workbook"), XlsContainer::MiniStream);
    struct Case {
        const char* name;
        QByteArray file;
        SheetRead result;
    };
    const Case cases[] = {
        {"an embedded workbook before the file's own",
         CompoundBytes({{QStringLiteral("Workbook"), other, QStringLiteral("MBD00000001")}, {QStringLiteral("Workbook"), own}}),
         SheetRead::Ok},
        {"an embedded workbook beside the file's own named Book",
         CompoundBytes({{QStringLiteral("Workbook"), other, QStringLiteral("ObjectPool")}, {QStringLiteral("Book"), own}}),
         SheetRead::Ok},
        {"an embedded workbook alone", CompoundBytes({{QStringLiteral("Workbook"), own, QStringLiteral("MBD00000001")}}),
         SheetRead::NotWorkbook},
        // An online converter's: the empty mini stream begins at "no sector".
        {"an empty mini stream said to begin at no sector", patched(CompoundBytes({{QStringLiteral("Workbook"), own}}), 0x74, 0xFFFFFFFF),
         SheetRead::Ok},
        {"a mini stream said to begin at no sector", patched(mini, 0x74, 0xFFFFFFFF), SheetRead::Damaged},
        {"a root whose entries are none", patched(CompoundBytes({{QStringLiteral("Workbook"), own}}), 0x4C, 40), SheetRead::Damaged},
        {"a root whose first entry is itself", patched(CompoundBytes({{QStringLiteral("Workbook"), own}}), 0x4C, 0), SheetRead::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(root(c.file), 0);
        SheetRows s;
        ASSERT_EQ(ReadSheetRows(writeFile(folder, "book.xls", c.file), QStringLiteral("Sheet1"), 3, s), c.result);
        if (c.result == SheetRead::Ok) {
            EXPECT_EQ(s.rows, longRows());
        }
    }
}

// What writers other than Excel give the cells of a sheet, each read as the
// cell shows it where the cell is clear, refused where it is not.
TEST(ReadXlsStream, CellRecordsOfOtherWritersAreReadWhereTheirCellsAreClear)
{
    // Row 1, the given column and style, then the record's own data.
    auto cell = [](int type, int column, const char* hex, int style = kXlsGeneral) {
        return XlsRecord(type, QByteArray::fromHex("0100") + char(column) + '\0' + char(style) + '\0' +
                                   QByteArray::fromHex(hex));
    };
    auto record = [](int type, const char* hex) { return XlsRecord(type, QByteArray::fromHex(hex)); };
    const char* text = "000000000000ffff 0000 00000000 0000";  // a formula's text result, which follows
    struct Case {
        const char* name;
        QByteArray records;
        SheetRead result;
        QStringList row;  // row 1, four columns
    };
    const Case cases[] = {
        {"a text ending in NUL bytes", cell(0x0204, 0, "0300 00 414243 0000") + cell(0x0204, 1, "0100 00 44 00"),
         SheetRead::Ok, {"ABC", "D", "", ""}},
        {"a truth value and an error of nine bytes (OpenOffice.org)",
         cell(0x0205, 0, "0100 00") + cell(0x0205, 1, "0701 00"), SheetRead::Ok, {"1", "<error>", "", ""}},
        {"errors of a formula, of Excel 2.1 and of a code Excel has not",
         cell(0x0006, 0, "02002a000000ffff 0000 00000000 0000") + record(0x0005, "0100 0100 000000 07 01") +
             cell(0x0205, 2, "ff01"),
         SheetRead::Ok, {"<error>", "<error>", "<error>", ""}},
        {"formulas under the ids of Excel 3.0 and 4.0 (Apple Numbers)",
         cell(0x0406, 0, "0000000000000440 0000 00000000 0000") + cell(0x0206, 1, "010001000000ffff 0000 0000") +
             cell(0x0406, 2, "000000004099dc40 0000 00000000 0000", kXlsDate) + cell(0x0406, 3, text) +
             record(0x0207, "0300 00 414243"),
         SheetRead::Ok, {"2.5", "1", "1980-03-05", "ABC"}},
        {"a formula's text behind its shared formula, array and table",
         cell(0x0006, 0, text) + record(0x04BC, "0100 0100 0000 000000") + record(0x003C, "00") +
             record(0x0221, "0100 0100 0000 0000000000000000") + record(0x0236, "0100 0100 0000 0000000000000000") +
             record(0x0207, "0200 00 4142"),
         SheetRead::Ok, {"AB", "", "", ""}},
        {"a formula whose result is an empty text", cell(0x0006, 0, "030000000000ffff 0000 00000000 0000") +
                                                        cell(0x0203, 1, "0000000000000440"),
         SheetRead::Ok, {"", "2.5", "", ""}},
        {"cells of Excel 2.1", record(0x0002, "0100 0000 000000 0700") + record(0x0003, "0100 0100 000000 0000000000000440") +
                                   record(0x0004, "0100 0200 000000 03 416263") + record(0x0005, "0100 0300 000000 01 00") +
                                   record(0x0001, "0100 0400 000000"),
         SheetRead::Ok, {"7", "2.5", "Abc", "1"}},
        {"a number of eighteen bytes, its last four zero, and an empty text of eight, without its flags",
         cell(0x0203, 0, "0000000000000440 00000000") + cell(0x0204, 1, "0000") + cell(0x0203, 2, "0000000000001c40"),
         SheetRead::Ok, {"2.5", "", "7", ""}},
        {"a number of eighteen bytes, its last four not zero", cell(0x0203, 0, "0000000000000440 00000001"),
         SheetRead::Damaged, {}},
        {"a text of eight bytes claiming characters", cell(0x0204, 0, "0100"), SheetRead::Damaged, {}},
        {"a text ending in bytes other than NUL", cell(0x0204, 0, "0300 00 414243 0041"), SheetRead::Damaged, {}},
        {"a truth value of ten bytes", cell(0x0205, 0, "0100 0000"), SheetRead::Damaged, {}},
        // A formula saved without its text (a writer that left computing it
        // to the program that opens the file) has no result.
        {"a formula's text missing before the next cell", cell(0x0006, 0, text) + cell(0x0203, 1, "0000000000000440"),
         SheetRead::Ok, {"<no result>", "2.5", "", ""}},
        {"a formula's text missing before the next formula's", cell(0x0006, 0, text) + cell(0x0006, 2, text) +
                                                                   record(0x0207, "0200 00 4142"),
         SheetRead::Ok, {"<no result>", "", "AB", ""}},
        {"a formula's text missing at the sheet's end", cell(0x0006, 0, text), SheetRead::Ok, {"<no result>", "", "", ""}},
        {"a formula's text missing before a chart", cell(0x0006, 0, text) + record(0x0809, "00062000") + record(0x000A, ""),
         SheetRead::Ok, {"<no result>", "", "", ""}},
        {"a formula's result of no kind", cell(0x0006, 0, "040000000000ffff 0000 00000000 0000"), SheetRead::Damaged, {}},
        {"a formula of Excel 4.0's id shorter than its result", cell(0x0406, 0, "0000000000000440 0000"),
         SheetRead::Damaged, {}},
        {"an Excel 2.1 number naming a number format", record(0x0003, "0100 0000 000100 0000000000000440"),
         SheetRead::Damaged, {}},
        {"an Excel 2.1 number naming a style", record(0x0002, "0100 0000 010000 0700"), SheetRead::Damaged, {}},
        {"an Excel 2.1 integer of another size", record(0x0002, "0100 0000 000000 070000"), SheetRead::Damaged, {}},
        {"an Excel 2.1 text past ASCII, of the writer's code page", record(0x0004, "0100 0000 000000 02 c4e3"),
         SheetRead::Damaged, {}},
        {"an Excel 2.1 text of another length", record(0x0004, "0100 0000 000000 05 4142"), SheetRead::Damaged, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XlsSheet sheet{QStringLiteral("Sheet1"), {{QStringLiteral("题")}}, {}, {c.records}};
        QList<QStringList> rows;
        ASSERT_EQ(readStream(XlsStream(XlsBook{{sheet}, {}, 8224}), 4, rows), c.result);
        if (c.result == SheetRead::Ok) {
            QList<QStringList> expect{{QStringLiteral("题"), "", "", ""}};
            if (c.row != QStringList(4))
                expect << c.row;
            EXPECT_EQ(rows, expect);
        }
    }
}

// A number format tells whether a number shows a date ("00yy" its year
// alone, read as the whole day): one whose code cannot be read shows none.
TEST(ReadXlsStream, ANumberFormatThatCannotBeReadShowsNoDate)
{
    // Day 29285 under style 2, whose format 176 the writer defines as a date.
    const XlsSheet sheet{QStringLiteral("Sheet1"), {{QStringLiteral("题")}}, {}, {
        XlsRecord(0x0203, QByteArray::fromHex("010000000200 000000004099dc40"))}};
    auto format = [](const char* hex) { return XlsRecord(0x041E, QByteArray::fromHex(hex)); };
    struct Case {
        const char* name;
        QList<QByteArray> globals;
        const char* text;
    };
    const Case cases[] = {
        {"the writer's own", {}, "1980-03-05"},
        {"defined again as a number", {format("b000 0400 00 302e3030")}, "29285"},
        {"a code longer than its record", {format("b000 ffff 00 4142")}, "29285"},
        {"a code of Excel 95's form", {format("b000 04 79797979")}, "29285"},
        {"a code going on in a CONTINUE record",
         {format("b000 0400 00 3030"), XlsRecord(0x003C, QByteArray::fromHex("00 7979"))}, "1980-03-05"},
        {"a code whose CONTINUE record is missing", {format("b000 0400 00 7979")}, "29285"},
        {"a record too short for its id, which is no format", {format("b0")}, "1980-03-05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QStringList> rows;
        ASSERT_EQ(readStream(XlsStream(XlsBook{{sheet}, c.globals, 8224}), 1, rows), SheetRead::Ok);
        EXPECT_EQ(rows, (QList<QStringList>{{QStringLiteral("题")}, {QString::fromLatin1(c.text)}}));
    }
}

// One format of 60,000 characters that styles by the thousand name is told a
// date once (as a format whose code were scanned for each style would take
// some 3,600 million steps).
TEST(ReadXlsStream, StylesByTheThousandNamingOneLongFormat)
{
    const QByteArray code = QByteArray(60000, '0') + " yyyy-mm-dd";
    // The code in one-byte characters, going on in CONTINUE records after a
    // byte of flags each.
    QList<QByteArray> globals;
    QByteArray data = QByteArray::fromHex("c800") + char(code.size() & 0xFF) + char(code.size() >> 8) + '\0';
    for (qsizetype at = 0; at < code.size();) {
        const qsizetype take = std::min<qsizetype>(code.size() - at, 8224 - data.size());
        data += code.mid(at, take);
        at += take;
        globals << XlsRecord(globals.isEmpty() ? 0x041E : 0x003C, data);
        data = QByteArray(1, '\0');
    }
    ASSERT_GT(globals.size(), 7);
    constexpr int kStyles = 60000;
    QByteArray xf = QByteArray::fromHex("0000c800") + QByteArray(16, '\0');
    for (int i = 0; i < kStyles; ++i)
        globals << XlsRecord(0x00E0, xf);
    // Day 29285 in a row of its own under each of them.
    XlsSheet sheet{QStringLiteral("Sheet1"), {{QStringLiteral("题")}}, {}, {}};
    for (int i = 0; i < kStyles; ++i) {
        const int row = i + 1, style = 3 + i;
        sheet.records << XlsRecord(0x027E, QByteArray() + char(row) + char(row >> 8) + QByteArray(2, '\0') +
                                               char(style) + char(style >> 8) + QByteArray::fromHex("96c90100"));
    }
    QList<QStringList> rows;
    ASSERT_EQ(readStream(XlsStream(XlsBook{{sheet}, globals, 8224}), 1, rows), SheetRead::Ok);
    ASSERT_EQ(rows.size(), kStyles + 1);
    for (int i = 1; i <= kStyles; i += 997)
        EXPECT_EQ(rows[i], QStringList{"1980-03-05"}) << i;
    EXPECT_EQ(rows.last(), QStringList{"1980-03-05"});
}

// The texts a sheet keeps of its own count in what a read may hold as they
// are kept: past the bound the read stops, before what would follow.
TEST(ReadXlsStream, TheTextsASheetKeepsCountAsTheyAreKept)
{
    // 4,200 texts of 8,000 characters, more than a read of no file holds,
    // then a record that is damaged.
    auto sheet = [](int column) {
        XlsSheet s{QStringLiteral("Sheet1"), {{QStringLiteral("题")}}, {}, {}};
        const QByteArray text = QByteArray::fromHex("401f00") + QByteArray(8000, 'a');
        for (int row = 1; row <= 4200; ++row)
            s.records << XlsRecord(0x0204, QByteArray() + char(row) + char(row >> 8) + char(column) + QByteArray(3, '\0') + text);
        s.records << XlsRecord(0x0203, QByteArray::fromHex("0100"));
        return s;
    };
    QList<QStringList> rows;
    EXPECT_EQ(readStream(XlsStream(XlsBook{{sheet(0)}, {}, 8224}), 1, rows), SheetRead::TooLarge);
    // Texts right of the columns asked for are not kept.
    EXPECT_EQ(readStream(XlsStream(XlsBook{{sheet(3)}, {}, 8224}), 1, rows), SheetRead::Damaged);
}

// A workbook protected against changes alone is encrypted with Excel's own
// password, and opens without a question; with another, it stays locked.
TEST(ReadSheet, AnXlsEncryptedWithExcelsDefaultPasswordIsRead)
{
    TestFolder folder;
    const QByteArray stream = XlsStream(XlsBook{{longSheet()}, {}, 8224});
    ASSERT_GT(stream.size(), 3 * 1024);
    const QByteArray rc4 = XlsEncrypted(stream, XlsCipher::Rc4);
    const QByteArray api = XlsEncrypted(stream, XlsCipher::CryptoApi128);
    const qsizetype pass = filePassAt(rc4) + 4;
    auto changed = [](QByteArray s, qsizetype at, const char* hex) { return s.replace(at, qstrlen(hex) / 2, QByteArray::fromHex(hex)); };
    auto flipped = [](QByteArray s, qsizetype at) {
        s[at] = char(s[at] ^ 1);
        return s;
    };
    // The FILEPASS record of a CryptoAPI stream: its header from byte 14 (the
    // algorithm 8 bytes into it), the verifier after it, whose hash begins
    // 40 bytes in.
    const qsizetype apiHash = pass + 14 + (uint8_t(api[pass + 10]) | uint8_t(api[pass + 11]) << 8) + 40;
    const XlsBook xorBook{{longSheet()}, {XlsRecord(0x002F, QByteArray::fromHex("0000 1234 5678"))}, 8224};
    const XlsBook twice{{longSheet()}, {rc4.mid(pass - 4, 58)}, 8224};
    struct Case {
        const char* name;
        QByteArray stream;
        SheetRead result;
    };
    const Case cases[] = {
        {"RC4 (Office 97/2000)", rc4, SheetRead::Ok},
        {"RC4 CryptoAPI, 40 bits", XlsEncrypted(stream, XlsCipher::CryptoApi40), SheetRead::Ok},
        {"RC4 CryptoAPI, 128 bits", api, SheetRead::Ok},
        {"RC4 with another password", XlsEncrypted(stream, XlsCipher::Rc4, QStringLiteral("secret")), SheetRead::Protected},
        {"RC4 CryptoAPI with another password", XlsEncrypted(stream, XlsCipher::CryptoApi128, QStringLiteral("secret")),
         SheetRead::Protected},
        {"a verifier changed", flipped(rc4, pass + 22), SheetRead::Protected},
        {"a verifier's hash changed", flipped(api, apiHash + 19), SheetRead::Protected},
        {"the XOR obfuscation", XlsStream(xorBook), SheetRead::Protected},
        {"an encryption of a later version", changed(rc4, pass + 2, "04000400"), SheetRead::Protected},
        {"CryptoAPI naming AES", changed(api, pass + 14 + 8, "0e660000"), SheetRead::Protected},
        {"a FILEPASS shorter than its kind", changed(rc4, pass - 2, "1400"), SheetRead::Damaged},
        {"a second FILEPASS", XlsEncrypted(XlsStream(twice), XlsCipher::Rc4), SheetRead::Damaged},
        {"a CryptoAPI header longer than its record", changed(api, pass + 10, "00010000"), SheetRead::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetRows s;
        ASSERT_EQ(ReadSheetRows(writeFile(folder, "book.xls", XlsFile(c.stream)), QStringLiteral("Sheet1"), 3, s), c.result);
        if (c.result == SheetRead::Ok) {
            EXPECT_EQ(s.rows, longRows());
        }
    }
}

namespace {

// A sheet of 1,500 contacts, whose stream is longer than the reader's window
// on it and whose shared strings go on over many records.
XlsSheet contactsSheet(QList<QStringList>& rows)
{
    XlsSheet s{QStringLiteral("Sheet1"), {{QStringLiteral("姓名"), QStringLiteral("备注"), QStringLiteral("积分")}}, {}, {}};
    rows = {{QStringLiteral("姓名"), QStringLiteral("备注"), QStringLiteral("积分")}};
    for (int i = 1; i <= 1500; ++i) {
        const QString name = QStringLiteral("联系人%1").arg(i), remark = QString(40 + i % 50, QChar(0x4E00 + i));
        s.cells << QList<QVariant>{name, remark, i * 10};
        rows << QStringList{name, remark, QString::number(i * 10)};
    }
    return s;
}

}  // namespace

// The workbook stream is read in the order of its chain wherever its sectors
// lie in the file, and decrypted block by block as it is read.
TEST(ReadSheet, AnXlsStreamIsReadInTheOrderOfItsChainWhereverItsSectorsLie)
{
    TestFolder folder;
    QList<QStringList> rows;
    const QByteArray stream = XlsStream(XlsBook{{contactsSheet(rows)}, {}, 8224});
    ASSERT_GT(stream.size(), 256 << 10);
    const QByteArray rc4 = XlsEncrypted(stream, XlsCipher::Rc4), api = XlsEncrypted(stream, XlsCipher::CryptoApi40);
    struct Case {
        const char* name;
        const QByteArray& stream;
        XlsContainer container;
    };
    const Case cases[] = {
        {"sectors in order", stream, XlsContainer::Padded},
        {"no two sectors of the chain side by side", stream, XlsContainer::Scattered},
        {"encrypted, sectors in order", rc4, XlsContainer::Padded},
        {"encrypted, no two sectors side by side", rc4, XlsContainer::Scattered},
        {"encrypted through CryptoAPI, no two sectors side by side", api, XlsContainer::Scattered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetRows s;
        const QString path = writeFile(folder, "book.xls", XlsFile(c.stream, QStringLiteral("Workbook"), c.container));
        ASSERT_EQ(ReadSheetRows(path, QStringLiteral("Sheet1"), 3, s), SheetRead::Ok);
        EXPECT_EQ(s.rows, rows);
    }
}

namespace {

// A file whose bytes from `failAt` on cannot be read.
class FailingFile : public QBuffer {
public:
    FailingFile(const QByteArray& bytes, qint64 failAt) : failAt_(failAt)
    {
        setData(bytes);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char* data, qint64 n) override { return pos() + n > failAt_ ? -1 : QBuffer::readData(data, n); }

private:
    qint64 failAt_;
};

}  // namespace

// A file that cannot be read is no damaged file, wherever reading it fails:
// in its tables, or in the workbook stream while its globals or its sheet's
// last records are read.
TEST(ReadXls, AFileThatCannotBeReadWhereverItFailsIsUnreadable)
{
    QList<QStringList> rows;
    const QByteArray stream = XlsStream(XlsBook{{contactsSheet(rows)}, {}, 8224});
    const QByteArray file = XlsFile(stream);
    // The stream fills the file's last sectors.
    const qsizetype streamAt = file.size() - (stream.size() + 511) / 512 * 512;
    struct Case {
        const char* name;
        qint64 failAt;
        SheetRead result;
    };
    const Case cases[] = {
        {"nowhere", file.size(), SheetRead::Ok},
        {"in the header", 100, SheetRead::Unreadable},
        {"at the stream's first sector", streamAt, SheetRead::Unreadable},
        {"inside the shared strings", streamAt + 200000, SheetRead::Unreadable},
        {"at the stream's last sector", file.size() - 512, SheetRead::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FailingFile f(file, c.failAt);
        Kept kept;
        RowFeed feed(3, kept.sink(), file.size());
        int width = 0;
        EXPECT_EQ(ReadXls(f, QStringLiteral("Sheet1"), feed, width), c.result);
        if (c.result == SheetRead::Ok) {
            EXPECT_EQ(kept.rows, rows);
        }
    }
}

// An encrypted .xlsx whose file fails to be read while its HMAC is checked
// or its package decrypted.
TEST(ReadXls, AnEncryptedXlsxThatCannotBeReadIsUnreadable)
{
    QList<QStringList> rows;
    for (int i = 0; i < 400; ++i)
        rows << QStringList{QStringLiteral("联系人%1").arg(i * 7919), QString::number(i)};
    const QByteArray zip = ZipBytes(LibreOfficeXlsxParts(rows, {1}));
    OfficeEncryption standard;
    standard.agile = false;
    standard.keyBits = 128;
    const QByteArray agileFile = EncryptedXlsxFile(OfficeEncrypted(zip, OfficeEncryption{}));
    const QByteArray standardFile = EncryptedXlsxFile(OfficeEncrypted(zip, standard));
    // The package fills the file's last sectors, the information the mini
    // stream before them.
    const qint64 packageAt = agileFile.size() - (8 + zip.size() + 511) / 512 * 512;
    struct Case {
        const char* name;
        QByteArray file;
        qint64 failAt;
        SheetRead result;
    };
    const Case cases[] = {
        {"agile, nowhere", agileFile, agileFile.size(), SheetRead::Ok},
        {"agile, in the information", agileFile, packageAt - 512, SheetRead::Unreadable},
        {"agile, at the package's first sector", agileFile, packageAt, SheetRead::Unreadable},
        {"agile, at the package's last sector", agileFile, agileFile.size() - 512, SheetRead::Unreadable},
        {"standard, nowhere", standardFile, standardFile.size(), SheetRead::Ok},
        {"standard, in the package's middle", standardFile, packageAt + 4096, SheetRead::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FailingFile f(c.file, c.failAt);
        Kept kept;
        RowFeed feed(2, kept.sink(), c.file.size());
        int width = 0;
        EXPECT_EQ(ReadXls(f, QStringLiteral("Sheet1"), feed, width), c.result);
        if (c.result == SheetRead::Ok) {
            EXPECT_EQ(kept.rows.size(), rows.size());
        }
    }
}
