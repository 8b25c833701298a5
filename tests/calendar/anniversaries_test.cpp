// Anniversaries of the cached contacts and the child occasions of a birth.
#include "calendar/anniversaries.h"
#include "core/date_text.h"
#include "core/lunar.h"
#include "core/station.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// The solar day of a lunar date text.
QDate nl(const char* lunarText) { return GlTextToDate(NlToGl(QString::fromUtf8(lunarText))); }

// The other tests build expected dates with nl(), so it is checked first against two fixed solar
// dates, one of them in a leap month. If this test fails, failures further down may come from the
// helper and not from the anniversary code.
TEST(Anniversaries, LunarHelperOfTheseTests)
{
    EXPECT_EQ(nl("农历2023年闰02月01日"), QDate(2023, 3, 22));
    EXPECT_EQ(nl("农历2023年 04月10日"), QDate(2023, 5, 28));
}

// One call of a birth-date function and its expected outcome. The date and age are compared when
// ok is true; the rejected rows carry {} and 0 as mere fillers.
struct BirthCase {
    int year;
    const char* text;
    bool ok;
    QDate date;
    int age;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of BirthCase. A failing row is then reported by its year and text.
void PrintTo(const BirthCase& c, std::ostream* os) { *os << c.year << " '" << c.text << "'"; }

class GlBirthDateCases : public testing::TestWithParam<BirthCase> {};

TEST_P(GlBirthDateCases, Anniversary)
{
    const BirthCase c = GetParam();
    // Neither starting value occurs among the expected ones, so a call that returns true without
    // writing its outputs fails the comparisons below.
    QDate date(1999, 1, 1);
    int age = -1;
    // A wrong return value ends the case here, because the outputs mean nothing then. For a call
    // that is rightly refused, the contents of date and age are left unchecked.
    ASSERT_EQ(GetGlBirthDate(c.year, QString::fromUtf8(c.text), date, age), c.ok);
    if (c.ok) {
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(age, c.age);
    }
}

// The age is the plain difference of the years, 2024 - 2000 = 24, and the year of birth itself
// gives 0. 29 February becomes 28 February in a common year, and 2100 is one: it divides by 100
// but not by 400. Refused are a year before the birth, a year after 2100, an empty text and a
// lunar text.
INSTANTIATE_TEST_SUITE_P(
    Anniversaries, GlBirthDateCases,
    testing::Values(BirthCase{2024, "公历2000年 02月29日", true, QDate(2024, 2, 29), 24},
                    BirthCase{2023, "公历2000年 02月29日", true, QDate(2023, 2, 28), 23},
                    BirthCase{2100, "公历2000年 02月29日", true, QDate(2100, 2, 28), 100},
                    BirthCase{2024, "公历2024年 05月03日", true, QDate(2024, 5, 3), 0},
                    BirthCase{2023, "公历2024年 05月03日", false, {}, 0},
                    BirthCase{2101, "公历2000年 05月03日", false, {}, 0},
                    BirthCase{2024, "", false, {}, 0},
                    BirthCase{2024, "农历2000年 05月03日", false, {}, 0}));

// A fixture of its own keeps the lunar rows apart from the solar ones, although both share the
// type BirthCase.
class NlBirthDateCases : public testing::TestWithParam<BirthCase> {};

TEST_P(NlBirthDateCases, Anniversary)
{
    const BirthCase c = GetParam();
    QDate date;
    int age = -1;
    // The year passed in is a lunar year here, so the resulting solar day may lie in the following
    // solar year.
    ASSERT_EQ(GetNlBirthDate(c.year, QString::fromUtf8(c.text), date, age), c.ok);
    if (c.ok) {
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(age, c.age);
    }
}

// Month 2 of lunar 2023 runs from 20 February to 21 March, 30 days, and its leap month from 22
// March to 19 April, 29 days. So day 30 of month 2 gives 21 March, while day 30 of the leap month
// is cut to day 29, 19 April. The age is the difference of the lunar years, 2023 - 1990 = 33.
// Lunar 2100 is still accepted, though its month 12 starts on 31 December 2100 and day 29
// therefore falls in January 2101.
INSTANTIATE_TEST_SUITE_P(
    Anniversaries, NlBirthDateCases,
    testing::Values(
        // day 30 stays in a 30-day month and becomes 29 in a 29-day one
        BirthCase{2023, "农历1990年 02月30日", true, QDate(2023, 3, 21), 33},
        BirthCase{2022, "农历1990年 02月30日", true, nl("农历2022年 02月29日"), 32},
        // a leap-month date falls on the leap month only in a year that repeats that month
        BirthCase{2020, "农历2020年闰04月10日", true, QDate(2020, 6, 1), 0},
        BirthCase{2023, "农历2020年闰04月10日", true, nl("农历2023年 04月10日"), 3},
        BirthCase{2023, "农历2004年闰02月30日", true, QDate(2023, 4, 19), 19},
        BirthCase{2024, "农历2023年闰02月15日", true, QDate(2024, 3, 24), 1},
        // a regular month never moves into the leap month
        BirthCase{2023, "农历2000年 02月15日", true, QDate(2023, 3, 6), 23},
        BirthCase{2100, "农历2000年 12月30日", true, nl("农历2100年 12月29日"), 100},
        BirthCase{1999, "农历2000年 02月15日", false, {}, 0},
        BirthCase{2101, "农历2000年 02月15日", false, {}, 0},
        BirthCase{2024, "", false, {}, 0},
        BirthCase{2024, "公历2000年 02月15日", false, {}, 0}));

// The flag names the calendar that the caller claims for the birth text. An invalid QDate is the
// expected answer where no date can be given.
struct OccasionCase {
    bool solar;
    const char* birth;
    QDate date;
};

// The calendar is printed along with the text, since some rows pair a text with the flag of the
// other calendar on purpose.
void PrintTo(const OccasionCase& c, std::ostream* os) { *os << (c.solar ? "solar '" : "lunar '") << c.birth << "'"; }

class MyDateCases : public testing::TestWithParam<OccasionCase> {};

TEST_P(MyDateCases, FullMonth)
{
    // GetMyDate has no separate success flag: the invalid date is itself the refusal, so one
    // comparison covers both outcomes.
    EXPECT_EQ(GetMyDate(GetParam().solar, QString::fromUtf8(GetParam().birth)), GetParam().date);
}

// The result is the same day one month later, cut to the length of that month: 31 January 2024
// gives 29 February, and 15 December rolls over into January. The lunar rows follow the same rule.
// Day 30 of month 2 in 2023 leads to the leap month with its 29 days, so 19 April. Day 30 of month
// 12 in 2020 leads to day 29 of month 1 in 2021, 12 March. A birth in month 12 of lunar 2100 would
// need lunar 2101 and gets no date.
INSTANTIATE_TEST_SUITE_P(
    Anniversaries, MyDateCases,
    testing::Values(OccasionCase{true, "公历2024年 01月31日", QDate(2024, 2, 29)},
                    OccasionCase{true, "公历2023年 01月31日", QDate(2023, 2, 28)},
                    OccasionCase{true, "公历2023年 03月31日", QDate(2023, 4, 30)},
                    OccasionCase{true, "公历2024年 12月15日", QDate(2025, 1, 15)},
                    // after month L comes 闰L, after 闰L the month L + 1
                    OccasionCase{false, "农历2023年 02月15日", nl("农历2023年闰02月15日")},
                    OccasionCase{false, "农历2023年闰02月15日", nl("农历2023年 03月15日")},
                    OccasionCase{false, "农历2023年 01月15日", nl("农历2023年 02月15日")},
                    OccasionCase{false, "农历2023年 05月01日", nl("农历2023年 06月01日")},
                    OccasionCase{false, "农历2023年 02月30日", QDate(2023, 4, 19)},
                    OccasionCase{false, "农历2024年 02月30日", nl("农历2024年 03月29日")},
                    // the last month leads to month 1 of the next year
                    OccasionCase{false, "农历2020年 12月30日", QDate(2021, 3, 12)},
                    OccasionCase{false, "农历2022年 12月10日", QDate(2023, 1, 31)},
                    OccasionCase{false, "农历2100年 11月01日", QDate(2100, 12, 31)},
                    OccasionCase{false, "农历2100年 12月01日", QDate()},
                    // a text of the other calendar, or none
                    OccasionCase{true, "农历2024年 01月31日", QDate()},
                    OccasionCase{false, "公历2024年 01月31日", QDate()},
                    OccasionCase{true, "", QDate()}));

TEST(ChildOccasions, HundredthDayAndHalfYear)
{
    // The day of birth counts as day 1, so the hundredth day is 99 days later: January, February
    // and March 2024 have 31 + 29 + 31 = 91 days, and 9 April is day 100.
    EXPECT_EQ(Get100Date(QStringLiteral("公历2024年 01月01日")), QDate(2024, 4, 9));
    // Counted the same way this is day 180: the five months up to May have 152 days, and 28 more
    // lead to 28 June.
    EXPECT_EQ(GetBsDate(QStringLiteral("公历2024年 01月01日")), QDate(2024, 6, 28));
    // Both functions take solar texts; a lunar or empty one yields an invalid date.
    EXPECT_EQ(Get100Date(QStringLiteral("农历2024年 01月01日")), QDate());
    EXPECT_EQ(GetBsDate(QString()), QDate());
}

// A small cache of contacts with dates of both calendars.
class AnnivAllTest : public testing::Test {
protected:
    void SetUp() override
    {
        BirthRec a;  // solar dates, one lunar extra date
        a.Id = 1;
        a.strSr = QStringLiteral("公历2000年 02月29日");
        a.strHr = QStringLiteral("公历2010年 10月01日");
        // Slots 0 and 3 are used with a gap between them, so that a wrong mapping of slots to
        // result rows shows up. Slot k fills row 2k for the year asked for and row 2k + 1 for the
        // next one.
        a.AboutFj[0] = QStringLiteral("入职");
        a.strSrFj[0] = QStringLiteral("公历2024年 06月01日");
        a.AboutFj[3] = QStringLiteral("相识");
        a.strSrFj[3] = QStringLiteral("农历2001年 08月15日");
        BirthRec b;  // lunar dates
        b.Id = 2;
        b.strSr = QStringLiteral("农历1990年 02月30日");
        b.strHr = QStringLiteral("农历2023年闰02月01日");
        BirthRec c;  // no dates
        c.Id = 3;
        BirthRec d;  // a date after the year asked for, with trailing blanks
        d.Id = 4;
        // The test for 2030 expects this date to be found, so the blanks must not keep the text
        // from being read.
        d.strSr = QStringLiteral("公历2030年 01月01日   ");
        // The position in this list, not the Id, is the index into the result arrays: contact 1 is
        // at index 0. List and flag are set anew before each test, so a test may change them.
        g().gBirth = {a, b, c, d};
        g().gBirthHave = true;
    }
    // Comparing array by array lets a failure name the one that differs.
    static void expectSame(const AnnivArrays& got, const AnnivArrays& want)
    {
        EXPECT_EQ(got.SrThis, want.SrThis);
        EXPECT_EQ(got.SrNext, want.SrNext);
        EXPECT_EQ(got.SrAgeThis, want.SrAgeThis);
        EXPECT_EQ(got.SrAgeNext, want.SrAgeNext);
        EXPECT_EQ(got.HrThis, want.HrThis);
        EXPECT_EQ(got.HrNext, want.HrNext);
        EXPECT_EQ(got.HrAgeThis, want.HrAgeThis);
        EXPECT_EQ(got.HrAgeNext, want.HrAgeNext);
        EXPECT_EQ(got.FjDates, want.FjDates);
        EXPECT_EQ(got.FjAges, want.FjAges);
    }
};

TEST_F(AnnivAllTest, SolarThenLunarFillEachContactFromItsOwnCalendar)
{
    AnnivArrays a = MakeAnnivArrays();
    // The arrays are sized by the cached contacts, including the one without dates. The check is
    // an ASSERT because the lines below index up to 3.
    ASSERT_EQ(a.size(), 4u);
    // The solar pass runs alone first, so that the entries of lunar texts can be seen to be still
    // empty before the lunar pass fills them.
    GetGlDatesAll(2024, a);
    // the solar pass leaves the lunar dates alone
    EXPECT_EQ(a.SrThis[1], QDate());
    EXPECT_EQ(a.FjDates[6][0], QDate());
    GetNlDatesAll(2024, a);

    // The This arrays hold the year asked for and the Next arrays the year after it. A birth on 29
    // February 2000 gives 29 February 2024 at age 24 and 28 February 2025 at age 25.
    EXPECT_EQ(a.SrThis[0], QDate(2024, 2, 29));
    EXPECT_EQ(a.SrNext[0], QDate(2025, 2, 28));
    EXPECT_EQ(a.SrAgeThis[0], 24);
    EXPECT_EQ(a.SrAgeNext[0], 25);
    EXPECT_EQ(a.HrThis[0], QDate(2024, 10, 1));
    EXPECT_EQ(a.HrAgeThis[0], 14);
    // Extra slot 0 appears in rows 0 and 1. Its date lies in 2024 itself, hence age 0 and then 1.
    EXPECT_EQ(a.FjDates[0][0], QDate(2024, 6, 1));
    EXPECT_EQ(a.FjAges[0][0], 0);
    EXPECT_EQ(a.FjDates[1][0], QDate(2025, 6, 1));
    EXPECT_EQ(a.FjAges[1][0], 1);
    EXPECT_EQ(a.FjDates[6][0], QDate(2024, 9, 17));  // 中秋 of lunar 2024
    // Slot 3 lands in rows 6 and 7, and the age counts lunar years: 2024 - 2001 = 23.
    EXPECT_EQ(a.FjAges[6][0], 23);
    EXPECT_EQ(a.FjDates[7][0], nl("农历2025年 08月15日"));
    // Rows 2 to 5 belong to the empty slots 1 and 2 between the used ones, and 8 and 15 are
    // samples from behind slot 3.
    for (int k : {2, 3, 4, 5, 8, 15})
        EXPECT_EQ(a.FjDates[k][0], QDate()) << k;

    // Month 2 of lunar 2024 has 30 days, so day 30 stays, and the age is 2024 - 1990 = 34.
    EXPECT_EQ(a.SrThis[1], nl("农历2024年 02月30日"));
    EXPECT_EQ(a.SrAgeThis[1], 34);
    EXPECT_EQ(a.SrNext[1], nl("农历2025年 02月29日"));  // month 2 of lunar 2025 has 29 days
    // 闰2 of 2023 is not repeated in 2024 or 2025: the regular month 2
    EXPECT_EQ(a.HrThis[1], nl("农历2024年 02月01日"));
    EXPECT_EQ(a.HrAgeThis[1], 1);
    EXPECT_EQ(a.HrNext[1], nl("农历2025年 02月01日"));

    EXPECT_EQ(a.SrThis[2], QDate());
    EXPECT_EQ(a.HrThis[2], QDate());
    EXPECT_EQ(a.SrThis[3], QDate());  // the birthday lies after 2024 and 2025
    EXPECT_EQ(a.SrNext[3], QDate());
    // Where no date is entered the age keeps its initial 0. An age of 0 therefore has a meaning
    // only beside a valid date.
    EXPECT_EQ(a.SrAgeThis[3], 0);
}

TEST_F(AnnivAllTest, TheYearOfTheDateGivesAgeZeroAndTheNextYearOnlyUpTo2100)
{
    AnnivArrays a = MakeAnnivArrays();
    GetGlDatesAll(2030, a);
    EXPECT_EQ(a.SrThis[3], QDate(2030, 1, 1));
    EXPECT_EQ(a.SrAgeThis[3], 0);

    // 2100 is the last year with results: its own entries are filled, while those for 2101 stay
    // invalid with age 0.
    AnnivArrays last = MakeAnnivArrays();
    GetGlDatesAll(2100, last);
    GetNlDatesAll(2100, last);
    EXPECT_EQ(last.SrThis[0], QDate(2100, 2, 28));
    EXPECT_EQ(last.SrNext[0], QDate());
    EXPECT_EQ(last.SrAgeNext[0], 0);
    EXPECT_EQ(last.SrNext[1], QDate());
    EXPECT_EQ(last.FjDates[1][0], QDate());
    // The lunar pass also still serves 2100 itself, which shows that the empty SrNext above comes
    // from the limit and not from a skipped pass.
    EXPECT_TRUE(last.SrThis[1].isValid());

    AnnivArrays before = MakeAnnivArrays();
    GetGlDatesAll(2099, before);
    GetNlDatesAll(2099, before);
    EXPECT_EQ(before.SrNext[0], QDate(2100, 2, 28));
    EXPECT_EQ(before.SrAgeNext[0], 100);
    // The next year seen from 2099 has to be the same lunar day as this year seen from 2100.
    EXPECT_EQ(before.SrNext[1], last.SrThis[1]);

    // Beyond the limit neither pass writes a birthday.
    AnnivArrays beyond = MakeAnnivArrays();
    GetNlDatesAll(2101, beyond);
    GetGlDatesAll(2101, beyond);
    EXPECT_EQ(beyond.SrThis[0], QDate());
    EXPECT_EQ(beyond.SrThis[1], QDate());
}

TEST_F(AnnivAllTest, BirthdayAndWeddingVariantsLeaveTheExtraDates)
{
    AnnivArrays a = MakeAnnivArrays();
    GetGlDatesSrHr(2024, a);
    GetNlDatesSrHr(2024, a);
    EXPECT_EQ(a.SrThis[0], QDate(2024, 2, 29));
    EXPECT_EQ(a.HrThis[1], nl("农历2024年 02月01日"));
    // Index 0 is the contact that has extra dates in both calendars, so a pass that touched them
    // would show in its column.
    for (const auto& dates : a.FjDates)
        EXPECT_EQ(dates[0], QDate());
}

// One kind alone gives the dates the whole fill gives for it, and no other.
TEST_F(AnnivAllTest, OneKindAloneMatchesTheWholeFillForIt)
{
    AnnivArrays all = MakeAnnivArrays();
    GetGlDatesAll(2024, all);
    GetNlDatesAll(2024, all);
    // For each kind the arrays of that kind must equal the whole fill, and the other arrays must
    // still equal a freshly made, empty set.
    for (AnnivOnly only : {AnnivOnly::Birthday, AnnivOnly::Wedding, AnnivOnly::Extra}) {
        // The failure messages inside the loop then tell which kind was being filled.
        SCOPED_TRACE(int(only));
        AnnivArrays a = MakeAnnivArrays();
        GetGlDatesOf(2024, a, only);
        GetNlDatesOf(2024, a, only);
        const AnnivArrays none = MakeAnnivArrays();
        const AnnivArrays& sr = only == AnnivOnly::Birthday ? all : none;
        const AnnivArrays& hr = only == AnnivOnly::Wedding ? all : none;
        const AnnivArrays& fj = only == AnnivOnly::Extra ? all : none;
        EXPECT_EQ(a.SrThis, sr.SrThis);
        EXPECT_EQ(a.SrNext, sr.SrNext);
        EXPECT_EQ(a.SrAgeThis, sr.SrAgeThis);
        EXPECT_EQ(a.HrThis, hr.HrThis);
        EXPECT_EQ(a.HrNext, hr.HrNext);
        EXPECT_EQ(a.HrAgeNext, hr.HrAgeNext);
        EXPECT_EQ(a.FjDates, fj.FjDates);
        EXPECT_EQ(a.FjAges, fj.FjAges);
        // Both calendars in one pass, each with its own year.
        AnnivArrays apart = MakeAnnivArrays(), once = MakeAnnivArrays();
        // The two years differ on purpose, 2024 solar and 2023 lunar: with equal years, swapped
        // arguments in the combined call would go unnoticed.
        GetGlDatesOf(2024, apart, only);
        GetNlDatesOf(2023, apart, only);
        GetDatesOf(2024, 2023, once, only);
        expectSame(once, apart);
    }
    // The same comparison for the combined fill of all kinds.
    AnnivArrays apart = MakeAnnivArrays(), once = MakeAnnivArrays();
    GetGlDatesAll(2024, apart);
    GetNlDatesAll(2023, apart);
    GetDatesAll(2024, 2023, once);
    expectSame(once, apart);
}

TEST_F(AnnivAllTest, AnEmptyCacheLeavesTheArraysAndSmallArraysAreEnlarged)
{
    // Room for one contact against four in the cache: the call has to enlarge the arrays before
    // writing, down to the last row of the extra ages.
    AnnivArrays small(1);
    GetGlDatesAll(2024, small);
    ASSERT_EQ(small.size(), 4u);
    ASSERT_EQ(small.FjAges[15].size(), 4u);
    EXPECT_EQ(small.SrThis[3], QDate());
    EXPECT_EQ(small.SrThis[0], QDate(2024, 2, 29));

    // The four records stay in gBirth; clearing the flag alone has to stop both passes.
    g().gBirthHave = false;
    AnnivArrays a(4);
    // A date that no contact yields for 2024. It survives both calls, so without a cache nothing
    // is cleared either.
    a.SrThis[0] = QDate(2000, 1, 1);
    GetGlDatesAll(2024, a);
    GetNlDatesAll(2024, a);
    EXPECT_EQ(a.SrThis[0], QDate(2000, 1, 1));
    EXPECT_EQ(a.SrThis[1], QDate());
}

}  // namespace
