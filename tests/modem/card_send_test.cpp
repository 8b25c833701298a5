#include "modem_rig.h"

#include "core/contact_cache.h"
#include "core/station.h"
#include "sms/pdu.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using Reply = SimModem::Reply;
const QString kTel = QStringLiteral("13912345678");

QString PduOf(const QString& part, const QString& type = QStringLiteral("0"))
{
    SubmitPdu p;
    BuildSubmitPdu(kTel, part, type, p);
    return p.pdu;
}

int DayCount(ModemRig& rig, int cardIndex)
{
    return rig.value(QStringLiteral("SELECT lngNums FROM SjDxHaveSend WHERE Id = ?"), {cardIndex}).toInt();
}

struct Hist {
    QString status, reason, content, user;
    int parts = -1;
};

Hist LastHist()
{
    Query q(g().gCnLocal, QStringLiteral("SELECT strStatus, strFor, strContent, intDxNum, strDxUser FROM dxhistory "
                                         "ORDER BY ID DESC LIMIT 1"));
    Hist h;
    if (q.next())
        h = {q.textOrEmpty(0), q.textOrEmpty(1), q.textOrEmpty(2), q.textOrEmpty(4), int(q.integer(3))};
    return h;
}

int HistCount(ModemRig& rig) { return rig.value(QStringLiteral("SELECT COUNT(*) FROM dxhistory")).toInt(); }

TEST(CardSend, OnePartGoesOutAndIsRecorded)
{
    ModemRig rig(1, QStringLiteral("1"));
    ExecOn(rig.dbPath, QStringLiteral("INSERT INTO birthday (ID, About, Type, Tel, DxSend) VALUES (7, '张三', '客户', ?, '0')"),
           {kTel});
    rig.queue(kTel, QStringLiteral("生日快乐"), QStringLiteral("生日短信"), 7);
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 20000));
    EXPECT_EQ(rig.sim(0).sentPdus, QStringList{PduOf(QStringLiteral("生日快乐"))});
    EXPECT_EQ(rig.sim(0).badLengthPdus, 0);
    EXPECT_EQ(DayCount(rig, 0), 1);
    const Hist h = LastHist();
    EXPECT_EQ(h.status, QStringLiteral("发送成功"));
    EXPECT_EQ(h.content, QStringLiteral("生日快乐"));
    EXPECT_EQ(h.parts, 1);
    EXPECT_EQ(h.user, QStringLiteral("M1"));
    EXPECT_EQ(rig.value(QStringLiteral("SELECT DxSend FROM birthday WHERE ID = 7")).toString(), QStringLiteral("1"));
    EXPECT_EQ(rig.panel3.last(), QStringLiteral("[卡1]生日短信发送成功"));
    EXPECT_EQ(rig.card(0).Job, 0);
    EXPECT_EQ(rig.card(0).Stack.StackId, 0);
}

TEST(CardSend, DeviceTypeTwoAnnouncesOneOctetMore)
{
    ModemRig rig(1, QStringLiteral("2"));
    rig.sim(0).cmgsExtra = 1;
    rig.queue(kTel, QStringLiteral("A"));
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 20000));
    EXPECT_EQ(rig.sim(0).badLengthPdus, 0);
    EXPECT_TRUE(rig.sim(0).log.contains(QStringLiteral("AT+CMGS=18")));
}

TEST(CardSend, ThreePartsWithSignatureBehindEach)
{
    ModemRig rig(1, QStringLiteral("1"));
    g().gDxSetup.DxTail = QStringLiteral("ABC");
    const QString text = QString(65, QLatin1Char('a')) + QString(65, QLatin1Char('b')) + QStringLiteral("c");
    rig.queue(kTel, text);
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 30000));
    const QString sig = QStringLiteral("【ABC】");
    EXPECT_EQ(rig.sim(0).sentPdus,
              QStringList({PduOf(QString(65, QLatin1Char('a')) + sig), PduOf(QString(65, QLatin1Char('b')) + sig),
                           PduOf(QStringLiteral("c") + sig)}));
    EXPECT_EQ(DayCount(rig, 0), 3);
    const Hist h = LastHist();
    EXPECT_EQ(h.parts, 3);
    EXPECT_EQ(h.content, QString(65, QLatin1Char('a')) + sig + QString(65, QLatin1Char('b')) + sig + QStringLiteral("c") + sig);
}

