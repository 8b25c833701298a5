/*
 * Checks how the stored SMS history is queried, filtered, formatted, deleted and cleared, and how
 * results are worded for the user. Each fixture test opens a station on a new temporary database,
 * inserts rows directly with SQL, then calls the history functions and compares the ids, cells or
 * return codes they give. Row counts after deletions are read separately through the database
 * path, so they do not rely on the query code being tested. The text tests at the end need no
 * database and use no fixture.
 */
#include "core/station.h"
#include "platform/db.h"
#include "sms_windows/dx_hist_data.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

class DxHistDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = folder.newDb();
        // A fatal assertion inside a helper only leaves that helper. The wrapper makes it end
        // SetUp as well, and GoogleTest then skips the test body, so no test runs on a station
        // that failed to open.
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), path));
    }
    // Runs even when a test stops early at an ASSERT, so a fault armed by one test cannot leak
    // into the next.
    void TearDown() override { DbFault::disarm(); }

    // Inserts one sent-message row and returns its id. The bound values follow the column order,
    // so start and content come before status, unlike the parameter order; keep the list in step
    // with the placeholders. The insert uses EXPECT because ASSERT cannot be used in a function
    // that returns a value, so after a failed insert the test still continues.
    qint64 sent(const QString& when, const QString& computer, const QString& type, const QString& status,
                const QString& content = QStringLiteral("祝你生日快乐"), const QString& start = QStringLiteral("2012-01-01"))
    {
        Db& cn = g().gCnLocal;
        EXPECT_TRUE(cn.exec(QStringLiteral("insert into dxhistory (datSdDate, strComputer, strType, StartDate, Time,"
                                           " strBirthType, strTitle, strTel, intTelNum, strContent, intDxNum, strDxUser,"
                                           " strYyDate, strStatus, strFor) values (?,?,?,?,'','客户','张三','13912345678',"
                                           "1,?,1,'acc','',?,'')"),
                            {when, computer, type, start, content, status}));
        return cn.lastInsertId();
    }
    qint64 received(const QString& when, const QString& tel)
    {
        Db& cn = g().gCnLocal;
        EXPECT_TRUE(cn.exec(QStringLiteral("insert into DxRcvHist (datRcvDate, strBirthType, strTitle, strTel, strContent,"
                                           " strDxUser) values (?, '', '', ?, '收到', 'acc')"),
                            {when, tel}));
        return cn.lastInsertId();
    }
    // Keeps the order in which the query returned the rows, so comparing the result with a list
    // checks sorting as well as selection.
    QList<qint64> histIds(const DxHistRange& r, const DxHistFilter& f = {})
    {
        QList<DxHistRow> rows;
        EXPECT_EQ(GetandDispDxHist(r, f, rows), 1);
        QList<qint64> ids;
        for (const auto& row : rows)
            ids << row.id;
        return ids;
    }

    TestFolder folder;
    QString path;
    // A fixed day stands in for the clock, so ranges with an open end give the same result
    // whenever the tests run.
    const QDate today{2024, 5, 3};
};

// An empty start reaches back to 2011-01-01 00:00:00 inclusive, so the row one second earlier is
// left out. A given end date stops at its own midnight: 2024-05-01 00:00:00 is in, 00:00:01 is
// out. An empty end covers the whole of today, up to 23:59:59.
TEST_F(DxHistDataTest, RangeIncludesBothMidnightsAndNowIncludesToday)
{
    const qint64 early = sent("2011-01-01 00:00:00", "A", "生日短信", "发送成功");
    const qint64 endMidnight = sent("2024-05-01 00:00:00", "A", "生日短信", "发送成功");
    const qint64 endDay = sent("2024-05-01 00:00:01", "A", "生日短信", "发送成功");
    const qint64 todayRow = sent("2024-05-03 23:59:59", "A", "生日短信", "发送成功");
    const qint64 tooOld = sent("2010-12-31 23:59:59", "A", "生日短信", "发送成功");
    (void)tooOld;

    EXPECT_EQ(histIds(MakeDxHistRange({}, {}, today)), (QList<qint64>{early, endMidnight, endDay, todayRow}));
    EXPECT_EQ(histIds(MakeDxHistRange({}, "2024-05-01", today)), (QList<qint64>{early, endMidnight}));
    EXPECT_EQ(histIds(MakeDxHistRange("2024-05-01", {}, today)), (QList<qint64>{endMidnight, endDay, todayRow}));
}

