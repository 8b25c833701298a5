// The year choice of the month-day entry.
#include "calendar/month_day.h"
#include "core/lunar.h"

#include <gtest/gtest.h>

namespace {

// Checks how a year is found for a month and day entered without one, with 2024 passed as the
// current year. Table rows go through CheckMonthDay and are compared either with the chosen solar
// and lunar texts or with the refusal message and its two flags. The last test derives its
// expectation from month lengths instead. Both paths call InitNlInfo first.
struct MonthDayCase {
    bool solar;
    const char* leap;
    const char* month;
    const char* day;
    bool ok;
    const char* status;  // when refused
    bool focusDay;
    bool selectAll;
    const char* gl;      // when chosen
    const char* nl;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MonthDayCase; a failing row then prints as 2-29.
void PrintTo(const MonthDayCase& c, std::ostream* os) { *os << c.month << "-" << c.day; }

class MonthDayTest : public testing::TestWithParam<MonthDayCase> {
protected:
    void SetUp() override { InitNlInfo(); }
};

TEST_P(MonthDayTest, ChoosesOrRefuses)
{
    const MonthDayCase& c = GetParam();
    const MonthDayResult r = CheckMonthDay(c.solar, QString::fromUtf8(c.leap), QString::fromUtf8(c.month),
                                           QString::fromUtf8(c.day), 2024);
    ASSERT_EQ(r.ok, c.ok) << r.status.toStdString();
    if (c.ok) {
        EXPECT_EQ(r.gDateGl, QString::fromUtf8(c.gl));
        EXPECT_EQ(r.gDateNl, QString::fromUtf8(c.nl));
    } else {
        EXPECT_EQ(r.status, QString::fromUtf8(c.status));
        EXPECT_EQ(r.focusDay, c.focusDay);
        EXPECT_EQ(r.selectAll, c.selectAll);
    }
}

// The search starts two years back, at 2022: 02-29 passes over 2022 and 2021 and lands on 2020.
// 04-31 has a month and a day that are each in range but never meet, so its message differs from
// that of day 32.
INSTANTIATE_TEST_SUITE_P(
    Solar, MonthDayTest,
    testing::Values(
        MonthDayCase{true, "", "2", "29", true, "", false, false, "公历2020年 02月29日", "农历2020年 02月07日"},
        MonthDayCase{true, "", "5", "3", true, "", false, false, "公历2022年 05月03日", "农历2022年 04月03日"},
        MonthDayCase{true, "", " 05 ", "03", true, "", false, false, "公历2022年 05月03日", "农历2022年 04月03日"},
        MonthDayCase{true, "", "12", "31", true, "", false, false, "公历2022年 12月31日", "农历2022年 12月09日"},
        MonthDayCase{true, "", "4", "31", false, "公历月/日不合适,没有对应的日期!", false, true, "", ""},
        MonthDayCase{true, "", "2", "30", false, "公历月/日不合适,没有对应的日期!", false, true, "", ""},
        MonthDayCase{true, "", "", "3", false, "月份没输入!", false, false, "", ""},
        MonthDayCase{true, "", "13", "3", false, "月份输入错误!", false, true, "", ""},
        MonthDayCase{true, "", "00", "3", false, "月份输入错误!", false, true, "", ""},
        MonthDayCase{true, "", "1a", "3", false, "月份输入错误!", false, true, "", ""},
        MonthDayCase{true, "", "0", "3", false, "月份输入错误!", false, true, "", ""},
        MonthDayCase{true, "", "5", " ", false, "日没有输入!", true, false, "", ""},
        MonthDayCase{true, "", "5", "32", false, "日输入错误!", true, true, "", ""},
        MonthDayCase{true, "", "5", "00", false, "日输入错误!", true, true, "", ""}));

// Lunar months have at most 30 days, so 31 is refused as input; 30 passes that check and 闰2-30
// fails later, for want of a year.
INSTANTIATE_TEST_SUITE_P(
    Lunar, MonthDayTest,
    testing::Values(
        MonthDayCase{false, " ", "5", "31", false, "日输入错误!", true, true, "", ""},
        MonthDayCase{false, "闰", "2", "30", false, "农历1943-2022年,没有与闰2月-30日对应的年份!", false, true, "", ""},
        MonthDayCase{false, " ", "1", "1", true, "", false, false, "公历2022年 02月01日", "农历2022年 01月01日"},
        // 2023 is beyond two years back; 2004 is the latest year before with a 闰2.
        MonthDayCase{false, "闰", "2", "10", true, "", false, false, "公历2004年 03月30日", "农历2004年闰02月10日"},
        MonthDayCase{false, " ", "13", "1", false, "月份输入错误!", false, true, "", ""}));

TEST(MonthDay, LunarDay30TakesTheLatestYearWithALongMonth)
{
    InitNlInfo();
    const MonthDayResult r = CheckMonthDay(false, QStringLiteral(" "), QStringLiteral("5"), QStringLiteral("30"), 2024);
    ASSERT_TRUE(r.ok);
    // Skips the two characters 农历 and reads the four-digit year.
    const int chosen = r.gDateNl.mid(2, 4).toInt();
    EXPECT_EQ(GetNlMonthDays(chosen, GetNlMonthPos(chosen, 5, false)), 30);
    // Each later year passed over must have a 29-day fifth month; if 2022 was chosen, the loop
    // does not run.
    for (int z = 2022; z > chosen; --z)
        EXPECT_EQ(GetNlMonthDays(z, GetNlMonthPos(z, 5, false)), 29) << z;
    // The blank before 05 stands where a leap month has 闰.
    EXPECT_EQ(r.gDateNl.right(7), QStringLiteral(" 05月30日"));
}

}  // namespace