TEST(CardSend, RefusedPartIsTriedAgainAndCountedOnce)
{
    ModemRig rig(1, QStringLiteral("1"));
    rig.queue(kTel, QString(70, QLatin1Char('a')) + QString(70, QLatin1Char('b')) + QStringLiteral("y"));
    // The second part: first refused as a whole, then its PDU refused.
    rig.sim(0).script(QStringLiteral("AT+CMGS"), {});  // part 1 normal
    rig.sim(0).script(QStringLiteral("AT+CMGS"), {Reply::Error});
    rig.sim(0).script(QStringLiteral("PDU"), {});
    rig.sim(0).script(QStringLiteral("PDU"), {Reply::CmsError});
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 40000));
    EXPECT_EQ(rig.sim(0).sentPdus.size(), 3);
    EXPECT_EQ(rig.sim(0).sentPdus.removeDuplicates(), 0);
    EXPECT_EQ(DayCount(rig, 0), 3);
    EXPECT_EQ(LastHist().status, QStringLiteral("发送成功"));
}

TEST(CardSend, PartRefusedForFortySecondsFailsTheRow)
{
    ModemRig rig(1, QStringLiteral("1"));
    ExecOn(rig.dbPath, QStringLiteral("INSERT INTO birthday (ID, About, Tel, DxSend) VALUES (7, '张三', ?, '0')"), {kTel});
    rig.queue(kTel, QStringLiteral("生日快乐"), QStringLiteral("生日短信"), 7);
    rig.sim(0).script(QStringLiteral("PDU"), {Reply::Error}, 1000);
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 60000));
    EXPECT_TRUE(rig.sim(0).sentPdus.isEmpty());
    const Hist h = LastHist();
    EXPECT_EQ(h.status, QStringLiteral("发送失败"));
    EXPECT_EQ(h.reason, QStringLiteral("短信发送异常"));
    EXPECT_EQ(h.parts, 0);
    EXPECT_EQ(HistCount(rig), 1);
    EXPECT_EQ(rig.panel3.last(), QStringLiteral("[卡1]生日短信发送失败，短信发送异常"));
    // Nothing went out: the greeting stays unsent so its composer queues it again.
    EXPECT_EQ(rig.value(QStringLiteral("SELECT DxSend FROM birthday WHERE ID = 7")).toString(), QStringLiteral("0"));
    EXPECT_TRUE(rig.card(0).InitDone);
}

TEST(CardSend, UnansweredPduIsNotSentAgain)
{
    ModemRig rig(1, QStringLiteral("1"));
    ExecOn(rig.dbPath, QStringLiteral("INSERT INTO birthday (ID, About, Tel, DxSend) VALUES (7, '张三', ?, '0')"), {kTel});
    rig.queue(kTel, QStringLiteral("生日快乐"), QStringLiteral("生日短信"), 7);
    rig.sim(0).script(QStringLiteral("PDU"), {Reply::Silence});
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 60000));
    rig.run(10000);
    EXPECT_EQ(rig.sim(0).sentPdus.size(), 1);
    EXPECT_EQ(LastHist().status, QStringLiteral("发送失败"));
    EXPECT_EQ(rig.value(QStringLiteral("SELECT DxSend FROM birthday WHERE ID = 7")).toString(), QStringLiteral("1"));
}

TEST(CardSend, LaterPartFailingRecordsWhatWentOut)
{
    ModemRig rig(1, QStringLiteral("1"));
    ExecOn(rig.dbPath, QStringLiteral("INSERT INTO birthday (ID, About, Tel, DxSend) VALUES (7, '张三', ?, '0')"), {kTel});
    rig.queue(kTel, QString(100, QLatin1Char('x')), QStringLiteral("生日短信"), 7);
    rig.sim(0).script(QStringLiteral("PDU"), {});
    rig.sim(0).script(QStringLiteral("PDU"), {Reply::Error}, 1000);
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 60000));
    EXPECT_EQ(rig.sim(0).sentPdus.size(), 1);
    const Hist h = LastHist();
    EXPECT_EQ(h.status, QStringLiteral("发送失败"));
    EXPECT_EQ(h.parts, 1);
    // Part of it reached the contact: not queued whole again.
    EXPECT_EQ(rig.value(QStringLiteral("SELECT DxSend FROM birthday WHERE ID = 7")).toString(), QStringLiteral("1"));
}

TEST(CardSend, SendOnAFreshCardRunsTheInitFirst)
{
    ModemRig rig(1, QStringLiteral("1"));
    rig.queue(kTel, QStringLiteral("A"));
    ASSERT_TRUE(rig.runUntil([&] { return rig.card(0).Job == 2 && rig.card(0).InitDone; }, 20000));
    EXPECT_EQ(modem::SecsBetween(rig.card(0).TimeSend, fakes().clock.now()), 0);
    EXPECT_EQ(rig.sim(0).log.first(), QStringLiteral("AT"));
}

