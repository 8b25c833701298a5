// Birthday mode of the perpetual calendar: the month's events and the texts of
// each day.
#include "calendar/wnl_birth.h"
#include "core/date_text.h"
#include "core/lunar.h"

#include "support/qt_printers.h"
#include "support/utf8.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// Base record for the builders below. It sets no date, so alone it produces no event. Type, Class
// and Tel come back, in that order, inside the brackets of each detail line.
BirthRec contact(int32_t id, const char* about)
{
    BirthRec r;
    r.Id = id;
    r.About = u(about);
    r.Type = u("客户");
    r.Class = u("销售部");
    r.Tel = u("13800000001");
    return r;
}

// Four-character name (8 bytes), born on Children's Day.
BirthRec fourChars()
{
    BirthRec r = contact(11, "张三丰一");
    r.strSr = u("公历1990年 06月01日");
    return r;
}

// Married on Children's Day, an extra date on it too, and an empty slot 1.
BirthRec married()
{
    BirthRec r = contact(12, "李四");
    r.strHr = u("公历2000年 06月01日");
    r.AboutFj[2] = u("入职");
    r.strSrFj[2] = u("公历2010年 06月01日");
    return r;
}

// An extra date whose whole line is 16 bytes.
BirthRec longExtra()
{
    BirthRec r = contact(13, "王五");
    r.AboutFj[0] = u("公司成立纪念");
    r.strSrFj[0] = u("公历2001年 07月08日");
    return r;
}

// Born on the 20th of today's month.
BirthRec baby()
{
    BirthRec r = contact(14, "小宝");
    r.strSr = u("公历2024年 05月20日");
    return r;
}

// Fixed, so results don't move with the clock. It matters for the child occasions: the month shown
// is measured against the month of this date.
const QDate kToday(2024, 5, 3);

// One row of the table: the input of a single WnlBirthMonth call and the two texts expected on one
// day of that month.
struct DayCase {
    const char* name;
    // The order is part of the test: the row with several events passes the married contact first
    // and still expects the birthday first.
    std::vector<BirthRec> contacts;
    int year, month, day;
    QDate today;
    // Turns on the full month, hundredth day and half year. Birthdays don't depend on it, as the
    // lunar test below finds them with it off.
    bool manyue;
    // Empty when the day has no event. A trailing ">>" marks that more than one event falls on the
    // day.
    const char* lower;    // the lower line
    const char* details;  // the detail lines
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }

class WnlBirthDayCases : public testing::TestWithParam<DayCase> {};

// Runs a whole month and looks at one day of it, so a text that lands on a neighbouring day fails
// here as well.
TEST_P(WnlBirthDayCases, LowerLineAndDetails)
{
    const DayCase& c = GetParam();
    const auto days = WnlBirthMonth(c.contacts, true, c.year, c.month, c.today, c.manyue);
    // An ASSERT, because the next line indexes the vector. It holds one entry for each day of the
    // month, with day d at index d - 1.
    ASSERT_EQ(int(days.size()), QDate(c.year, c.month, 1).daysInMonth());
    const WnlBirthDay& d = days[size_t(c.day - 1)];
    EXPECT_EQ(d.lower, u(c.lower));
    EXPECT_EQ(d.details, u(c.details));
}

