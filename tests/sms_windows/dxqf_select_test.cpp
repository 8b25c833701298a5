// Choosing group-send recipients on the lists: filters, ticks, the child
// filter, counting, and the filter list read from a class table.
#include "sms_windows/dxqf_select.h"

#include "fake_dxqf_host.h"

#include "core/station.h"
#include "support/station_pair.h"

#include <gtest/gtest.h>

namespace {

// List 0 of every case: five rows of two departments with and without cards.
FakeDxqfHost fiveRows()
{
    FakeDxqfHost h;
    // 乙 has no number and 戊 has a malformed one, so filters that match them still must not tick
    // them. 丙 has no card, 己 has a landline number that counts as valid, and the blanks around 戊's
    // department test the trimming.
    h.lists[0] = {
        {"甲", "客户", "销售", "13900000001", "", "K1", "积分卡", "100", "", ""},
        {"乙", "客户", "销售", "", "", "K2", "积分卡", "200", "", ""},
        {"丙", "客户", "财务", "13900000003", "", "", "", "0", "", ""},
        {"丁", "客户", "财务", "13900000004", "", "K4", "储值卡", "50", "", ""},
        {"戊", "客户", " 销售 ", "0571-1", "", "K5", "积分卡", "0", "", ""},
        {"己", "客户", "销售", "057188886666", "", "K6", "积分卡", "99", "", ""},
    };
    return h;
}

TEST(DxqfSelect, EachFilterTicksItsRowsWithAValidNumber)
{
    // The point and amount filters look at their own kind of card: with threshold 0, 丙 is left out
    // for having no card and 丁 for holding a 储值卡. The limit itself is included, so 100 keeps 甲 and
    // 101 keeps nobody.
    struct Case {
        int filter;
        const char* entry;
        const char* threshold;
        QStringList ticked;
    } cases[] = {
        {kDxqfAll, "全部客户", "", {"甲", "丙", "丁", "己"}},
        {kDxqfCards, "全部会员卡", "", {"甲", "丁", "己"}},
        {kDxqfJfCards, "积分卡", "", {"甲", "己"}},
        {kDxqfCzCards, "储值卡", "", {"丁"}},
        {kDxqfJfAtLeast, "积分大于等于:", "0", {"甲", "己"}},
        {kDxqfJfAtLeast, "积分大于等于:", "100", {"甲"}},
        {kDxqfJfAtLeast, "积分大于等于:", "101", {}},
        {kDxqfCzAtLeast, "金额大于等于:", "50", {"丁"}},
        {kDxqfCzAtLeast, "金额大于等于:", "51", {}},
        {kDxqfClass, "销售", "", {"甲", "己"}},
        {kDxqfClass, "财务", "", {"丙", "丁"}},
        {kDxqfHighlighted, "反显生日", "", {"乙" /* refused */, "丙"}},
    };
    for (const Case& c : cases) {
        FakeDxqfHost h = fiveRows();
        // Row indexes from 0, so these are 乙 and 丙; 乙 matches but is refused for its missing
        // number.
        h.highlighted = {1, 2};
        EXPECT_EQ(DxqfSelect(h, 0, c.filter, QString::fromUtf8(c.entry), c.threshold, true), QString()) << c.entry;
        QStringList want = c.ticked;
        // The table names 乙 to show that the filter matched it; it has to come out before
        // comparing the ticks.
        want.removeAll(QStringLiteral("乙"));
        EXPECT_EQ(h.tickedNames(0), want) << c.entry << c.threshold;
        EXPECT_EQ(h.sorts, QStringList{"0:10"});
    }
}

TEST(DxqfSelect, UnselectUnticksOnlyTheRowsOfTheFilter)
{
    FakeDxqfHost h = fiveRows();
    // Ticks the rows with bad numbers too. Unselecting must clear those as well, so 乙 and 戊 lose
    // their ticks with the rest of 销售.
    for (FakeDxqfRow& r : h.lists[0])
        r.ticked = true;
    DxqfSelect(h, 0, kDxqfClass, QStringLiteral("销售"), QString(), false);
    EXPECT_EQ(h.tickedNames(0), QStringList({"丙", "丁"}));
    // Selecting one department leaves the other's ticks alone.
    h.lists[0][2].ticked = false;
    DxqfSelect(h, 0, kDxqfClass, QStringLiteral("销售"), QString(), true);
    EXPECT_EQ(h.tickedNames(0), QStringList({"甲", "丁", "己"}));
}

// The department list holds one spelling of a name whatever its case; its
// contacts of every spelling are picked by it.
TEST(DxqfSelect, ADepartmentPicksItsContactsOfEverySpelling)
{
    // Case and outer blanks are ignored, but full-width letters count as different and VIPs is not
    // matched by its beginning.
    FakeDxqfHost h;
    h.lists[0] = {
        {"甲", "客户", "VIP", "13900000001", "", "", "", "0", "", ""},
        {"乙", "客户", "vip", "13900000002", "", "", "", "0", "", ""},
        {"丙", "客户", "Vip ", "13900000003", "", "", "", "0", "", ""},
        {"丁", "客户", "ＶＩＰ", "13900000004", "", "", "", "0", "", ""},
        {"戊", "客户", "VIPs", "13900000005", "", "", "", "0", "", ""},
    };
    DxqfSelect(h, 0, kDxqfClass, QStringLiteral("VIP"), QString(), true);
    EXPECT_EQ(h.tickedNames(0), QStringList({"甲", "乙", "丙"}));
}

TEST(DxqfSelect, ABadThresholdIsRefusedAndNothingChanges)
{
    struct Case {
        int filter;
        const char* threshold;
        const char* status;
    } cases[] = {
        {kDxqfJfAtLeast, "012", "积分必须是0或正整数!"},   {kDxqfJfAtLeast, "", "积分必须是0或正整数!"},
        {kDxqfJfAtLeast, "123456789", "积分必须是0或正整数!"}, {kDxqfCzAtLeast, "-1", "金额必须是0或正整数!"},
        {kDxqfCzAtLeast, "1.5", "金额必须是0或正整数!"},
    };
    for (const Case& c : cases) {
        FakeDxqfHost h = fiveRows();
        // A tick set beforehand shows that a refusal neither clears existing ticks nor adds new
        // ones.
        h.lists[0][2].ticked = true;
        EXPECT_EQ(DxqfSelect(h, 0, c.filter, QString(), c.threshold, true), QString::fromUtf8(c.status)) << c.threshold;
        EXPECT_EQ(h.tickedNames(0), QStringList{"丙"});
    }
}

TEST(DxqfSelect, AHandTickOnABadNumberIsTakenBack)
{
    FakeDxqfHost h = fiveRows();
    // The tick is set first, as a click would do, and DxqfRowChecked then takes it back where the
    // number is empty (row 1) or malformed (row 4).
    for (int row : {0, 1, 4}) {
        h.lists[0][size_t(row)].ticked = true;
        DxqfRowChecked(h, 0, row);
    }
    EXPECT_EQ(h.tickedNames(0), QStringList{"甲"});
}

TEST(DxqfSelect, ChildrenUpToTwelveAndThirteenUntilFirstOfJune)
{
    // Age is the difference in years, whether or not the birthday has passed: someone born on 31
    // December 2012 counts as 12 throughout 2024. At 13, this year's birthday must fall on or
    // before 1 June, and a lunar birthday is first converted to its solar date.
    struct Case {
        const char* birth;
        bool child;
    } cases[] = {
        {"公历2011年 06月01日", true},   // 13 on 1 June
        {"公历2011年 06月02日", false},  // 13 on 2 June
        {"公历2011年 01月01日", true},
        {"公历2012年 12月31日", true},   // 12
        {"公历2010年 12月31日", false},  // 14
        {"公历2024年 01月10日", true},   // born this year
        {"公历2025年 01月10日", false},  // not born yet
        {"农历2011年 04月20日", true},   // lunar 13th birthday 27 May 2024
        {"农历2011年 05月20日", false},  // 25 June 2024
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DxqfIsChild(QString::fromUtf8(c.birth), 2024), c.child) << c.birth;
}

TEST(DxqfSelect, ChildFilterSetsEveryTickOfAllLists)
{
    FakeDxqfHost h;
    h.lists[0] = {{"童", "", "", "13900000001", "公历2015年 03月01日"}, {"老", "", "", "13900000002", "公历1970年 03月01日"}};
    h.lists[5] = {{"无号", "", "", "", "公历2015年 03月01日"}, {"童二", "", "", "13900000003", "公历2016年 03月01日"}};
    // This adult's tick must disappear, since the child filter clears rows that do not match as
    // well as ticking those that do.
    h.lists[0][1].ticked = true;
    DxqfTickChildren(h, 2024);
    EXPECT_EQ(h.tickedNames(0), QStringList{"童"});
    EXPECT_EQ(h.tickedNames(5), QStringList{"童二"});
    EXPECT_EQ(DxqfTickedCount(h), 2);
    // After 2100 nothing happens.
    DxqfTickChildren(h, 2101);
    // The earlier ticks survive: an out-of-range year leaves them alone instead of clearing them.
    EXPECT_EQ(DxqfTickedCount(h), 2);
    DxqfUntickAll(h);
    EXPECT_EQ(DxqfTickedCount(h), 0);
}

TEST(DxqfSelect, NumbersBeginningWithADigit)
{
    FakeDxqfHost h = fiveRows();
    h.lists[0][0].ticked = h.lists[0][5].ticked = true;
    h.lists[3] = {{"庚", "", "", " 13900000007 ", ""}};
    h.lists[3][0].ticked = true;
    const QStringList extra{"13900000008", "01088886666"};
    // Ticked rows of all lists and the extra numbers are counted together: 甲, 庚 (after trimming)
    // and one extra begin with 1, while 己 and the other extra begin with 0.
    EXPECT_EQ(GetSelTelNums(h, extra, QLatin1Char('1')), 3);
    EXPECT_EQ(GetSelTelNums(h, extra, QLatin1Char('0')), 2);
}

TEST(DxqfSelect, EachRefusedTypedNumberHasItsOwnText)
{
    const QStringList list{"13900000001"};
    // The typed number is trimmed before the comparison, so blanks cannot hide a duplicate. An
    // empty result means the number may be added.
    EXPECT_EQ(DxqfTmpRefusal(list, " 13900000001 "), QStringLiteral("临时手机号码重复,请重新输入!"));
    EXPECT_EQ(DxqfTmpRefusal(list, "139"), QStringLiteral("临时手机号码不正确,请重新输入!"));
    EXPECT_EQ(DxqfTmpRefusal(list, " 13900000002 "), QString());
}

class DxqfClassTest : public StationPairTest {};

TEST_F(DxqfClassTest, FilterListHasTheFixedEntriesThenTheDepartments)
{
    StationScope on(master);
    // For tab 2, the first index 1 holds the caption used in the 全部 entry, and index 2 holds the
    // table the departments are read from.
    master.gTabType[1][2] = QStringLiteral("同事");
    master.gTabType[2][2] = QStringLiteral("tsclass");
    ExecOn(masterPath, QStringLiteral("INSERT INTO tsclass (Class) VALUES ('研发'), ('财务')"));
    QStringList entries;
    ASSERT_EQ(DxqfClassEntries(2, entries), QString());
    EXPECT_EQ(entries, QStringList({"反显生日", "全部同事", "全部会员卡", "积分卡", "积分大于等于:", "储值卡",
                                    "金额大于等于:", "研发", "财务"}));
    // A table name that is none of the eight: the fixed entries only.
    master.gTabType[2][2] = QStringLiteral("birthday");
    // The list still holds nine entries from the call above, so a size of 7 shows that it is
    // rebuilt and not appended to. The error text is returned along with usable fixed entries.
    EXPECT_EQ(DxqfClassEntries(2, entries), QStringLiteral("提取部门/类型出错!"));
    EXPECT_EQ(entries.size(), 7);
    EXPECT_EQ(entries.at(1), QStringLiteral("全部同事"));
    // Tabs a damaged database kept from being read: its warning says why.
    master.gTabType[2][2].clear();
    // With the table name empty, the warning already standing on the panel is returned in place of
    // the general error, so the user sees the cause.
    StandOnPanel1(QStringLiteral("严重警告:数据库已损坏,生日类别读取失败!"));
    EXPECT_EQ(DxqfClassEntries(2, entries), QStringLiteral("严重警告:数据库已损坏,生日类别读取失败!"));
    EXPECT_EQ(entries.size(), 7);
}

}  // namespace
