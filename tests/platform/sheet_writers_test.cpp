// Workbooks as other programs write them (tests/data/workbooks), each with
// the cells it must give.
#include "fuzz/sheet_harness.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

struct Fixture {
    const char* file;
    QList<QStringList> rows;
    SheetRead result = SheetRead::Ok;
};

const QStringList kTitles{"姓名", "备注", "积分", "生日", "标志", "公式"};

}  // namespace

TEST(SheetWriters, EachWritersWorkbookGivesItsCells)
{
    const QString remark = QStringLiteral("第一行\n第二行 2024-01-01,+100");
    const Fixture fixtures[] = {
        {"libreoffice-7.4/cells.xlsx",
         {kTitles,
          {"张三ABC", remark, "150", "1980-03-05", "1", "张三ABCx"},
          {"李四", "_x0041_ <&> 中文", "2.5", "2024-02-29", "0", "5"}}},
        // Encrypted with Excel's default password; and with the user's own.
        {"libreoffice-7.4/cells_default_password.xlsx",
         {kTitles,
          {"张三ABC", remark, "150", "1980-03-05", "1", "张三ABCx"},
          {"李四", "_x0041_ <&> 中文", "2.5", "2024-02-29", "0", "5"}}},
        {"libreoffice-7.4/cells_own_password.xlsx", {}, SheetRead::Protected},
        {"python-3.11/cells_zip64.xlsx",
         {kTitles,
          {"张三ABC", remark, "150", "1980-03-05", "1", "张三ABCx"},
          {"李四", "_x0041_ <&> 中文", "2.5", "2024-02-29", "0", "5"}}},
        {"gnumeric-1.12/cells.xlsx",
         {kTitles,
          {"张三ABC", remark, "150", "1980-03-05", "1", "张三ABCx"},
          {"李四", "_x0041_ <&> 中文", "2.5", "2024-02-29", "0", "5"}}},
        // Formulas without their results are cells that cannot be read; a
        // text that reads like an escape, not written escaped, is the
        // character Excel shows.
        {"openpyxl-3.0/cells.xlsx",
         {kTitles,
          {"张三ABC", QStringLiteral("第一行\r\n第二行 2024-01-01,+100"), "150", "1980-03-05", "1", "<no result>"},
          {"李四", "A <&> 中文", "2.5", "2024-02-29", "0", "<no result>"}}},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.file);
        SheetRows s;
        ASSERT_EQ(ReadSheetRows(TestDataFile(QStringLiteral("workbooks/") + QString::fromUtf8(f.file)),
                                QStringLiteral("Sheet1"), 6, s),
                  f.result);
        if (f.result == SheetRead::Ok) {
            EXPECT_EQ(s.columns, 6);
            EXPECT_EQ(s.rows, f.rows);
        }
    }
}

// Excel 97-2003 workbooks saved by other programs (contacts*.xls): the same
// sheet of texts, dates, numbers, formulas with text, number, truth and
// error results (which tell no value), an empty row and a text of two lines.
TEST(SheetWriters, EachWritersXlsGivesItsCells)
{
    const QList<QStringList> rows{
        {"姓名", "生日", "积分", "备注", "称呼", "双倍", "大于", "错误"},
        {"张三", "1980-03-05", "150", "Smith, 约翰 #1", "张三先生", "300", "1", "<error>"},
        {"李四", "1943-07-15", "2.5", "", "abc", "2.75", "0", "<error>"},
        {"王五", "", "-7", "多行\n备注", "", "", "", ""},
    };
    const QPair<const char*, SheetRead> files[] = {
        // LibreOffice 7.4 ("MS Excel 97"), and with Excel's default password.
        {"libreoffice-7.4/contacts.xls", SheetRead::Ok},
        {"libreoffice-7.4/contacts_default_password.xls", SheetRead::Ok},
        // Gnumeric 1.12 (Excel 97-2003; Excel 95; both streams in one file).
        {"gnumeric-1.12/contacts.xls", SheetRead::Ok},
        {"gnumeric-1.12/contacts_excel95.xls", SheetRead::OldWorkbook},
        {"gnumeric-1.12/contacts_with_excel95.xls", SheetRead::Ok},
    };
    for (const auto& [file, result] : files) {
        SCOPED_TRACE(file);
        SheetRows s;
        ASSERT_EQ(ReadSheetRows(TestDataFile(QStringLiteral("workbooks/") + QLatin1String(file)), QStringLiteral("Sheet1"),
                                8, s),
                  result);
        if (result == SheetRead::Ok) {
            EXPECT_EQ(s.rows, rows);
            EXPECT_EQ(s.columns, 8);
        }
    }
}
