// The month grids of the date pickers, read without a window.
#include "calendar/month_grid.h"
#include "calendar/picker_nav.h"
#include "core/lunar.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Checks the cell contents of the solar and lunar month grids and the rules for moving between
// months. A grid is built from a year, a month and the day to mark as today; day d then sits in
// cell first + d - 1, which the tests use to reach a date. The navigation tests pass positions
// through plain functions and compare the result, so they need no grid. Lunar positions hold a
// zero-based index into the year's month list, not a month number, and their tests call InitNlInfo
// themselves because they do not use this fixture.
class MonthGridTest : public testing::Test {
protected:
    void SetUp() override { InitNlInfo(); }
};

TEST_F(MonthGridTest, SolarMonthPlacesDaysFromTheWeekdayOfTheFirst)
{
    // May 2024 starts on a Wednesday.
    const MonthGrid g = MyDisplayGlMonth(2024, 5, QDate(2024, 5, 3));
    // Columns run from Sunday as 0, so a Wednesday start gives 3 and the 31st falls in cell 3 + 31
    // - 1 = 33.
    EXPECT_EQ(g.first, 3);
    EXPECT_EQ(g.days, 31);
    EXPECT_FALSE(g.hasDay(2));
    EXPECT_TRUE(g.hasDay(3));
    EXPECT_EQ(g.cells[3].upper, QStringLiteral("1"));
    EXPECT_EQ(g.cells[33].upper, QStringLiteral("31"));
    EXPECT_FALSE(g.hasDay(34));
    // Today in role 8, other days in the fixed day colour.
    EXPECT_EQ(g.cells[5].upperInk, GridInk::skin(8));
    EXPECT_EQ(g.cells[4].upperInk, GridInk::fixed("330000"));
    // Cells before the month black below, after it role 4.
    EXPECT_EQ(g.cells[0].lowerInk, GridInk::fixed("000000"));
    EXPECT_EQ(g.cells[40].lowerInk, GridInk::skin(4));
    EXPECT_TRUE(g.cells[40].tip.isEmpty());
}

struct LowerCase {
    QDate day;
    const char* lower;
    GridInk ink;
};

TEST_F(MonthGridTest, SolarLowerLineFestivalTermMonthSizeOrDayName)
{
    // The rows fix the precedence: 10 February 2024 is also the first of a lunar month, yet shows
    // the festival. 10 March, a lunar first without a festival, shows the month's size in place of
    // the day name.
    const LowerCase cases[] = {
        {QDate(2024, 2, 10), "春节", GridInk::skin(7)},
        {QDate(2024, 2, 4), "立春", GridInk::skin(6)},
        {QDate(2024, 3, 10), "2月大", GridInk::fixed("666666")},
        {QDate(2024, 5, 6), "廿八", GridInk::fixed("666666")},
        {QDate(2024, 5, 1), "劳动节", GridInk::skin(7)},
    };
    for (const LowerCase& c : cases) {
        // The null date matches no cell, so no day is marked as today.
        const MonthGrid g = MyDisplayGlMonth(c.day.year(), c.day.month(), QDate());
        // February 2024 starts on a Thursday, first = 4, so the 10th is in cell 4 + 10 - 1 = 13.
        const GridCell& cell = g.cells[size_t(g.first + c.day.day() - 1)];
        EXPECT_EQ(cell.lower, QString::fromUtf8(c.lower)) << c.day.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(cell.lowerInk, c.ink) << c.day.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(cell.date, c.day);
    }
}

TEST_F(MonthGridTest, SolarTooltipSolarLineFirstThenLunarAndFestivals)
{
    const MonthGrid g = MyDisplayGlMonth(2024, 2, QDate());
    EXPECT_EQ(g.cells[size_t(g.first + 9)].tip,
              QStringLiteral("公历2024年02月10日\r\n农历2024年(龙)01月01日 \r\n春节"));
    // Drops the solar line and keeps the rest. The solar term follows the lunar date on the same
    // line, while a festival gets a line of its own; 4 February still belongs to lunar 2023.
    EXPECT_EQ(g.cells[size_t(g.first + 3)].tip.section(QStringLiteral("\r\n"), 1),
              QStringLiteral("农历2023年(兔)12月25日 立春"));
    // A plain day: the CR LF after the empty term removed, the blank kept.
    EXPECT_EQ(g.cells[size_t(g.first + 19)].tip, QStringLiteral("公历2024年02月20日\r\n农历2024年(龙)01月11日 "));
}

