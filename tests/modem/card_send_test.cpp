#include "modem_rig.h"

#include "core/contact_cache.h"
#include "core/station.h"
#include "sms/pdu.h"
#include "sms/queue.h"
#include "support/qt_printers.h"
#include "support/released_later.h"

#include <gtest/gtest.h>

namespace {

using Reply = SimModem::Reply;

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

// A PDU the modem took without answering (silence or noise): it may have gone
// out, so it is neither booked as sent nor sent again, also when its composer
// queues it again.
TEST(CardSend, UnansweredPduIsOfUnknownOutcomeAndNotSentAgain)
{
    for (const Reply reply : {Reply::Silence, Reply::Garbage}) {
        SCOPED_TRACE(int(reply));
        ModemRig rig(1, QStringLiteral("1"));
        ExecOn(rig.dbPath, QStringLiteral("INSERT INTO birthday (ID, About, Tel, DxSend) VALUES (7, '张三', ?, '0')"),
               {kTel});
        rig.queue(kTel, QStringLiteral("生日快乐"), QStringLiteral("生日短信"), 7);
        rig.sim(0).script(QStringLiteral("PDU"), {reply});
        ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 60000));
        EXPECT_EQ(rig.sim(0).log.filter(QStringLiteral("PDU ")).size(), 1);
        const Hist h = LastHist();
        EXPECT_EQ(h.status, QStringLiteral("发送结果未知"));
        EXPECT_EQ(h.reason, QStringLiteral("短信猫无应答"));
        EXPECT_EQ(h.content, QStringLiteral("生日快乐"));
        EXPECT_EQ(h.parts, 0);
        EXPECT_EQ(rig.panel3.last(), QStringLiteral("[卡1]生日短信发送结果未知"));
        EXPECT_EQ(rig.value(QStringLiteral("SELECT DxSend FROM birthday WHERE ID = 7")).toString(), QStringLiteral("0"));

        // Its composer queues it no more, whatever its text.
        EXPECT_FALSE(DxMayQueue(DxRecipient::greeting(QStringLiteral("生日短信"), 7, -1, kTel)));

        // Queued by hand (the history's resend), it goes out whole and is
        // booked as its composer's would have been.
        rig.queue(kTel, QStringLiteral("生日快乐"), QStringLiteral("生日短信"), 7, -1, DxQueuedByHand);
        ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0 && rig.allIdle(); }, 20000));
        EXPECT_EQ(rig.sim(0).log.filter(QStringLiteral("PDU ")).size(), 2);
        EXPECT_EQ(LastHist().status, QStringLiteral("发送成功"));
        EXPECT_EQ(rig.value(QStringLiteral("SELECT DxSend FROM birthday WHERE ID = 7")).toString(), QStringLiteral("1"));
        // What is kept is the resend by hand (a later one asks first) and
        // the occasion, booked whole.
        EXPECT_EQ(rig.value(QStringLiteral("SELECT group_concat(strParts) FROM DxSendJournal")).toString(),
                  QStringLiteral("1,1"));
        EXPECT_EQ(rig.value(QStringLiteral("SELECT count(*) FROM DxSendJournal WHERE strKey LIKE 'DxResent%'")).toInt(),
                  1);
    }
}

// The second part refused for 40 seconds: nothing is booked as sent, the
// greeting stays unsent, and when its composer queues it again only the
// refused part goes out.
TEST(CardSend, LaterPartRefusedKeepsTheGreetingUnsentAndTheRetrySendsOnlyIt)
{
    ModemRig rig(1, QStringLiteral("1"));
    ExecOn(rig.dbPath, QStringLiteral("INSERT INTO birthday (ID, About, Tel, DxSend) VALUES (7, '张三', ?, '0')"), {kTel});
    const QString text = QString(70, QLatin1Char('x')) + QStringLiteral("yz");
    rig.queue(kTel, text, QStringLiteral("生日短信"), 7);
    rig.sim(0).script(QStringLiteral("PDU"), {});
    rig.sim(0).script(QStringLiteral("PDU"), {Reply::Error}, 1000);
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 60000));
    EXPECT_EQ(rig.sim(0).sentPdus, QStringList{PduOf(QString(70, QLatin1Char('x')))});
    Hist h = LastHist();
    EXPECT_EQ(h.status, QStringLiteral("发送失败"));
    EXPECT_EQ(h.parts, 0);
    EXPECT_EQ(h.content, text);  // the whole text as it was to go out
    EXPECT_EQ(rig.value(QStringLiteral("SELECT DxSend FROM birthday WHERE ID = 7")).toString(), QStringLiteral("0"));

    rig.sim(0).unscript(QStringLiteral("PDU"));
    rig.queue(kTel, text, QStringLiteral("生日短信"), 7);
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 60000));
    EXPECT_EQ(rig.sim(0).sentPdus, QStringList({PduOf(QString(70, QLatin1Char('x'))), PduOf(QStringLiteral("yz"))}));
    h = LastHist();
    EXPECT_EQ(h.status, QStringLiteral("发送成功"));
    EXPECT_EQ(h.content, text);
    EXPECT_EQ(h.parts, 2);
    EXPECT_EQ(rig.value(QStringLiteral("SELECT DxSend FROM birthday WHERE ID = 7")).toString(), QStringLiteral("1"));
    // The occasion is kept booked whole, its parts no more.
    EXPECT_EQ(rig.value(QStringLiteral("SELECT group_concat(strParts) FROM DxSendJournal")).toString(),
              QStringLiteral("1"));
}