// An empty filter field places no limit, and fields that are set must all match. In the last case
// each row meets two of the three conditions, so the result is empty.
TEST_F(DxHistDataTest, FiltersNarrowOnlyWhenSet)
{
    const qint64 a = sent("2024-05-01 10:00:00", "STATION-A", "群发短信", "发送成功");
    // Inserted second but dated earliest, so b must come before a; sorting by id would fail here.
    const qint64 b = sent("2024-05-01 09:00:00", "OTHER", "群发短信", "发送失败");
    const qint64 c = sent("2024-05-01 11:00:00", "STATION-A", "生日短信", "发送失败");
    const DxHistRange all = MakeDxHistRange({}, {}, today);
    struct Case {
        DxHistFilter filter;
        QList<qint64> ids;
    } cases[] = {
        {{}, {b, a, c}},  // oldest first
        {{"STATION-A", {}, {}}, {a, c}},
        {{{}, "群发短信", {}}, {b, a}},
        {{{}, {}, "发送失败"}, {b, c}},
        {{"STATION-A", "群发短信", "发送失败"}, {}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(histIds(all, k.filter), k.ids) << k.filter.computer.toStdString() << k.filter.type.toStdString();
}

TEST_F(DxHistDataTest, CellsAsShown)
{
    // One character over the 130 that a content cell shows, so the cell is cut and gets "..."
    // added.
    const QString longText = QString(131, QChar(u'好'));
    sent("2024-05-01 08:05:09", "A", "记事短信", "发送成功", QStringLiteral("  短  "), "2024-06-01");
    // Leaves the start date at its default, 2012-01-01, which must show as an empty cell, while
    // the first row's 2024-06-01 is shown as it is.
    sent("2024-05-01 08:05:10", "A", "群发短信", "取消发送", longText);
    QList<DxHistRow> rows;
    ASSERT_EQ(GetandDispDxHist(MakeDxHistRange({}, {}, today), {}, rows), 1);
    // Stops the test here if the count is wrong, since the lines below index both rows.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].cells.size(), DxHistHeaders().size());
    EXPECT_EQ(rows[0].cells[0], "2024-05-01 08:05:09");
    EXPECT_EQ(rows[0].cells[DxHistCol::Content], "短");
    EXPECT_EQ(rows[0].cells[9], "2024-06-01");
    EXPECT_EQ(rows[0].cells[DxHistCol::TelNum], "1");
    EXPECT_TRUE(rows[0].sent);
    EXPECT_EQ(rows[1].cells[DxHistCol::Content], QString(130, QChar(u'好')) + "...");
    EXPECT_EQ(rows[1].cells[9], "");  // the no-date mark
    EXPECT_FALSE(rows[1].sent);

    QString full;
    // The full text is read again by row id, because the listed cell holds only the shortened
    // form.
    EXPECT_EQ(GetHistDxContent(rows[1].id, full), 1);
    EXPECT_EQ(full, longText);
    // An id without a row gives 0, distinct from 1 for found and the negative failure codes.
    EXPECT_EQ(GetHistDxContent(rows[1].id + 100, full), 0);
}

// Received rows sort in the opposite direction to sent ones. The older row is inserted first, so
// plain insertion order would not pass.
TEST_F(DxHistDataTest, ReceivedNewestFirst)
{
    const qint64 older = received("2024-05-01 08:00:00", "13900000001");
    const qint64 newer = received("2024-05-02 08:00:00", "13900000002");
    QList<DxRcvRow> rows;
    ASSERT_EQ(GetandDispDxRcv(MakeDxHistRange({}, {}, today), rows), 1);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, newer);
    EXPECT_EQ(rows[1].id, older);
    EXPECT_EQ(rows[0].cells[DxRcvCol::Tel], "13900000002");
}

TEST_F(DxHistDataTest, DeleteSelectedAndClear)
{
    const qint64 a = sent("2024-05-01 10:00:00", "A", "群发短信", "发送成功");
    const qint64 b = sent("2024-05-01 11:00:00", "B", "群发短信", "发送成功");
    const qint64 c = sent("2024-05-01 12:00:00", "C", "群发短信", "发送成功");
    EXPECT_EQ(DelDxHistFromMdb({a, c, 999}), 1);  // a row already gone is no failure
    EXPECT_EQ(histIds(MakeDxHistRange({}, {}, today)), QList<qint64>{b});

    received("2024-05-01 08:00:00", "13900000001");
    // Argument 2 selects the received table and 1 the sent table. The one sent row left, b, must
    // survive the first call and go with the second.
    EXPECT_EQ(ClearDxHistTable(2), 1);
    EXPECT_EQ(ValueOn(path, "select count(*) from DxRcvHist").toInt(), 0);
    EXPECT_EQ(ValueOn(path, "select count(*) from dxhistory").toInt(), 1);
    EXPECT_EQ(ClearDxHistTable(1), 1);
    EXPECT_EQ(ValueOn(path, "select count(*) from dxhistory").toInt(), 0);
}

TEST_F(DxHistDataTest, ManyIdsAreDeletedTogether)
{
    // The recursion starts at 1 and adds rows while i is below 1200, giving ids 1 to 1200. Setting
    // ID explicitly lets the loop below name the same rows without reading them back.
    ASSERT_TRUE(g().gCnLocal.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1200)"
                                                 " insert into dxhistory (ID, datSdDate) select i, '2024-05-01' from n")));
    QList<qint64> ids;
    for (int i = 1; i <= 1200; ++i)
        ids << i;
    EXPECT_EQ(DelDxHistFromMdb(ids), 1);
    EXPECT_EQ(ValueOn(path, "select count(*) from dxhistory").toInt(), 0);
}

