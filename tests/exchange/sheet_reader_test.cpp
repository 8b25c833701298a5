/*
 * Real workbooks are written to a temporary folder with libxlsxwriter and read back through
 * ReadSheet, which gives the rows as texts together with the sheet's width. Rows must all come out
 * equally wide, with gaps filled by empty texts, since callers find a value by its column number.
 * A missing sheet, a file of other content and a missing file must each be refused.
 */
#include "exchange/sheet_reader.h"

#include "support/test_db.h"

#include <QFile>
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
    // Closing is what writes the file to disk; until then there is nothing to read.
    workbook_close(wb);
    return path;
}

}  // namespace

TEST(ReadSheet, AnXlsxSheetByNameWithEveryCellAsText)
{
    TestFolder folder;
    const QString path = makeWorkbook(folder, 50);
    SheetRows s;
    ASSERT_TRUE(ReadSheet(path, QStringLiteral("Sheet1"), s));
    EXPECT_EQ(s.columns, 50);
    ASSERT_EQ(s.rows.size(), 4);
    for (const QStringList& r : s.rows)
        EXPECT_EQ(r.size(), 50);
    EXPECT_EQ(s.rows[0][49], QStringLiteral("列49"));
    EXPECT_EQ(s.rows[1][0], QStringLiteral("张三"));
    EXPECT_EQ(s.rows[1][1], "");
    EXPECT_EQ(s.rows[1][5], "1980-3-5");
    EXPECT_EQ(s.rows[1][11], "150");
    EXPECT_EQ(s.rows[1][14], "2.5");
    // The row that was never written still arrives, as fifty empty texts, so the row after it
    // keeps index 3.
    EXPECT_EQ(s.rows[2], QStringList(50));
    EXPECT_EQ(s.rows[3][2], QStringLiteral("部门"));

    QList<QStringList> rows;
    // The reader class must give the same rows as the free function.
    EXPECT_TRUE(WorkbookReader().readSheet(path, QStringLiteral("Sheet1"), rows));
    EXPECT_EQ(rows, s.rows);
}

TEST(ReadSheet, ANarrowSheetShowsItsWidth)
{
    TestFolder folder;
    SheetRows s;
    // A width of 49 is still a successful read: the width is reported, and judging it is left to
    // the caller.
    ASSERT_TRUE(ReadSheet(makeWorkbook(folder, 49), QStringLiteral("Sheet1"), s));
    EXPECT_EQ(s.columns, 49);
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
    EXPECT_FALSE(ReadSheet(book, QStringLiteral("Sheet2"), s));
    EXPECT_FALSE(ReadSheet(text, QStringLiteral("Sheet1"), s));
    EXPECT_FALSE(ReadSheet(folder.path("missing.xls"), QStringLiteral("Sheet1"), s));
}
