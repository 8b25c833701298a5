#include "platform/real/sheet_reader.h"

#include "support/test_db.h"
#include "support/xls_writer.h"

#include <QFile>
#include <QVariant>

#include <gtest/gtest.h>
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
    // Row 3 left out; row 4 holds one text.
    worksheet_write_string(ws, 3, 2, "部门", nullptr);
    workbook_close(wb);
    return path;
}

}  // namespace

TEST(ReadSheet, AnXlsxSheetByNameWithEveryCellAsText)
{
    TestFolder folder;
    const QString path = makeWorkbook(folder, 50);
    SheetRows s;
    ASSERT_EQ(ReadSheet(path, QStringLiteral("Sheet1"), 50, s), SheetRead::Ok);
    EXPECT_EQ(s.columns, 50);
    // The third row holds nothing and is left out.
    ASSERT_EQ(s.rows.size(), 3);
    for (const QStringList& r : s.rows)
        EXPECT_EQ(r.size(), 50);
    EXPECT_EQ(s.rows[0][49], QStringLiteral("列49"));
    EXPECT_EQ(s.rows[1][0], QStringLiteral("张三"));
    EXPECT_EQ(s.rows[1][1], "");
    EXPECT_EQ(s.rows[1][5], "1980-3-5");
    EXPECT_EQ(s.rows[1][11], "150");
    EXPECT_EQ(s.rows[1][14], "2.5");
    EXPECT_EQ(s.rows[2][2], QStringLiteral("部门"));

    QList<QStringList> rows;
    EXPECT_EQ(WorkbookReader().readSheet(path, QStringLiteral("Sheet1"), 50, rows), SheetRead::Ok);
    EXPECT_EQ(rows, s.rows);
}

TEST(ReadSheet, TheWidthIsTheRightmostCellUpToTheColumnsAskedFor)
{
    TestFolder folder;
    SheetRows s;
    ASSERT_EQ(ReadSheet(makeWorkbook(folder, 49), QStringLiteral("Sheet1"), 50, s), SheetRead::Ok);
    EXPECT_EQ(s.columns, 49);
    ASSERT_EQ(ReadSheet(makeWorkbook(folder, 50), QStringLiteral("Sheet1"), 12, s), SheetRead::Ok);
    EXPECT_EQ(s.columns, 12);
    EXPECT_EQ(s.rows[1], (QStringList{QStringLiteral("张三"), "", "", "", "", "1980-3-5", "", "", "", "", "", "150"}));
}

TEST(ReadSheet, WhatIsNoReadableSheetFails)
{
    TestFolder folder;
    const QString book = makeWorkbook(folder, 50);
    const QString text = folder.path("a.xls");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook at all");
    f.close();
    SheetRows s;
    EXPECT_EQ(ReadSheet(book, QStringLiteral("Sheet2"), 50, s), SheetRead::Unreadable);
    EXPECT_EQ(ReadSheet(text, QStringLiteral("Sheet1"), 50, s), SheetRead::Unreadable);
    EXPECT_EQ(ReadSheet(folder.path("missing.xls"), QStringLiteral("Sheet1"), 50, s), SheetRead::Unreadable);
}

// The sheet XML alone: which cells are taken, and where a sheet is refused.
TEST(ReadSheetXml, KeepsOnlyTheCellsThatHoldAValue)
{
    struct Case {
        const char* name;
        QByteArray rows;
        SheetRead result;
        QList<QStringList> expect;  // at most 3 columns asked for
    };
    const QStringList shared{QStringLiteral("甲"), QStringLiteral("乙")};
    const Case cases[] = {
        {"texts, numbers, inline and shared strings",
         R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>2.50</v></c><c r="C1" t="inlineStr"><is><t>丙</t></is></c></row>)",
         SheetRead::Ok, {{"甲", "2.5", "丙"}}},
        {"cells and rows without references follow the ones before",
         R"(<row r="2"><c r="B2" t="s"><v>1</v></c><c t="str"><v>x</v></c></row><row><c><v>7</v></c></row>)",
         SheetRead::Ok, {{"", "", ""}, {"", "乙", "x"}, {"7", "", ""}}},
        {"styled empty cells and far empty rows count for nothing",
         R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row><row r="1048576"><c r="A1048576" s="3"/></row>)",
         SheetRead::Ok, {{"甲"}}},
        {"a far value keeps its place after the nearer rows",
         R"(<row r="1048576"><c r="A1048576"><v>9</v></c></row><row r="5"><c r="B5"><v>5</v></c></row>)",
         SheetRead::Ok, {{"", ""}, {"", "5"}, {"9", ""}}},
        {"a value right of the columns asked for is not read",
         R"(<row r="1"><c r="A1"><v>1</v></c><c r="XFD1"><v>2</v></c></row><row r="2"><c r="D2"><v>3</v></c></row>)",
         SheetRead::Ok, {{"1", "", ""}}},
        {"a shared string index that is none reads empty",
         R"(<row r="1"><c r="A1" t="s"><v>x</v></c><c r="B1" t="s"><v>9</v></c><c r="C1" t="s"><v>-1</v></c></row>)",
         SheetRead::Ok, {{"", "", ""}}},
        {"row past the last row", R"(<row r="1048577"><c><v>1</v></c></row>)", SheetRead::TooLarge, {}},
        {"row 2000000000", R"(<row r="2000000000"><c r="A2000000000"><v>1</v></c></row>)", SheetRead::TooLarge, {}},
        {"cell past the last row", R"(<row r="1"><c r="A99999999999999999999"><v>1</v></c></row>)",
         SheetRead::TooLarge, {}},
        {"column past XFD", R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)", SheetRead::TooLarge, {}},
        {"column letters past a signed integer",
         R"(<row r="1"><c r="ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ1"><v>1</v></c></row>)", SheetRead::TooLarge, {}},
        {"a reference without a row", R"(<row r="1"><c r="A"><v>1</v></c></row>)", SheetRead::Unreadable, {}},
        {"lower-case letters", R"(<row r="1"><c r="a1"><v>1</v></c></row>)", SheetRead::Unreadable, {}},
        {"row number zero", R"(<row r="0"><c><v>1</v></c></row>)", SheetRead::Unreadable, {}},
        {"a sheet cut short", R"(<row r="1"><c r="A1"><v>1</v></c>)", SheetRead::Unreadable, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray xml = R"(<worksheet><sheetData>)" + c.rows;
        if (!QByteArray(c.name).contains("cut short"))
            xml += "</sheetData></worksheet>";
        SheetRows s;
        ASSERT_EQ(ReadSheetXml(BufferSource(xml), shared, 3, s), c.result);
        EXPECT_EQ(s.rows, c.expect);
    }
}

