// The find over the list (master, online slave) and over the database
// (offline slave).
#include "main_window/contact_find.h"
#include "core/contact_list.h"

#include "contact_fixture.h"

namespace {

// Fills tab 1 with names that try out patterns, puts one contact in tab 2 and two in tab 8, and
// leaves the other tabs empty. The tests call RunFind with a list, counted from 0, and its tab
// number, counted from 1.
class ContactFindTest : public ContactFixture {
protected:
    void SetUp() override
    {
        ContactFixture::SetUp();
        for (const char* name : {"张三", "张三丰", "小张", "Amy", "amy", "Bob", "50%", "a_b", "it's"})
            add(name, "客户");
        add("外人", "同事");
        // 2 + 50 + 2 = 54 characters, long enough for the ending to fall outside the part of a
        // remark that the list keeps.
        longRemark = QStringLiteral("开头") + QString(50, QLatin1Char('x')) + QStringLiteral("结尾");
        add("长备注", "客户", {{QStringLiteral("Beizhu"), longRemark}});
        add("旧人", "旧类别", {{QStringLiteral("Nichen"), QStringLiteral("老王")}});
        add("其他人", "其他", {{QStringLiteral("Nichen"), QStringLiteral("老王")}});
        load();
    }
    void load()
    {
        reload();
        lists.MyDisplayBirth();
    }
    // From here on RunFind asks the database instead of the list. The lists keep the rows loaded
    // before.
    void goOfflineSlave()
    {
        g().gSetup.strC_S = "C";
        g().gOnLine = false;
    }
    // Found rows are positions in the list, so they are turned into names and sorted to make the
    // result independent of the list's order. The sort goes by character code: "Amy" and "Bob"
    // come before "a_b" and "amy".
    QStringList names(const FindOutcome& o, int list = 0)
    {
        QStringList l;
        for (int row : o.rows)
            l << lists.list(list).text(row, 0);
        l.sort();
        return l;
    }

