// Solar terms, festivals, month sizes and the zodiac that GlToNl reports.
#include "core/festivals.h"
#include "core/lunar.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct TermRow {
    int year;
    const char* dates;  // the 24 MMDD in term order
};

void PrintTo(const TermRow& c, std::ostream* os) { *os << c.year; }

class SolarTermYears : public testing::TestWithParam<TermRow> {};

TEST_P(SolarTermYears, MatchTheKnownDates)
{
    const TermRow r = GetParam();
    QStringList got;
    for (int k = 0; k < 24; ++k)
        got << GetJqDate(r.year, k).toString(QStringLiteral("MMdd"));
    EXPECT_EQ(got.join(QLatin1Char(' ')), QString::fromLatin1(r.dates));
}

INSTANTIATE_TEST_SUITE_P(
    Terms, SolarTermYears,
    testing::Values(
        TermRow{1901, "0106 0121 0204 0219 0306 0321 0405 0421 0506 0522 0606 0622 0708 0723 0808 0824 0908 "
                      "0924 1009 1024 1108 1123 1208 1222"},
        TermRow{2020, "0106 0120 0204 0219 0305 0320 0404 0419 0505 0519 0605 0621 0707 0722 0807 0823 0907 "
                      "0922 1008 1023 1107 1122 1206 1221"},
        TermRow{2024, "0106 0120 0204 0219 0305 0320 0404 0419 0505 0520 0605 0621 0706 0722 0807 0823 0907 "
                      "0922 1008 1023 1107 1122 1206 1221"},
        TermRow{2100, "0105 0120 0204 0218 0305 0320 0404 0420 0505 0521 0605 0621 0707 0723 0807 0823 0907 "
                      "0923 1008 1023 1107 1122 1207 1222"}));

TEST(SolarTerms, EveryYearHasItsTermsInOrderAndInTheirMonths)
{
    for (int y = 1901; y <= 2100; ++y) {
        QDate prev;
        for (int k = 0; k < 24; ++k) {
            const QDate d = GetJqDate(y, k);
            ASSERT_TRUE(d.isValid()) << y << " term " << k;
            EXPECT_EQ(d.month(), k / 2 + 1) << y << " term " << k;
            if (prev.isValid()) {
                EXPECT_GT(prev.daysTo(d), 10) << y << " term " << k;
            }
            EXPECT_EQ(GetJqIndex(d), k);
            prev = d;
        }
    }
}

TEST(SolarTerms, TextFormAndOutsideTheTable)
{
    EXPECT_TRUE(GetJqText(1901).startsWith(QStringLiteral("0106小寒0121大寒0204立春0219雨水")));
    EXPECT_EQ(GetJqText(1901).size(), 24 * 6);
    EXPECT_EQ(GetJqText(1900), QString());
    EXPECT_FALSE(GetJqDate(2101, 0).isValid());
    EXPECT_FALSE(GetJqDate(2024, 24).isValid());
    EXPECT_EQ(GetJqIndex(QDate(1900, 1, 6)), -1);
    EXPECT_EQ(GetJqName(23), QStringLiteral("冬至"));
    EXPECT_EQ(GetJqName(24), QString());
}

// What GlToNl writes for a day. The caller's texts start as "<t>", "<m>" and
// "<f>" so that an output left as passed shows.
struct DayCase {
    QDate date;
    const char* sx;
    const char* dayName;
    const char* term;
    const char* monthSize;
    const char* festivals;
};

void PrintTo(const DayCase& c, std::ostream* os) { *os << c.date.toString(Qt::ISODate).toStdString(); }

class DayTexts : public testing::TestWithParam<DayCase> {};

TEST_P(DayTexts, Outputs)
{
    const DayCase c = GetParam();
    QString sx = "<s>", dayName = "<d>", term = "<t>", monthSize = "<m>", festivals = "<f>";
    GlToNl(c.date, sx, dayName, term, monthSize, festivals);
    EXPECT_EQ(sx, QString::fromUtf8(c.sx));
    EXPECT_EQ(dayName, QString::fromUtf8(c.dayName));
    EXPECT_EQ(term, QString::fromUtf8(c.term));
    EXPECT_EQ(monthSize, QString::fromUtf8(c.monthSize));
    EXPECT_EQ(festivals, QString::fromUtf8(c.festivals));
}