TEST(CardSend, HangUpMidSendGivesTheRestToAnotherCard)
{
    ModemRig rig(2, QStringLiteral("1 1"));
    rig.queue(kTel, QString(100, QLatin1Char('x')));
    rig.sim(0).script(QStringLiteral("PDU"), {});
    rig.sim(0).script(QStringLiteral("PDU"), {Reply::HangUp});
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 60000));
    EXPECT_TRUE(rig.panel3.contains(QStringLiteral("[卡1]通讯中断,手机/短信猫故障")));
    // Part 1 went out on card 1; the part handed over when the line died is
    // not sent again, so card 2 had nothing left but the bookkeeping.
    EXPECT_EQ(rig.sim(0).sentPdus.size(), 1);
    EXPECT_TRUE(rig.sim(1).sentPdus.isEmpty());
    EXPECT_EQ(LastHist().status, QStringLiteral("发送成功"));
    EXPECT_EQ(g().gTxStatus[0], QStringLiteral("<卡1手机/短信猫故障>"));
}

TEST(CardSend, RowNotedAsGoneOutIsOnlyBookedAfterARestart)
{
    // The program died after the modem took the PDU, before the bookkeeping.
    ModemRig rig(1, QStringLiteral("1"));
    ExecOn(rig.dbPath, QStringLiteral("INSERT INTO birthday (ID, About, Tel, DxSend) VALUES (7, '张三', ?, '0')"), {kTel});
    const int id = rig.queue(kTel, QStringLiteral("生日快乐"), QStringLiteral("生日短信"), 7);
    ExecOn(rig.dbPath, QStringLiteral("UPDATE SjDxStack SET CsId = 0 WHERE StackId = ?"), {id});
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 20000));
    EXPECT_TRUE(rig.sim(0).sentPdus.isEmpty());
    EXPECT_EQ(LastHist().status, QStringLiteral("发送成功"));
    EXPECT_EQ(rig.value(QStringLiteral("SELECT DxSend FROM birthday WHERE ID = 7")).toString(), QStringLiteral("1"));
}

// The final deletion fails inside the transaction once.
class FailingDelete : public modem::ModemStore {
public:
    bool DelSjDxStackFromMdb(const modem::SjDxStackRow& row) override
    {
        if (failures-- > 0)
            return false;
        return ModemStore::DelSjDxStackFromMdb(row);
    }
    int failures = 1;
};

TEST(CardSend, FailedBookkeepingStillRecordsTheSuccess)
{
    ModemRig rig(1, QStringLiteral("1"), std::make_unique<FailingDelete>());
    ExecOn(rig.dbPath, QStringLiteral("INSERT INTO birthday (ID, About, Tel, DxSend) VALUES (7, '张三', ?, '0')"), {kTel});
    g().gBirth.clear();
    rig.queue(kTel, QStringLiteral("生日快乐"), QStringLiteral("生日短信"), 7);
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 20000));
    EXPECT_EQ(HistCount(rig), 1);
    EXPECT_EQ(LastHist().status, QStringLiteral("发送成功"));
    EXPECT_EQ(rig.value(QStringLiteral("SELECT DxSend FROM birthday WHERE ID = 7")).toString(), QStringLiteral("1"));
    EXPECT_EQ(rig.sim(0).sentPdus.size(), 1);
}

}  // namespace

namespace {

TEST(CardSend, QueueClearedMidSendTheCardFinishes)
{
    ModemRig rig(1, QStringLiteral("1"));
    rig.queue(kTel, QString(100, QLatin1Char('x')));
    ASSERT_TRUE(rig.runUntil([&] { return rig.sim(0).sentPdus.size() == 1; }, 20000));
    ExecOn(rig.dbPath, QStringLiteral("DELETE FROM SjDxStack"));
    ASSERT_TRUE(rig.runUntil([&] { return rig.card(0).Job == 0; }, 20000));
    EXPECT_EQ(rig.sim(0).sentPdus.size(), 2);
    EXPECT_EQ(LastHist().status, QStringLiteral("发送成功"));
}

// Marking the row taken fails: no card may send it.
class FailingFlag : public modem::ModemStore {
public:
    bool SetSjDxStackSendFlag(const modem::SjDxStackRow& row, int flag) override
    {
        return flag == 1 ? false : ModemStore::SetSjDxStackSendFlag(row, flag);
    }
};

TEST(CardSend, RowThatCannotBeMarkedTakenStaysWaiting)
{
    ModemRig rig(2, QStringLiteral("1 1"), std::make_unique<FailingFlag>());
    rig.queue(kTel, QStringLiteral("x"));
    rig.run(10000);
    EXPECT_EQ(rig.card(0).Job, 0);
    EXPECT_EQ(rig.card(1).Job, 0);
    EXPECT_TRUE(rig.sim(0).sentPdus.isEmpty());
    EXPECT_EQ(rig.queued(), 1);
}

}  // namespace