    ContactLists lists;
    QString longRemark;
};

struct ListFindCase {
    const char* text;
    const char* found;  // names found, sorted, joined by ","; "" none
};

// The text may match anywhere in the name, and ?, # and brackets work as pattern signs. The
// database's wildcards % and _ are ordinary characters here: "%" finds only "50%".
TEST_F(ContactFindTest, ListSearchFollowsThePattern)
{
    const ListFindCase cases[] = {
        {"张三", "张三,张三丰"},
        {"张?", "张三,张三丰"},  // a letter followed by at least one more, not one at the end
        {"三?", "张三丰"},
        {"A", "Amy"},           // letter case counts
        {"m#", ""},
        {"[AB]", "Amy,Bob"},
        {"[!a-z]my", "Amy"},
        {"%", "50%"},
        {"_", "a_b"},
        {"'", "it's"},
        {"[", ""},              // a malformed pattern finds nothing
        {"*[", ""},
    };
    for (const ListFindCase& c : cases) {
        const FindOutcome o = RunFind(lists.list(0), 1, QString::fromUtf8(c.text));
        const QString want = QString::fromUtf8(c.found);
        EXPECT_EQ(names(o).join(QLatin1Char(',')), want) << c.text;
        if (want.isEmpty()) {
            EXPECT_EQ(o.status, QStringLiteral("按姓名查询没找到相应的生日记录！")) << c.text;
            EXPECT_FALSE(o.changeSelection);
        } else {
            EXPECT_EQ(o.status, QStringLiteral("按姓名查询,共找到%1条生日记录！").arg(o.rows.size())) << c.text;
            EXPECT_TRUE(o.changeSelection);
        }
        // Exactly one hit asks for the contact to be opened; none or several do not.
        EXPECT_EQ(o.open, o.rows.size() == 1) << c.text;
    }
}

TEST_F(ContactFindTest, EmptyTextAndUnsearchableColumnChangeNothing)
{
    FindOutcome o = RunFind(lists.list(0), 1, QStringLiteral("   "));
    EXPECT_EQ(o.status, QStringLiteral("查询内容为空,不能查询!"));
    EXPECT_FALSE(o.changeSelection);
    // The find looks in the column the list is sorted by, so sorting by column 14, which cannot be
    // searched, brings up the text that names the columns that can.
    lists.list(0).sortBy(14);
    o = RunFind(lists.list(0), 1, QStringLiteral("男"));
    EXPECT_EQ(o.status, QStringLiteral("可以按姓名、昵称、移动电话、其他电话、出生日期、结婚日期、QQ/MSN、公司名称、地址、"
                                       "身份证号、照片、卡号、介绍卡号、备注、附加提醒1-8等查询！"));
    EXPECT_FALSE(o.changeSelection);
}

TEST_F(ContactFindTest, EmptyListReportsNothingFound)
{
    const FindOutcome o = RunFind(lists.list(3), 4, QStringLiteral("张"));
    EXPECT_EQ(o.status, QStringLiteral("按姓名查询没找到相应的生日记录！"));
}

// The same remark gives two answers: the list knows only its beginning, while the database search
// reads it whole and finds the ending too.
TEST_F(ContactFindTest, RemarkOnTheListOnlyWithinTheCachedPart)
{
    lists.list(0).sortBy(22);
    EXPECT_EQ(RunFind(lists.list(0), 1, QStringLiteral("开头")).rows.size(), 1u);
    EXPECT_TRUE(RunFind(lists.list(0), 1, QStringLiteral("结尾")).rows.empty());
    goOfflineSlave();
    const FindOutcome o = RunFind(lists.list(0), 1, QStringLiteral("结尾"));
    ASSERT_EQ(o.rows.size(), 1u);
    EXPECT_EQ(o.status, QStringLiteral("按生日备注查询,共找到1条生日记录！"));
    EXPECT_TRUE(o.open);
}

// The signs change their meaning here: % and _ are wildcards, while [ is an ordinary character
// that no name contains. The quote must reach the database as text and not end the string in the
// SQL.
TEST_F(ContactFindTest, DatabaseSearchUsesLikeWithoutRegardToCase)
{
    goOfflineSlave();
    const ListFindCase cases[] = {
        {"AMY", "Amy,amy"},
        {"张_", "张三,张三丰"},
        {"%", "50%,Amy,Bob,a_b,amy,it's,小张,张三,张三丰,长备注"},  // the database's own wildcard
        {"'", "it's"},
        {"[", ""},
        {"外人", ""},  // another tab
    };
    for (const ListFindCase& c : cases) {
        const FindOutcome o = RunFind(lists.list(0), 1, QString::fromUtf8(c.text));
        EXPECT_EQ(names(o).join(QLatin1Char(',')), QString::fromUtf8(c.found)) << c.text;
        EXPECT_FALSE(o.netError);
    }
    // A text far longer than any name ends in the ordinary message that nothing was found.
    const FindOutcome many = RunFind(lists.list(0), 1, QString(200, QLatin1Char('x')));
    EXPECT_TRUE(many.rows.empty());
    EXPECT_EQ(many.status, QStringLiteral("按姓名查询没找到相应的生日记录！"));
}

// Tab 8 collects its own category 其他 and categories that have no tab, such as 旧类别. The database
// search must pick the same contacts as the list shows.
TEST_F(ContactFindTest, DatabaseSearchOnTab8TakesCategoriesOfNoOtherTab)
{
    goOfflineSlave();
    lists.list(7).sortBy(15);
    const FindOutcome o = RunFind(lists.list(7), 8, QStringLiteral("老王"));
    EXPECT_EQ(names(o, 7).join(QLatin1Char(',')), QStringLiteral("其他人,旧人"));
    EXPECT_EQ(o.status, QStringLiteral("按昵称查询,共找到2条生日记录！"));
    EXPECT_FALSE(o.open);
}

// The database returns a contact for which the list has no row to select, so the find reports a
// conflict instead of a partial result.
TEST_F(ContactFindTest, DatabaseRowMissingFromTheListIsAConflict)
{
    goOfflineSlave();
    add("张四", "客户");  // not in the lists yet
    const FindOutcome o = RunFind(lists.list(0), 1, QStringLiteral("张"));
    EXPECT_EQ(o.status, QStringLiteral("共享冲突,查询生日记录失败！"));
    EXPECT_FALSE(o.open);
}

TEST_F(ContactFindTest, LostConnectionTakesTheSlaveOfflineWithoutAMessage)
{
    goOfflineSlave();
    DbFault::arm(path);
    const FindOutcome o = RunFind(lists.list(0), 1, QStringLiteral("张"));
    DbFault::disarm();
    // The lost connection is told through netError alone; status stays empty and the selection is
    // left as it was.
    EXPECT_TRUE(o.netError);
    EXPECT_TRUE(o.status.isEmpty());
    EXPECT_FALSE(o.changeSelection);
}

}  // namespace
