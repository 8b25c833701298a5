/*
 * Runs the note editor's input check over a table of cases, each of which starts from one valid
 * note and changes just what it tests. The check takes its input by reference: it cleans the texts
 * in place and answers with a message, the field to focus and the text to select. Small builders
 * prepare the weekly, monthly and workday cases, whose outcome depends on whether a matching day
 * falls inside the date range. Two separate tests cover what the table cannot express: a refusal
 * without a message and the changes left in the input.
 */
#include "notes/js_edit_check.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

QDate D(const char* iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }

// A valid "单次" note of today; each case changes what it tests.
JsEditInput base()
{
    JsEditInput in;
    in.title = QStringLiteral("开会");
    // Hours and minutes need two digits each and must be a real time of day: "8:30", "24:00" and
    // "08:60" are refused, while blanks around "08:30" are accepted.
    in.time = QStringLiteral("08:00");
    // The style decides which date rules apply. A single note needs no end date, but the daily,
    // weekly and monthly styles are refused while isEnd is off.
    in.style = QStringLiteral("单次");
    in.start = D("2025-01-15");
    in.end = D("2025-01-15");
    // A processed date must lie between start and today. Both are 15 January here, so the 14th is
    // refused and the 15th passes.
    in.today = D("2025-01-15");
    return in;
}

// One row of the table. The defaults of focus, selStart and selLength describe an answer that
// points at no field and selects nothing, so a case names them only when it expects more.
struct CheckCase {
    const char* name;
    std::function<void(JsEditInput&)> arrange;
    const char* message;  // "" = valid
    JsEditCheck::Focus focus = JsEditCheck::None;
    int selStart = -1, selLength = 0;
};

// Lets a failing test print the case by its name; without it the test library would fall back to
// dumping the bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// Carries the table row as the test parameter. The row's name becomes part of the test name, so it
// must be unique and hold only letters, digits and underscores.
class EditorCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(EditorCheck, AnswersWithItsMessage)
{
    const CheckCase& c = GetParam();
    JsEditInput in = base();
    c.arrange(in);
    const JsEditCheck r = ChkJsTxInput(in);
    EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    EXPECT_EQ(r.ok, *c.message == 0);
    EXPECT_EQ(r.focus, c.focus);
    // Positions count from 0 in the text as entered. In "a>>b>>>c" the triple at 4 is selected
    // although the pair at 1 comes first, and the category with a blank on either side is selected
    // whole, 4+2=6 characters.
    EXPECT_EQ(r.selStart, c.selStart);
    EXPECT_EQ(r.selLength, c.selLength);
}

// In the mask, 8 stands for Wednesday. From Thursday 16 January a range to Tuesday the 21st holds
// no Wednesday, while one to the 22nd does. With n=2 that second week is skipped, so the same
// range is refused.
auto weekly(const char* start, const char* end, int n, int mask)
{
    return [=](JsEditInput& in) {
        in.style = QStringLiteral("按周");
        in.start = D(start);
        in.isEnd = true;
        in.end = D(end);
        in.weeks = n;
        in.mask = mask;
    };
}

// Day 32 means the last day of the month: a range ending on 30 January misses it, one ending on
// the 31st has it. Day 31 is refused once the range runs past a February that lacks it, but a
// range ending on 28 February still passes.
auto monthly(const char* start, const char* end, int n, int day)
{
    return [=](JsEditInput& in) {
        in.style = QStringLiteral("按月");
        in.start = D(start);
        in.isEnd = true;
        in.end = D(end);
        in.months = n;
        in.monthDay = day;
        in.today = D(start);
    };
}

// Counts a range as valid once it holds one weekday: Saturday 11 to Sunday 12 January has none,
// and adding Monday the 13th is enough.
auto workdays(const char* start, const char* end)
{
    return [=](JsEditInput& in) {
        in.style = QStringLiteral("按天");
        in.workday = true;
        in.start = D(start);
        in.isEnd = true;
        in.end = D(end);
    };
}

using F = JsEditCheck::Focus;

