// Notes and work-log mode of the perpetual calendar: the cells' notes and logs
// and what a double-click stores.
#include "calendar/wnl_notes.h"
#include "core/station.h"

#include "calendar/wnl_fakes.h"
#include "support/test_db.h"
#include "support/utf8.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

JsTxOccRec occ(int32_t id, const QDate& day, const char* time, const char* title)
{
    JsTxOccRec o;
    o.Id = id;
    o.OccDate = day;
    o.strTime = u(time);
    o.strTitle = u(title);
    o.strOpt = u("否");
    return o;
}

// Follows the occurrences from GetJsTxDue through the sort into the per-cell texts and counts held
// in the shared station.
TEST(WnlNotes, CellsCountTheDaysOccurrencesInSortedOrder)
{
    // Must exist before the call under test, because it installs the fakes that answer for the
    // notes services.
    ScriptedNotesScope scope;
    // May 2024 begins on a Wednesday: day 1 in cell 3.
    for (int d = 1; d <= 31; ++d)
        scope.notes.due.push_back(occ(1, QDate(2024, 5, d), "09:00", "日报"));
    // Earlier in the day than the daily note but added after it, so only the sort can put it
    // first.
    scope.notes.due.push_back(occ(2, QDate(2024, 5, 3), "07:30", "早会"));
    // Were cells chosen by day number alone, this one would also land in cell 5 and raise its
    // count to 3.
    scope.notes.due.push_back(occ(3, QDate(2024, 6, 3), "07:30", "下月"));  // not of this month

    GetandDispWnlJsTx(2024, 5);
    const Station& s = g();
    // The query covers exactly the first to the last day of the month, both included.
    EXPECT_EQ(scope.notes.calls.first(), u("GetJsTxDue 2024-05-01 2024-05-31"));
    EXPECT_TRUE(scope.notes.calls.contains(u("SortJsTx")));
    EXPECT_EQ(s.gWnlJsNum[2], u("0"));
    EXPECT_EQ(s.gWnlJs[2], QString());
    for (int cell = 3; cell < 34; ++cell)
        EXPECT_NE(s.gWnlJsNum[size_t(cell)], u("0")) << cell;
    EXPECT_EQ(s.gWnlJsNum[5], u("2"));
    EXPECT_EQ(s.gWnlJsNum[8], u("1"));
    // Each note is a bar, its Id, the time in brackets and the title. Line breaks stand only
    // between notes, not after the last one.
    EXPECT_EQ(s.gWnlJs[5], u("|2[07:30]早会\r\n|1[09:00]日报"));
    EXPECT_EQ(s.gWnlJsNum[34], u("0"));
}

TEST(WnlNotes, NoOccurrenceLeavesEveryCountAtZero)
{
    ScriptedNotesScope scope;
    // The station outlives a single call, so leftover text has to be cleared even when the query
    // finds nothing.
    g().gWnlJs[5] = u("old");
    GetandDispWnlJsTx(2024, 5);
    EXPECT_EQ(g().gWnlJs[5], QString());
    EXPECT_EQ(g().gWnlJsNum[5], u("0"));
    // GetJsTxDue returns 0 for an empty result, and the sort is then skipped.
    EXPECT_FALSE(scope.notes.calls.contains(u("SortJsTx")));
}

// The logs of 1 June and 30 April border the month on both sides and must not appear in cells 34
// and 2.
TEST(WnlNotes, WorkLogsOfTheMonthGoToTheirCells)
{
    TestFolder folder;
    const QString db = folder.newDb();
    OpenStation(g(), db);
    ExecOn(db, QStringLiteral("INSERT INTO Gzrz (Start, Content) VALUES (?, ?)"), {u("2024-05-03"), u("写报告")});
    ExecOn(db, QStringLiteral("INSERT INTO Gzrz (Start, Content) VALUES (?, ?)"), {u("2024-06-01"), u("下月")});
    ExecOn(db, QStringLiteral("INSERT INTO Gzrz (Start, Content) VALUES (?, ?)"), {u("2024-04-30"), u("上月")});
    // Cell 0 is outside May, so this checks that the whole grid is reset and not just the cells of
    // the month's days.
    g().gWnlRz[0] = u("old");
    g().gWnlRzId[0] = 99;

    GetandDispWnlRz(2024, 5);
    const Station& s = g();
    EXPECT_EQ(s.gWnlRz[5], u("写报告"));
    EXPECT_EQ(s.gWnlRzId[5], 1);
    // Counts the cells that carry a row id. Zero means no row, so one marked cell proves that both
    // neighbours and the old 99 are gone.
    int marked = 0;
    for (int32_t id : s.gWnlRzId)
        marked += id != 0;
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(s.gWnlRz[0], QString());
}

// The date is given in solar and lunar form, both with the weekday. OK stays false until the
// editor confirms, and the flag is a single blank, not an empty string.
TEST(WnlNotes, NewNotePresetStartsOnTheDayWithItsWeekday)
{
    const JsTxEditRec e = WnlNewNotePreset(QDate(2014, 3, 5));
    EXPECT_FALSE(e.OK);
    EXPECT_EQ(e.strIsGl, u("是"));
    EXPECT_EQ(e.GlStart, u("公历2014年 03月05日(星期三)"));
    EXPECT_EQ(e.NlStart, u("农历2014年 02月05日(星期三)"));
    EXPECT_EQ(e.strTime, u("08:00"));
    EXPECT_TRUE(e.strTitle.isEmpty());
    EXPECT_EQ(e.strStyle, u("单次"));
    EXPECT_EQ(e.strIsEnd, u("否"));
    EXPECT_EQ(e.Opt, u("否"));
    EXPECT_EQ(e.strFlag, u(" "));
}

