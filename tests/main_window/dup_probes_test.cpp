// The name probes over the shown rows and the number probes over the database.
#include "core/contact_list.h"
#include "main_window/dup_probes.h"

#include "contact_fixture.h"

namespace {

// Seeds four contacts whose differences the tests rely on: 张三 has a department, a mobile and a
// number, Amy has a name in Latin letters, and the two 王五 rows differ only in their category.
// MyDisplayBirth() comes last because the name probes read the shown rows and not the database.
class DupProbesTest : public ContactFixture {
protected:
    void SetUp() override
    {
        ContactFixture::SetUp();
        add("张三", "客户", {{QStringLiteral("Class"), QStringLiteral("VIP")}, {QStringLiteral("Tel"), QStringLiteral("13800138000")},
                            {QStringLiteral("No"), QStringLiteral("A001")}});
        add("Amy", "客户");
        add("王五", "旧类别");
        add("王五", "其他");
        reload();
        lists.MyDisplayBirth();
    }
    ContactLists lists;
};

// One query and the answer expected for it. The strings are UTF-8 and go through fromUtf8 before
// the call.
struct AboutCase {
    const char* category;
    const char* name;
    const char* department;
    bool have;
};

TEST_F(DupProbesTest, AboutHaveMatchesNameCategoryAndDepartment)
{
    const AboutCase cases[] = {
        {"客户", "张三", "VIP", true},
        {"客户", " 张三 ", " VIP", true},  // blanks around do not count
        {"客户", "张三", "", false},
        {"客户", "amy", "", false},        // letter case counts
        {"客户", "Amy", "", true},
        {"旧类别", "王五", "", true},       // tab 8, its own category only
        {"新类别", "王五", "", false},
        {"其他", "王五", "", true},
        {"同事", "张三", "VIP", false},
    };
    // EXPECT lets the loop go on after a wrong answer, so one run reports every failing row.
    for (const AboutCase& c : cases)
        EXPECT_EQ(MyAboutHave(lists, QString::fromUtf8(c.category), QString::fromUtf8(c.name),
                              QString::fromUtf8(c.department)),
                  c.have)
            << c.category << c.name;
}

TEST_F(DupProbesTest, AboutHaveItemsGivesFifteenFields)
{
    // The three lists run in parallel: entry i of the names, categories and departments forms one
    // query.
    const QList<QStringList> rows =
        MyAboutHaveItems(lists, QStringLiteral("客户"), {QStringLiteral("张三"), QStringLiteral("Amy")},
                         {QStringLiteral("客户"), QStringLiteral("客户")}, {QStringLiteral("VIP"), QString()});
    ASSERT_EQ(rows.size(), 2);
    // The order of the answer is left open, so the row of 张三 is picked by its name.
    const QStringList& z = rows[0][0] == QStringLiteral("张三") ? rows[0] : rows[1];
    ASSERT_EQ(z.size(), 15);
    EXPECT_EQ(z[1], QStringLiteral("客户"));
    EXPECT_EQ(z[2], QStringLiteral("VIP"));
    EXPECT_EQ(z[3], QStringLiteral("13800138000"));
    EXPECT_EQ(z[7], QStringLiteral("A001"));
    // SetUp sets neither this field nor the next for 张三, so "0" and "男" are default values.
    EXPECT_EQ(z[9], QStringLiteral("0"));
    EXPECT_EQ(z[10], QStringLiteral("男"));
    EXPECT_TRUE(MyAboutHaveItems(lists, QStringLiteral("客户"), {QStringLiteral("无人")}, {QStringLiteral("客户")},
                                 {QString()})
                    .isEmpty());
}

TEST_F(DupProbesTest, BatchCollisions)
{
    // Rows of list 0 sorted by name: Amy (1), 张三 (2).
    QList<bool> flags(3, false);
    // All entries share category and department, which leaves the name to decide a collision.
    const QStringList cat{QStringLiteral("客户"), QStringLiteral("客户"), QStringLiteral("客户")};
    const QStringList none3{QString(), QString(), QString()};
    bool more = false;
    // Entries 0 and 2 are both 甲, so their flags are set and 乙 stays false. The rows returned
    // describe the shown contacts, hence "Amy" and not 甲.
    QList<QStringList> rows =
        MyAboutHaveItems1(lists, 0, {1, 2, 1}, flags, {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("甲")},
                          cat, none3, more);
    EXPECT_TRUE(more);
    EXPECT_EQ(flags, (QList<bool>{true, false, true}));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0], QStringLiteral("Amy"));

    // more is still true from the first call, so the check below also proves that the probe resets
    // it.
    QList<bool> distinct(3, false);
    rows = MyAboutHaveItems1(lists, 0, {1, 2, 1}, distinct,
                             {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}, cat, none3, more);
    EXPECT_FALSE(more);
    EXPECT_TRUE(rows.isEmpty());
    // Exact, untrimmed comparison among the entries.
    QList<bool> blanks(2, false);
    MyAboutHaveItems1(lists, 0, {1, 2}, blanks, {QStringLiteral("甲"), QStringLiteral("甲 ")},
                      {QStringLiteral("客户"), QStringLiteral("客户")}, {QString(), QString()}, more);
    EXPECT_FALSE(more);
}

TEST_F(DupProbesTest, NumberProbesAnswerThreeWays)
{
    // The answers are 1 for found, -1 for not found and 0 when the database fails.
    EXPECT_EQ(MyTelHave(QStringLiteral("13800138000")), 1);
    EXPECT_EQ(MyTelHave(QStringLiteral("13900000000")), -1);
    EXPECT_EQ(MyNoHave(QStringLiteral("A001")), 1);
    // The quote must reach the query as data: a broken statement would answer 0 and not -1.
    EXPECT_EQ(MyNoHave(QStringLiteral("a001'")), -1);
    // Blank arguments never reach the database, even a lost one.
    DbFault::arm(path);
    EXPECT_EQ(MyTelHave(QStringLiteral("   ")), -1);
    EXPECT_EQ(MyNoHave(QString()), -1);
    // The same number was found above, so 0 here comes from the lost database alone.
    EXPECT_EQ(MyTelHave(QStringLiteral("13800138000")), 0);
    EXPECT_EQ(MyNoHave(QStringLiteral("A001")), 0);
    DbFault::disarm();
}

}  // namespace