// Widths count two bytes per Chinese character: 王五公司成立纪念 is 16 bytes, so alone it keeps six
// characters (12 bytes), and before ">>" five (10 bytes). Numbers in brackets are year
// differences: 2024 - 1990 = 34. Child occasions carry none. The birth day counts as day one: 20
// May plus 99 days is 27 August, the hundredth day, and plus 179 days is 15 November, while the
// full month is the same day one month later. From a today in May, November is six months ahead
// and shown; from 30 April it is seven and hidden.
INSTANTIATE_TEST_SUITE_P(
    WnlBirth, WnlBirthDayCases,
    testing::Values(
        DayCase{"BirthdayAloneShowsTheWholeFourCharacterName", {fourChars()}, 2024, 6, 1, kToday, true,
                "张三丰一生日", "张三丰一生日[客户,销售部,13800000001,34岁]\r\n"},
        DayCase{"SeveralEventsCutTheNameToSixBytesInKindOrder",
                {married(), fourChars()}, 2024, 6, 1, kToday, true, "张三丰生日>>",
                "张三丰一生日[客户,销售部,13800000001,34岁]\r\n"
                "李四婚日[客户,销售部,13800000001,24年]\r\n"
                "李四入职[客户,销售部,13800000001,14年]\r\n"},
        DayCase{"ExtraDateAloneIsCutToTwelveBytes", {longExtra()}, 2024, 7, 8, kToday, true, "王五公司成立",
                "王五公司成立纪念[客户,销售部,13800000001,23年]\r\n"},
        DayCase{"ExtraDateFirstOfSeveralIsCutToTenBytes", {longExtra(), longExtra()}, 2024, 7, 8, kToday, true,
                "王五公司成>>",
                "王五公司成立纪念[客户,销售部,13800000001,23年]\r\n"
                "王五公司成立纪念[客户,销售部,13800000001,23年]\r\n"},
        DayCase{"BirthOnTheTwentiethHasItsFullMonthNextMonth", {baby()}, 2024, 6, 20, kToday, true, "小宝满月",
                "小宝满月[客户,销售部,13800000001]\r\n"},
        DayCase{"BirthdayOfTheBirthYearIsAgeZero", {baby()}, 2024, 5, 20, kToday, true, "小宝生日",
                "小宝生日[客户,销售部,13800000001,0岁]\r\n"},
        DayCase{"HundredthDayFourMonthsAhead", {baby()}, 2024, 8, 27, kToday, true, "小宝百天",
                "小宝百天[客户,销售部,13800000001]\r\n"},
        DayCase{"HalfYearSixMonthsAhead", {baby()}, 2024, 11, 15, kToday, true, "小宝半岁",
                "小宝半岁[客户,销售部,13800000001]\r\n"},
        DayCase{"ManyueOffHidesTheChildOccasions", {baby()}, 2024, 6, 20, kToday, false, "", ""},
        DayCase{"ChildOccasionsNeverInAMonthBeforeToday", {baby()}, 2024, 6, 20, QDate(2024, 7, 1), true, "", ""},
        DayCase{"HalfYearNotSevenMonthsAhead", {baby()}, 2024, 11, 15, QDate(2024, 4, 30), true, "", ""}),
    [](const testing::TestParamInfo<DayCase>& i) { return std::string(i.param.name); });

// Pins the cell positions of a row, since the columns are found by index alone. The filled fields
// are spread over the row so that a shifted cell shows up.
TEST(WnlBirth, DayListRowHoldsThirtyTwoCellsWithEmptySlotsAsColons)
{
    BirthRec r = married();
    r.gdTel = u("010-1234567");
    r.No = u("A001");
    r.NoType = u("金卡");
    r.Jifen = 150;
    r.intNums = 3;
    r.Duanxin = u("是");
    r.Sex = u("男");
    r.Beizhu = u("老客户");
    const std::vector<BirthRec> cache{r};
    const auto events = GetWnlEvents(cache, true, 2024, 6, kToday, true);
    // The married contact gives a wedding day and an extra date, in that order, so index 1 used
    // below is the extra date.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].text, u("李四入职 "));  // the extra date's text ends with a blank

    const QString row = WnlListRow(events[1]);
    ASSERT_TRUE(row.endsWith(u("\r\n")));
    // The line end is cut off first, or it would stick to the last cell. Empty cells are kept by
    // split, which keeps the indexes below stable.
    const QStringList cells = row.chopped(2).split(QLatin1Char('\t'));
    ASSERT_EQ(cells.size(), 32);
    // The first cell is the event text, a bar and the contact's Id. The blank that ends the extra
    // date's text stays in front of the bar.
    EXPECT_EQ(cells[0], u("李四入职 |12"));
    EXPECT_EQ(cells[1], u("客户"));
    EXPECT_EQ(cells[5], QString());                   // no birthday
    EXPECT_EQ(cells[6], u("公历2000年 06月01日"));  // wedding day
    EXPECT_EQ(cells[10], u("150"));
    EXPECT_EQ(cells[12], u("3"));
    EXPECT_EQ(cells[22], u("老客户"));
    // The extra-date slots fill cells 23 to 30 as name, colon, date. Slot 0 is empty and leaves
    // the bare colon; slot 2 is in cell 25.
    EXPECT_EQ(cells[23], u(":"));
    EXPECT_EQ(cells[25], u("入职:公历2010年 06月01日"));
    EXPECT_EQ(cells[30], u(":"));
    // The years since the event: 2024 - 2010.
    EXPECT_EQ(cells[31], u("14"));
}

