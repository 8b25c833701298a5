/*
 * Checks the listing of queued messages by inserting rows with SQL, reading them back through
 * GetSjDxStackRows and comparing the display cells; a fault armed on the database path then yields
 * the failure code and its text. The per-card counts are checked apart from the database, with a
 * lambda supplying the numbers, so those cases need no fixture.
 */
#include "core/station.h"
#include "platform/db.h"
#include "sms_windows/dx_queue_data.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

class DxQueueDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = folder.newDb();
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), path));
    }
    // Runs after a failed assertion too, so an armed fault cannot leak into the next test.
    void TearDown() override { DbFault::disarm(); }
    void queue(const QString& when, const QString& start, const QString& time)
    {
        // The padded ' A ' must come back as "A", and the 200-character content must come back
        // whole.
        ASSERT_TRUE(g().gCnLocal.exec(
            QStringLiteral("insert into SjDxStack (BirthId, CzDxId, strComputer, datSendTime, strType, StartDate, Time,"
                           " strBirthType, strTitle, strTel, strContent, CsId, intSendFlag)"
                           " values (-1, -1, ' A ', ?, '记事短信', ?, ?, '客户', '张三', '13912345678', ?, -1, 1)"),
            {when, start, time, QString(200, QChar(u'长'))}));
    }
    TestFolder folder;
    QString path;
};

TEST_F(DxQueueDataTest, RowsInQueueOrderWithNoteDateOnlyWhenSet)
{
    QList<DxQueueRow> rows;
    ASSERT_EQ(GetSjDxStackRows(rows), 1);
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(DxQueueResultText(1), "获取手机短信发送堆栈成功!");

    // The later send time goes in first, so finding it in rows[0] shows that the order follows
    // stackId and not the time.
    queue("2024-05-03 08:00:00", "2024-05-04", "10:30");
    // Midnight is shown as the bare date, and the start date 2012-01-01 stands for none set, so
    // cells 7 and 8 are blank.
    queue("2024-05-02 00:00:00", "2012-01-01", "");
    ASSERT_EQ(GetSjDxStackRows(rows), 1);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_LT(rows[0].stackId, rows[1].stackId);
    EXPECT_EQ(rows[0].cells,
              (QStringList{"2024-05-03 08:00:00", "A", "记事短信", "客户", "张三", "13912345678",
                           QString(200, QChar(u'长')), "2024-05-04", "10:30"}));
    EXPECT_EQ(rows[1].cells[0], "2024-05-02");
    EXPECT_EQ(rows[1].cells[7], "");
    EXPECT_EQ(rows[1].cells[8], "");
}

TEST_F(DxQueueDataTest, NetworkFailure)
{
    // Armed after SetUp has opened the station, so the failure hits the read and not the opening.
    DbFault::arm(path);
    QList<DxQueueRow> rows;
    const int code = GetSjDxStackRows(rows);
    EXPECT_EQ(code, -2);
    EXPECT_EQ(DxQueueResultText(code), "网络故障,从站获取手机短信发送堆栈失败!");
    EXPECT_EQ(DxQueueResultText(-1), "共享冲突,从站获取手机短信发送堆栈失败!");
}

TEST(DxCardCountsTest, LinesPerCardOnlyInModemMode)
{
    const QDate today(2024, 5, 3);
    // Cards are counted from 0 here but labelled from 1: card 0 gives 12 and appears as 卡1.
    const auto counts = [&](int card, const QDate& day) -> int32_t {
        EXPECT_EQ(day, today);
        return card == 0 ? 12 : 0;
    };
    DxCardCounts c = SjHaveLines("1", " M35 TC35 ", "/dev/ttyUSB0 /dev/ttyUSB1", true, 60, today, counts);
    EXPECT_EQ(c.lines, (QStringList{"卡1(60):12", "卡2(60):0"}));
    EXPECT_EQ(c.total, 12);
    c = SjHaveLines("1", "M35 TC35", "/dev/ttyUSB0 /dev/ttyUSB1", false, 60, today, counts);
    EXPECT_EQ(c.lines, (QStringList{"卡1:12", "卡2:0"}));
    c = SjHaveLines("1", "account", "  ", true, 60, today, counts);  // gateway mode
    EXPECT_TRUE(c.lines.isEmpty());
    EXPECT_EQ(c.total, 0);
    c = SjHaveLines("0", "M35", "/dev/ttyUSB0", true, 60, today, counts);
    EXPECT_TRUE(c.lines.isEmpty());
    EXPECT_EQ(SjHaveToolTip(true), "卡号(每天限量):今天已发送短信量");
    EXPECT_EQ(SjHaveToolTip(false), "卡号:今天已发送短信量");
}

}  // namespace
