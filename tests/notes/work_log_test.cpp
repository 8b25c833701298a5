/*
 * Checks the work log, from the table of dated entries to the text forms used in the list, the
 * store and the editor. The database tests write entries, look them up by day and then drop the
 * table to see the error results. The text tests need no database: they cover shortening, the use
 * of ">>" as stored line break, pattern search and the editor's checks. Since ">>" stands for a
 * line break in storage, the editor has to refuse it as typed text.
 */
#include "notes_db.h"

#include "notes/rz_store.h"

namespace {

class WorkLogStore : public NotesDb {};

TEST_F(WorkLogStore, OneEntryPerDayIsFoundByItsDay)
{
    EXPECT_EQ(MyRzHave(D("2024-05-03")), 0);
    const int32_t id = AddRzToMdb(D("2024-05-03"), QStringLiteral("拜访\t客户>>签合同"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(MyRzHave(D("2024-05-03")), 1);
    EXPECT_EQ(MyRzHave(D("2024-05-04")), 0);
    // The tab is removed, while the ">>" is stored unchanged.
    EXPECT_EQ(value(QStringLiteral("SELECT Content FROM Gzrz WHERE ID=?"), {id}).toString(),
              QStringLiteral("拜访客户>>签合同"));
    EXPECT_EQ(EditRzToMdb(id, QStringLiteral("改\t了")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT Content FROM Gzrz WHERE ID=?"), {id}).toString(), QStringLiteral("改了"));
    // An id without an entry changes no row and still counts as done.
    EXPECT_EQ(EditRzToMdb(id + 5, QStringLiteral("x")), 1);
}

TEST_F(WorkLogStore, RowsShowTheDayAndTheShortenedText)
{
    AddRzToMdb(D("2014-10-31"), QString(101, QChar(u'日')));
    std::vector<RzListRow> rows;
    ASSERT_TRUE(ReadRzRows(rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].date, QStringLiteral("公历2014年 10月31日"));
    // 101 characters are over the limit of 100, so 97 are kept and the three marks bring the text
    // back to exactly 100.
    EXPECT_EQ(rows[0].text, QString(97, QChar(u'日')) + QStringLiteral(">>>"));
    g().gCnLocal.exec(QStringLiteral("DROP TABLE Gzrz"));
    EXPECT_FALSE(ReadRzRows(rows));
}

TEST_F(WorkLogStore, DeleteAllOrNoneAndErrors)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(AddRzToMdb(D("2024-05-01").addDays(i), QStringLiteral("e%1").arg(i)));
    // Removes the first and last entry, so the one left is the middle one, whose id is used below.
    EXPECT_EQ(DelRzFromMdb({ids[0], ids[2]}), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Gzrz")).toInt(), 1);
    g().gCnLocal.exec(QStringLiteral("DROP TABLE Gzrz"));
    EXPECT_EQ(MyRzHave(D("2024-05-01")), -1);
    EXPECT_EQ(AddRzToMdb(D("2024-05-01"), QStringLiteral("x")), -1);
    EXPECT_EQ(EditRzToMdb(ids[1], QStringLiteral("x")), -1);
    EXPECT_EQ(DelRzFromMdb({ids[1]}), -1);
}

TEST(WorkLogText, ShownStoredAndEditedForms)
{
    const QString hundred(100, QChar(u'日'));
    EXPECT_EQ(RzShownText(hundred), hundred);
    // Trailing spaces do not count towards the limit: 103 characters are shown whole because only
    // 100 remain without them.
    EXPECT_EQ(RzShownText(hundred + QStringLiteral("   ")), hundred + QStringLiteral("   "));
    EXPECT_EQ(RzShownText(hundred + QChar(u'志')), QString(97, QChar(u'日')) + QStringLiteral(">>>"));

    // Each newline becomes ">>", so the typed ">" and the break after it run together as ">>>".
    // The spaces at the end go, but the last line break stays.
    EXPECT_EQ(RzStoredText(QStringLiteral("a>\nb\n  ")), QStringLiteral("a>>>b>>"));
    EXPECT_EQ(RzStoredText(QStringLiteral("a\r\nb\tc  ")), QStringLiteral("a>>bc"));
    // The first ">>" of a run is the line break: the ">" moves to the next line.
    EXPECT_EQ(RzEditText(QStringLiteral("a>>>b")), QStringLiteral("a\n>b"));
}

// The pattern may match anywhere in the text. "*" stands for any run of characters, "?" for one
// character, "#" for one digit and brackets for a range.
TEST(WorkLogText, FindIsAPatternBetweenTwoStars)
{
    EXPECT_TRUE(RzFindMatch(QStringLiteral("会议1"), QStringLiteral("*")));
    EXPECT_TRUE(RzFindMatch(QStringLiteral("会议1"), QStringLiteral("#")));
    EXPECT_FALSE(RzFindMatch(QStringLiteral("出差"), QStringLiteral("#")));
    EXPECT_TRUE(RzFindMatch(QStringLiteral("拜访客户>>签合同"), QStringLiteral("客?>")));
    EXPECT_FALSE(RzFindMatch(QStringLiteral("Meeting"), QStringLiteral("meeting")));  // letter case counts
    EXPECT_TRUE(RzFindMatch(QStringLiteral("公历2024年 05月03日"), QStringLiteral("05月0[1-3]")));
}

TEST(WorkLogText, EditorChecksInOrder)
{
    struct Case {
        const char* date;
        const char* text;
        const char* message;
        RzCheck::Focus focus;
        // Start and length of the text to select, with -1 for no selection. In "a>>b>>>c" the
        // ">>>" at 4 is selected although a ">>" comes earlier at 1, so the longer mark is
        // searched for first.
        int sel, len;
    } cases[] = {
        {"", "x", "日期必须输入！", RzCheck::Date, -1, 0},
        {"公历2024年 05月03日", "a>>b>>>c", "日志内容不能出现'>>'或'>>>'这类组合字符！", RzCheck::Content, 4, 3},
        {"公历2024年 05月03日", "a>>b", "日志内容不能出现'>>'或'>>>'这类组合字符！", RzCheck::Content, 1, 2},
        {"公历2024年 05月03日", "   ", "内容不能为空！", RzCheck::Content, -1, 0},
        {"公历2024年 05月03日", "", "内容不能为空！", RzCheck::Content, -1, 0},
        {"公历2024年 05月03日", "今天", "", RzCheck::None, -1, 0},
    };
    for (const Case& c : cases) {
        const RzCheck r = RzEditorCheck(QString::fromUtf8(c.date), QString::fromUtf8(c.text));
        // A check passes exactly when it has no message.
        EXPECT_EQ(r.ok, *c.message == 0) << c.text;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.text;
        EXPECT_EQ(r.focus, c.focus) << c.text;
        EXPECT_EQ(r.selStart, c.sel) << c.text;
        EXPECT_EQ(r.selLength, c.len) << c.text;
    }
}

}  // namespace