// A group SMS is its own: queued again by hand, it goes out whole.
TEST(CardSend, GroupSmsQueuedAgainGoesOutWhole)
{
    ModemRig rig(1, QStringLiteral("1"));
    const QString text = QString(70, QLatin1Char('x')) + QStringLiteral("yz");
    rig.queue(kTel, text);
    rig.sim(0).script(QStringLiteral("PDU"), {});
    rig.sim(0).script(QStringLiteral("PDU"), {Reply::Error}, 1000);
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 60000));
    rig.sim(0).unscript(QStringLiteral("PDU"));
    rig.queue(kTel, text);
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 60000));
    EXPECT_EQ(rig.sim(0).sentPdus.size(), 3);
    EXPECT_EQ(LastHist().status, QStringLiteral("发送成功"));
}

// A greeting resent by hand is queued for no contact: it is an SMS of its
// own, so after an unanswered PDU the next resend by hand still goes out.
TEST(CardSend, GreetingQueuedByHandGoesOutAgainAfterAnUnknownOutcome)
{
    ModemRig rig(1, QStringLiteral("1"));
    rig.queue(kTel, QStringLiteral("生日快乐"), QStringLiteral("生日短信"));
    rig.sim(0).script(QStringLiteral("PDU"), {Reply::Silence});
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 60000));
    EXPECT_EQ(LastHist().status, QStringLiteral("发送结果未知"));
    rig.sim(0).unscript(QStringLiteral("PDU"));
    rig.queue(kTel, QStringLiteral("生日快乐"), QStringLiteral("生日短信"));
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0 && rig.allIdle(); }, 60000));
    EXPECT_EQ(rig.sim(0).log.filter(QStringLiteral("PDU ")).size(), 2);
    EXPECT_EQ(LastHist().status, QStringLiteral("发送成功"));
}

TEST(CardSend, SendOnAFreshCardRunsTheInitFirst)
{
    ModemRig rig(1, QStringLiteral("1"));
    rig.queue(kTel, QStringLiteral("A"));
    ASSERT_TRUE(rig.runUntil([&] { return rig.card(0).Job == 2 && rig.card(0).InitDone; }, 20000));
    EXPECT_EQ(modem::SecsBetween(rig.card(0).TimeSend, fakes().clock.now()), 0);
    EXPECT_EQ(rig.sim(0).log.first(), QStringLiteral("AT"));
}

// The line dies after the prompt, before the PDU reached the device: that
// part never left, and another card sends it; the SMS is booked as sent once.
TEST(CardSend, LineBrokenBeforeThePduLeftGivesThePartToAnotherCard)
{
    ModemRig rig(2, QStringLiteral("1 1"));
    ExecOn(rig.dbPath, QStringLiteral("INSERT INTO birthday (ID, About, Tel, DxSend) VALUES (7, '张三', ?, '0')"), {kTel});
    rig.queue(kTel, QString(100, QLatin1Char('x')), QStringLiteral("生日短信"), 7);
    ASSERT_TRUE(rig.runUntil([&] { return rig.sim(0).sentPdus.size() == 1 && rig.card(0).Step == 2; }, 30000));
    rig.sim(0).hangUp();
    rig.driver->TimerMainApp(0);  // the PDU goes to a line that is already dead
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0 && rig.allIdle(); }, 60000));
    EXPECT_TRUE(rig.panel3.contains(QStringLiteral("[卡1]通讯中断,手机/短信猫故障")));
    EXPECT_EQ(rig.sim(0).sentPdus, QStringList{PduOf(QString(70, QLatin1Char('x')))});
    EXPECT_EQ(rig.sim(1).sentPdus, QStringList{PduOf(QString(30, QLatin1Char('x')))});
    EXPECT_EQ(HistCount(rig), 1);
    EXPECT_EQ(LastHist().status, QStringLiteral("发送成功"));
    EXPECT_EQ(rig.value(QStringLiteral("SELECT DxSend FROM birthday WHERE ID = 7")).toString(), QStringLiteral("1"));
}