// 2025-01-11 is a Saturday, 2025-01-16 a Thursday.
INSTANTIATE_TEST_SUITE_P(
    Notes, EditorCheck,
    testing::Values(
        CheckCase{"Valid", [](JsEditInput&) {}, ""},
        CheckCase{"ProcessedBeforeStart", [](JsEditInput& in) { in.procDate = QStringLiteral("公历2025年 01月14日"); },
                  "处理日期应该处于提醒起始日期和当天之间!"},
        CheckCase{"ProcessedToday", [](JsEditInput& in) { in.procDate = QStringLiteral("公历2025年 01月15日"); }, ""},
        CheckCase{"RemarkWithTwo", [](JsEditInput& in) { in.remark = QStringLiteral("a>>b"); },
                  "记事备注不能出现'>>'或'>>>'这类组合字符！", F::Remark, 1, 2},
        CheckCase{"RemarkWithThreeAfterTwo", [](JsEditInput& in) { in.remark = QStringLiteral("a>>b>>>c"); },
                  "记事备注不能出现'>>'或'>>>'这类组合字符！", F::Remark, 4, 3},
        CheckCase{"TitleOfBlanksAndBreaks", [](JsEditInput& in) { in.title = QStringLiteral(" \r\n\t "); },
                  "提醒标题不能为空!", F::Title},
        CheckCase{"CategoryAtItsWidth", [](JsEditInput& in) { in.category = QString(10, QChar(u'类')); }, ""},
        CheckCase{"CategoryOnePast", [](JsEditInput& in) { in.category = QString(11, QChar(u'类')); },
                  "记事类别不能超过10个字符！", F::Category, 0, 11},
        CheckCase{"CategoryAll", [](JsEditInput& in) { in.category = QStringLiteral(" 全部类别 "); },
                  "记事类别不能设为全部类别！", F::Category, 0, 6},
        CheckCase{"TimeOneDigitHour", [](JsEditInput& in) { in.time = QStringLiteral("8:30"); },
                  "提醒时间设置的不合适!", F::Time},
        CheckCase{"Time2400", [](JsEditInput& in) { in.time = QStringLiteral("24:00"); }, "提醒时间设置的不合适!",
                  F::Time},
        CheckCase{"Time0860", [](JsEditInput& in) { in.time = QStringLiteral("08:60"); }, "提醒时间设置的不合适!",
                  F::Time},
        CheckCase{"TimeWithBlanks", [](JsEditInput& in) { in.time = QStringLiteral(" 08:30 "); }, ""},
        CheckCase{"SmsTextOfBlanks",
                  [](JsEditInput& in) {
                      in.sms = true;
                      in.smsText = QStringLiteral("   ");
                      // A recipient is present, so the blank text alone can be the reason for the
                      // refusal.
                      in.recipients = 1;
                  },
                  "短信内容不能为空!", F::SmsText},
        CheckCase{"SmsWithoutRecipients",
                  [](JsEditInput& in) {
                      in.sms = true;
                      // The text is filled in here, which leaves the missing recipients as the
                      // only reason.
                      in.smsText = QStringLiteral("开会");
                  },
                  "短信号码不能为空!", F::CmdOpt},
        CheckCase{"DailyWithoutEnd", [](JsEditInput& in) { in.style = QStringLiteral("按天"); },
                  "错误:按天提醒必须选择截至日期!"},
        CheckCase{"WorkdaysSaturdayToSunday", workdays("2025-01-11", "2025-01-12"), "错误:提醒的日期范围内没有工作日!"},
        CheckCase{"WorkdaysSaturdayToMonday", workdays("2025-01-11", "2025-01-13"), ""},
        CheckCase{"WeeklyWithoutEnd", [](JsEditInput& in) { in.style = QStringLiteral("按周"); },
                  "错误:按周提醒必须选择截至日期!"},
        CheckCase{"WeeklyMaskZero", weekly("2025-01-16", "2025-03-01", 1, 0), "错误:至少要选择一个星期的某一天!"},
        CheckCase{"WednesdayThursdayToTuesday", weekly("2025-01-16", "2025-01-21", 1, 8),
                  "错误:提醒的日期范围内没有所指定的工作日!"},
        CheckCase{"WednesdayInTheSecondWeek", weekly("2025-01-16", "2025-01-22", 1, 8), ""},
        CheckCase{"WednesdayOfAnInactiveWeek", weekly("2025-01-16", "2025-01-22", 2, 8),
                  "错误:提醒的日期范围内没有所指定的工作日!"},
        CheckCase{"MonthlyWithoutEnd", [](JsEditInput& in) { in.style = QStringLiteral("按月"); },
                  "错误:按月提醒必须选择截至日期!"},
        CheckCase{"Day31ThroughFebruary", monthly("2025-01-31", "2025-03-31", 1, 31),
                  "错误:日期范围内公历2025年 02月31日不存在! "},
        CheckCase{"Day31EndingInFebruary", monthly("2025-01-31", "2025-02-28", 1, 31), ""},
        CheckCase{"Day25BeforeItsFirstDay", monthly("2025-01-15", "2025-01-20", 1, 25), ""},
        CheckCase{"MonthEndTooEarly", monthly("2025-01-15", "2025-01-30", 1, 32), "错误:日期范围内没有合适的提醒日期!"},
        CheckCase{"MonthEndOnTheEnd", monthly("2025-01-15", "2025-01-31", 1, 32), ""},
        CheckCase{"MonthEndEveryTwoMonths", monthly("2025-01-15", "2025-06-30", 2, 32), ""}),
    [](const testing::TestParamInfo<CheckCase>& i) { return std::string(i.param.name); });

TEST(EditorCheck, UnknownStyleIsRefusedSilently)
{
    JsEditInput in = base();
    in.style = QStringLiteral("按年");
    const JsEditCheck r = ChkJsTxInput(in);
    EXPECT_FALSE(r.ok);
    // An empty message does not mean success, so a caller has to test ok and not the message.
    EXPECT_EQ(r.message, QString());
}

TEST(EditorCheck, CleansTitleAndRemarkAndDropsTheEndOfASingleNote)
{
    JsEditInput in = base();
    // Blanks, tabs and line breaks are taken out of the middle of a title as well as its ends.
    in.title = QStringLiteral("两 个\t词\r\n");
    in.remark = QStringLiteral("a\tb");
    in.isEnd = true;
    EXPECT_TRUE(ChkJsTxInput(in).ok);
    EXPECT_EQ(in.title, QStringLiteral("两个词"));
    EXPECT_EQ(in.remark, QStringLiteral("ab"));
    EXPECT_FALSE(in.isEnd);

    // The cleaning stays even when a later check fails.
    in.title = QStringLiteral("a b");
    // The title is cleaned before the time is checked, so this refusal comes too late to leave the
    // title as typed.
    in.time = QStringLiteral("25:00");
    EXPECT_FALSE(ChkJsTxInput(in).ok);
    EXPECT_EQ(in.title, QStringLiteral("ab"));
}

}  // namespace