// Sends the two backup hooks into the same call list as the notes services, so a test can check
// the backup's place in the order.
class WnlStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        g().ui.autoBackupJs = [this] { scope.notes.calls << u("backupJs"); };
        g().ui.autoBackupRz = [this] { scope.notes.calls << u("backupRz"); };
    }
    ScriptedNotesScope scope;
};

TEST_F(WnlStoreTest, StoredNoteRebuildsTodaysListsAndIsBackedUp)
{
    g().gSetup.strC_S = "C";
    g().gOnLine = false;
    JsTxEditRec e = WnlNewNotePreset(QDate(2024, 5, 3));
    e.strTitle = u("交房租");
    e.strIsEnd = u("是");
    e.GlEnd = u("公历2024年 12月31日(星期二)");
    // The blanks around the category are there to be trimmed: the stored call below has it without
    // them.
    e.strLeiBie = u(" 生活 ");
    EXPECT_EQ(WnlStoreNewNote(e), 7);
    // The fields follow the parameters of AddJsToMdb. Long dates have become ISO dates without the
    // weekday, and the lone blank between bars is the flag.
    EXPECT_EQ(scope.notes.stored.first(),
              u("AddJsToMdb|交房租|是|2024-05-03|是|2024-12-31|08:00|单次|0|0|否|| ||生活||"));
    // The note is stored first, today's list and the notification follow, and the backup comes
    // last so that it includes the new note. With "C" set, GetJsDxList is not called.
    EXPECT_EQ(scope.notes.calls, (QStringList{u("AddJsToMdb"), u("GetJsTxToday"), u("ProcJsNotify"), u("backupJs")}));
}

TEST_F(WnlStoreTest, OnTheMasterTheNoteSmsListIsRebuiltToo)
{
    g().gSetup.strC_S = "S";
    EXPECT_EQ(WnlStoreNewNote(WnlNewNotePreset(QDate(2024, 5, 3))), 7);
    EXPECT_TRUE(scope.notes.calls.contains(u("GetJsDxList")));
    // Section 5 is the end date, as section 0 is the call's name. A note without an end gets its
    // start date there.
    EXPECT_EQ(scope.notes.stored.first().section(QLatin1Char('|'), 5, 5), u("2024-05-03"));  // end = start
}

// A negative result ends the work after the store call: no list is rebuilt and no backup is made.
TEST_F(WnlStoreTest, FailedNoteRebuildsNothing)
{
    scope.notes.addJsResult = -1;
    EXPECT_LT(WnlStoreNewNote(WnlNewNotePreset(QDate(2024, 5, 3))), 0);
    EXPECT_EQ(scope.notes.calls, QStringList{u("AddJsToMdb")});
}

// The add-or-edit choice goes by the cell's row, not by its text: a row with
// an empty text is edited, never doubled.
struct RzCase {
    const char* name;
    // The row id held for the cell; 0 means the day has no log yet and selects the add.
    int32_t rowId;
    bool fails;
    const char* stored;
    const char* failText;
    const char* failTitle;
};

void PrintTo(const RzCase& c, std::ostream* os) { *os << c.name; }

// Takes the parameters through WithParamInterface because WnlStoreTest already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class WnlStoreRzCases : public WnlStoreTest, public testing::WithParamInterface<RzCase> {};

TEST_P(WnlStoreRzCases, AddOrEdit)
{
    const RzCase& c = GetParam();
    // Both results are set although one call is made, so a case that takes the wrong branch is
    // caught by the stored call.
    scope.notes.addRzResult = c.fails ? -1 : 9;
    scope.notes.editRzResult = c.fails ? -1 : 1;
    QString text, title;
    // Text and title are outputs for the message box. They are filled on failure and stay empty on
    // success.
    EXPECT_EQ(WnlStoreRz(c.rowId, u("公历2024年 05月03日"), u("写报告"), text, title), !c.fails);
    EXPECT_EQ(scope.notes.stored, QStringList{u(c.stored)});
    EXPECT_EQ(text, u(c.failText));
    EXPECT_EQ(title, u(c.failTitle));
    EXPECT_EQ(scope.notes.calls.contains(u("backupRz")), !c.fails);
}

// The edit passes just the id and the text, while the add needs the ISO date. The failure texts
// repeat the long date as it was given.
INSTANTIATE_TEST_SUITE_P(
    WnlNotes, WnlStoreRzCases,
    testing::Values(RzCase{"NoRowAddsOne", 0, false, "AddRzToMdb|2024-05-03|写报告", "", ""},
                    RzCase{"ARowIsEdited", 4, false, "EditRzToMdb|4|写报告", "", ""},
                    RzCase{"FailedAdd", 0, true, "AddRzToMdb|2024-05-03|写报告",
                           "生日数据库共享访问冲突,公历2024年 05月03日工作日志添加失败!", "日志添加"},
                    RzCase{"FailedEdit", 4, true, "EditRzToMdb|4|写报告",
                           "生日数据库共享访问冲突,公历2024年 05月03日工作日志修改失败!", "日志修改"}),
    [](const testing::TestParamInfo<RzCase>& i) { return std::string(i.param.name); });

}  // namespace