// The modem hangs up after it took the second PDU: its outcome is unknown,
// nobody sends it again and nothing is booked as sent.
TEST(CardSend, HangUpAfterThePduLeavesTheSmsOfUnknownOutcome)
{
    ModemRig rig(2, QStringLiteral("1 1"));
    ExecOn(rig.dbPath, QStringLiteral("INSERT INTO birthday (ID, About, Tel, DxSend) VALUES (7, '张三', ?, '0')"), {kTel});
    rig.queue(kTel, QString(100, QLatin1Char('x')), QStringLiteral("生日短信"), 7);
    rig.sim(0).script(QStringLiteral("PDU"), {});
    rig.sim(0).script(QStringLiteral("PDU"), {Reply::HangUp});
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0 && rig.allIdle(); }, 60000));
    rig.run(10000);
    EXPECT_TRUE(rig.panel3.contains(QStringLiteral("[卡1]通讯中断,手机/短信猫故障")));
    EXPECT_EQ(rig.sim(0).log.filter(QStringLiteral("PDU ")).size(), 2);
    EXPECT_TRUE(rig.sim(1).log.filter(QStringLiteral("PDU ")).isEmpty());
    EXPECT_EQ(HistCount(rig), 1);
    const Hist h = LastHist();
    EXPECT_EQ(h.status, QStringLiteral("发送结果未知"));
    EXPECT_EQ(h.reason, QStringLiteral("发送中断"));
    EXPECT_EQ(h.content, QString(100, QLatin1Char('x')));
    EXPECT_EQ(rig.value(QStringLiteral("SELECT DxSend FROM birthday WHERE ID = 7")).toString(), QStringLiteral("0"));
    EXPECT_EQ(g().gTxStatus[0], QStringLiteral("<卡1手机/短信猫故障>"));
}

// Thirty SMS on three modems, one of which hangs up after it took its second
// PDU: every SMS is booked as what it is, none goes out twice.
TEST(CardSend, ThreeModemsOneHangingUpBookEveryOutcomeTruly)
{
    ModemRig rig(3, QStringLiteral("1 1 1"));
    for (int k = 0; k < 30; ++k)
        rig.queue(kTel, QStringLiteral("短信%1").arg(k));
    rig.sim(1).script(QStringLiteral("PDU"), {});
    rig.sim(1).script(QStringLiteral("PDU"), {Reply::HangUp});
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0 && rig.allIdle(); }, 300000));
    QStringList sent;
    for (int i = 0; i < 3; ++i)
        sent += rig.sim(i).sentPdus;
    EXPECT_EQ(sent.size(), 29);
    EXPECT_EQ(sent.removeDuplicates(), 0);
    EXPECT_EQ(rig.value(QStringLiteral("SELECT count(*) FROM dxhistory WHERE strStatus = '发送成功'")).toInt(), 29);
    EXPECT_EQ(rig.value(QStringLiteral("SELECT count(*) FROM dxhistory WHERE strStatus = '发送结果未知'")).toInt(), 1);
    EXPECT_EQ(HistCount(rig), 30);
}

// A row an earlier version noted as handed to a modem, without answer: not
// sent again and not booked as sent.
TEST(CardSend, RowNotedAsGoneOutByAnEarlierVersionIsOfUnknownOutcome)
{
    ModemRig rig(1, QStringLiteral("1"));
    ExecOn(rig.dbPath, QStringLiteral("INSERT INTO birthday (ID, About, Tel, DxSend) VALUES (7, '张三', ?, '0')"), {kTel});
    const int id = rig.queue(kTel, QStringLiteral("生日快乐"), QStringLiteral("生日短信"), 7);
    ExecOn(rig.dbPath, QStringLiteral("UPDATE SjDxStack SET CsId = 0 WHERE StackId = ?"), {id});
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 20000));
    rig.run(5000);
    EXPECT_TRUE(rig.sim(0).log.filter(QStringLiteral("PDU ")).isEmpty());
    EXPECT_EQ(LastHist().status, QStringLiteral("发送结果未知"));
    EXPECT_EQ(rig.value(QStringLiteral("SELECT DxSend FROM birthday WHERE ID = 7")).toString(), QStringLiteral("0"));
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

