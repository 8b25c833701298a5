// The lunar year table and the conversions between solar and lunar dates.
#include "core/date_text.h"
#include "core/lunar.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <ostream>

#include <vector>

namespace {

// Month sizes straight from the table entry, as the table is documented.
std::vector<int> monthSizes(int year)
{
    // Index 0 is 1901. The low bits hold one bit for each month, the first month highest, set for
    // 30 days and clear for 29. Entry 1198 is 010010101110 in twelve bits, so 1901 begins with
    // months of 29, 30, 29 and 29 days and has 354 days in all.
    const int32_t e = gNlInfo[year - 1901];
    // The month bits of an ordinary year stay at or below 4094, while a leap year adds its leap
    // month times 65536, so the size of the entry alone tells 12 months from 13.
    const int n = e > 4094 ? 13 : 12;
    std::vector<int> sizes;
    for (int p = 0; p < n; ++p)
        sizes.push_back(29 + ((e >> (n - 1 - p)) & 1));
    return sizes;
}

TEST(LunarTable, HoldsTheDocumentedYears)
{
    InitNlInfo();
    EXPECT_EQ(gNlInfo.front(), 1198);
    // 3410 is 110101010010 in twelve bits. Its last bit is clear, so month 12 of 2100 has 29 days,
    // and its day 29 is the last lunar date the table holds.
    EXPECT_EQ(gNlInfo.back(), 3410);
    int leapYears = 0;
    for (int y = 1901; y <= 2100; ++y) {
        const int l = GetNlLeapMonth(y);
        SCOPED_TRACE(y);
        EXPECT_EQ(l, gNlInfo[y - 1901] > 4094 ? gNlInfo[y - 1901] / 65536 : 0);
        EXPECT_EQ(GetNlMonthCount(y), l ? 13 : 12);
        if (l) {
            ++leapYears;
            EXPECT_GE(l, 2);
            EXPECT_LE(l, 11);
            // y + 1 stays inside the table here: the entry for 2100 is that of an ordinary year,
            // so 2100 does not enter this branch.
            EXPECT_EQ(GetNlLeapMonth(y + 1), 0) << "two leap years in a row";
        }
        const std::vector<int> sizes = monthSizes(y);
        for (int p = 0; p < int(sizes.size()); ++p)
            EXPECT_EQ(GetNlMonthDays(y, p), sizes[p]) << "position " << p;
    }
    EXPECT_EQ(leapYears, 73);
    // Lunar 2100 ends just after the last solar date of the range.
    EXPECT_EQ(NlToGlDate(2100, 12, false, 29), QDate(2101, 1, 28));
}

// Positions count a year's months from 0 in calendar order, with a place of its own for the leap
// month. In 2023, whose leap month is 2, position 1 is month 2, position 2 is leap month 2 and
// position 3 is month 3.
TEST(LunarTable, PositionsAndMonthsAreInverse)
{
    for (int y = 1901; y <= 2100; ++y) {
        const int l = GetNlLeapMonth(y);
        for (int p = 0; p < GetNlMonthCount(y); ++p) {
            int m = 0;
            bool leap = false;
            ASSERT_TRUE(GetNlPosMonth(y, p, m, leap));
            EXPECT_EQ(leap, l != 0 && p == l) << y << " position " << p;
            EXPECT_EQ(GetNlMonthPos(y, m, leap), p) << y << " position " << p;
        }
    }
}

// A days value of 0 stands for no such month. 2024 has the positions 0 to 11, so 12 is already
// outside.
struct MonthDaysCase {
    int year, pos, days;
};

void PrintTo(const MonthDaysCase& c, std::ostream* os) { *os << c.year << " month " << c.pos; }

class GetNlMonthDaysCases : public testing::TestWithParam<MonthDaysCase> {};

TEST_P(GetNlMonthDaysCases, Size)
{
    const MonthDaysCase c = GetParam();
    EXPECT_EQ(GetNlMonthDays(c.year, c.pos), c.days);
}

INSTANTIATE_TEST_SUITE_P(Lunar, GetNlMonthDaysCases,
                         testing::Values(MonthDaysCase{2023, 2, 29},   // 闰2
                                         MonthDaysCase{2023, 12, 30},  // month 12 of a leap year
                                         MonthDaysCase{2024, 0, 29}, MonthDaysCase{2024, 1, 30},
                                         MonthDaysCase{2024, 11, 29},
                                         // outside the table or the year's positions
                                         MonthDaysCase{2024, 12, 0}, MonthDaysCase{2024, -1, 0},
                                         MonthDaysCase{1900, 0, 0}, MonthDaysCase{2101, 0, 0}));

struct GlToNlCase {
    QDate solar;
    const char* lunar;
};

void PrintTo(const GlToNlCase& c, std::ostream* os)
{
    *os << (c.solar.isValid() ? c.solar.toString(Qt::ISODate).toStdString() : std::string("invalid date"));
}

class GlToNlCases : public testing::TestWithParam<GlToNlCase> {};

TEST_P(GlToNlCases, LunarText)
{
    const GlToNlCase c = GetParam();
    // The long overload also fills these five texts. Both overloads must return the same lunar
    // text, which has 闰 for a leap month where an ordinary month has a blank.
    QString sx, day, term, size, fest;
    EXPECT_EQ(GlToNl(c.solar, sx, day, term, size, fest), QString::fromUtf8(c.lunar));
    EXPECT_EQ(GlToNl(c.solar), QString::fromUtf8(c.lunar));
}

INSTANTIATE_TEST_SUITE_P(
    Lunar, GlToNlCases,
    testing::Values(GlToNlCase{QDate(1901, 2, 19), "农历1901年 01月01日"},
                    GlToNlCase{QDate(1901, 3, 1), "农历1901年 01月11日"},
                    GlToNlCase{QDate(2100, 12, 31), "农历2100年 12月01日"},
                    GlToNlCase{QDate(2000, 2, 5), "农历2000年 01月01日"},
                    GlToNlCase{QDate(2024, 2, 10), "农历2024年 01月01日"},
                    GlToNlCase{QDate(2024, 2, 9), "农历2023年 12月30日"},
                    GlToNlCase{QDate(2023, 3, 21), "农历2023年 02月30日"},
                    GlToNlCase{QDate(2023, 3, 22), "农历2023年闰02月01日"},
                    GlToNlCase{QDate(2023, 4, 19), "农历2023年闰02月29日"},
                    GlToNlCase{QDate(2023, 4, 20), "农历2023年 03月01日"},
                    GlToNlCase{QDate(2033, 12, 22), "农历2033年闰11月01日"},
                    // outside the range: no text
                    GlToNlCase{QDate(1901, 2, 18), ""}, GlToNlCase{QDate(2101, 1, 1), ""},
                    GlToNlCase{QDate(1800, 1, 1), ""}, GlToNlCase{QDate(), ""}));

TEST(GlToNl, OutsideTheRangeEmptiesTheAlwaysWrittenTexts)
{
    // The texts start non-empty, so the checks can tell one that was emptied from one left alone.
    // Outside the range term, size and fest keep what the caller put in, so a caller that reuses
    // its variables still holds the values of the day before.
    QString sx = "x", day = "x", term = "t", size = "s", fest = "f";
    EXPECT_EQ(GlToNl(QDate(2101, 1, 1), sx, day, term, size, fest), QString());
    EXPECT_EQ(sx, QString());
    EXPECT_EQ(day, QString());
    EXPECT_EQ(term, "t");
    EXPECT_EQ(size, "s");
    EXPECT_EQ(fest, "f");
}

// The title the day lists, the today list and the calendar show for a day.
TEST(DayTitle, SolarWeekdayAndZodiacWithoutBlanks)
{
    InitNlInfo();
    // The title has the zodiac animal after the lunar year and drops the blank that GlToNl puts
    // there. In the third case leap month 2 begins on 2023-03-22, so 1 April is its day 11.
    const struct {
        QDate day;
        const char* title;
    } cases[] = {
        {QDate(2014, 3, 5), "公历2014年03月05日(星期三) 农历2014年(马)02月05日"},
        {QDate(2024, 5, 3), "公历2024年05月03日(星期五) 农历2024年(龙)03月25日"},
        {QDate(2023, 4, 1), "公历2023年04月01日(星期六) 农历2023年(兔)闰02月11日"},
        {QDate(2024, 5, 5), "公历2024年05月05日(星期日) 农历2024年(龙)03月27日"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DayTitle(c.day), QString::fromUtf8(c.title)) << c.day.toString(Qt::ISODate).toStdString();
}

// An empty solar text stands for no date. Day 30 is accepted even in a short month and rolls on,
// while day 31 is refused, since no lunar month is that long.
struct NlToGlCase {
    const char* lunar;
    const char* solar;
};

void PrintTo(const NlToGlCase& c, std::ostream* os) { *os << "'" << c.lunar << "'"; }

class NlToGlCases : public testing::TestWithParam<NlToGlCase> {};

TEST_P(NlToGlCases, SolarText)
{
    const NlToGlCase c = GetParam();
    EXPECT_EQ(NlToGl(QString::fromUtf8(c.lunar)), QString::fromUtf8(c.solar));
}

INSTANTIATE_TEST_SUITE_P(
    Lunar, NlToGlCases,
    testing::Values(NlToGlCase{"农历2023年闰02月01日", "公历2023年 03月22日"},
                    NlToGlCase{"农历2023年 02月01日", "公历2023年 02月20日"},
                    // a leap flag on a month that is not the year's leap month is ignored
                    NlToGlCase{"农历2024年闰02月01日", "公历2024年 03月10日"},
                    NlToGlCase{"农历2024年 02月01日", "公历2024年 03月10日"},
                    NlToGlCase{"农历2023年闰03月01日", "公历2023年 04月20日"},
                    // day 30 of a 29-day month is the next month's first day
                    NlToGlCase{"农历2023年 01月30日", "公历2023年 02月20日"},
                    NlToGlCase{"农历2023年 02月30日", "公历2023年 03月21日"},
                    NlToGlCase{"农历2033年闰11月01日", "公历2033年 12月22日"},
                    NlToGlCase{"农历1901年 01月01日", "公历1901年 02月19日"},
                    NlToGlCase{"农历2100年 12月29日", "公历2101年 01月28日"},
                    // no date outside the table or for fields that are no date
                    NlToGlCase{"农历1900年 12月01日", ""}, NlToGlCase{"农历2101年 01月01日", ""},
                    NlToGlCase{"农历2024年 13月01日", ""}, NlToGlCase{"农历2024年 00月01日", ""},
                    NlToGlCase{"农历2024年 05月31日", ""}, NlToGlCase{"农历2024年 05月00日", ""},
                    NlToGlCase{"农历2024年 05月", ""}, NlToGlCase{"", ""},
                    NlToGlCase{"农历20x4年 05月03日", ""}));

// Every day of the range: the conversion agrees with a plain day-by-day walk
// through the table, and converting back gives the day again.
TEST(LunarConversion, EveryDayAgreesWithTheWalkAndRoundTrips)
{
    // 1901-02-19 is the first day of lunar 1901, so the walk starts at position 0, day 1. It
    // counts days by monthSizes and takes just the leap month from the code under test.
    int year = 1901, pos = 0, day = 1;
    std::vector<int> sizes = monthSizes(year);
    int leapMonth = GetNlLeapMonth(year);
    int checked = 0;
    for (QDate d(1901, 2, 19); d <= QDate(2100, 12, 31); d = d.addDays(1)) {
        const bool leap = leapMonth != 0 && pos == leapMonth;
        // Before the leap month a position is one less than its month number. The leap month
        // pushes itself and the months after it one place on, so from there the two are equal.
        const int month = (leapMonth != 0 && pos >= leapMonth) ? pos : pos + 1;
        NlDate nl;
        ASSERT_TRUE(GlToNlDate(d, nl)) << d.toString(Qt::ISODate).toStdString();
        if (nl.year != year || nl.month != month || nl.leap != leap || nl.day != day) {
            ADD_FAILURE() << d.toString(Qt::ISODate).toStdString() << ": got " << nl.year << "-" << nl.month
                          << (nl.leap ? "L" : "") << "-" << nl.day;
            // Stop at the first difference; going on could report the same mistake for tens of
            // thousands of days.
            return;
        }
        const QString text = GlToNl(d);
        ASSERT_EQ(text, NlDateText(year, month, leap, day));
        ASSERT_EQ(NlToGl(text), GlDateText(d)) << text.toStdString();
        ASSERT_EQ(NlToGlDate(year, month, leap, day), d);
        ++checked;
        if (++day > sizes[pos]) {
            day = 1;
            // 2100 is the last table entry, so the year is not advanced beyond it. The loop ends
            // on 2100-12-31, day 1 of lunar month 12, so pos does not run past sizes.
            if (++pos == int(sizes.size()) && year < 2100) {
                pos = 0;
                sizes = monthSizes(++year);
                leapMonth = GetNlLeapMonth(year);
            }
        }
    }
    // Both end days count, hence the one added to the distance.
    EXPECT_EQ(checked, QDate(1901, 2, 19).daysTo(QDate(2100, 12, 31)) + 1);
}

}  // namespace