TEST_F(MonthGridTest, LunarMonthOfALeapMonth)
{
    // 闰2 of 2023: 29 days from Wednesday 2023-03-22.
    const QStringList items = NlMonthItems(2023);
    // Twelve months and the leap one, which directly follows its namesake and moves later months
    // up by one index.
    ASSERT_EQ(items.size(), 13);
    EXPECT_EQ(items[1], QStringLiteral(" 02"));
    EXPECT_EQ(items[2], QStringLiteral("闰02"));
    EXPECT_EQ(items[3], QStringLiteral(" 03"));
    // The 2 is the index of 闰02 in the list above, not the second month.
    const MonthGrid g = MyDisplayNlMonth(2023, 2, QDate(2023, 3, 31));
    EXPECT_EQ(g.first, 3);
    EXPECT_EQ(g.days, 29);
    EXPECT_EQ(g.cells[3].date, QDate(2023, 3, 22));
    const GridCell& day10 = g.cells[12];
    EXPECT_EQ(day10.upper, QStringLiteral("初十"));
    EXPECT_EQ(day10.upperInk, GridInk::skin(8));
    EXPECT_EQ(day10.lower, QStringLiteral("31"));
    EXPECT_EQ(day10.tip, QStringLiteral("农历2023年(兔)闰02月10日 \r\n公历2023年03月31日"));
    // Day 11 falls on 1 April: the solar month below.
    EXPECT_EQ(g.cells[13].lower, QStringLiteral("4月"));
    EXPECT_EQ(g.cells[0].lowerInk, GridInk::fixed("000000"));
    // The month fills cells 3 to 31, so 32 is the first cell after it.
    EXPECT_EQ(g.cells[32].lowerInk, GridInk::skin(4));
}

TEST_F(MonthGridTest, LunarNamesOfThePickerAndTheirDays)
{
    EXPECT_EQ(PickerNlDayName(23), QStringLiteral("二三"));
    EXPECT_EQ(PickerNlDayOf(QStringLiteral("二三")), 23);
    // The reverse lookup knows just the picker's own spelling and gives 0 for other text, though
    // the solar grid writes such days with 廿.
    EXPECT_EQ(PickerNlDayOf(QStringLiteral("廿三")), 0);
    EXPECT_EQ(PickerNlDayName(30), QStringLiteral("三十"));
    EXPECT_EQ(NlPickerText(2023, QStringLiteral("闰02"), 10), QStringLiteral("农历2023年闰02月10日"));
    // The picker's text goes straight into NlToGl, so its layout, with 闰 or a blank before the
    // month, has to stay readable there.
    EXPECT_EQ(NlToGl(NlPickerText(2023, QStringLiteral("闰02"), 10)), QStringLiteral("公历2023年 03月31日"));
}

TEST_F(MonthGridTest, LunarFirstOfSolarMonthShowsTheMonthEvenOnAFestival)
{
    // 1 May 2024 (劳动节) is lunar 03-23.
    const MonthGrid g = MyDisplayNlMonth(2024, 2, QDate());
    const GridCell& c = g.cells[size_t(g.first + 22)];
    EXPECT_EQ(c.date, QDate(2024, 5, 1));
    EXPECT_EQ(c.upper, QStringLiteral("二三"));
    // The change of solar month wins over the festival here, the reverse of the solar grid, where
    // this date shows 劳动节.
    EXPECT_EQ(c.lower, QStringLiteral("5月"));
}

TEST(GridTip, ThursdayToSaturdayOpenLeft)
{
    // To the left, the tooltip ends one gap before the pointer: 500 - 10 - 80 = 410. To the right
    // it starts one gap after it: 500 + 10 = 510.
    for (int cell = 0; cell < kGridCells; ++cell) {
        const bool left = cell % 7 >= 4;
        EXPECT_EQ(GridTipOnLeft(cell), left) << cell;
        EXPECT_EQ(GridTipLeft(cell, 500, 80, 10), left ? 410 : 510) << cell;
    }
}

// ---- navigation ----

struct GlNavCase {
    const char* name;
    GlPickerPos from;
    GlPickerPos (*step)(GlPickerPos);
    GlPickerPos to;
};

