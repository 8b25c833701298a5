// The eight category lists built from the contact cache.
#include "core/contact_list.h"

#include "contact_fixture.h"

namespace {

// Contacts take three steps to a cell: add() writes them, reload() reads them into the cache, and
// MyDisplayBirth() builds the lists from it. Lists, rows and columns count from 0, so list 7 is
// tab 8.
class ContactListTest : public ContactFixture {
protected:
    ContactLists lists;
    QString cell(int list, int row, int col) { return lists.list(list).text(row, col); }
};

TEST_F(ContactListTest, AnEmptyTableGivesEightEmptyLists)
{
    reload();
    lists.MyDisplayBirth();
    for (int i = 0; i < kListCount; ++i)
        EXPECT_EQ(lists.list(i).rowCount(), 0);
    EXPECT_EQ(lists.myAllNums(), 0);
}

TEST_F(ContactListTest, RowsGoToTheTabOfTheirCategoryUnknownOnesToTab8)
{
    const qint64 a = add("张三", "客户");
    const qint64 b = add("李四", "同事");
    const qint64 c = add("王五", "旧类别");
    const qint64 d = add("赵六", "其他");
    reload();
    lists.MyDisplayBirth();
    ASSERT_EQ(lists.list(0).count(), 1);
    // A row's key is the letter R followed by the contact's ID.
    EXPECT_EQ(lists.list(0).key(0), QStringLiteral("R%1").arg(a));
    EXPECT_EQ(lists.list(1).key(0), QStringLiteral("R%1").arg(b));
    ASSERT_EQ(lists.list(7).count(), 2);
    // Both rows of tab 8 are looked up by key, as their places depend on the sort order; a result
    // of 0 or more means the row is there.
    EXPECT_GE(lists.list(7).rowOfKey(QStringLiteral("R%1").arg(c)), 0);
    EXPECT_GE(lists.list(7).rowOfKey(QStringLiteral("R%1").arg(d)), 0);
    // The cell shows the category as stored, although no tab has that caption.
    EXPECT_EQ(cell(7, lists.list(7).rowOfId(int32_t(c)), 1), QStringLiteral("旧类别"));
    // The total runs over all lists: 1 + 1 + 2.
    EXPECT_EQ(lists.myAllNums(), 4);
}

TEST_F(ContactListTest, CellsFollowTheColumnTable)
{
    const QString remark60 = QString(60, QChar(0x5907));  // 备 x 60
    // The blanks around the name must not show in the cell.
    add(TestContact(QStringLiteral(" 张三 "))
            .set(QStringLiteral("Class"), QStringLiteral("VIP"))
            .set(QStringLiteral("Tel"), QStringLiteral("13800138000"))
            .set(QStringLiteral("strSr"), QStringLiteral("公历1990年 05月03日"))
            .set(QStringLiteral("Jifen"), 120)
            .set(QStringLiteral("intNums"), 7)
            .set(QStringLiteral("Beizhu"), remark60)
            .set(QStringLiteral("AboutFj0"), QStringLiteral("入职"))
            .set(QStringLiteral("strSrFj0"), QStringLiteral("公历2020年 03月01日"))
            .set(QStringLiteral("AboutFj1"), QStringLiteral("无日期"))
            .set(QStringLiteral("strSrFj2"), QStringLiteral("公历2020年 03月01日")));
    reload();
    lists.MyDisplayBirth();
    ASSERT_EQ(lists.list(0).count(), 1);
    EXPECT_EQ(cell(0, 0, 0), QStringLiteral("张三"));
    EXPECT_EQ(cell(0, 0, 1), QStringLiteral("客户"));
    EXPECT_EQ(cell(0, 0, 2), QStringLiteral("VIP"));
    EXPECT_EQ(cell(0, 0, 3), QStringLiteral("13800138000"));
    EXPECT_EQ(cell(0, 0, 5), QStringLiteral("公历1990年 05月03日"));
    EXPECT_EQ(cell(0, 0, 10), QStringLiteral("120"));
    EXPECT_EQ(cell(0, 0, 12), QStringLiteral("7"));
    EXPECT_EQ(cell(0, 0, 13), QStringLiteral("是"));
    // A long remark is cut to 47 characters and marked with >>>, which makes 50 in all.
    EXPECT_EQ(cell(0, 0, 22), remark60.left(47) + QStringLiteral(">>>"));
    // Extra reminder n (from 0) stands in column 23 + n as name:date. It needs both halves: with
    // either one absent the cell stays empty, as the next two show.
    EXPECT_EQ(cell(0, 0, 23), QStringLiteral("入职:公历2020年 03月01日"));
    EXPECT_EQ(cell(0, 0, 24), QString());  // a name without a date
    EXPECT_EQ(cell(0, 0, 25), QString());  // a date without a name
    const QAbstractItemModel& m = lists.list(0);
    EXPECT_EQ(m.columnCount(), 31);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("姓名"));
    EXPECT_EQ(m.headerData(30, Qt::Horizontal).toString(), QStringLiteral("附加提醒8"));
    // The mask leaves only the horizontal part, so the check does not depend on the vertical
    // alignment.
    EXPECT_EQ(m.data(m.index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(m.data(m.index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

// The three contacts come out in a different order for each column tried: 丙甲乙 by name, 甲乙丙 by
// points and 乙甲丙 by class. An order left over from the previous sort would therefore be noticed.
TEST_F(ContactListTest, SortsAsTextAndKeepsTheSortColumnOverARebuild)
{
    add("甲", "客户", {{QStringLiteral("Jifen"), 100}, {QStringLiteral("Class"), QStringLiteral("b")}});
    add("乙", "客户", {{QStringLiteral("Jifen"), 20}, {QStringLiteral("Class"), QStringLiteral("A")}});
    add("丙", "客户", {{QStringLiteral("Jifen"), 3}, {QStringLiteral("Class"), QStringLiteral("C")}});
    reload();
    lists.MyDisplayBirth();
    ContactListModel& l = lists.list(0);
    // By name: the code page's order 丙 (bing) < 甲 (jia) < 乙 (yi).
    EXPECT_EQ(cell(0, 0, 0), QStringLiteral("丙"));
    EXPECT_EQ(cell(0, 2, 0), QStringLiteral("乙"));
    // Numbers as text: 100 before 20 before 3.
    l.sortBy(10);
    EXPECT_EQ(cell(0, 0, 10), QStringLiteral("100"));
    EXPECT_EQ(cell(0, 1, 10), QStringLiteral("20"));
    EXPECT_EQ(cell(0, 2, 10), QStringLiteral("3"));
    // Letters without regard to case.
    l.sortBy(2);
    EXPECT_EQ(cell(0, 0, 2), QStringLiteral("A"));
    // By character code C would stand here, since capitals come before b.
    EXPECT_EQ(cell(0, 1, 2), QStringLiteral("b"));
    // Building the lists again replaces the rows but must keep the column the user sorted by, and
    // the order that goes with it.
    lists.MyDisplayBirth();
    EXPECT_EQ(lists.list(0).sortColumn(), 2);
    EXPECT_EQ(cell(0, 1, 2), QStringLiteral("b"));
}

// The tip names the column the find will use, or asks for a click on a searchable header if the
// column has no search name. The tips after a header click also mention the Enter key; those after
// a switch of tab do not.
TEST(ListHints, FoundBoxTooltips)
{
    EXPECT_EQ(FoundTipAfterHeaderClick(1), QStringLiteral("请先点击可查询的标题栏,输入查找的内容后,回车或点击查找按钮"));
    EXPECT_EQ(FoundTipAfterSwitch(7), QStringLiteral("当前按[回访日期]查询,输入查找的内容后,点击查找按钮"));
    EXPECT_EQ(FoundTipAfterSwitch(14), QStringLiteral("请先点击相应的标题栏,输入查找的内容后,点击查找按钮"));
    EXPECT_EQ(FoundTipAfterHeaderClick(0), QStringLiteral("当前按[姓名]查询,输入查找的内容后,回车或点击查找按钮"));
    // An empty search name is what marks a column as not searchable. The loop goes through all
    // columns, so one that gains or loses its name by mistake is caught either way.
    const int notSearchable[] = {1, 2, 9, 10, 12, 13, 14, 16};
    for (int col = 0; col < kListColumns; ++col) {
        const bool no = std::find(std::begin(notSearchable), std::end(notSearchable), col) != std::end(notSearchable);
        EXPECT_EQ(ListSearchName(col).isEmpty(), no) << col;
    }
    EXPECT_EQ(ListSearchName(17), QStringLiteral("[QQ/MSN]查询"));
    EXPECT_EQ(ListSearchName(30), QStringLiteral("[附加提醒8]查询"));
}

}  // namespace
