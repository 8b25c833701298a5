/*
 * Checks the repeat rules of notes from three sides: which days a rule yields inside a window, how
 * the resulting occurrences are sorted, and how a rule is written as a caption and read back into
 * its two numbers. The rule cases run through one parameterized test, the sort is compared with a
 * plain reference sort, and the captions go through a round trip. The same pair of numbers means
 * something else for each style, so style and numbers must be changed together.
 */
#include "notes/js_captions.h"
#include "notes/js_recurrence.h"
#include "notes/notes_services.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Text that is no ISO date gives an invalid QDate instead of an error, so a typing slip in a case
// shows up only as a wrong result.
QDate Iso(const char* iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }

// One rule with its query window and the days expected from it. The rule's own start and end limit
// the result as well as the window does, and both end days count.
struct RuleCase {
    const char* name;
    const char* style;
    const char* start;
    const char* end;
    // By day, num1 is the step and 0 means Monday to Friday. By week, num1 is the step in weeks
    // and num2 a bit mask with Sunday as 1 and Saturday as 64, so 65 is the weekend. By month,
    // num1 is the step in months and num2 the day, where 32 stands for the last day of the month.
    int num1, num2;
    const char* from;
    const char* to;
    // Steps are counted from the rule's start, not from the window: every 3 days from 1 January,
    // asked from the 5th, gives the 7th and 10th. Weeks run Sunday to Saturday, so a fortnightly
    // weekend rule from Saturday 6 January goes on with Sunday the 14th and Saturday the 20th. A
    // month without the wanted day is skipped, not shortened.
    std::vector<const char*> days;
};

// GoogleTest finds this overload by the argument's type and prints the case name in place of the
// raw bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class RuleDays : public testing::TestWithParam<RuleCase> {};

TEST_P(RuleDays, FallOnTheseDays)
{
    const RuleCase& c = GetParam();
    JsRule r{Iso(c.start), Iso(c.end), QString::fromUtf8(c.style), c.num1, c.num2};
    std::vector<QDate> got;
    JsRuleDays(r, Iso(c.from), Iso(c.to), got);
    std::vector<QDate> want;
    for (const char* d : c.days)
        want.push_back(Iso(d));
    // Comparing whole vectors also checks the order and catches a day given twice.
    EXPECT_EQ(got, want);
}

