/*
 * Checks the line format of notes and work-log entries without files or a database: a row is
 * written as one line of text, and lines are parsed back or refused. Note cases are built by
 * changing single fields of one valid 22-field line, so a refusal can be pinned on that change.
 * Note parsing has three outcomes: a note, a line that is something else, and a bad number, which
 * the file reader treats as an error of the whole file. Work-log parsing only accepts or refuses.
 */
#include "notes/js_file.h"
#include "notes/rz_file.h"

#include <gtest/gtest.h>

namespace {

// A line of the 22 fields, field k (1-based) replaced where asked.
QString line(std::initializer_list<std::pair<int, const char*>> changes = {}, int fields = 22)
{
    // The base line is valid as it stands: every 2 weeks with weekday mask 6, an end day, and a
    // text message to two recipients whose blank-separated lists all have two items. Changes are
    // made before the tail is cut off, so changing a field beyond the requested number has no
    // effect.
    QStringList f{QStringLiteral("会议"), QStringLiteral("是"), QStringLiteral("2024-05-03"), QStringLiteral("是"),
                  QStringLiteral("2024-12-31"), QStringLiteral("08:30"), QStringLiteral("按周"), QStringLiteral("2"),
                  QStringLiteral("6"), QStringLiteral("是"), QStringLiteral("张三 李四"), QStringLiteral("12 345678"),
                  QStringLiteral("客户 同事"), QStringLiteral("小张 老李"), QStringLiteral("先生 女士"),
                  QStringLiteral("13800000000 13900000000"), QStringLiteral("开会"), QStringLiteral("★"),
                  QStringLiteral("带>>资料"), QStringLiteral("工作"), QStringLiteral("公历2024年 05月03日"),
                  QStringLiteral("/pic/a.jpg")};
    for (const auto& [k, v] : changes)
        f[k - 1] = QString::fromUtf8(v);
    return QStringList(f.mid(0, fields)).join(QLatin1Char('\t'));
}

// The row is reset first, so values from an earlier parse in the same test cannot satisfy a later
// check.
JsLine parse(const QString& text, JsFileRow& r)
{
    r = JsFileRow();
    return ParseJsLine(text, r);
}

TEST(NoteFileLine, AWrittenLineReadsBackToTheSameFields)
{
    JsFileRow r;
    r.strTitle = QStringLiteral("会议");
    r.strIsGl = QStringLiteral("否");
    r.datStart = QStringLiteral("2024-05-03");
    r.strIsEnd = QStringLiteral("是");
    r.datEnd = QStringLiteral("2025-01-01");
    r.strTime = QStringLiteral("23:59");
    r.strStyle = QStringLiteral("按月");
    r.intNum1 = 12;
    r.intNum2 = 32;
    r.strOpt = QStringLiteral("是");
    r.strCaption = QStringLiteral("张三");
    r.strSrId = QStringLiteral("123456");
    r.strType = QStringLiteral("客户");
    r.strNichen = QStringLiteral("小张");
    r.strChenhu = QStringLiteral("先生");
    r.strTel = QStringLiteral("13800000000");
    r.strContent = QStringLiteral("短信");
    r.strFlag = QStringLiteral("☆");
    r.strBeizhu = QStringLiteral("一>>二");
    r.strLeiBie = QStringLiteral("工作");
    r.strProcDate = QStringLiteral("公历2024年 05月03日");
    r.strPic = QStringLiteral("/p/x.jpg");
    const QString text = JsFileLine(r);
    // 22 fields need 21 tabs. The parsed row is then compared by writing it out again, which
    // covers all the fields at once without an equality operator.
    EXPECT_EQ(text.count(QLatin1Char('\t')), 21);
    JsFileRow back;
    ASSERT_EQ(parse(text, back), JsLine::Note);
    EXPECT_EQ(JsFileLine(back), text);
}

TEST(NoteFileLine, TabsAndLineBreaksInsideValuesStayOnTheLine)
{
    JsFileRow r;
    r.strTitle = QStringLiteral("生日");
    r.strIsGl = QStringLiteral("是");
    r.datStart = r.datEnd = QStringLiteral("2024-05-03");
    r.strIsEnd = QStringLiteral("否");
    r.strTime = QStringLiteral("09:00");
    r.strStyle = QStringLiteral("单次");
    r.strOpt = QStringLiteral("否");
    // A raw tab would shift the later fields and a raw break would split the note in two. The tab
    // becomes a blank and each break becomes >>, with CR LF counted as one, so the four lines
    // below are joined by three marks.
    r.strContent = QStringLiteral("a\tb");
    r.strFlag = QStringLiteral(" ");
    r.strBeizhu = QStringLiteral("第一行\r\n第二行\n第三行\r第四行");
    const QString text = JsFileLine(r);
    EXPECT_FALSE(text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')));
    EXPECT_EQ(text.count(QLatin1Char('\t')), 21);
    JsFileRow back;
    ASSERT_EQ(parse(text, back), JsLine::Note);
    EXPECT_EQ(back.strContent, QStringLiteral("a b"));
    EXPECT_EQ(back.strBeizhu, QStringLiteral("第一行>>第二行>>第三行>>第四行"));
    EXPECT_EQ(back.strFlag, QString());  // a single blank comes back empty
}

TEST(NoteFileLine, ReadsTrimmedValuesAndTheOptionalTail)
{
    JsFileRow r;
    // The title loses its inner blanks too, not just the outer ones. A date is only trimmed and
    // keeps the spelling of the file, so whoever uses datStart has to accept 2024/5/3 as well as
    // 2024-05-03.
    ASSERT_EQ(parse(line({{1, " 会 议 "}, {3, " 2024/5/3 "}, {5, "2024.12.31"}, {6, " 08:30 "}, {17, " 开会 "}}), r),
              JsLine::Note);
    EXPECT_EQ(r.strTitle, QStringLiteral("会议"));
    EXPECT_EQ(r.datStart, QStringLiteral("2024/5/3"));
    EXPECT_EQ(r.strTime, QStringLiteral("08:30"));
    EXPECT_EQ(r.intNum1, 2);
    EXPECT_EQ(r.intNum2, 6);
    EXPECT_EQ(r.strContent, QStringLiteral("开会"));
    EXPECT_EQ(r.strPic, QStringLiteral("/pic/a.jpg"));

    // 17 fields are a note with an empty tail; the CR LF of the line is dropped.
    ASSERT_EQ(parse(line({}, 17) + QStringLiteral("\r\n"), r), JsLine::Note);
    EXPECT_EQ(r.strContent, QStringLiteral("开会"));
    EXPECT_TRUE(r.strFlag.isEmpty() && r.strBeizhu.isEmpty() && r.strPic.isEmpty());
    // A tail may stop at any point shown here: with 19 fields the remark is present and the
    // category after it is empty.
    ASSERT_EQ(parse(line({}, 19), r), JsLine::Note);
    EXPECT_EQ(r.strBeizhu, QStringLiteral("带>>资料"));
    EXPECT_TRUE(r.strLeiBie.isEmpty());
}

// One refused line with its expected result. BadNumber is for a value that is no number or does
// not fit its type, NotNote for one that fits but breaks a rule: mask 256 exceeds 8 bits and is a
// BadNumber, while 128 fits but is no valid weekday mask, hence NotNote.
struct BadLine {
    const char* what;
    QString text;
    JsLine expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the description as the
// parameter, instead of a dump of the bytes of the struct.
void PrintTo(const BadLine& b, std::ostream* os) { *os << b.what; }

class NoteFileBadLines : public testing::TestWithParam<BadLine> {};

TEST_P(NoteFileBadLines, AreRefusedAndFillNothing)
{
    // Calls ParseJsLine directly because parse() would reset the row. The title set beforehand
    // must survive, which shows that a refused line leaves it alone.
    JsFileRow r;
    r.strTitle = QStringLiteral("untouched");
    EXPECT_EQ(ParseJsLine(GetParam().text, r), GetParam().expected) << GetParam().what;
    EXPECT_EQ(r.strTitle, QStringLiteral("untouched"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, NoteFileBadLines, testing::Values(
    BadLine{"16 fields", line({}, 16), JsLine::NotNote},
    BadLine{"empty line", QString(), JsLine::NotNote},
    BadLine{"blank title", line({{1, "   "}}), JsLine::NotNote},
    BadLine{"calendar flag", line({{2, "Y"}}), JsLine::NotNote},
    BadLine{"start not a date", line({{3, "2024-13-01"}}), JsLine::NotNote},
    BadLine{"start words", line({{3, "明天"}}), JsLine::NotNote},
    BadLine{"start 1901-02-28", line({{3, "1901-02-28"}}), JsLine::NotNote},
    BadLine{"start 2101-01-01", line({{3, "2101-01-01"}, {5, "2101-01-02"}}), JsLine::NotNote},
    BadLine{"end before start", line({{5, "2024-05-02"}}), JsLine::NotNote},
    BadLine{"no end but a later end day", line({{4, "否"}, {7, "单次"}, {8, "0"}, {9, "0"}}), JsLine::NotNote},
    BadLine{"time 24:00", line({{6, "24:00"}}), JsLine::NotNote},
    BadLine{"time 8:30", line({{6, "8:30"}}), JsLine::NotNote},
    BadLine{"time 08:60", line({{6, "08:60"}}), JsLine::NotNote},
    BadLine{"unknown style", line({{7, "每年"}}), JsLine::NotNote},
    BadLine{"once with an end", line({{7, "单次"}, {8, "0"}, {9, "0"}}), JsLine::NotNote},
    BadLine{"daily without an end", line({{4, "否"}, {5, "2024-05-03"}, {7, "按天"}, {8, "1"}, {9, "0"}}), JsLine::NotNote},
    BadLine{"weekly every 51 weeks", line({{8, "51"}}), JsLine::NotNote},
    BadLine{"weekly without weekdays", line({{9, "0"}}), JsLine::NotNote},
    BadLine{"weekday mask with bit 7", line({{9, "128"}}), JsLine::NotNote},
    BadLine{"monthly day 33", line({{7, "按月"}, {8, "1"}, {9, "33"}}), JsLine::NotNote},
    BadLine{"daily 366", line({{7, "按天"}, {8, "366"}, {9, "0"}}), JsLine::NotNote},
    BadLine{"interval not a number", line({{8, "two"}}), JsLine::BadNumber},
    BadLine{"interval empty", line({{8, ""}}), JsLine::BadNumber},
    BadLine{"interval beyond 16 bits", line({{8, "40000"}}), JsLine::BadNumber},
    BadLine{"mask negative", line({{9, "-1"}}), JsLine::BadNumber},
    BadLine{"mask beyond 8 bits", line({{9, "256"}}), JsLine::BadNumber},
    BadLine{"sms flag", line({{10, "1"}}), JsLine::NotNote},
    BadLine{"sms without text", line({{17, "  "}}), JsLine::NotNote},
    BadLine{"lists of different lengths", line({{14, "小张"}}), JsLine::NotNote},
    BadLine{"contact id of 7 digits", line({{12, "12 1234567"}}), JsLine::NotNote},
    BadLine{"mobile not 1 + 10 digits", line({{16, "13800000000 23900000000"}}), JsLine::NotNote},
    BadLine{"mobile of 10 digits", line({{16, "13800000000 1390000000"}}), JsLine::NotNote},
    BadLine{"a contact line of another file", QStringLiteral("[姓名]\t[类别]\t[部门/类型]"), JsLine::NotNote},
    BadLine{"a work-log line", QStringLiteral("2024-05-03\t开会"), JsLine::NotNote}));
// clang-format on

TEST(NoteFileLine, EdgesOfTheRecurrenceNumbers)
{
    JsFileRow r;
    EXPECT_EQ(parse(line({{7, "按天"}, {8, "0"}, {9, "0"}}), r), JsLine::Note);  // every working day
    // 50 weeks is the longest interval; the table of bad lines refuses 51.
    EXPECT_EQ(parse(line({{8, "50"}}), r), JsLine::Note);
    EXPECT_EQ(parse(line({{7, "按月"}, {8, "12"}, {9, "32"}}), r), JsLine::Note);  // the month's last day
    EXPECT_EQ(parse(line({{8, "2.5"}}), r), JsLine::Note);  // rounded half to even
    EXPECT_EQ(r.intNum1, 2);
    EXPECT_EQ(parse(line({{8, " 3.5 "}}), r), JsLine::Note);
    EXPECT_EQ(r.intNum1, 4);
    // The first and last days allowed. The neighbouring days, 1901-02-28 and 2101-01-01, are
    // refused in the table above.
    EXPECT_EQ(parse(line({{3, "2100-12-31"}, {5, "2100-12-31"}}), r), JsLine::Note);
    EXPECT_EQ(parse(line({{3, "1901-03-01"}}), r), JsLine::Note);
}

TEST(NoteFileLine, RecipientListsAreDroppedUncheckedWithoutSms)
{
    JsFileRow r;
    // With the text message flag at 否, a contact id of 7 digits, a telephone of x, lists of
    // unequal length and an empty text all pass. With 是, the base line is refused for such values.
    EXPECT_EQ(parse(line({{10, "否"}, {12, "1234567"}, {16, "x"}, {17, ""}}), r), JsLine::Note);
}

TEST(NoteFileLine, HourMin)
{
    // Blanks around the time are ignored, but both parts need exactly two digits, with hours up to
    // 23 and minutes up to 59.
    EXPECT_TRUE(IsHourMin(QStringLiteral("08:30")));
    EXPECT_TRUE(IsHourMin(QStringLiteral(" 23:59 ")));
    EXPECT_TRUE(IsHourMin(QStringLiteral("00:00")));
    for (const char* bad : {"24:00", "8:30", "08:60", "0830", "08:3a", "", "08:300"})
        EXPECT_FALSE(IsHourMin(QString::fromLatin1(bad))) << bad;
}

// ---- work-log lines --------------------------------------------------------------

TEST(WorkLogFileLine, TabFormReadsBackAndPlainFormDoesNot)
{
    // The last argument selects the plain form. The tab form keeps the outer blanks of the text
    // when writing, and it is the parser that trims them.
    const QString tab = RzFileLine(QDate(2024, 5, 3), QStringLiteral("  开会>>签约  "), false);
    EXPECT_EQ(tab, QStringLiteral("2024-05-03\t  开会>>签约  "));
    QString d, t;
    ASSERT_TRUE(ParseRzLine(tab + QStringLiteral("\r\n"), d, t));
    EXPECT_EQ(d, QStringLiteral("2024-05-03"));
    EXPECT_EQ(t, QStringLiteral("开会>>签约"));

    const QString plain = RzFileLine(QDate(2024, 5, 3), QStringLiteral("开会>>签约"), true);
    EXPECT_EQ(plain, QStringLiteral("2024-05-03 开会签约"));
    // Without a tab the line cannot be split into day and text, so the plain form is for reading
    // by people and cannot be imported.
    EXPECT_FALSE(ParseRzLine(plain, d, t));
}

TEST(WorkLogFileLine, TabsAndLineBreaksInsideTheTextStayOnTheLine)
{
    const QString tab = RzFileLine(QDate(2024, 5, 3), QStringLiteral("a\tb\r\nc"), false);
    EXPECT_EQ(tab, QStringLiteral("2024-05-03\ta b>>c"));
    QString d, t;
    ASSERT_TRUE(ParseRzLine(tab, d, t));
    EXPECT_EQ(t, QStringLiteral("a b>>c"));
}

TEST(WorkLogFileLine, BadLines)
{
    // An entry needs a valid day in the first field and a text that is not blank in the second.
    // Fields after the second are ignored, and a note line is refused because its first field is a
    // title and not a day.
    struct Case {
        const char* line;
        bool entry;
    } cases[] = {
        {"", false},
        {"2024-05-03\t", false},
        {"2024-05-03\t   ", false},
        {"\t开会", false},
        {"1901-02-28\t开会", false},
        {"2101-01-01\t开会", false},
        {"明天\t开会", false},
        {"2024-02-30\t开会", false},
        {"1901-03-01\t开会", true},
        {" 2024/5/3 \t开会\t多余", true},
        {"会议\t是\t2024-05-03\t否\t2024-05-03", false},  // a note line
    };
    for (const Case& c : cases) {
        QString d, t;
        EXPECT_EQ(ParseRzLine(QString::fromUtf8(c.line), d, t), c.entry) << c.line;
    }
    QString d, t;
    ASSERT_TRUE(ParseRzLine(QStringLiteral(" 2024/5/3 \t开会\t多余"), d, t));
    // As with notes, the day is trimmed but not rewritten, so callers receive the spelling of the
    // file.
    EXPECT_EQ(d, QStringLiteral("2024/5/3"));
    EXPECT_EQ(t, QStringLiteral("开会"));
}

}  // namespace
