// The stored date texts, their readers, and the check of typed lunar dates.
#include "core/date_text.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// The stored form has a fixed width of 14 characters: two for the calendar, four for the year, 年,
// one slot holding 闰 or a blank, then month and day padded to two digits with their signs. The
// slot keeps leap and ordinary months equally wide, so the fields behind it stay at the same
// positions.
TEST(DateText, BuildersWriteTheStoredForm)
{
    EXPECT_EQ(GlDateText(QDate(2024, 5, 3)), QStringLiteral("公历2024年 05月03日"));
    EXPECT_EQ(GlDateText(QDate(1901, 12, 31)), QStringLiteral("公历1901年 12月31日"));
    // An invalid date, like the month 0 further down, gives an empty text and not a partly filled
    // one.
    EXPECT_EQ(GlDateText(QDate()), QString());
    EXPECT_EQ(NlDateText(2023, 2, true, 1), QStringLiteral("农历2023年闰02月01日"));
    EXPECT_EQ(NlDateText(2024, 12, false, 30), QStringLiteral("农历2024年 12月30日"));
    EXPECT_EQ(NlDateText(2024, 0, false, 1), QString());
    EXPECT_EQ(GlDateText(QDate(2024, 5, 3)).size(), 14);
}

struct DateReadCase {
    const char* text;
    bool ok;
    int year, month, day;
    bool leap;
};

