// Workbooks as other programs write them (tests/data/workbooks), each with
// the cells it must give.
#include "fuzz/sheet_harness.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

struct Fixture {
    const char* file;
    QList<QStringList> rows;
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
        {"gnumeric-1.12/cells.xlsx",
         {kTitles,
          {"张三ABC", remark, "150", "1980-03-05", "1", "张三ABCx"},
          {"李四", "_x0041_ <&> 中文", "2.5", "2024-02-29", "0", "5"}}},
        // Formulas without their results read empty; a text that reads like
        // an escape, not written escaped, is the character Excel shows.
        {"openpyxl-3.0/cells.xlsx",
         {kTitles,
          {"张三ABC", QStringLiteral("第一行\r\n第二行 2024-01-01,+100"), "150", "1980-03-05", "1", ""},
          {"李四", "A <&> 中文", "2.5", "2024-02-29", "0", ""}}},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.file);
        SheetRows s;
        ASSERT_EQ(ReadSheetRows(TestDataFile(QStringLiteral("workbooks/") + QString::fromUtf8(f.file)),
                                QStringLiteral("Sheet1"), 6, s),
                  SheetRead::Ok);
        EXPECT_EQ(s.columns, 6);
        EXPECT_EQ(s.rows, f.rows);
    }
}