// Weekdays: 2024-01-03 Wednesday, 2024-01-06 Saturday, 2024-12-25 Wednesday.
INSTANTIATE_TEST_SUITE_P(
    Notes, RuleDays,
    testing::Values(
        RuleCase{"OnceOnItsDay", "单次", "2024-02-29", "2024-02-29", 0, 0, "2024-02-01", "2024-02-29", {"2024-02-29"}},
        RuleCase{"OnceOutsideTheWindow", "单次", "2024-03-01", "2024-03-01", 0, 0, "2024-02-01", "2024-02-29", {}},
        RuleCase{"EndDayIncluded", "按天", "2024-01-01", "2024-01-10", 3, 0, "2024-01-10", "2024-01-10", {"2024-01-10"}},
        RuleCase{"WindowEndsBeforeStart", "按天", "2024-01-01", "2024-01-10", 3, 0, "2023-12-25", "2023-12-31", {}},
        RuleCase{"EveryThreeDays", "按天", "2024-01-01", "2024-01-10", 3, 0, "2024-01-01", "2024-01-10",
                 {"2024-01-01", "2024-01-04", "2024-01-07", "2024-01-10"}},
        RuleCase{"EveryThreeDaysFromMidWindow", "按天", "2024-01-01", "2024-01-31", 3, 0, "2024-01-05", "2024-01-12",
                 {"2024-01-07", "2024-01-10"}},
        RuleCase{"Every365DaysDriftsOverALeapYear", "按天", "2023-03-01", "2026-12-31", 365, 0, "2023-01-01",
                 "2026-12-31", {"2023-03-01", "2024-02-29", "2025-02-28", "2026-02-28"}},
        RuleCase{"WorkdaysOfAWeekendOnly", "按天", "2024-01-06", "2024-01-07", 0, 0, "2024-01-01", "2024-01-31", {}},
        RuleCase{"WorkdaysFridayToTuesday", "按天", "2024-01-05", "2024-01-09", 0, 0, "2024-01-01", "2024-01-31",
                 {"2024-01-05", "2024-01-08", "2024-01-09"}},
        RuleCase{"MondaysFromAWednesday", "按周", "2024-01-03", "2024-01-31", 1, 2, "2024-01-01", "2024-01-10",
                 {"2024-01-08"}},
        RuleCase{"MondaysFromAMonday", "按周", "2024-01-08", "2024-01-31", 1, 2, "2024-01-01", "2024-01-16",
                 {"2024-01-08", "2024-01-15"}},
        RuleCase{"FortnightlyWeekendsFromASaturday", "按周", "2024-01-06", "2024-02-29", 2, 65, "2024-01-01",
                 "2024-02-03", {"2024-01-06", "2024-01-14", "2024-01-20", "2024-01-28", "2024-02-03"}},
        RuleCase{"FortnightlyMondaysAcrossTheYearEnd", "按周", "2024-12-25", "2025-01-31", 2, 2, "2024-12-01",
                 "2025-01-31", {"2025-01-06", "2025-01-20"}},
        RuleCase{"FiftyWeeks", "按周", "2024-01-01", "2025-12-31", 50, 2, "2024-01-01", "2025-12-31",
                 {"2024-01-01", "2024-12-16", "2025-12-01"}},
        RuleCase{"WeeklyMaskZero", "按周", "2024-01-01", "2024-12-31", 1, 0, "2024-01-01", "2024-12-31", {}},
        RuleCase{"MonthEnds", "按月", "2024-01-15", "2024-03-31", 1, 32, "2024-01-01", "2024-12-31",
                 {"2024-01-31", "2024-02-29", "2024-03-31"}},
        RuleCase{"Day31SkipsShortMonths", "按月", "2024-01-31", "2024-04-30", 1, 31, "2024-01-01", "2024-12-31",
                 {"2024-01-31", "2024-03-31"}},
        RuleCase{"Day31EveryFiveMonths", "按月", "2024-03-31", "2027-12-31", 5, 31, "2024-01-01", "2027-12-31",
                 {"2024-03-31", "2024-08-31", "2025-01-31", "2027-07-31", "2027-12-31"}},
        RuleCase{"Day29InALeapYear", "按月", "2024-01-29", "2024-04-30", 1, 29, "2024-01-01", "2024-12-31",
                 {"2024-01-29", "2024-02-29", "2024-03-29", "2024-04-29"}},
        RuleCase{"Day29InACommonYear", "按月", "2025-01-29", "2025-03-31", 1, 29, "2025-01-01", "2025-12-31",
                 {"2025-01-29", "2025-03-29"}},
        RuleCase{"TwentyNinthOfFebruaryEveryTwelveMonths", "按月", "2024-02-29", "2032-03-01", 12, 29,
                 "2024-01-01", "2032-12-31", {"2024-02-29", "2028-02-29", "2032-02-29"}},
        RuleCase{"Day10AfterAStartOnThe20th", "按月", "2024-01-20", "2024-12-31", 1, 10, "2024-01-01", "2024-03-31",
                 {"2024-02-10", "2024-03-10"}},
        RuleCase{"Day10EndingBeforeTheFirstDay", "按月", "2024-01-20", "2024-02-05", 1, 10, "2024-01-01",
                 "2024-12-31", {}},
        RuleCase{"AnotherStyle", "按年", "2024-01-01", "2024-12-31", 1, 1, "2024-01-01", "2024-12-31", {}}),
    [](const testing::TestParamInfo<RuleCase>& i) { return std::string(i.param.name); });

// Fills just the id and the two fields that make up the sort key; the rest keeps its defaults.
JsTxOccRec occ(int id, const char* day, const char* time)
{
    JsTxOccRec o;
    o.Id = id;
    o.OccDate = Iso(day);
    o.strTime = QString::fromLatin1(time);
    return o;
}

std::vector<int> ids(const std::vector<JsTxOccRec>& l)
{
    std::vector<int> v;
    for (const auto& o : l)
        v.push_back(o.Id);
    return v;
}

// Ties follow a selection sort that takes the last of equal entries and swaps it forward. With 1,
// 2, 3 the first pass swaps 1 and 3 to give 3, 2, 1, and the second swaps 2 and 1 to give 3, 1, 2.
// A stable sort would fail here.
TEST(SortJsTx, EqualKeysComeOutAsTheSelectionSortLeavesThem)
{
    std::vector<JsTxOccRec> two{occ(1, "2024-01-05", "08:00"), occ(2, "2024-01-05", "08:00")};
    SortJsTx(two);
    EXPECT_EQ(ids(two), (std::vector<int>{2, 1}));

    std::vector<JsTxOccRec> three{occ(1, "2024-01-05", "08:00"), occ(2, "2024-01-05", "08:00"),
                                  occ(3, "2024-01-05", "08:00")};
    SortJsTx(three);
    EXPECT_EQ(ids(three), (std::vector<int>{3, 1, 2}));

    std::vector<JsTxOccRec> one{occ(7, "2024-01-05", "08:00")};
    SortJsTx(one);
    EXPECT_EQ(ids(one), std::vector<int>{7});
}

TEST(SortJsTx, OrdersByDateThenTime)
{
    std::vector<JsTxOccRec> l{occ(1, "2024-01-06", "07:00"), occ(2, "2024-01-05", "23:59"),
                              occ(3, "2024-01-05", "09:30"), occ(4, "2024-01-05", "09:05")};
    SortJsTx(l);
    EXPECT_EQ(ids(l), (std::vector<int>{4, 3, 2, 1}));
}

