// Rows of the today list and the day list.
#include "main_window/reminder_lists.h"

#include "core/lunar.h"

#include <gtest/gtest.h>

namespace {

TEST(TodayRows, NumberedEntriesWithTheirContacts)
{
    // Blanks separate the entries, and a number before a bar is the contact's ID. An entry without
    // one, like the festival here, gets -1. The row number is the position, so the IDs are 125, -1
    // and 7 under the numbers 1 to 3.
    const auto rows = TodayRows(QStringLiteral("125|张三今天生日 劳动节 7|李四明天结婚"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text, QStringLiteral("1 张三今天生日"));
    EXPECT_EQ(rows[0].id, 125);
    EXPECT_EQ(rows[1].text, QStringLiteral("2 劳动节"));
    EXPECT_EQ(rows[1].id, -1);
    EXPECT_EQ(rows[2].id, 7);
}

TEST(TodayRows, EmptyTextAndDoubleBlanks)
{
    const auto empty = TodayRows(QString());
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].text, QStringLiteral("1 "));
    EXPECT_EQ(empty[0].id, -1);
    // Each blank separates, so the empty piece between the two still takes number 2 and b becomes
    // 3.
    const auto gap = TodayRows(QStringLiteral("a  b"));
    ASSERT_EQ(gap.size(), 3u);
    EXPECT_EQ(gap[1].text, QStringLiteral("2 "));
    EXPECT_EQ(gap[2].text, QStringLiteral("3 b"));
}

TEST(DayRows, KeysCellsAndIds)
{
    // A row counts only once its line break is there, which drops the last piece. The ID moves
    // from the first cell into the key.
    const QString list = QStringLiteral("劳动节\r\n张三生日|125\t客户\tVIP\r\n张三半岁|125\t客户\r\n后面没有换行");
    const auto rows = DayRows(list);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].key, QStringLiteral("R1"));
    EXPECT_EQ(rows[0].cells, QStringList{QStringLiteral("劳动节")});
    EXPECT_EQ(rows[1].key, QStringLiteral("R2|125"));
    EXPECT_EQ(rows[1].cells, (QStringList{QStringLiteral("张三生日"), QStringLiteral("客户"), QStringLiteral("VIP")}));
    EXPECT_EQ(rows[2].key, QStringLiteral("R3|125"));
    EXPECT_EQ(DayRowId(rows[0].key), -1);
    EXPECT_EQ(DayRowId(rows[2].key), 125);
    EXPECT_TRUE(DayRows(QString()).empty());
}

TEST(DayRows, AnExtraDateNameWithABarKeepsItsTextAndId)
{
    // The ID follows the last bar; earlier bars belong to the name.
    const auto rows = DayRows(QStringLiteral("张三a|b:c |125\t客户\r\n"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cells.first(), QStringLiteral("张三a|b:c "));
    EXPECT_EQ(DayRowId(rows[0].key), 125);
}

}  // namespace
