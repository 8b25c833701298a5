/*
 * Runs the modem driver against simulated modems that answer with nonsense, late, in pieces or
 * amid noise, and checks what becomes of the queued message. A test scripts the replies to a
 * command, queues a row and lets the rig run until a condition holds or its time limit ends. The
 * outcome is read from the panel text, the PDUs the modem took and the history table.
 */
#include "modem_rig.h"

#include "core/station.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using Reply = SimModem::Reply;

// A modem answering nonsense to every init command: the init gives up after
// its ten seconds with the Part's text, nothing hangs or crashes.
TEST(BadModem, NonsenseDuringInit)
{
    for (Reply r : {Reply::Garbage, Reply::LongLine, Reply::Silence}) {
        ModemRig rig(1, QStringLiteral("1"));
        rig.sim(0).script(QStringLiteral("AT"), {r}, 1000);
        rig.queue(kTel, QStringLiteral("x"));
        ASSERT_TRUE(rig.runUntil([&] { return !rig.panel3.isEmpty(); }, 30000));
        EXPECT_EQ(rig.panel3.first(), QStringLiteral("[卡1]启动失败,手机/短信猫故障"));
        // A failed start must not use the message up: its row stays in the queue, free to be taken
        // again.
        EXPECT_EQ(rig.value(QStringLiteral("SELECT intSendFlag FROM SjDxStack")).toInt(), 0);
        EXPECT_TRUE(rig.sim(0).sentPdus.isEmpty());
    }
}

TEST(BadModem, PromptWithoutLineEndFailsTheRowInItsWindow)
{
    ModemRig rig(1, QStringLiteral("1"));
    rig.sim(0).script(QStringLiteral("AT+CMGS"), {Reply::PromptNoCrLf}, 1000);
    rig.queue(kTel, QStringLiteral("x"));
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 60000));
    EXPECT_EQ(rig.panel3.last(), QStringLiteral("[卡1]群发短信发送失败，短信发送异常"));
    EXPECT_TRUE(rig.sim(0).sentPdus.isEmpty());
}

TEST(BadModem, LateAndSplitAnswersStillWork)
{
    ModemRig rig(1, QStringLiteral("1"));
    rig.sim(0).script(QStringLiteral("AT+CMGS"), {Reply::Normal, 2500, 2});
    // Even added up, both delays stay under the 40 seconds a send is given, so the row must go
    // out, and just once.
    rig.sim(0).script(QStringLiteral("PDU"), {Reply::Normal, 7000, 5});
    rig.queue(kTel, QStringLiteral("x"));
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 60000));
    EXPECT_EQ(rig.sim(0).sentPdus.size(), 1);
    Query q(g().gCnLocal, QStringLiteral("SELECT strStatus FROM dxhistory"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.textOrEmpty(0), QStringLiteral("发送成功"));
}

TEST(BadModem, NoiseAndUnsolicitedLinesBetweenCommands)
{
    ModemRig rig(1, QStringLiteral("1"));
    rig.queue(kTel, QStringLiteral("x"));
    for (int k = 0; k < 50 && rig.queued() > 0; ++k) {
        rig.sim(0).inject(QByteArray(40, '\xff') + "\r\n+CMTI: \"SM\",3\r\n");
        rig.run(200);
    }
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 60000));
    EXPECT_EQ(rig.sim(0).sentPdus.size(), 1);
}

TEST(BadModem, NumberThatNoModemTakesFailsWithoutACommand)
{
    ModemRig rig(1, QStringLiteral("1"));
    // The line end inside the number would cut the command short and start a second one, so the
    // row has to fail before AT+CMGS is written.
    rig.queue(QStringLiteral("139\r\nAT"), QStringLiteral("x"));
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 30000));
    EXPECT_TRUE(rig.sim(0).log.filter(QStringLiteral("AT+CMGS")).isEmpty());
    EXPECT_EQ(rig.panel3.last(), QStringLiteral("[卡1]群发短信发送失败，短信发送异常"));
}

// Three modems share one queue, each within its daily limit; every row goes
// out exactly once.
TEST(ThreeModems, ShareOneQueue)
{
    ModemRig rig(3, QStringLiteral("1 1 1"));
    // Three cards at 4 a day take 12 of the 13 rows; one must still be waiting after ten more
    // seconds.
    g().gDxSetup.intSjDayLim = 4;
    for (int k = 0; k < 12; ++k)
        rig.queue(kTel, QStringLiteral("短信%1").arg(k));
    rig.queue(kTel, QStringLiteral("over the limit"));
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 1; }, 120000));
    rig.run(10000);
    EXPECT_EQ(rig.queued(), 1);
    QStringList all;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rig.sim(i).sentPdus.size(), 4) << i;
        all += rig.sim(i).sentPdus;
    }
    // removeDuplicates returns how many entries it dropped; the numbered texts make the 12 PDUs
    // differ, so 0 means no row went out twice.
    EXPECT_EQ(all.removeDuplicates(), 0);
    EXPECT_EQ(rig.value(QStringLiteral("SELECT COUNT(*) FROM dxhistory WHERE strStatus = '发送成功'")).toInt(), 12);
}

}  // namespace