namespace {

// A card's steps never wait on the main window for the file another station
// holds (released by another thread meanwhile, a step that waited would have
// written its booking): a part whose leaving cannot be noted does not go,
// the modem's prompt cancelled, and goes once the file is free; what a send
// came to is booked once the file is free, once, the row staying the card's
// meanwhile; a day count the file refused is written later.
TEST(CardSend, AHeldFileIsNotWaitedForAndWhatItKeptFromTheCardIsDoneLater)
{
    struct Case {
        const char* name;
        const char* tel;
        int heldAtStep;  // the hold begins once the card is at this step of its send (-1: at once)
        int leadMs;      // and this much later
        std::function<bool(ModemRig&)> heldUntil;
        int pdusWhileHeld, pdus;
        const char* status;
        int dayCount;
    } const cases[] = {
        {"before the part goes", "13912345678", 1, 0,
         [](ModemRig& r) { return r.sim(0).log.contains(QStringLiteral("ESC")); }, 0, 1, "发送成功", 1},
        {"acknowledged", "13912345678", 3, 0, [](ModemRig& r) { return r.driver->bookingsKept() == 1; }, 1, 1,
         "发送成功", 1},
        {"a number no modem takes", "1391234567x", -1, 0, [](ModemRig& r) { return r.driver->bookingsKept() == 1; },
         0, 0, "发送失败", 0},
        {"no answer", "13912345678", 3, 7800, [](ModemRig& r) { return r.driver->bookingsKept() == 1; }, 1, 1,
         "发送结果未知", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModemRig rig(1, QStringLiteral("1"));
        const QString tel = QString::fromUtf8(c.tel);
        if (QByteArray(c.name) == "no answer")
            rig.sim(0).script(QStringLiteral("PDU"), {Reply::Silence});
        rig.queue(tel, QStringLiteral("生日快乐"));
        if (c.heldAtStep >= 0) {
            ASSERT_TRUE(rig.runUntil([&] { return rig.card(0).Job == 2 && rig.card(0).Step == c.heldAtStep; }, 20000));
        }
        rig.run(c.leadMs);
        Db other;
        ASSERT_TRUE(other.open(rig.dbPath, g().dbKey));
        ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
        {
            ReleasedLater releaser(other);
            EXPECT_TRUE(rig.runUntil([&] { return c.heldUntil(rig); }, 3000));
            EXPECT_EQ(HistCount(rig), 0);
            EXPECT_EQ(rig.sim(0).sentPdus.size(), c.pdusWhileHeld);
        }
        EXPECT_EQ(rig.queued(), 1);
        ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0 && rig.allIdle() && rig.driver->bookingsKept() == 0; },
                                 20000));
        rig.run(2000);
        EXPECT_EQ(rig.sim(0).sentPdus.size(), c.pdus);
        EXPECT_EQ(HistCount(rig), 1);
        EXPECT_EQ(LastHist().status, QString::fromUtf8(c.status));
        EXPECT_EQ(DayCount(rig, 0), c.dayCount);
    }
}

// Cards made anew (a modem detection, which puts every row back to waiting)
// while a row's booking waits for the held file leave that row to it: a row
// whose parts all went before is booked once.
TEST(CardSend, CardsMadeAnewLeaveARowWhoseBookingWaitsForAHeldFile)
{
    ModemRig rig(1, QStringLiteral("1"));
    const int id = rig.queue(kTel, QStringLiteral("生日快乐"));
    SendJournal went({DxQueueRowKey(id)}, modem::SplitSms(QStringLiteral("生日快乐"), QString()));
    went.set(0, DxPart::Accepted);
    ASSERT_TRUE(went.keep(g().gCnLocal));
    Db other;
    ASSERT_TRUE(other.open(rig.dbPath, g().dbKey));
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
    ASSERT_TRUE(rig.runUntil([&] { return rig.driver->bookingsKept() == 1; }, 10000));
    rig.driver->CloseComm(0);
    rig.driver->CloseSjCards();
    rig.driver->OpenSjCards();
    other.rollback();
    ASSERT_TRUE(ResetAllSjDxStackSendFlag());
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
    rig.run(10000);
    other.rollback();
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0 && rig.allIdle() && rig.driver->bookingsKept() == 0; },
                             20000));
    EXPECT_TRUE(rig.sim(0).sentPdus.isEmpty());
    EXPECT_EQ(HistCount(rig), 1);
    EXPECT_EQ(LastHist().status, QStringLiteral("发送成功"));
}

}  // namespace