TEST(WnlBirth, RowsFollowTheDetailOrderAndADayWithoutEventsIsEmpty)
{
    const auto days = WnlBirthMonth({married(), fourChars()}, true, 2024, 6, kToday, true);
    // Each row ends with a line break, so without SkipEmptyParts an empty fourth entry would
    // follow the three rows.
    const QStringList rows = days[0].rows.split(u("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].startsWith(u("张三丰一生日|11\t")));
    EXPECT_TRUE(rows[1].startsWith(u("李四婚日|12\t")));
    // The row keeps the blank after the extra date's text, while the detail line in the table
    // above has none before its bracket.
    EXPECT_TRUE(rows[2].startsWith(u("李四入职 |12\t")));
    EXPECT_EQ(days[0].events, 3);
    EXPECT_EQ(days[1].events, 0);
    EXPECT_TRUE(days[1].rows.isEmpty());
}

// The flag decides, not the vector: fourChars has a birthday in this very month, yet false gives
// no event.
TEST(WnlBirth, EmptyCacheGivesNoEvents)
{
    EXPECT_TRUE(GetWnlEvents({fourChars()}, false, 2024, 6, kToday, true).empty());
}

// January and February start in the previous lunar year: the lunar birthday of
// that year or of the next one falls in the month.
TEST(WnlBirth, LunarBirthdaysAroundTheNewYear)
{
    BirthRec late = contact(21, "腊月");
    late.strSr = u("农历2000年 12月20日");
    BirthRec early = contact(22, "正月");
    early.strSr = u("农历2000年 01月05日");
    const std::vector<BirthRec> both{late, early};

    const auto jan = GetWnlEvents(both, true, 2024, 1, kToday, false);
    ASSERT_EQ(jan.size(), 1u);
    // The lunar year 2023 runs into February 2024, so its twelfth month, day 20, is still in
    // January. The age follows the lunar year: 2023 - 2000 = 23, not 24.
    EXPECT_EQ(jan[0].date, GlTextToDate(NlToGl(u("农历2023年 12月20日"))));
    EXPECT_EQ(jan[0].age, 23);

    const auto feb = GetWnlEvents(both, true, 2024, 2, kToday, false);
    ASSERT_EQ(feb.size(), 1u);
    EXPECT_EQ(feb[0].Id, 22);
    // The lunar year 2024 begins on 10 February, so day 5 of its first month is the 14th. The age
    // is now 2024 - 2000 = 24. The other contact's next birthday is only in the following January.
    EXPECT_EQ(feb[0].date, QDate(2024, 2, 14));
    EXPECT_EQ(feb[0].age, 24);
}

// A birthday comes back each year, but the return visit appears only in the year it is set for:
// June 2024 has it, June 2025 doesn't.
TEST(WnlBirth, ReturnVisitDoesNotRepeatAndABadTextIsSkipped)
{
    BirthRec r = contact(31, "回访");
    r.strHfr = u("公历2024年 06月10日");
    BirthRec bad = contact(32, "坏");
    bad.strSr = u("公历19xx年 06月10日");
    // One event from two records: the unreadable year drops only its own contact and doesn't stop
    // the good one.
    EXPECT_EQ(GetWnlEvents({r, bad}, true, 2024, 6, kToday, true).size(), 1u);
    EXPECT_TRUE(GetWnlEvents({r}, true, 2025, 6, kToday, true).empty());
}

}  // namespace