TEST(PickerNav, SolarLimits)
{
    // Positions run from March 1901 to December 2100. A step past an end returns its starting
    // position, but a year step that lands in early 1901 is raised to March.
    const GlNavCase cases[] = {
        {"< from March 1901", {1901, 3}, GlPickerPrevMonth, {1901, 3}},
        {"< from April 1901", {1901, 4}, GlPickerPrevMonth, {1901, 3}},
        {"< from January 1902", {1902, 1}, GlPickerPrevMonth, {1901, 12}},
        {"<< from February 1902", {1902, 2}, GlPickerPrevYear, {1901, 3}},
        {"<< from 1901", {1901, 7}, GlPickerPrevYear, {1901, 7}},
        {"> from December 2100", {2100, 12}, GlPickerNextMonth, {2100, 12}},
        {"> from December 2099", {2099, 12}, GlPickerNextMonth, {2100, 1}},
        {">> from 2100", {2100, 12}, GlPickerNextYear, {2100, 12}},
        {"> inside a year", {2024, 5}, GlPickerNextMonth, {2024, 6}},
    };
    for (const GlNavCase& c : cases)
        EXPECT_EQ(c.step(c.from), c.to) << c.name;
}

TEST(PickerNav, SolarStart)
{
    const QDate today(2024, 5, 3);
    // The parentheses around the expected value keep the preprocessor from splitting the macro
    // arguments at the comma inside the braces.
    EXPECT_EQ(GlPickerStart(QString(), today), (GlPickerPos{2024, 5}));
    EXPECT_EQ(GlPickerStart(QStringLiteral("公历1901年 01月05日"), today), (GlPickerPos{1901, 3}));
    EXPECT_EQ(GlPickerStart(QStringLiteral("公历2030年 11月05日"), today), (GlPickerPos{2030, 11}));
}

TEST(PickerNav, LunarYearKeepsTheIndexWithinTheYear)
{
    InitNlInfo();
    // From index 12 of 2023 (13 months) to 2024 (12 months): index 11.
    EXPECT_EQ(NlPickerNextYear({2023, 12}), (NlPickerPos{2024, 11}));
    // Index 1 is the lowest allowed in 1901 and 10 the highest in 2100. In other years -1, no
    // selection, passes through unchanged, as the 2024 row shows.
    EXPECT_EQ(NlPickerYear(1901, -1), (NlPickerPos{1901, 1}));
    EXPECT_EQ(NlPickerYear(1901, 0), (NlPickerPos{1901, 1}));
    EXPECT_EQ(NlPickerYear(2100, 11), (NlPickerPos{2100, 10}));
    EXPECT_EQ(NlPickerYear(2024, -1), (NlPickerPos{2024, -1}));
    EXPECT_EQ(NlPickerMonth(1901, 0), (NlPickerPos{1901, 1}));
    EXPECT_EQ(NlPickerMonth(2100, 11), (NlPickerPos{2100, 10}));
    // Months across the year boundary and the limits.
    EXPECT_EQ(NlPickerPrevMonth({2024, 0}), (NlPickerPos{2023, 12}));
    EXPECT_EQ(NlPickerNextMonth({2023, 12}), (NlPickerPos{2024, 0}));
    EXPECT_EQ(NlPickerPrevMonth({1901, 1}), (NlPickerPos{1901, 1}));
    EXPECT_EQ(NlPickerNextMonth({2100, 10}), (NlPickerPos{2100, 10}));
    EXPECT_EQ(NlPickerPrevYear({1901, 5}), (NlPickerPos{1901, 5}));
}

TEST(PickerNav, LunarStart)
{
    InitNlInfo();
    EXPECT_EQ(NlPickerStart(QStringLiteral("农历2023年闰02月10日"), QDate(2024, 5, 3)), (NlPickerPos{2023, 2}));
    // Today, 2024-05-03, is lunar 2024-03-25: index 2.
    EXPECT_EQ(NlPickerStart(QString(), QDate(2024, 5, 3)), (NlPickerPos{2024, 2}));
    // The first month of 1901 is index 0, below the limit, so the start is raised to 1.
    EXPECT_EQ(NlPickerStart(QStringLiteral("农历1901年 01月05日"), QDate(2024, 5, 3)), (NlPickerPos{1901, 1}));
}

}  // namespace