INSTANTIATE_TEST_SUITE_P(
    Festivals, DayTexts,
    testing::Values(
        // an ordinary day touches only the zodiac text and the day name
        DayCase{QDate(2024, 5, 3), "农历2024年(龙) 03月25日", "廿五", "<t>", "<m>", "<f>"},
        // lunar new year and a solar festival on the same day, lunar first
        DayCase{QDate(2010, 2, 14), "农历2010年(虎) 01月01日", "初一", "<t>", "1月大", "<f>春节\r\n情人节\r\n"},
        DayCase{QDate(2024, 2, 10), "农历2024年(龙) 01月01日", "初一", "<t>", "1月小", "<f>春节\r\n"},
        // the zodiac follows the lunar year, not the solar one
        DayCase{QDate(2024, 2, 9), "农历2023年(兔) 12月30日", "三十", "<t>", "<m>", "<f>除夕\r\n"},
        DayCase{QDate(1901, 2, 19), "农历1901年(牛) 01月01日", "初一", "雨水", "1月小", "<f>春节\r\n"},
        // 除夕 is the last day of month 12: day 29 only when the month has 29 days
        DayCase{QDate(2024, 2, 8), "农历2023年(兔) 12月29日", "廿九", "<t>", "<m>", "<f>"},
        DayCase{QDate(2025, 1, 28), "农历2024年(龙) 12月29日", "廿九", "<t>", "<m>", "<f>除夕\r\n"},
        DayCase{QDate(1991, 2, 14), "农历1990年(马) 12月30日", "三十", "<t>", "<m>", "<f>情人节\r\n除夕\r\n"},
        // 清明 is a festival, and the term output is emptied
        DayCase{QDate(2024, 4, 4), "农历2024年(龙) 02月26日", "廿六", "", "<m>", "<f>清明节\r\n"},
        DayCase{QDate(2100, 4, 4), "农历2100年(猴) 02月25日", "廿五", "", "<m>", "<f>清明节\r\n"},
        DayCase{QDate(2100, 4, 5), "农历2100年(猴) 02月26日", "廿六", "<t>", "<m>", "<f>"},
        DayCase{QDate(2020, 5, 19), "农历2020年(鼠) 04月27日", "廿七", "小满", "<m>", "<f>"},
        DayCase{QDate(2020, 5, 20), "农历2020年(鼠) 04月28日", "廿八", "<t>", "<m>", "<f>"},
        // weekday festivals: the second Sunday of May, the third of June
        DayCase{QDate(2024, 5, 5), "农历2024年(龙) 03月27日", "廿七", "立夏", "<m>", "<f>"},
        DayCase{QDate(2024, 5, 12), "农历2024年(龙) 04月05日", "初五", "<t>", "<m>", "<f>母亲节\r\n"},
        DayCase{QDate(2024, 6, 16), "农历2024年(龙) 05月11日", "十一", "<t>", "<m>", "<f>父亲节\r\n"},
        DayCase{QDate(2024, 6, 9), "农历2024年(龙) 05月04日", "初四", "<t>", "<m>", "<f>"},
        DayCase{QDate(1991, 6, 16), "农历1991年(羊) 05月05日", "初五", "<t>", "<m>", "<f>端午节\r\n父亲节\r\n"},
        // a leap month has no lunar festival; its first day shows 闰 in the month size
        DayCase{QDate(2009, 6, 27), "农历2009年(牛)闰05月05日", "初五", "<t>", "<m>", "<f>"},
        DayCase{QDate(2009, 5, 28), "农历2009年(牛) 05月05日", "初五", "<t>", "<m>", "<f>端午节\r\n"},
        DayCase{QDate(2023, 3, 22), "农历2023年(兔)闰02月01日", "初一", "<t>", "闰2月小", "<f>"},
        DayCase{QDate(2024, 11, 1), "农历2024年(龙) 10月01日", "初一", "<t>", "10月大", "<f>"},
        DayCase{QDate(2024, 9, 17), "农历2024年(龙) 08月15日", "十五", "<t>", "<m>", "<f>中秋节\r\n"},
        DayCase{QDate(2033, 10, 1), "农历2033年(牛) 09月09日", "初九", "<t>", "<m>", "<f>重阳节\r\n国庆节\r\n"},
        DayCase{QDate(2024, 12, 21), "农历2024年(龙) 11月21日", "廿一", "冬至", "<m>", "<f>"}));

TEST(Zodiac, FollowsTheTwelveYearCycle)
{
    EXPECT_EQ(GetSxName(1900), QStringLiteral("鼠"));
    EXPECT_EQ(GetSxName(1901), QStringLiteral("牛"));
    EXPECT_EQ(GetSxName(2024), QStringLiteral("龙"));
    EXPECT_EQ(GetSxName(2031), QStringLiteral("猪"));
    EXPECT_EQ(GetNlDayName(0), QString());
    EXPECT_EQ(GetNlDayName(31), QString());
}

}  // namespace