TEST_F(DxHistDataTest, NetworkFailureIsMinusTwo)
{
    sent("2024-05-01 10:00:00", "A", "群发短信", "发送成功");
    // Armed only after the row is inserted, so the setup succeeds and the failure falls on the
    // calls under test. Each must report -2, not 0 or 1 as if the database had answered.
    DbFault::arm(path);
    QList<DxHistRow> rows;
    EXPECT_EQ(GetandDispDxHist(MakeDxHistRange({}, {}, today), {}, rows), -2);
    QString text;
    EXPECT_EQ(GetHistDxContent(1, text), -2);
    EXPECT_EQ(DelDxHistFromMdb({1}), -2);
    EXPECT_EQ(ClearDxHistTable(1), -2);
}

// The first argument picks sent (1) or received (2) wording, and the second is the return code of
// the database call: 1 success, -1 sharing conflict, -2 network failure. A chosen date loses its
// calendar prefix, year and month marks and space, and an empty choice stays empty. Row keys must
// convert back to the same id, as 42 to "R42" and back.
TEST(DxHistTexts, ResultsDatesAndKeys)
{
    EXPECT_EQ(DxQueryResultText(1, 1), "查询短信发送历史记录成功!");
    EXPECT_EQ(DxQueryResultText(1, -2), "网络故障,查询短信发送历史记录失败!");
    EXPECT_EQ(DxQueryResultText(2, -1), "共享冲突,查询短信接收历史记录失败!");
    EXPECT_EQ(DxChosenDate("公历2024年 05月03日"), "2024-05-03");
    EXPECT_EQ(DxChosenDate(""), "");
    EXPECT_EQ(DxRowId(DxRowKey(42)), 42);
    EXPECT_EQ(DxRowKey(42), "R42");
}

}  // namespace

namespace {

// A single row is asked about without a number, while larger selections state their count, as with
// 3. For code -1 the delete message names the birthday database but the clear message does not, so
// the two wordings cannot be shared.
TEST(DxHistTexts, DeleteAndClearMessages)
{
    EXPECT_EQ(DxDelAskText(1, 1), "确认删除此条发送短信记录");
    EXPECT_EQ(DxDelAskText(1, 3), "确认删除所选择的3条发送短信记录");
    EXPECT_EQ(DxDelAskText(2, 2), "确认删除所选择的2条接收短信记录");
    EXPECT_EQ(DxDelProgressText(2), "接收短信记录删除进行中，请稍候...");
    EXPECT_EQ(DxDelDoneText(1), "删除短信发送记录成功!");
    EXPECT_EQ(DxDelFailText(1, -1), "生日数据库共享访问冲突,发送短信记录删除失败!");
    EXPECT_EQ(DxDelFailText(2, -2), "网络故障,接收短信记录删除失败!");
    EXPECT_EQ(DxClearAskText(2), "确认清空短信接收记录吗?");
    EXPECT_EQ(DxClearDoneText(1), "成功清空短信发送记录!");
    EXPECT_EQ(DxClearFailText(1, -2), "网络故障,清空短信发送记录失败!");
    EXPECT_EQ(DxClearFailText(2, -1), "共享冲突,清空短信接收记录失败!");
}

}  // namespace