TEST(SortJsTx, MatchesAPlainSelectionSortOnLongListsWithManyTies)
{
    // The fixed seed gives the same list on each run, so a failure can be repeated.
    std::mt19937 rnd(5);
    const char* days[] = {"2024-01-05", "2024-01-06", "2024-01-07"};
    const char* times[] = {"08:00", "08:30", "09:00"};
    std::vector<JsTxOccRec> l;
    // 300 entries share at most nine different keys (three days by three times), so ties are
    // everywhere.
    for (int i = 0; i < 300; ++i)
        l.push_back(occ(i, days[rnd() % 3], times[rnd() % 3]));
    std::vector<JsTxOccRec> ref = l;
    // A day is worth 1440 minutes and a time is at most 1439, so the time can never outweigh the
    // date.
    auto key = [](const JsTxOccRec& o) { return o.OccDate.toJulianDay() * 1440 + JsTimeMinutes(o.strTime); };
    for (size_t p = 0; p + 1 < ref.size(); ++p) {
        size_t best = p;
        // The comparison in this loop must stay "less or equal": it moves the choice to the last
        // of equal keys, which is the tie order being tested.
        for (size_t j = p + 1; j < ref.size(); ++j)
            if (key(ref[j]) <= key(ref[best]))
                best = j;
        std::swap(ref[p], ref[best]);
    }
    SortJsTx(l);
    EXPECT_EQ(ids(l), ids(ref));
}

struct CaptionCase {
    const char* style;
    int num1, num2;
    const char* caption;
};

// Mask 42 is 2 + 8 + 32, hence Monday, Wednesday and Friday, and the caption lists them in that
// order after naming the week once.
TEST(RepeatCaption, WrittenAndReadBack)
{
    const CaptionCase cases[] = {
        {"单次", 0, 0, ""},
        {"按天", 0, 0, "每个工作日"},
        {"按天", 365, 0, "每365天"},
        {"按周", 2, 42, "每2星期的星期一,三,五"},
        {"按周", 1, 127, "每1星期的星期日,一,二,三,四,五,六"},
        {"按周", 48, 1, "每48星期的星期日"},
        {"按月", 12, 32, "每12个月的第月末天"},
        {"按月", 3, 31, "每3个月的第31天"},
        {"按月", 1, 1, "每1个月的第1天"},
    };
    for (const CaptionCase& c : cases) {
        const QString style = QString::fromUtf8(c.style);
        EXPECT_EQ(GetJsXhsm(style, c.num1, c.num2), QString::fromUtf8(c.caption)) << c.style << c.num1;
        // Neither start value occurs in the cases, so a number that the reader fails to set is
        // noticed, even where 0 is expected.
        int16_t n1 = -1;
        uint8_t n2 = 99;
        GetJsNumFromXhsm(style, QString::fromUtf8(c.caption), n1, n2);
        EXPECT_EQ(n1, c.num1) << c.caption;
        EXPECT_EQ(n2, c.num2) << c.caption;
    }
}

TEST(RepeatCaption, EdgeTexts)
{
    EXPECT_EQ(GetJsXhsm(QStringLiteral("按周"), 1, 0), QStringLiteral("每1星期的星期"));
    EXPECT_EQ(GetJsXhsm(QStringLiteral("按年"), 1, 1), QString());
    // A mask of 0 names no day and 128 lies above the seven weekday bits; both give an empty text.
    EXPECT_EQ(GetWeekStr(0), QString());
    EXPECT_EQ(GetWeekStr(128), QString());
    int16_t n1 = 5;
    uint8_t n2 = 6;
    // With an unknown style the reader leaves both outputs as they were, so a caller must set them
    // beforehand.
    GetJsNumFromXhsm(QStringLiteral("按年"), QStringLiteral("每1天"), n1, n2);
    EXPECT_EQ(n1, 5);
    EXPECT_EQ(n2, 6);
}

}  // namespace

namespace {

// 08:30 is 8 * 60 + 30 = 510. Outer spaces and a one-digit hour are accepted, while a text that is
// no valid time counts as 0 and so sorts like midnight.
TEST(SortJsTx, TimeOfDayOfAnOccurrence)
{
    const std::pair<const char*, int> cases[] = {{"08:30", 510}, {" 08:30 ", 510}, {"8:30", 510}, {"23:59", 1439},
                                                 {"24:00", 0},   {"08:60", 0},     {"0830", 0},  {"", 0},
                                                 {"08:3x", 0}};
    for (const auto& [text, minutes] : cases)
        EXPECT_EQ(JsTimeMinutes(QString::fromLatin1(text)), minutes) << text;
}

}  // namespace