TEST(ReadSheetXml, RowsHoldingAValueAreBoundedByAnOldSheetsRows)
{
    auto sheet = [](int rows) -> QByteArray {
        QByteArray xml = "<worksheet><sheetData>";
        for (int r = 1; r <= rows; ++r)
            xml += "<row r=\"" + QByteArray::number((r - 1) * 15 + 1) + "\"><c><v>" + QByteArray::number(r) +
                   "</v></c></row>";
        return xml + "</sheetData></worksheet>";
    };
    SheetRows s;
    ASSERT_EQ(ReadSheetXml(BufferSource(sheet(kSheetMaxRows)), {}, 50, s), SheetRead::Ok);
    EXPECT_EQ(s.rows.size(), kSheetMaxRows);
    EXPECT_EQ(s.rows.last(), QStringList{QString::number(kSheetMaxRows)});
    EXPECT_EQ(ReadSheetXml(BufferSource(sheet(kSheetMaxRows + 1)), {}, 50, s), SheetRead::TooLarge);
    EXPECT_TRUE(s.rows.isEmpty());
    // The first row counts even when empty.
    QByteArray late = sheet(kSheetMaxRows);
    late.replace("<row r=\"1\"><c><v>1</v></c></row>", "<row r=\"983041\"><c><v>0</v></c></row>");
    EXPECT_EQ(ReadSheetXml(BufferSource(late), {}, 50, s), SheetRead::TooLarge);
}

TEST(ReadSharedStrings, EveryRunOfAStringAndTheBoundOnOneText)
{
    QStringList strings;
    ASSERT_EQ(ReadSharedStrings(BufferSource(R"(<sst><si><t>甲</t></si><si><r><t>乙</t></r><r><t xml:space="preserve"> 丙</t></r></si><si/></sst>)"),
                                strings),
              SheetRead::Ok);
    EXPECT_EQ(strings, (QStringList{QStringLiteral("甲"), QStringLiteral("乙 丙"), QString()}));
    const QByteArray huge = "<sst><si><t>" + QByteArray(3 << 20, 'a') + "</t></si></sst>";
    EXPECT_EQ(ReadSharedStrings(BufferSource(huge), strings), SheetRead::TooLarge);
    EXPECT_EQ(ReadSharedStrings(BufferSource("<sst><si><t>a</t>"), strings), SheetRead::Unreadable);
}

TEST(ReadSheet, AnXlsWorkbookOfTheOldFormat)
{
    TestFolder folder;
    const QString path = folder.path("book.xls");
    QList<QVariant> titles;
    for (int c = 0; c < 50; ++c)
        titles << QStringLiteral("列%1").arg(c);
    QList<QVariant> row(50);
    row[0] = QStringLiteral("张三");
    row[11] = 150.0;
    row[14] = 2.5;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(XlsBytes({{QStringLiteral("Other"), {{QStringLiteral("不是这张")}}, {}},
                      {QStringLiteral("Sheet1"), {titles, row}, {}}}));
    f.close();
    SheetRows s;
    ASSERT_EQ(ReadSheet(path, QStringLiteral("Sheet1"), 50, s), SheetRead::Ok);
    EXPECT_EQ(s.columns, 50);
    ASSERT_EQ(s.rows.size(), 2);
    EXPECT_EQ(s.rows[0][49], QStringLiteral("列49"));
    EXPECT_EQ(s.rows[1][0], QStringLiteral("张三"));
    EXPECT_EQ(s.rows[1][1], "");
    EXPECT_EQ(s.rows[1][11], "150");
    EXPECT_EQ(s.rows[1][14], "2.5");
    EXPECT_EQ(ReadSheet(path, QStringLiteral("Sheet2"), 50, s), SheetRead::Unreadable);
}

TEST(ReadSheet, AnXlsWorkbookClaimingMoreCellsThanItMayIsRefusedBeforeItIsRead)
{
    TestFolder folder;
    const QString path = folder.path("book.xls");
    auto write = [&](quint32 rows, quint16 columns) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(XlsBytes({{QStringLiteral("Sheet1"), {{QStringLiteral("张三")}}, QPair<quint32, quint16>(rows, columns)}}));
    };
    SheetRows s;
    ASSERT_NO_FATAL_FAILURE(write(65536, 50));
    EXPECT_EQ(ReadSheet(path, QStringLiteral("Sheet1"), 50, s), SheetRead::Ok);
    EXPECT_EQ(s.rows, QList<QStringList>{QStringList{QStringLiteral("张三")} + QStringList(49)});
    ASSERT_NO_FATAL_FAILURE(write(65536, 256));
    EXPECT_EQ(ReadSheet(path, QStringLiteral("Sheet1"), 50, s), SheetRead::TooLarge);
}