// GoogleTest finds this function by argument-dependent lookup and prints the text when a case
// fails; without it the struct would be shown as raw bytes.
void PrintTo(const DateReadCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class ReadDateTextCases : public testing::TestWithParam<DateReadCase> {};

TEST_P(ReadDateTextCases, Fields)
{
    const DateReadCase c = GetParam();
    DateTextParts p;
    ASSERT_EQ(ReadDateText(QString::fromUtf8(c.text), p), c.ok);
    // For a refused text the parts are not compared, so the zeros in those rows are only fillers.
    if (!c.ok)
        return;
    EXPECT_EQ(p.year, c.year);
    EXPECT_EQ(p.month, c.month);
    EXPECT_EQ(p.day, c.day);
    EXPECT_EQ(p.leap, c.leap);
}

// Reading checks the form, not the calendar: 闰02月30日 of 2023 is read as month 2, day 30, leap,
// although ChkNlDateStr refuses that day because the month has 29. A text cut to 12 characters, a
// letter in a number field and an empty text are refused.
INSTANTIATE_TEST_SUITE_P(DateText, ReadDateTextCases,
                         testing::Values(DateReadCase{"公历2024年 05月03日", true, 2024, 5, 3, false},
                                         DateReadCase{"农历2023年闰02月30日", true, 2023, 2, 30, true},
                                         // fixed-width fields keep trailing blanks
                                         DateReadCase{"农历2024年 12月01日      ", true, 2024, 12, 1, false},
                                         DateReadCase{"公历2024年 05月0", false, 0, 0, 0, false},
                                         DateReadCase{"公历2024年 0x月03日", false, 0, 0, 0, false},
                                         DateReadCase{"", false, 0, 0, 0, false}));

struct GlReadCase {
    const char* text;
    QDate date;
};

void PrintTo(const GlReadCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class GlTextToDateCases : public testing::TestWithParam<GlReadCase> {};

TEST_P(GlTextToDateCases, Date)
{
    // There is no separate failure flag: a refused text yields a null QDate, which compares equal
    // to the QDate() in the table.
    EXPECT_EQ(GlTextToDate(QString::fromUtf8(GetParam().text)), GetParam().date);
}

// The calendar prefix, the blank after 年, the leading zeros and the final 日 may all be missing.
// The date itself must exist, so 29 February 2023 gives a null date, and a 农历 prefix is refused
// instead of being read as solar.
INSTANTIATE_TEST_SUITE_P(DateText, GlTextToDateCases,
                         testing::Values(GlReadCase{"公历2024年 05月03日", QDate(2024, 5, 3)},
                                         GlReadCase{"2024年 05月03日", QDate(2024, 5, 3)},
                                         GlReadCase{"公历2024年05月03日", QDate(2024, 5, 3)},
                                         GlReadCase{"2024年5月3日", QDate(2024, 5, 3)},
                                         GlReadCase{"2024年 05月03", QDate(2024, 5, 3)},
                                         GlReadCase{"公历2024年 05月03日  ", QDate(2024, 5, 3)},
                                         GlReadCase{"公历2023年 02月29日", QDate()},
                                         GlReadCase{"农历2024年 05月03日", QDate()},
                                         GlReadCase{"2024-05-03", QDate()}, GlReadCase{"", QDate()}));

TEST(DateText, CalendarAndBlankTests)
{
    EXPECT_TRUE(IsGlDateText(QStringLiteral("公历2024年 05月03日")));
    EXPECT_FALSE(IsGlDateText(QStringLiteral("农历2024年 05月03日")));
    EXPECT_TRUE(IsNlDateText(QStringLiteral("农历2024年 05月03日")));
    EXPECT_TRUE(IsDateTextBlank(QString()));
    EXPECT_TRUE(IsDateTextBlank(QStringLiteral("    ")));
    // One leading blank does not make a text blank; it has to be empty or consist of blanks
    // throughout.
    EXPECT_FALSE(IsDateTextBlank(QStringLiteral(" 公历")));
    EXPECT_EQ(DateTextNoBlank(QStringLiteral("公历2024年 05月03日")), QStringLiteral("公历2024年05月03日"));
}

TEST(DateText, IntermediateFormToStoredText)
{
    // The 闰 in front of the month moves into the slot after 年; without it, as in the next case,
    // the slot gets a blank. A 农历 prefix already present is not doubled.
    EXPECT_EQ(NlMidToText(QStringLiteral("2023-闰02-01")), QStringLiteral("农历2023年闰02月01日"));
    EXPECT_EQ(NlMidToText(QStringLiteral("农历2024-05-03")), QStringLiteral("农历2024年 05月03日"));
    // The numbers must already have two digits here. ChkNlDateStr produces that padded form, so a
    // typed 2024-5-3 has to pass through it first.
    EXPECT_EQ(NlMidToText(QStringLiteral("2024-5-3")), QString());
    EXPECT_EQ(NlMidToText(QStringLiteral("2024-05")), QString());
}

struct ChkCase {
    const char* text;
    bool ok;
    const char* result;  // the normalised form when ok
};

void PrintTo(const ChkCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class ChkNlDateStrCases : public testing::TestWithParam<ChkCase> {};

TEST_P(ChkNlDateStrCases, Result)
{
    const ChkCase c = GetParam();
    // The marker shows whether the output was written: a refused text must leave the caller's
    // string alone.
    QString result = QStringLiteral("untouched");
    EXPECT_EQ(ChkNlDateStr(QString::fromUtf8(c.text), result), c.ok);
    EXPECT_EQ(result, c.ok ? QString::fromUtf8(c.result) : QStringLiteral("untouched"));
}

// Blanks are dropped and numbers padded, so " 2024 - 5 - 3 " becomes 2024-05-03. Day limits come
// from the lunar month itself: in 2023 the ordinary month 2 accepts day 30, while 闰2 stops at 29.
INSTANTIATE_TEST_SUITE_P(
    DateText, ChkNlDateStrCases,
    testing::Values(
        ChkCase{"2023-闰2-29", true, "2023-闰02-29"},
        ChkCase{"2023-闰02-01", true, "2023-闰02-01"},
        ChkCase{"2023-闰2-30", false, ""},  // 闰2 of 2023 has 29 days
        ChkCase{"2024-闰2-1", false, ""},   // lunar 2024 has no leap month
        ChkCase{"2023-闰3-1", false, ""},   // not the year's leap month
        ChkCase{" 2024 - 5 - 3 ", true, "2024-05-03"},
        ChkCase{"2024-05-03", true, "2024-05-03"},
        ChkCase{"2023-2-30", true, "2023-02-30"},
        ChkCase{"2024-1-30", false, ""},  // month 1 of 2024 has 29 days
        ChkCase{"2024-1-29", true, "2024-01-29"},
        // the ends of the table
        ChkCase{"1901-1-15", false, ""}, ChkCase{"1901-2-1", true, "1901-02-01"},
        ChkCase{"2100-12-1", false, ""}, ChkCase{"2100-11-30", true, "2100-11-30"},
        ChkCase{"1900-5-5", false, ""}, ChkCase{"2101-1-1", false, ""},
        // malformed texts
        ChkCase{"24-5-3", false, ""}, ChkCase{"02024-5-3", false, ""}, ChkCase{"2024-5", false, ""},
        ChkCase{"2024/5/3", false, ""}, ChkCase{"2024--3", false, ""}, ChkCase{"2024-5-", false, ""},
        ChkCase{"2024-005-3", false, ""}, ChkCase{"2024-5-003", false, ""}, ChkCase{"2024-5-1-1", false, ""},
        ChkCase{"2024-13-1", false, ""}, ChkCase{"2024-0-1", false, ""}, ChkCase{"2024-5-0", false, ""},
        ChkCase{"2024-5-31", false, ""}, ChkCase{"2024-闰-3", false, ""}, ChkCase{"2024-x5-3", false, ""},
        ChkCase{"２０２４-5-3", false, ""}, ChkCase{"", false, ""}));

}  // namespace
