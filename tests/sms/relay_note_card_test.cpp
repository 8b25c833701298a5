// The master's relay of the slaves' requests, note SMS on a master and an
// online slave, and card and commission SMS by the route rule.
#include "sms/card_sms.h"
#include "core/housekeeping.h"
#include "sms/history.h"
#include "sms/note_sms.h"
#include "sms/relay.h"
#include "sms/relay_waiting.h"
#include "sms/routes.h"
#include "sms/send_journal.h"
#include "sms/send_marks.h"
#include "sms/sent_flags.h"

#include "sms_fixture.h"
#include "support/released_later.h"
#include "sms/queue.h"
#include "support/test_contacts.h"

#include <QFileInfo>
#include <deque>
#include <functional>
#include <iostream>
#include <optional>
#include <tuple>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class RelayTest : public SmsFixture {
protected:
    // A request written by the slave at `written`.
    void request(const QString& kind, const QString& yy, const QDateTime& written, int32_t jsId = -1,
                 const QString& content = QStringLiteral("内容"))
    {
        const QDateTime keep = now();
        setNow(written);
        StationScope scope(pair.slave);
        const bool note = kind == QStringLiteral("记事短信");
        EXPECT_EQ(AddCsJsdxToMdb(pair.slave.gComputer, kind, QStringLiteral("客户"), QStringLiteral("张三"),
                                 QStringLiteral("13912345678"), 1, content, yy, jsId, note ? 7 : -1,
                                 note ? QDate(2015, 6, 19) : QDate(2012, 1, 1), note ? QStringLiteral("08:00") : QString(),
                                 QStringLiteral("0")),
                  1);
        setNow(keep);
    }
    void pass()
    {
        StationScope scope(pair.master);
        ProcCsJsdx();
    }
    int waiting() { return rows(QStringLiteral("CS_jsdx"), QStringLiteral("Id")).size(); }
};

TEST_F(RelayTest, GroupRequestsByAgeAndSchedule)
{
    struct Case {
        QDateTime written, at;
        QString yy;
        QString outcome;  // history status|reason, or the gateway call's schedule
    } cases[] = {
        {{QDate(2015, 6, 19), QTime(10, 59)}, {QDate(2015, 6, 19), QTime(23, 0)}, "", "取消发送|12小时前的短信不处理"},
        {{QDate(2015, 6, 19), QTime(10, 0)}, {QDate(2015, 6, 19), QTime(22, 59)}, "", "SendSMS"},
        {{QDate(2015, 6, 19), QTime(10, 0)}, {QDate(2015, 6, 19), QTime(10, 0)}, "2015年06月19日10时15分", "SendSMS"},
        {{QDate(2015, 6, 19), QTime(10, 0)}, {QDate(2015, 6, 19), QTime(10, 0, 59)}, "2015年06月19日10时16分", "SendScheSMS"},
        {{QDate(2015, 6, 19), QTime(10, 0)}, {QDate(2015, 6, 19), QTime(10, 1)}, "2015年06月19日10时00分", "取消发送|预约时间过期"},
        {{QDate(2015, 6, 19), QTime(10, 0)}, {QDate(2015, 6, 19), QTime(10, 0)}, "垃圾", "取消发送|预约时间过期"},
    };
    for (const Case& c : cases) {
        gw.reset();
        ExecOn(pair.masterPath, QStringLiteral("DELETE FROM dxhistory"));
        request(QStringLiteral("群发短信"), c.yy, c.written);
        setNow(c.at);
        gw.sendCodes = {17};  // a failed group request is not kept either
        pass();
        EXPECT_EQ(waiting(), 0);
        if (c.outcome.startsWith(QLatin1String("Send"))) {
            ASSERT_EQ(gw.sends().size(), 1);
            EXPECT_TRUE(gw.sends()[0].startsWith(c.outcome + QLatin1Char(' ')));
            EXPECT_EQ(history(QStringLiteral("strComputer")), QStringList{QStringLiteral("SLAVE")});
        } else {
            EXPECT_TRUE(gw.calls.isEmpty());
            EXPECT_EQ(history(QStringLiteral("strStatus, strFor, intDxNum")), QStringList{c.outcome + QStringLiteral("|0")});
        }
    }
}

// A slave whose clock runs more than 12 hours behind the master's (or a
// master a day ahead) has its requests cancelled by the master: the slave's
// next minute pass finds them in the master's history and says so on its
// panel 3, each once; what went, what the history held before the slave
// first looked and another station's cancellations are not its news.
TEST_F(RelayTest, ASlaveIsToldOfItsRequestsTheMasterCancelled)
{
    const QString check = QStringLiteral(",请核对本站与主站的日期时间");
    const QDateTime slaveNow(QDate(2015, 6, 19), QTime(10, 0));
    struct Case {
        const char* name;
        QDateTime masterNow;
        std::vector<std::pair<QString, QString>> requests;  // kind, schedule
        QString told;                                       // on the slave's panel 3, before `check`; "" none
    } cases[] = {
        {"13 hours behind", {QDate(2015, 6, 19), QTime(23, 0)}, {{QStringLiteral("群发短信"), QString()}},
         QStringLiteral("[群发短信]取消发送:12小时前的短信不处理")},
        {"a day behind, scheduled", {QDate(2015, 6, 20), QTime(10, 0)},
         {{QStringLiteral("记事短信"), QStringLiteral("2015年06月19日18时00分")}},
         QStringLiteral("[记事短信]取消发送:预约时间过期")},
        {"two of them, each kind told", {QDate(2015, 6, 20), QTime(10, 0)},
         {{QStringLiteral("积分短信"), QString()}, {QStringLiteral("群发短信"), QStringLiteral("2015年06月19日18时00分")}},
         QStringLiteral("[积分短信]取消发送:12小时前的短信不处理；[群发短信]取消发送:预约时间过期")},
        {"six of three kinds", {QDate(2015, 6, 20), QTime(10, 0)},
         {{QStringLiteral("群发短信"), QString()},
          {QStringLiteral("积分短信"), QString()},
          {QStringLiteral("储值短信"), QString()},
          {QStringLiteral("群发短信"), QString()},
          {QStringLiteral("积分短信"), QString()},
          {QStringLiteral("储值短信"), QString()}},
         QStringLiteral("[群发短信]取消发送:12小时前的短信不处理(共2条)；[积分短信]取消发送:12小时前的短信不处理(共2条)；"
                        "[储值短信]取消发送:12小时前的短信不处理(共2条)")},
        {"one kind for two reasons, a note between", {QDate(2015, 6, 20), QTime(10, 0)},
         {{QStringLiteral("群发短信"), QString()},
          {QStringLiteral("记事短信"), QStringLiteral("2015年06月19日18时00分")},
          {QStringLiteral("群发短信"), QStringLiteral("2015年06月19日18时00分")},
          {QStringLiteral("群发短信"), QString()}},
         QStringLiteral("[群发短信]取消发送:12小时前的短信不处理(共2条)；[记事短信]取消发送:预约时间过期；"
                        "[群发短信]取消发送:预约时间过期")},
        {"12 hours behind: sent", {QDate(2015, 6, 19), QTime(22, 59)}, {{QStringLiteral("群发短信"), QString()}}, ""},
    };
    auto look = [&] {
        StationScope scope(pair.slave);
        slavePanel3.clear();
        DxTellCancelledRequests();
    };
    // What the history held before the slave first looked is not told.
    request(QStringLiteral("群发短信"), QString(), slaveNow);
    setNow(slaveNow.addDays(1));
    pass();
    ASSERT_EQ(history(QStringLiteral("strStatus")), QStringList{QStringLiteral("取消发送")});
    look();
    EXPECT_TRUE(slavePanel3.isEmpty());
    int n = 0;  // each request an SMS of its own, not one asked again
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [kind, yy] : c.requests)
            request(kind, yy, slaveNow, kind == QStringLiteral("记事短信") ? 5 : -1, QStringLiteral("内容%1").arg(++n));
        // Another station's request cancelled meanwhile.
        {
            const QDateTime keep = now();
            setNow(slaveNow);
            StationScope scope(pair.slave);
            ASSERT_EQ(AddCsJsdxToMdb(QStringLiteral("OTHER"), QStringLiteral("群发短信"), QStringLiteral("客户"),
                                     QStringLiteral("李四"), QStringLiteral("13912345679"), 1, QStringLiteral("别的"),
                                     QString(), -1, -1, QDate(2012, 1, 1), QString(), QStringLiteral("0")),
                      1);
            setNow(keep);
        }
        setNow(c.masterNow);
        pass();
        EXPECT_EQ(waiting(), 0);
        look();
        if (c.told.isEmpty())
            EXPECT_TRUE(slavePanel3.isEmpty()) << slavePanel3.join(QLatin1Char('/')).toStdString();
        else
            EXPECT_EQ(slavePanel3, QStringList{c.told + check});
        look();  // told once
        EXPECT_TRUE(slavePanel3.isEmpty());
    }
}

TEST_F(RelayTest, ANoteRequestStaysUntilItIsSentAndLeavesItsMark)
{
    request(QStringLiteral("记事短信"), QString(), now(), 5);
    gw.balanceCodes = {101, 101};
    pass();
    pass();
    EXPECT_EQ(waiting(), 1);
    EXPECT_EQ(history(QStringLiteral("strStatus")), QStringList{QStringLiteral("网络故障")});
    pass();
    EXPECT_EQ(waiting(), 0);
    EXPECT_EQ(rows(QStringLiteral("JsTxFlag"), QStringLiteral("strComputer, JsId, StartDate, Time, SrId")),
              QStringList{QStringLiteral("SLAVE|5|2015-06-19|08:00|7")});
    EXPECT_EQ(history(QStringLiteral("strStatus")), (QStringList{QStringLiteral("网络故障"), QStringLiteral("发送成功")}));
}

// A slave's note request whose occasion was booked after it was written
// (another request of it went) goes to nobody again: it is cancelled,
// "已经发送成功", in the history. A resend a person asked for goes, as it was
// asked for knowing.
TEST_F(RelayTest, ANoteRequestWhoseOccasionIsBookedMeanwhileIsCancelled)
{
    struct Case {
        const char* name;
        bool booked;
        const char* flag;
        QStringList history;  // status|reason
    } const cases[] = {
        {"not booked", false, "0", {QStringLiteral("发送成功|")}},
        {"booked meanwhile", true, "0", {QStringLiteral("取消发送|已经发送成功")}},
        {"booked, resent by hand", true, "1", {QStringLiteral("发送成功|")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"CS_jsdx", "JsTxFlag", "dxhistory"})
            ExecOn(pair.masterPath, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        gw.reset();
        {
            StationScope scope(pair.slave);
            ASSERT_EQ(AddCsJsdxToMdb(QStringLiteral("SLAVE"), QStringLiteral("记事短信"), QStringLiteral("客户"),
                                     QStringLiteral("张三"), QStringLiteral("13912345678"), 1, QStringLiteral("内容"),
                                     QString(), 5, 7, QDate(2015, 6, 19), QStringLiteral("08:00"),
                                     QString::fromUtf8(c.flag)),
                      1);
            if (c.booked) {
                ASSERT_TRUE(AddJsTxFlagToMdb(QStringLiteral("SLAVE"), 5, QDate(2015, 6, 19), QStringLiteral("08:00"), 7));
            }
        }
        pass();
        EXPECT_EQ(waiting(), 0);
        EXPECT_EQ(gw.sends().size(), c.history.first().startsWith(QStringLiteral("发送成功")) ? 1 : 0);
        EXPECT_EQ(history(QStringLiteral("strStatus, strFor")), c.history);
    }
}

TEST_F(RelayTest, ANoteRequestScheduledSoonIsSentNowAndARefusedOneExpires)
{
    request(QStringLiteral("记事短信"), QStringLiteral("2015年06月19日10时10分"), now(), 5);
    pass();
    EXPECT_EQ(gw.sends(), QStringList{QStringLiteral("SendSMS acct|13912345678|内容")});
    EXPECT_EQ(waiting(), 0);

    gw.reset();
    request(QStringLiteral("记事短信"), QStringLiteral("2015年06月19日10时30分"), now(), 6);
    gw.sendCodes = {18};
    pass();
    EXPECT_EQ(waiting(), 1);
    EXPECT_TRUE(gw.sends()[0].startsWith(QStringLiteral("SendScheSMS")));
    setNow(QDateTime(QDate(2015, 6, 19), QTime(10, 30, 59)));
    gw.sendCodes = {1};
    ExecOn(pair.masterPath, QStringLiteral("UPDATE CS_jsdx SET strYyDate = '2015年06月19日10时29分'"));
    pass();
    EXPECT_EQ(waiting(), 0);
    EXPECT_EQ(history(QStringLiteral("strStatus, strFor")).last(), QStringLiteral("取消发送|预约时间过期"));
}

// A request of a kind the relay does not carry is left alone. A greeting's
// request is a resend by hand from a slave's history of a greeting of unknown
// outcome: tried once, and booked for its contact once accepted whole.
TEST_F(RelayTest, AGreetingsRequestIsAResendByHandOtherKindsAreLeftAlone)
{
    AddContact(pair.master.gCnLocal,
               TestContact(QStringLiteral("张三")).set(QStringLiteral("ID"), 9).set(QStringLiteral("Tel"), QStringLiteral("13912345678")));
    const QStringList parts = DxParts(QStringLiteral("生日快乐"), QStringLiteral("【】"));
    SendJournal unknown({DxRecipient::greeting(QStringLiteral("生日短信"), 9, -1, QStringLiteral("13912345678")).key()},
                        parts);
    ASSERT_TRUE(unknown.continueFrom(QStringLiteral("u"), parts, now()));
    ASSERT_TRUE(unknown.keep(pair.master.gCnLocal));
    auto resend = [&] {
        StationScope scope(pair.slave);
        EXPECT_EQ(AddCsJsdxToMdb(pair.slave.gComputer, QStringLiteral("生日短信"), QStringLiteral("客户"),
                                 QStringLiteral("张三"), QStringLiteral("13912345678"), 1, QStringLiteral("生日快乐"),
                                 QString(), -1, 9, NoneDate(), QString(), QStringLiteral("0")),
                  1);
    };
    auto flag = [&] { return ValueOn(pair.masterPath, QStringLiteral("SELECT DxSend FROM birthday WHERE ID = 9")).toString(); };
    request(QStringLiteral("其他短信"), QString(), now());
    resend();
    gw.sendCodes = {17};
    pass();
    EXPECT_EQ(waiting(), 1);
    EXPECT_EQ(gw.sends().size(), 1);
    EXPECT_EQ(history(QStringLiteral("strType, strStatus")).last(), QStringLiteral("生日短信|发送失败"));
    EXPECT_EQ(flag(), QStringLiteral("0"));

    gw.reset();
    resend();
    pass();
    EXPECT_EQ(waiting(), 1);
    EXPECT_EQ(gw.sends(), QStringList{QStringLiteral("SendSMS acct|13912345678|生日快乐")});
    EXPECT_EQ(flag(), QStringLiteral("1"));
}

// Group, points and stored-value requests, a greeting resent by hand and a
// note, relayed while the master's file cannot serve them. While what went
// out of a request cannot be told (its journal unreadable, the file waiting
// for its upgrade) no pass takes it: nothing goes and nothing is booked.
// While the file is held by another station nothing goes either (a pass
// cannot begin, and does not wait for it) and the gateway is not asked.
// While it fails its writes or sits on a full disk no part goes: the file
// cannot hold that the pass began to hand SMS over, which tells what went
// should the marks be lost. Taken by another station once the gateway took
// the first SMS, what the gateway took is not booked yet and nothing goes
// twice. While no part's leaving can be marked (the marks' file on a full
// disk) no part goes, and nothing is booked as failed.
// Either way no request is lost: once the file serves again each goes once,
// with one balance query, and is booked.
TEST_F(RelayTest, ARequestGoesOnceAndIsBookedWhateverTheFileDoes)
{
    AddContact(pair.master.gCnLocal,
               TestContact(QStringLiteral("张三")).set(QStringLiteral("ID"), 9).set(QStringLiteral("Tel"), QStringLiteral("13912345678")));
    Db other;
    ASSERT_TRUE(other.open(pair.masterPath, pair.master.dbKey));
    Db& db = pair.master.gCnLocal;
    struct Case {
        const char* name;
        std::function<void()> hold, release;
        int sentWhileHeld;
        int balanceOnly;  // balance queries that led to no part while held
        const char* told = nullptr;  // on panel 3 meanwhile, after "[群发短信]暂未发送:"
    } const cases[] = {
        {"journal unreadable", [&] { ASSERT_TRUE(db.exec(QStringLiteral("ALTER TABLE DxSendJournal RENAME TO j"))); },
         [&] { ASSERT_TRUE(db.exec(QStringLiteral("ALTER TABLE j RENAME TO DxSendJournal"))); }, 0, 0},
        {"upgrade waited for", [&] { pair.master.gSchemaWait = QStringLiteral("数据库文件正被其他站点占用"); },
         [&] { pair.master.gSchemaWait.clear(); }, 0, 0},
        {"held", [&] { ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE"))); }, [&] { other.rollback(); }, 0, 0},
        // The note's request waits before its balance query: whether its
        // occasion was booked meanwhile cannot be read.
        {"write failing", [&] { DbFault::arm(pair.masterPath, false); }, [] { DbFault::disarm(); }, 0, 4,
         "数据库文件读写出错"},
        {"disk full", [&] { DbFault::armFull(pair.masterPath); }, [] { DbFault::disarm(); }, 0, 4,
         "磁盘已满,数据库文件无法写入"},
        // The marks of the parts go to a file of their own, beside the database.
        {"marks on a full disk",
         [&] { DbFault::armFull(DxMarksPath(pair.masterPath) + QStringLiteral("-wal")); }, [] { DbFault::disarm(); },
         0, 10},
        {"taken during the pass",
         [&] {
             gw.onSend = [&] {
                 if (!other.inTransaction())
                     other.exec(QStringLiteral("BEGIN IMMEDIATE"));
             };
         },
         [&] {
             gw.onSend = nullptr;
             other.rollback();
         },
         5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        for (const char* table : {"dxhistory", "DxSendJournal", "JsTxFlag"})
            ExecOn(pair.masterPath, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        ExecOn(pair.masterPath, QStringLiteral("UPDATE birthday SET DxSend = '0'"));
        const QStringList parts = DxParts(QStringLiteral("生日快乐"), QString());
        SendJournal unknown({DxRecipient::greeting(QStringLiteral("生日短信"), 9, -1, QStringLiteral("13912345678")).key()},
                            parts);
        ASSERT_TRUE(unknown.continueFrom(QStringLiteral("u"), parts, now()));
        ASSERT_TRUE(unknown.keep(db));
        for (const char* kind : {"群发短信", "积分短信", "储值短信"})
            request(QString::fromUtf8(kind), QString(), now());
        {
            StationScope scope(pair.slave);
            ASSERT_EQ(AddCsJsdxToMdb(pair.slave.gComputer, QStringLiteral("生日短信"), QStringLiteral("客户"),
                                     QStringLiteral("张三"), QStringLiteral("13912345678"), 1,
                                     QStringLiteral("生日快乐"), QString(), -1, 9, NoneDate(), QString(),
                                     DxByHandFlag()),
                      1);
        }
        request(QStringLiteral("记事短信"), QString(), now(), 5);
        ASSERT_NO_FATAL_FAILURE(c.hold());
        pass();
        pass();
        EXPECT_EQ(gw.sends().size(), c.sentWhileHeld);
        EXPECT_EQ(gw.calls.size(), 2 * c.sentWhileHeld + c.balanceOnly);  // a balance query and one part each
        if (c.told) {
            EXPECT_TRUE(panel3.contains(QStringLiteral("[群发短信]暂未发送:") + QString::fromUtf8(c.told)))
                << panel3.join(QLatin1Char('\n')).toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(c.release());
        EXPECT_EQ(waiting(), 5);
        EXPECT_TRUE(history().isEmpty());

        pass();
        pass();
        EXPECT_EQ(gw.sends().size(), 5);
        EXPECT_EQ(gw.calls.size(), 10 + c.balanceOnly);
        EXPECT_EQ(waiting(), 0);
        EXPECT_EQ(history(QStringLiteral("strType, strStatus")),
                  (QStringList{QStringLiteral("群发短信|发送成功"), QStringLiteral("积分短信|发送成功"),
                               QStringLiteral("储值短信|发送成功"), QStringLiteral("生日短信|发送成功"),
                               QStringLiteral("记事短信|发送成功")}));
        EXPECT_EQ(ValueOn(pair.masterPath, QStringLiteral("SELECT DxSend FROM birthday WHERE ID = 9")).toString(),
                  QStringLiteral("1"));
        EXPECT_EQ(rows(QStringLiteral("JsTxFlag"), QStringLiteral("JsId")), QStringList{QStringLiteral("5")});
    }
}

// A pass whose bookkeeping at its end meets the file held by another station
// gives up at once, whatever it has to book (a hold released by another
// thread meanwhile would have let a waiting pass book all or part of it):
// nothing is booked, and the next pass books what it sent from its marks,
// sending nothing again.
TEST_F(RelayTest, APassWhoseBookkeepingMeetsAHeldFileGivesUpAtOnce)
{
    constexpr int kRequests = 30;
    for (int i = 0; i < kRequests; ++i)
        request(QStringLiteral("群发短信"), QString(), now());
    Db other;
    ASSERT_TRUE(other.open(pair.masterPath, pair.master.dbKey));
    std::optional<ReleasedLater> releaser;
    int handed = 0;
    gw.onSend = [&] {
        if (++handed < kRequests)
            return;
        ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
        releaser.emplace(other);
    };
    pass();
    ASSERT_TRUE(releaser.has_value());
    releaser.reset();
    gw.onSend = nullptr;
    EXPECT_TRUE(history().isEmpty());
    EXPECT_EQ(waiting(), kRequests);
    pass();
    EXPECT_EQ(gw.sends().size(), kRequests);
    EXPECT_EQ(history().size(), kRequests);
    EXPECT_EQ(waiting(), 0);
}

// A greeting resent by hand to a batch is booked with the contact of each
// number. When the file is taken by another station before the pass looks
// those contacts up, the request waits for the next pass rather than go as
// to numbers no contact holds: it is booked as resent to its contact.
TEST_F(RelayTest, ARequestWhoseContactsCannotBeLookedUpWaitsForTheNextPass)
{
    AddContact(pair.master.gCnLocal, TestContact(QStringLiteral("张三")).set(QStringLiteral("ID"), 9).set(QStringLiteral("Tel"), QStringLiteral("13912345678")));
    AddContact(pair.master.gCnLocal, TestContact(QStringLiteral("李四")).set(QStringLiteral("ID"), 10).set(QStringLiteral("Tel"), QStringLiteral("13900000002")));
    {
        StationScope scope(pair.slave);
        for (const auto& [SrId, title, tel] : {std::tuple{9, "张三", "13912345678"}, std::tuple{-1, "李四", "13900000002"}})
            ASSERT_EQ(AddCsJsdxToMdb(pair.slave.gComputer, QStringLiteral("生日短信"), QStringLiteral("客户"),
                                     QString::fromUtf8(title), QString::fromUtf8(tel), 1, QStringLiteral("生日快乐"),
                                     QString(), -1, SrId, NoneDate(), QString(), DxByHandFlag()),
                      1);
    }
    Db other;
    ASSERT_TRUE(other.open(pair.masterPath, pair.master.dbKey));
    gw.onSend = [&] {
        if (!other.inTransaction()) {
            ASSERT_TRUE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        }
    };
    pass();
    gw.onSend = nullptr;
    other.rollback();
    EXPECT_EQ(gw.sends().size(), 1);
    EXPECT_EQ(waiting(), 2);  // nothing booked yet either
    pass();
    pass();
    EXPECT_EQ(gw.sends().size(), 2);
    EXPECT_EQ(waiting(), 0);
    StationScope scope(pair.master);
    for (const auto& [SrId, tel] : {std::pair{9, "13912345678"}, std::pair{10, "13900000002"}})
        EXPECT_EQ(DxBooked(DxRecipient::greeting(QStringLiteral("生日短信"), SrId, -1, QString::fromUtf8(tel))), 1)
            << SrId;
}

// A refused group request is done with together with its history row: when
// the row cannot be written the request stays, and a later pass books the
// refusal from its marks; the gateway is not asked again.
TEST_F(RelayTest, ARefusedRequestGoesOnlyWithItsHistoryRow)
{
    struct Case {
        const char* name;
        std::deque<int> balanceCodes, sendCodes;
        int sends;
        const char* history;
    } const cases[] = {
        {"a part refused", {}, {17}, 1, "发送失败|短信账号未注册或余额不足"},
        {"the balance refused", {12}, {}, 0, "发送失败|获取余额失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        ExecOn(pair.masterPath, QStringLiteral("DELETE FROM dxhistory"));
        request(QStringLiteral("群发短信"), QString(), now());
        ASSERT_TRUE(pair.master.gCnLocal.exec(QStringLiteral("CREATE TRIGGER nohist BEFORE INSERT ON dxhistory "
                                                             "BEGIN SELECT RAISE(ABORT, 'no'); END")));
        gw.balanceCodes = c.balanceCodes;
        gw.sendCodes = c.sendCodes;
        pass();
        EXPECT_EQ(waiting(), 1);
        ASSERT_TRUE(pair.master.gCnLocal.exec(QStringLiteral("DROP TRIGGER nohist")));
        pass();
        EXPECT_EQ(waiting(), 0);
        EXPECT_EQ(gw.sends().size(), c.sends);
        EXPECT_EQ(gw.calls.size(), c.sends + 1);  // one balance query
        EXPECT_EQ(history(QStringLiteral("strStatus, strFor")), QStringList{QString::fromUtf8(c.history)});
    }
}

// ---- note SMS ------------------------------------------------------------------

class NoteSmsTest : public SmsFixture {
protected:
    void SetUp() override
    {
        SmsFixture::SetUp();
        JsTxOccRec o;
        o.Id = 5;
        o.OccDate = QDate(2015, 6, 19);
        o.strTime = QStringLiteral("08:10");
        o.strOpt = QStringLiteral("是");
        o.strCaption = QStringLiteral("张三\t李四");
        o.strSrId = QStringLiteral("7 8");
        o.strType = QStringLiteral("客户 同事");
        o.strNichen = QStringLiteral("小张 ");
        o.strChenhu = QStringLiteral("先生 女士");
        o.strTel = QStringLiteral("13900000007 13900000008");
        o.strContent = QStringLiteral("{称谓}{姓名}开会");
        for (Station* s : {&pair.master, &pair.slave})
            notes.lists[s] = {o};
    }
    void note(Station& s, bool master)
    {
        StationScope scope(s);
        SendJsDx(master);
    }
    // The note of the fixture on each of `days`.
    std::vector<JsTxOccRec> onDays(const QList<QDate>& days)
    {
        std::vector<JsTxOccRec> out;
        for (const QDate& d : days) {
            out.push_back(notes.lists[&pair.master].front());
            out.back().OccDate = d;
        }
        return out;
    }
};

TEST_F(NoteSmsTest, TheMasterSendsEachRecipientOnceBy17MinuteRule)
{
    struct Case {
        QTime at;
        QString call;
    } cases[] = {
        {QTime(7, 54), "SendSMS acct|13900000007|先生张三开会"},
        {QTime(7, 53), "SendScheSMS acct|13900000007|先生张三开会|20150619081000"},
        {QTime(15, 0), "SendSMS acct|13900000007|先生张三开会"},
    };
    for (const Case& c : cases) {
        gw.reset();
        ExecOn(pair.masterPath, QStringLiteral("DELETE FROM JsTxFlag"));
        setNow(QDateTime(QDate(2015, 6, 19), c.at));
        note(pair.master, true);
        ASSERT_EQ(gw.sends().size(), 2);
        EXPECT_EQ(gw.sends()[0], c.call);
        gw.reset();
        note(pair.master, true);
        EXPECT_TRUE(gw.sends().isEmpty());
    }
}

TEST_F(NoteSmsTest, RecipientsAreMarkedIndependently)
{
    gw.sendCodes = {1, 17};
    note(pair.master, true);
    EXPECT_EQ(rows(QStringLiteral("JsTxFlag"), QStringLiteral("SrId")), QStringList{QStringLiteral("7")});
    gw.reset();
    note(pair.master, true);
    EXPECT_EQ(gw.sends(), QStringList{QStringLiteral("SendSMS acct|13900000008|女士李四开会")});
    EXPECT_EQ(rows(QStringLiteral("JsTxFlag"), QStringLiteral("SrId"), QStringLiteral("SrId")),
              (QStringList{QStringLiteral("7"), QStringLiteral("8")}));
}

TEST_F(NoteSmsTest, AnOnlineSlaveHandsOverOnceAndTheMasterRelays)
{
    setNow(QDateTime(QDate(2015, 6, 16), QTime(9, 0)));  // three days ahead
    notes.lists[&pair.slave][0].strContent = QStringLiteral("{昵称}");  // 李四 has no nickname
    note(pair.slave, false);
    note(pair.slave, false);
    EXPECT_EQ(rows(QStringLiteral("CS_jsdx"), QStringLiteral("strComputer, strTitle, strContent, strYyDate, JsId, SrId")),
              QStringList{QStringLiteral("SLAVE|张三|小张|2015年06月19日08时10分|5|7")});
    EXPECT_TRUE(gw.calls.isEmpty());
    {
        StationScope scope(pair.master);
        ProcCsJsdx();
    }
    EXPECT_EQ(gw.sends(), QStringList{QStringLiteral("SendScheSMS acct|13900000007|小张|20150619081000")});
    EXPECT_EQ(rows(QStringLiteral("JsTxFlag"), QStringLiteral("strComputer, SrId")), QStringList{QStringLiteral("SLAVE|7")});
    note(pair.slave, false);
    EXPECT_TRUE(rows(QStringLiteral("CS_jsdx"), QStringLiteral("Id")).isEmpty());
}

// While another station holds the master's file an online slave's note pass
// does not wait for it (a hold released by another thread meanwhile would
// have let a waiting pass write): nothing is handed over, and the next pass
// hands each recipient over once.
TEST_F(NoteSmsTest, AnOnlineSlaveDoesNotWaitForAHeldMastersFile)
{
    setNow(QDateTime(QDate(2015, 6, 16), QTime(9, 0)));
    Db other;
    ASSERT_TRUE(other.open(pair.masterPath, pair.master.dbKey));
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
    ReleasedLater releaser(other);
    note(pair.slave, false);
    releaser.join();
    EXPECT_TRUE(rows(QStringLiteral("CS_jsdx"), QStringLiteral("Id")).isEmpty());
    note(pair.slave, false);
    note(pair.slave, false);
    EXPECT_EQ(rows(QStringLiteral("CS_jsdx"), QStringLiteral("strTitle"), QStringLiteral("Id")),
              (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
}

// The fake clock, through which `act` runs once, the first time a routine
// asks the time: another station's work lands there.
class ClockThatActsOnce : public Clock {
public:
    explicit ClockThatActsOnce(std::function<void()> act) : act_(std::move(act)), kept_(svc().clock)
    {
        svc().clock = this;
    }
    ~ClockThatActsOnce() override { svc().clock = kept_; }
    QDateTime now() const override
    {
        if (act_) {
            const std::function<void()> act = std::exchange(act_, nullptr);
            act();
        }
        return kept_->now();
    }
    qint64 msecs() const override { return kept_->msecs(); }

private:
    mutable std::function<void()> act_;
    Clock* kept_;
};

// The master books a slave's note (the relay sent the request, a card sent
// the queued row) while the slave's next pass runs, after that pass looked
// for the note's mark and before it wrote anything: the pass hands nothing
// over again, and each recipient gets the note once.
TEST_F(NoteSmsTest, ANoteTheMasterBooksWhileTheSlavesPassLooksIsNotHandedOverAgain)
{
    const DxRecipient r7 = DxRecipient::note(QStringLiteral("SLAVE"), 5, QDate(2015, 6, 19), QStringLiteral("08:10"),
                                             7, QStringLiteral("13900000007"));
    const DxRecipient r8 = DxRecipient::note(QStringLiteral("SLAVE"), 5, QDate(2015, 6, 19), QStringLiteral("08:10"),
                                             8, QStringLiteral("13900000008"));
    struct Case {
        const char* name;
        QString ports;
        QDateTime at;
        const char* table;  // where the slave's requests wait
        std::function<void()> booking;
    } const cases[] = {
        {"relayed", QString(), QDateTime(QDate(2015, 6, 16), QTime(9, 0)), "CS_jsdx",
         [&] {
             StationScope scope(pair.master);
             ProcCsJsdx();
         }},
        {"queued for the modems", QStringLiteral("/dev/ttyUSB0"), QDateTime(QDate(2015, 6, 19), QTime(8, 10)),
         "SjDxStack",
         [&] {  // as the card driver books what it sent
             StationScope scope(pair.master);
             ASSERT_TRUE(DxAtomically(pair.master.gCnLocal, [&] { return DxBook({r7, r8}); }));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"CS_jsdx", "SjDxStack", "JsTxFlag", "dxhistory"})
            ExecOn(pair.masterPath, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        gw.reset();
        for (Station* s : {&pair.master, &pair.slave})
            s->gDxSetup.DxUserCom = c.ports;
        setNow(c.at);
        note(pair.slave, false);
        ASSERT_EQ(rows(QString::fromUtf8(c.table), QStringLiteral("1")).size(), 2);
        {
            ClockThatActsOnce clock(c.booking);
            note(pair.slave, false);
        }
        EXPECT_EQ(rows(QStringLiteral("JsTxFlag"), QStringLiteral("SrId"), QStringLiteral("SrId")),
                  (QStringList{QStringLiteral("7"), QStringLiteral("8")}));
        EXPECT_TRUE(rows(QString::fromUtf8(c.table), QStringLiteral("strTitle")).isEmpty());
        note(pair.slave, false);
        {
            StationScope scope(pair.master);
            ProcCsJsdx();
        }
        EXPECT_EQ(gw.sends().size(), c.ports.isEmpty() ? 2 : 0);
        EXPECT_EQ(history(QStringLiteral("strTitle, strStatus")).size(), c.ports.isEmpty() ? 2 : 0);
    }
}

// The master's purge at a start runs by its clock. A note sent is not sent
// again when that clock ran ahead (a clerk looking at the coming days) and
// then went back, nor when a slave's clock runs a day behind the master's.
// A mark a start with the clock a year ahead left is, once the clock put
// right has seen it ahead for a month, the mark of the occurrence the note
// went for, this year's: next year's goes on its day. A start with the clock
// a year behind takes no mark for one of the year before.
TEST_F(NoteSmsTest, TheMastersPurgeByItsClockSendsNoNoteAgain)
{
    const QDate day(2015, 6, 19);
    struct Case {
        const char* name;
        bool slave;  // the slave's note in modem mode, else the master's through the gateway
        QDateTime sent, purged, again;  // the clocks of the note's station, the master's start, the note's station
        QDate occurrence;               // the day the note's list holds when it is sent and again
        int sentAgain;
        qint64 laterStart = 30;  // days from the master's start at `purged` to its next
    } const cases[] = {
        {"the master's clock two days ahead and back", false, QDateTime(day, QTime(7, 0)),
         QDateTime(day.addDays(2), QTime(7, 0)), QDateTime(day, QTime(7, 30)), day, 0},
        {"the slave's clock a day behind", true, QDateTime(day, QTime(8, 10)), QDateTime(day.addDays(1), QTime(8, 0)),
         QDateTime(day, QTime(8, 20)), day, 0},
        // The yearly note went at once, on this year's day: next year's
        // occurrence is sent on its day.
        {"the master's clock a year ahead for a start, the note next year", false,
         QDateTime(day.addYears(1), QTime(8, 20)), QDateTime(day, QTime(8, 30)),
         QDateTime(day.addYears(1), QTime(8, 20)), day.addYears(1), 2},
        // Given to the gateway for its time next year: that is next year's.
        {"the master's clock a year ahead for a start, the note scheduled", false,
         QDateTime(day.addYears(1), QTime(7, 0)), QDateTime(day, QTime(8, 30)),
         QDateTime(day.addYears(1), QTime(8, 20)), day.addYears(1), 0},
        {"the master's clock a year behind for a start", false, QDateTime(day, QTime(8, 20)),
         QDateTime(day.addYears(-1), QTime(8, 30)), QDateTime(day, QTime(8, 40)), day, 0, 365},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"SjDxStack", "JsTxFlag", "DxSendJournal"})
            ExecOn(pair.masterPath, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        gw.reset();
        for (Station* s : {&pair.master, &pair.slave})
            s->gDxSetup.DxUserCom = c.slave ? QStringLiteral("/dev/ttyUSB0") : QString();
        Station& owner = c.slave ? pair.slave : pair.master;
        for (Station* s : {&pair.master, &pair.slave})
            notes.lists[s][0].OccDate = c.occurrence;
        auto sentByCards = [&] {  // as the cards book what they sent
            QList<DxRecipient> queued;
            for (const QString& row : rows(QStringLiteral("SjDxStack"), QStringLiteral("BirthId, strTel")))
                queued << DxRecipient::note(QStringLiteral("SLAVE"), 5, c.occurrence, QStringLiteral("08:10"),
                                            row.section(QLatin1Char('|'), 0, 0).toInt(), row.section(QLatin1Char('|'), 1));
            StationScope scope(pair.master);
            EXPECT_TRUE(DxAtomically(pair.master.gCnLocal, [&] { return DxBook(queued); }));
            return int(queued.size());
        };
        setNow(c.sent);
        note(owner, !c.slave);
        const int first = c.slave ? sentByCards() : int(gw.sends().size());
        ASSERT_EQ(first, 2);
        for (const qint64 days : {qint64(0), c.laterStart}) {  // the master's starts
            setNow(c.purged.addDays(days));
            StationScope scope(pair.master);
            EXPECT_TRUE(DelOldJsTxFlag());
            ResetDxSendFlags();
        }
        setNow(c.again);
        note(owner, !c.slave);
        EXPECT_EQ(c.slave ? sentByCards() : int(gw.sends().size()) - first, c.sentAgain);
    }
}

TEST_F(NoteSmsTest, ModemModeQueuesOnTheDayAtTheNotesTime)
{
    pair.master.gDxSetup.DxUserCom = "/dev/ttyUSB0";
    setNow(QDateTime(QDate(2015, 6, 19), QTime(8, 9, 59)));
    note(pair.master, true);
    EXPECT_TRUE(rows(QStringLiteral("SjDxStack"), QStringLiteral("1")).isEmpty());
    setNow(QDateTime(QDate(2015, 6, 19), QTime(8, 10)));
    note(pair.master, true);
    note(pair.master, true);
    EXPECT_EQ(rows(QStringLiteral("SjDxStack"), QStringLiteral("BirthId, CzDxId, strType, StartDate, Time, strContent"),
                   QStringLiteral("StackId")),
              (QStringList{QStringLiteral("7|5|记事短信|2015-06-19|08:10|先生张三开会"),
                           QStringLiteral("8|5|记事短信|2015-06-19|08:10|女士李四开会")}));
}

// Modem mode: a note due after the day's last pass (the master's at 23:57
// for a note at 23:58; a slave's at 23:59 that met the master's file held;
// a program closed before the note's time) is queued by the next pass, the
// next day, under its own day; once sent, no pass queues it again.
TEST_F(NoteSmsTest, ModemModeQueuesANoteDueAfterTheDaysLastPassAtTheNextPass)
{
    struct Case {
        const char* name;
        bool master;
        QTime last;      // the day's last pass
        bool held;       // the master's file held at it
        QDateTime next;  // the next pass
    };
    const QDate day(2015, 6, 19);
    const Case cases[] = {
        {"the master's last pass at 23:57", true, QTime(23, 57), false, QDateTime(day.addDays(1), QTime(0, 0))},
        {"a slave's pass at 23:59 meets a held file", false, QTime(23, 59), true,
         QDateTime(day.addDays(1), QTime(0, 0))},
        {"the program closed at 23:00, started the next morning", true, QTime(23, 0), false,
         QDateTime(day.addDays(1), QTime(8, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(pair.master.gCnLocal.exec(QStringLiteral("DELETE FROM SjDxStack")));
        ASSERT_TRUE(pair.master.gCnLocal.exec(QStringLiteral("DELETE FROM JsTxFlag")));
        Station& s = c.master ? pair.master : pair.slave;
        s.gDxSetup.DxUserCom = "/dev/ttyUSB0";
        for (JsTxOccRec& o : notes.lists[&s]) {
            o.OccDate = day;
            o.strTime = QStringLiteral("23:58");
        }
        setNow(QDateTime(day, c.last));
        {
            Db other;
            ASSERT_TRUE(other.open(pair.masterPath, pair.master.dbKey));
            if (c.held) {
                ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
            }
            note(s, c.master);
            other.rollback();
        }
        EXPECT_TRUE(rows(QStringLiteral("SjDxStack"), QStringLiteral("1")).isEmpty());
        setNow(c.next);
        note(s, c.master);
        note(s, c.master);
        const QString computer = s.gComputer;
        EXPECT_EQ(rows(QStringLiteral("SjDxStack"), QStringLiteral("strComputer, BirthId, StartDate, Time, strContent"),
                       QStringLiteral("StackId")),
                  (QStringList{computer + QStringLiteral("|7|2015-06-19|23:58|先生张三开会"),
                               computer + QStringLiteral("|8|2015-06-19|23:58|女士李四开会")}));
        // The cards sent them: no later pass that day queues them again.
        ASSERT_TRUE(pair.master.gCnLocal.exec(QStringLiteral("DELETE FROM SjDxStack")));
        {
            StationScope scope(pair.master);
            for (const int whom : {7, 8})
                ASSERT_TRUE(AddJsTxFlagToMdb(computer, 5, day, QStringLiteral("23:58"), whom));
        }
        setNow(c.next.addSecs(180));
        note(s, c.master);
        EXPECT_TRUE(rows(QStringLiteral("SjDxStack"), QStringLiteral("1")).isEmpty());
        s.gDxSetup.DxUserCom.clear();
    }
}

// A note whose time passed with no pass to hand it over (the program closed
// over its day, the master's file held through the next) is sent by the
// first pass of the next day, by every route. Two or more days later it is
// not sent but told, once: a history row for each recipient, panel 3, and
// no sent mark.
TEST_F(NoteSmsTest, ANoteWhoseTimePassedWithoutItsPassIsMadeUpTheNextDayOrTold)
{
    enum Outcome { Told, Queued, Sent, HandedOver };
    struct Case {
        const char* name;
        bool master, modem;
        int days;   // from the note's day to the first pass that gets through
        bool held;  // the master's file held at every pass of the day after the note's
        Outcome outcome;
        bool marksUnreadable = false;  // instead, the sent marks unreadable then
    } const cases[] = {
        {"modem, master, a day", true, true, 1, false, Queued},
        {"modem, master, 2 days", true, true, 2, false, Told},
        {"modem, master, 3 days", true, true, 3, false, Told},
        {"modem, master, 10 days", true, true, 10, false, Told},
        {"modem, master, held the next day", true, true, 2, true, Told},
        {"modem, master, sent marks unreadable the next day", true, true, 2, true, Told, true},
        {"gateway, master, sent marks unreadable the next day", true, false, 2, true, Told, true},
        {"modem, slave, a day", false, true, 1, false, Queued},
        {"modem, slave, 2 days", false, true, 2, false, Told},
        {"modem, slave, held the next day", false, true, 2, true, Told},
        {"gateway, master, a day", true, false, 1, false, Sent},
        {"gateway, master, 2 days", true, false, 2, false, Told},
        {"gateway, master, 3 days", true, false, 3, false, Told},
        {"gateway, master, held the next day", true, false, 2, true, Told},
        {"gateway, slave, a day", false, false, 1, false, HandedOver},
        {"gateway, slave, 2 days", false, false, 2, false, Told},
        {"gateway, slave, 3 days", false, false, 3, false, Told},
        {"gateway, slave, held the next day", false, false, 2, true, Told},
    };
    const QDate day(2015, 6, 19);
    notes.ahead = 0;  // the day's notes only, as lead days 0 set it
    Db other;
    ASSERT_TRUE(other.open(pair.masterPath, pair.master.dbKey));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"SjDxStack", "CS_jsdx", "JsTxFlag", "dxhistory", "DxSendJournal"})
            ExecOn(pair.masterPath, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        gw.reset();
        Station& s = c.master ? pair.master : pair.slave;
        QStringList& told = c.master ? panel3 : slavePanel3;
        for (Station* st : {&pair.master, &pair.slave})
            st->gDxSetup.DxUserCom = c.modem ? QStringLiteral("/dev/ttyUSB0") : QString();
        for (JsTxOccRec& o : notes.lists[&s]) {
            o.OccDate = day;
            o.strTime = QStringLiteral("23:58");
        }
        auto pass = [&](const QDateTime& at) {
            setNow(at);
            StationScope scope(s);
            ShortBusyWait quick(*s.gCnWork);
            SendJsDx(c.master);
        };
        pass(QDateTime(day.addDays(-1), QTime(20, 0)));  // the last pass before the note's day
        if (c.held) {
            const QString hold = c.marksUnreadable ? QStringLiteral("ALTER TABLE JsTxFlag RENAME TO j")
                                                   : QStringLiteral("BEGIN IMMEDIATE");
            ASSERT_TRUE(other.exec(hold));
            for (const QTime t : {QTime(0, 0), QTime(12, 0), QTime(23, 59)})
                pass(QDateTime(day.addDays(1), t));
            if (c.marksUnreadable) {
                ASSERT_TRUE(other.exec(QStringLiteral("ALTER TABLE j RENAME TO JsTxFlag")));
            } else {
                other.rollback();
            }
        }
        told.clear();
        const QDateTime next(day.addDays(c.days), QTime(8, 0));
        for (const QDateTime& at : {next, next.addSecs(180), next.addDays(1)})
            pass(at);
        const QString computer = s.gComputer;
        const QStringList none;
        EXPECT_EQ(rows(QStringLiteral("SjDxStack"), QStringLiteral("strComputer, BirthId, StartDate, Time"),
                       QStringLiteral("StackId")),
                  (c.outcome == Queued ? QStringList{computer + QStringLiteral("|7|2015-06-19|23:58"),
                                                     computer + QStringLiteral("|8|2015-06-19|23:58")}
                                       : none));
        EXPECT_EQ(rows(QStringLiteral("CS_jsdx"), QStringLiteral("strComputer, SrId, StartDate, Time, strYyDate"),
                       QStringLiteral("Id")),
                  (c.outcome == HandedOver ? QStringList{computer + QStringLiteral("|7|2015-06-19|23:58|"),
                                                         computer + QStringLiteral("|8|2015-06-19|23:58|")}
                                           : none));
        EXPECT_EQ(gw.sends().size(), c.outcome == Sent ? 2 : 0);
        EXPECT_EQ(rows(QStringLiteral("JsTxFlag"), QStringLiteral("SrId"), QStringLiteral("SrId")),
                  (c.outcome == Sent ? QStringList{QStringLiteral("7"), QStringLiteral("8")} : none));
        if (c.outcome == Told) {
            EXPECT_EQ(history(QStringLiteral("strComputer, strType, BirthId, CzId, StartDate, Time, strTitle, strTel, "
                                             "strContent, intDxNum, strYyDate, strStatus, strFor")),
                      (QStringList{computer + QStringLiteral("|记事短信|7|5|2015-06-19|23:58|张三|13900000007|"
                                                             "先生张三开会|0||取消发送|提醒时间过期"),
                                   computer + QStringLiteral("|记事短信|8|5|2015-06-19|23:58|李四|13900000008|"
                                                             "女士李四开会|0||取消发送|提醒时间过期")}));
            EXPECT_EQ(told, QStringList{QStringLiteral("[记事短信]取消发送:提醒时间过期(共2条)")});
        } else {
            EXPECT_EQ(history(QStringLiteral("strStatus")).size(), c.outcome == Sent ? 2 : 0);
            EXPECT_FALSE(told.join(QLatin1Char('\n')).contains(QStringLiteral("提醒时间过期")));
        }
    }
}

// Only what no pass handed over is told: not an occurrence sent, refused,
// waiting for the modems or the relay, nor one older than a month before the
// day before, nor anything at a station's first pass. A station's clock
// gone wrong for a start tells nothing of another station's notes.
TEST_F(NoteSmsTest, OnlyWhatNoPassHandedOverIsTold)
{
    const QDate day(2015, 6, 19);
    const QString tel7 = QStringLiteral("13900000007"), tel8 = QStringLiteral("13900000008");
    auto flag = [&](int whom) {
        ASSERT_TRUE(AddJsTxFlagToMdb(QStringLiteral("MASTER"), 5, day, QStringLiteral("23:58"), whom));
    };
    auto queued = [&](int whom, const QString& tel) {
        ASSERT_TRUE(PutSjDxStack(whom, 5, QStringLiteral("MASTER"), QStringLiteral("记事短信"), day,
                                 QStringLiteral("23:58"), QStringLiteral("客户"), QStringLiteral("某"), tel,
                                 QStringLiteral("开会"), -1));
    };
    struct Case {
        const char* name;
        bool earlierPass;  // the evening before the note's day
        std::function<void()> before;
        QDateTime next;
        int told;
    } const cases[] = {
        {"nothing done", true, [] {}, QDateTime(day.addDays(2), QTime(8, 0)), 2},
        {"a first pass", false, [] {}, QDateTime(day.addDays(2), QTime(8, 0)), 0},
        {"sent", true, [&] { flag(7); flag(8); }, QDateTime(day.addDays(2), QTime(8, 0)), 0},
        {"refused, sent", true,
         [&] {
             SaveDxHist(QStringLiteral("MASTER"), QStringLiteral("记事短信"), 7, 5, day, QStringLiteral("23:58"),
                        QStringLiteral("客户"), QStringLiteral("张三"), tel7, 1, QStringLiteral("先生张三开会"), 0,
                        QStringLiteral("acct"), QString(), DxStatusFailed(), QStringLiteral("短信发送异常"));
             flag(8);
         },
         QDateTime(day.addDays(2), QTime(8, 0)), 0},
        {"waiting for the modems", true, [&] { queued(7, tel7); queued(8, tel8); },
         QDateTime(day.addDays(2), QTime(8, 0)), 0},
        {"one waiting for the relay", true,
         [&] {
             ASSERT_EQ(AddCsJsdxToMdb(QStringLiteral("MASTER"), QStringLiteral("记事短信"), QStringLiteral("客户"),
                                      QStringLiteral("张三"), tel7, 1, QStringLiteral("先生张三开会"), QString(), 5, 7,
                                      day, QStringLiteral("23:58"), QStringLiteral("0")),
                       1);
         },
         QDateTime(day.addDays(2), QTime(8, 0)), 1},
        {"31 days before the day before", true, [] {}, QDateTime(day.addDays(32), QTime(8, 0)), 2},
        {"32 days before the day before", true, [] {}, QDateTime(day.addDays(33), QTime(8, 0)), 0},
        // The slave's pass a year ahead, then a year behind: its own mark.
        {"the slave's clock wrong for a start", true,
         [&] {
             for (const int years : {1, -1}) {
                 setNow(QDateTime(day.addYears(years), QTime(9, 0)));
                 StationScope scope(pair.slave);
                 SendJsDx(false);
             }
         },
         QDateTime(day.addDays(2), QTime(8, 0)), 2},
    };
    pair.master.gDxSetup.DxUserCom = QStringLiteral("/dev/ttyUSB0");
    pair.slave.gDxSetup.DxUserCom = QStringLiteral("/dev/ttyUSB0");
    for (JsTxOccRec& o : notes.lists[&pair.master]) {
        o.OccDate = day;
        o.strTime = QStringLiteral("23:58");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"SjDxStack", "CS_jsdx", "JsTxFlag", "dxhistory", "DxSendJournal"})
            ExecOn(pair.masterPath, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        if (c.earlierPass) {
            setNow(QDateTime(day.addDays(-1), QTime(20, 0)));
            note(pair.master, true);
        }
        {
            StationScope scope(pair.master);
            ASSERT_NO_FATAL_FAILURE(c.before());
        }
        const QStringList before = history();
        const QStringList marks = rows(QStringLiteral("JsTxFlag"), QStringLiteral("SrId"), QStringLiteral("SrId"));
        panel3.clear();
        for (const QDateTime& at : {c.next, c.next.addDays(1)}) {
            setNow(at);
            note(pair.master, true);
        }
        const QStringList after = history(QStringLiteral("strTitle, strStatus, strFor"));
        EXPECT_EQ(after.mid(before.size()).size(), c.told) << after.join(QLatin1Char('\n')).toStdString();
        for (const QString& row : after.mid(before.size()))
            EXPECT_TRUE(row.endsWith(QStringLiteral("|取消发送|提醒时间过期"))) << row.toStdString();
        EXPECT_EQ(panel3.filter(QStringLiteral("提醒时间过期")).size(), c.told > 0 ? 1 : 0);
        EXPECT_EQ(rows(QStringLiteral("JsTxFlag"), QStringLiteral("SrId"), QStringLiteral("SrId")), marks);
    }
}

// A station's first note pass tells nothing of the days before it, whatever
// its clock said: a slave first started with its clock a month behind, then
// right, tells none of its notes of the month before as missed, as the master
// passes every day meanwhile; nor when the master's history is all there is
// to go by. One closed for ten days after a pass tells the days its next
// pass does not make up.
TEST_F(NoteSmsTest, AStationsFirstPassTellsNothingOfTheDaysBeforeItWhateverItsClock)
{
    const QDate day(2015, 6, 19);
    QList<QDate> days;
    for (int d = -40; d <= 0; ++d)
        days << day.addDays(d);
    const std::vector<JsTxOccRec> daily = onDays(days);
    notes.ahead = 0;
    struct Pass {
        QDate real;   // the day it ran on
        QDateTime at;  // by its clock
    };
    struct Case {
        const char* name;
        std::vector<Pass> slavePasses;  // before the one at `day` 10:00
        bool masterPasses;              // the master's pass every day, else one SMS in its history
        int told;
    } const cases[] = {
        {"first started a month behind", {{day, QDateTime(day.addDays(-30), QTime(9, 0))}}, true, 0},
        {"first started a month behind, the history alone", {{day, QDateTime(day.addDays(-30), QTime(9, 0))}},
         false, 0},
        {"first started a month behind ten days ago, then right",
         {{day.addDays(-10), QDateTime(day.addDays(-40), QTime(9, 0))},
          {day.addDays(-10), QDateTime(day.addDays(-10), QTime(9, 5))}},
         true, 2 * 8},
        {"a pass ten days before", {{day.addDays(-10), QDateTime(day.addDays(-10), QTime(9, 0))}}, true, 2 * 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"SjDxStack", "CS_jsdx", "JsTxFlag", "dxhistory", "DxSendJournal"})
            ExecOn(pair.masterPath, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        notes.lists[&pair.slave] = daily;
        notes.lists[&pair.master].clear();
        QDate masterDay = day.addDays(-40);
        auto masterUpTo = [&](const QDate& to) {  // the master's passes, each day to `to`
            for (; masterDay <= to; masterDay = masterDay.addDays(1)) {
                setNow(QDateTime(masterDay, QTime(0, 5)));
                if (c.masterPasses) {
                    note(pair.master, true);
                } else if (masterDay == to) {
                    StationScope scope(pair.master);
                    SaveDxHist(QStringLiteral("MASTER"), QStringLiteral("群发短信"), -1, -1, NoneDate(), QString(),
                               QStringLiteral("客户"), QStringLiteral("某"), QStringLiteral("13900000001"), 1,
                               QStringLiteral("开业"), 1, QStringLiteral("acct"), QString(), DxStatusOk(), QString());
                }
            }
        };
        for (const Pass& p : c.slavePasses) {
            masterUpTo(p.real);
            setNow(p.at);
            note(pair.slave, false);
        }
        masterUpTo(day);
        slavePanel3.clear();
        const qsizetype before = history().size();
        setNow(QDateTime(day, QTime(10, 0)));
        note(pair.slave, false);
        EXPECT_EQ(history().mid(before).filter(QStringLiteral("提醒时间过期")).size(), c.told)
            << history().mid(before).join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(slavePanel3.filter(QStringLiteral("提醒时间过期")).size(), c.told > 0 ? 1 : 0);
    }
}

// ---- card SMS -------------------------------------------------------------------

class CardSmsTest : public SmsFixture {
protected:
    void SetUp() override
    {
        SmsFixture::SetUp();
        DxSetupRec& d = pair.master.gDxSetup;
        d.DxTxContent[22] = "{称谓}消费{消费金额}得{增加积分}共{累计积分}";
        d.DxTxContent[23] = "兑换{兑换礼物}减{减少积分}余{累计积分}";
        d.DxTxContent[24] = "充值{充值金额}余{当前金额}";
        d.DxTxContent[25] = "";
        pair.slave.gDxSetup.DxTxContent = d.DxTxContent;
    }
    void card(Station& s, const QString& type, bool add, bool sub)
    {
        StationScope scope(s);
        SendJfDx(QStringLiteral("客户"), QStringLiteral("张三"), QStringLiteral("13912345678"), QStringLiteral("小张"),
                 QStringLiteral("先生"), QStringLiteral("A001"), type,
                 {QStringLiteral("2015-06-19 10:00:00,120,,+12"), QStringLiteral("2015-06-19 10:01:00,充值,,200")},
                 {QStringLiteral("2015-06-19 10:02:00,兑换,毛巾,-30")}, QStringLiteral("512"), add, sub);
        SendTcJfDx({QStringLiteral("客户,李四,13900000001,,女士,A000,6,106")}, add);
    }
};

TEST_F(CardSmsTest, EveryRowAndEveryCommissionGetsItsText)
{
    card(pair.master, QStringLiteral("积分卡"), true, true);
    EXPECT_EQ(gw.sends(), (QStringList{QStringLiteral("SendSMS acct|13912345678|先生消费120得12共512"),
                                       QStringLiteral("SendSMS acct|13912345678|先生消费充值得200共512"),
                                       QStringLiteral("SendSMS acct|13912345678|兑换毛巾减30余512"),
                                       QStringLiteral("SendSMS acct|13900000001|女士消费提成得6共106")}));
    EXPECT_EQ(history(QStringLiteral("strType, BirthId, CzId")).size(), 4);
}

TEST_F(CardSmsTest, SwitchesAndEmptyTemplates)
{
    card(pair.master, QStringLiteral("储值卡"), false, true);  // template 25 is empty
    EXPECT_TRUE(gw.calls.isEmpty());
    card(pair.master, QStringLiteral("储值卡"), true, false);
    EXPECT_EQ(gw.sends(), (QStringList{QStringLiteral("SendSMS acct|13912345678|充值12余512"),
                                       QStringLiteral("SendSMS acct|13912345678|充值200余512"),
                                       QStringLiteral("SendSMS acct|13900000001|女士消费提成得6共106")}));
}

TEST_F(CardSmsTest, ASlaveHandsOverAndAModemStationQueues)
{
    card(pair.slave, QStringLiteral("积分卡"), false, true);
    EXPECT_EQ(rows(QStringLiteral("CS_jsdx"), QStringLiteral("strComputer, strType, strContent, strYyDate, JsId, SrId")),
              QStringList{QStringLiteral("SLAVE|积分短信|兑换毛巾减30余512||-1|-1")});
    pair.slave.gDxSetup.DxUserCom = "/dev/ttyUSB0";
    card(pair.slave, QStringLiteral("积分卡"), false, true);
    EXPECT_EQ(rows(QStringLiteral("SjDxStack"), QStringLiteral("BirthId, strComputer, strType, strContent")),
              QStringList{QStringLiteral("-1|SLAVE|积分短信|兑换毛巾减30余512")});
    EXPECT_TRUE(gw.calls.isEmpty());
}

// While another station holds the master's file a slave's card and
// commission SMS do not wait for it after the card save (a hold released by
// another thread meanwhile would have let a waiting request go): each is
// kept beside the slave's file and handed over, in order and once, by the
// minute's pass, with the time it was asked for.
TEST_F(CardSmsTest, ASlavesRequestsAHeldMastersFileDidNotTakeAreHandedOverLater)
{
    const QString waitingFile = DxRelayWaitingPath(pair.slave.gCnLocal.path());
    Db other;
    ASSERT_TRUE(other.open(pair.masterPath, pair.master.dbKey));
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
    ReleasedLater releaser(other);
    card(pair.slave, QStringLiteral("积分卡"), true, true);
    releaser.join();
    EXPECT_TRUE(rows(QStringLiteral("CS_jsdx"), QStringLiteral("Id")).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(waitingFile));

    // Held again: the minute's pass hands nothing over and loses nothing.
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
    {
        StationScope scope(pair.slave);
        ShortBusyWait quick(*pair.slave.gCnWork);
        EXPECT_EQ(DxRelayWaiting(), 4);
    }
    other.rollback();

    setNow(now().addSecs(60));
    {
        StationScope scope(pair.slave);
        EXPECT_EQ(DxRelayWaiting(), 0);
        EXPECT_EQ(DxRelayWaiting(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(waitingFile));
    EXPECT_EQ(rows(QStringLiteral("CS_jsdx"), QStringLiteral("strComputer, datSendTime, strType, strTel, strContent"),
                   QStringLiteral("Id")),
              (QStringList{QStringLiteral("SLAVE|2015-06-19 10:00:00|积分短信|13912345678|先生消费120得12共512"),
                           QStringLiteral("SLAVE|2015-06-19 10:00:00|积分短信|13912345678|先生消费充值得200共512"),
                           QStringLiteral("SLAVE|2015-06-19 10:00:00|积分短信|13912345678|兑换毛巾减30余512"),
                           QStringLiteral("SLAVE|2015-06-19 10:00:00|积分短信|13900000001|女士消费提成得6共106")}));
    {
        StationScope scope(pair.master);
        ProcCsJsdx();
    }
    EXPECT_EQ(gw.sends().size(), 4);
}

// A request kept for a held master's file, for the relay or, in modem mode,
// for the modems' queue, is handed over once, whatever stops the slave: when
// it was killed after the master's file took the request and before it
// removed its own copy, the next pass finds the request taken and only
// removes that copy.
TEST_F(CardSmsTest, AKeptRequestIsHandedOverOnceThoughTheSlaveWasKilledMeanwhile)
{
    const QString waitingFile = DxRelayWaitingPath(pair.slave.gCnLocal.path());
    struct Case {
        const char* name;
        QString ports;
        const char* table;
    } const cases[] = {
        {"relay", QString(), "CS_jsdx"},
        {"modems' queue", QStringLiteral("/dev/ttyUSB0"), "SjDxStack"},
    };
    Db other;
    ASSERT_TRUE(other.open(pair.masterPath, pair.master.dbKey));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pair.slave.gDxSetup.DxUserCom = c.ports;
        ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
        card(pair.slave, QStringLiteral("积分卡"), false, true);
        other.rollback();
        ASSERT_TRUE(QFileInfo::exists(waitingFile));
        const QString taken = QStringLiteral("SLAVE|2015-06-19 10:00:00|积分短信|兑换毛巾减30余512");
        const QString columns = QStringLiteral("strComputer, datSendTime, strType, strContent");

        ASSERT_NO_FATAL_FAILURE(RelayPassKilledAtRemoval(pair.slave, waitingFile));
        EXPECT_EQ(rows(QString::fromUtf8(c.table), columns), QStringList{taken});

        {
            StationScope scope(pair.slave);
            pair.slave.gCnRelayWaiting.close();
            EXPECT_EQ(DxRelayWaiting(), 0);
        }
        EXPECT_FALSE(QFileInfo::exists(waitingFile));
        EXPECT_EQ(rows(QString::fromUtf8(c.table), columns), QStringList{taken});
        ExecOn(pair.masterPath, QStringLiteral("DELETE FROM %1").arg(QLatin1String(c.table)));
    }
}

// The file of the requests a slave kept, removed, emptied or damaged between
// two runs, is told on panel 1 with the request it held (neither sent nor
// taken for sent); a damaged one is kept aside under a name of its own,
// never removed. New requests go on: into the master's file, or while
// another station holds it into a new file beside, handed over later.
TEST_F(CardSmsTest, AKeptFileRemovedOrDamagedIsToldAndNewRequestsGoOn)
{
    const QString waitingFile = DxRelayWaitingPath(pair.slave.gCnLocal.path());
    const QString aside = QFileInfo(waitingFile).absolutePath() + QStringLiteral("/natus5_relay_damaged_20150619100000.db");
    const QString notSent = QStringLiteral(":其中1条待转交主站的短信请求未发送,请核对后重新发送");
    const QByteArray junk(4096, 'x');
    enum Spoil { Removed, Emptied, Damaged };
    struct Case {
        const char* name;
        Spoil spoil;
        bool heldAfter;  // the master's file held when the next request comes
    } const cases[] = {
        {"removed", Removed, false},
        {"emptied", Emptied, false},
        {"damaged", Damaged, false},
        {"damaged, the master's file held", Damaged, true},
        {"removed, the master's file held", Removed, true},
    };
    Db other;
    ASSERT_TRUE(other.open(pair.masterPath, pair.master.dbKey));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pair.slave.gStandingWarning.clear();
        slavePanel3.clear();
        ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
        card(pair.slave, QStringLiteral("积分卡"), false, true);  // one request, kept
        other.rollback();
        ASSERT_TRUE(QFileInfo::exists(waitingFile));
        pair.slave.gCnRelayWaiting.close();  // the program ends
        if (c.spoil == Removed) {
            ASSERT_TRUE(QFile::remove(waitingFile));
        } else {
            QFile f(waitingFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            if (c.spoil == Damaged)
                f.write(junk);
        }

        if (c.heldAfter) {
            ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
        }
        {
            StationScope scope(pair.slave);
            ShortBusyWait quick(*pair.slave.gCnWork);
            SendByRoute(QStringLiteral("储值短信"), QStringLiteral("客户"), QStringLiteral("张三"),
                        QStringLiteral("13912345678"), QStringLiteral("充值200余512"));
        }
        if (c.heldAfter)
            other.rollback();
        EXPECT_TRUE(slavePanel3.isEmpty()) << slavePanel3.join(QLatin1Char('\n')).toStdString();
        {
            StationScope scope(pair.slave);
            EXPECT_EQ(DxRelayWaiting(), 0);
        }
        const QString file = QStringLiteral("短信请求文件");
        const QString told =
            c.spoil == Removed   ? QString(file + waitingFile + QStringLiteral("已不在") + notSent)
            : c.spoil == Emptied ? QString(file + waitingFile + QStringLiteral("已被清空") + notSent)
                                 : QString(file + QFileInfo(waitingFile).fileName() + QStringLiteral("已损坏") + notSent +
                                           QStringLiteral("(已改名保存为") + aside + QLatin1Char(')'));
        EXPECT_EQ(pair.slave.gStandingWarning, told);
        EXPECT_EQ(rows(QStringLiteral("CS_jsdx"), QStringLiteral("strContent")),
                  QStringList{QStringLiteral("充值200余512")});
        {
            StationScope scope(pair.master);
            ProcCsJsdx();
        }
        EXPECT_EQ(gw.sends().size(), 1);
        EXPECT_EQ(history(QStringLiteral("strStatus")), QStringList{QStringLiteral("发送成功")});
        if (c.spoil == Damaged) {
            QFile f(aside);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), junk);
            f.close();
            QFile::remove(aside);
        }
        // Told once.
        pair.slave.gStandingWarning.clear();
        {
            StationScope scope(pair.slave);
            EXPECT_EQ(DxRelayWaiting(), 0);
        }
        EXPECT_TRUE(pair.slave.gStandingWarning.isEmpty());
        ExecOn(pair.masterPath, QStringLiteral("DELETE FROM dxhistory"));
        gw.calls.clear();
    }
}

}  // namespace

// A yearly note is an occasion as a yearly greeting is: its day decides. A
// start whose clock runs a year ahead sends the occurrence its clock calls
// today's; that went on this year's day, and the clock put right the same day
// sends this year's no more, however the SMS went (through the gateway, by
// the cards at once or after the clock was put right, relayed for a slave).
// Once the clock put right has run a month, next year's goes on its day,
// once.
TEST_F(NoteSmsTest, AYearlyNoteGoesOnceADayWhateverOneStartsClockSaid)
{
    const QDate day(2015, 6, 19);
    const std::vector<JsTxOccRec> yearly = onDays({day.addYears(-1), day, day.addYears(1), day.addYears(2)});
    notes.ahead = 3;
    struct Case {
        const char* name;
        bool slave, modem;
        bool lastYear = false;    // last year's occurrence went, from this database
        bool cardsLater = false;  // the cards send what the wrong clock queued after the clock is put right
    } const cases[] = {
        {"the master through the gateway, a new database", false, false},
        {"the master through the gateway, last year's gone", false, false, true},
        {"the master's cards", false, true},
        {"the master's cards, sending once the clock is right", false, true, false, true},
        {"a slave relayed", true, false},
        {"a slave's cards", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"SjDxStack", "CS_jsdx", "JsTxFlag", "dxhistory", "DxSendJournal"})
            ExecOn(pair.masterPath, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        gw.reset();
        for (Station* s : {&pair.master, &pair.slave}) {
            notes.lists[s] = yearly;
            s->gDxSetup.DxUserCom = c.modem ? QStringLiteral("/dev/ttyUSB0") : QString();
        }
        Station& owner = c.slave ? pair.slave : pair.master;
        int sent = 0;
        auto cardsSend = [&] {  // as the cards book what they sent
            QList<DxRecipient> queued;
            for (const QString& row : rows(QStringLiteral("SjDxStack"), QStringLiteral("BirthId, strTel, StartDate")))
                queued << DxRecipient::note(owner.gComputer, 5, DbParseDate(row.section(QLatin1Char('|'), 2)),
                                            QStringLiteral("08:10"), row.section(QLatin1Char('|'), 0, 0).toInt(),
                                            row.section(QLatin1Char('|'), 1, 1));
            StationScope scope(pair.master);
            EXPECT_TRUE(DxAtomically(pair.master.gCnLocal, [&] { return DxBook(queued); }));
            sent += int(queued.size());
        };
        auto pass = [&](const QDateTime& t, bool cards = true) {
            setNow(t);
            note(owner, !c.slave);
            StationScope scope(pair.master);
            ProcCsJsdx();
            if (c.modem && cards)
                cardsSend();
        };
        auto masterStart = [&](const QDateTime& t) {
            setNow(t);
            StationScope scope(pair.master);
            EXPECT_TRUE(DelOldJsTxFlag());
            ResetDxSendFlags();
        };
        if (c.lastYear)
            pass(QDateTime(day.addYears(-1), QTime(9, 0)));
        const int before = sent + int(gw.sends().size());
        pass(QDateTime(day.addDays(366), QTime(9, 0)), !c.cardsLater);
        for (const QTime t : {QTime(9, 30), QTime(9, 33)})
            pass(QDateTime(day, t));
        EXPECT_EQ(sent + gw.sends().size() - before, 2) << gw.sends().join(QLatin1Char('\n')).toStdString();
        // Next year, the clock right for a month since.
        masterStart(QDateTime(day, QTime(10, 0)));
        masterStart(QDateTime(day.addDays(30), QTime(10, 0)));
        pass(QDateTime(day.addDays(366), QTime(9, 0)));
        pass(QDateTime(day.addDays(366), QTime(9, 3)));
        EXPECT_EQ(sent + gw.sends().size() - before, 4) << gw.sends().join(QLatin1Char('\n')).toStdString();
    }
}

// A note due at 23:58, one-off or yearly, and one start of the master or a
// slave whose clock is wrong in either direction by minutes across midnight,
// a month, a year or two: each recipient gets that day's note once, on its
// day or earlier by what the wrong clock took for it; what the wrong clock
// tells as missed goes on its day all the same, and what it gave the gateway
// for a day a year ahead is that year's.
TEST_F(NoteSmsTest, ANoteNearMidnightGoesOnceWhateverOneStartsClockSaid)
{
    const QDate day(2015, 6, 19);
    const QTime at(23, 58);
    std::vector<JsTxOccRec> once, yearly;
    for (int years = -1; years <= 2; ++years) {
        JsTxOccRec o = notes.lists[&pair.master][0];
        o.OccDate = day.addYears(years);
        o.strTime = at.toString(QStringLiteral("HH:mm"));
        yearly.push_back(o);
        if (years == 0)
            once.push_back(o);
    }
    notes.ahead = 0;  // the day's notes only
    struct Case {
        const char* name;
        bool slave, yearly;
        qint64 secs;  // how far the wrong start's clock runs ahead (behind when negative)
        bool lastYear = false;  // last year's occurrence went, from this database
        bool modem = false;     // queued for the cards, which send it after each pass
    } const cases[] = {
        {"the master's, one-off, 35 minutes ahead across midnight", false, false, 35 * 60},
        {"the master's, one-off, 35 minutes behind", false, false, -35 * 60},
        {"the master's, one-off, a month ahead", false, false, 30 * 86400},
        {"the master's, one-off, a month behind", false, false, -30 * 86400},
        {"the master's, one-off, a year ahead", false, false, 366 * 86400},
        {"the master's, one-off, two years ahead", false, false, 730 * 86400},
        {"the master's, one-off, a year behind", false, false, -366 * 86400},
        {"the master's, yearly, 35 minutes ahead across midnight", false, true, 35 * 60},
        {"the master's, yearly, a month ahead", false, true, 30 * 86400},
        {"the master's, yearly, a month behind", false, true, -30 * 86400},
        {"the master's, yearly, a year ahead", false, true, 366 * 86400},
        {"the master's, yearly, two years ahead", false, true, 730 * 86400},
        {"the master's, yearly, a year behind, last year's gone", false, true, -365 * 86400, true},
        {"a slave's, one-off, a month ahead", true, false, 30 * 86400},
        {"a slave's, one-off, a year ahead", true, false, 366 * 86400},
        {"a slave's, yearly, a month ahead", true, true, 30 * 86400},
        {"a slave's, yearly, a month behind", true, true, -30 * 86400},
        {"a slave's, yearly, a year ahead", true, true, 366 * 86400},
        {"a slave's, yearly, two years ahead", true, true, 730 * 86400},
        {"a slave's, yearly, a year behind, last year's gone", true, true, -365 * 86400, true},
        {"the master's cards, one-off, 35 minutes ahead across midnight", false, false, 35 * 60, false, true},
        {"the master's cards, yearly, a year ahead", false, true, 366 * 86400, false, true},
        {"the master's cards, yearly, a month behind", false, true, -30 * 86400, false, true},
        {"a slave's cards, yearly, a year ahead", true, true, 366 * 86400, false, true},
        {"a slave's cards, yearly, two years ahead", true, true, 730 * 86400, false, true},
        {"a slave's cards, one-off, a month ahead", true, false, 30 * 86400, false, true},
        // Past the note's time by the wrong clock: made up as the day before's.
        {"the master's, yearly, a year and 35 minutes ahead", false, true, 366 * 86400 + 35 * 60},
        {"a slave's, yearly, a year and 35 minutes ahead", true, true, 366 * 86400 + 35 * 60},
        {"the master's cards, yearly, a year and 35 minutes ahead", false, true, 366 * 86400 + 35 * 60, false, true},
        {"a slave's cards, yearly, a year and 35 minutes ahead", true, true, 366 * 86400 + 35 * 60, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"SjDxStack", "CS_jsdx", "JsTxFlag", "dxhistory", "DxSendJournal"})
            ExecOn(pair.masterPath, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        gw.reset();
        Station& owner = c.slave ? pair.slave : pair.master;
        notes.lists[&pair.master].clear();
        notes.lists[&pair.slave].clear();
        notes.lists[&owner] = c.yearly ? yearly : once;
        for (Station* st : {&pair.master, &pair.slave})
            st->gDxSetup.DxUserCom = c.modem ? QStringLiteral("/dev/ttyUSB0") : QString();
        // Each SMS the gateway was given, by the year of the occurrence it
        // went for: its schedule's, else the real day's it went on.
        QStringList went;
        qsizetype seen = 0;
        auto given = [&](const QDate& real) {
            for (const QString& call : gw.sends().mid(seen)) {
                const QString schedule = call.section(QLatin1Char('|'), 3);
                went << call.section(QLatin1Char('|'), 1, 1) + QLatin1Char('|') +
                            (schedule.isEmpty() ? QString::number(real.year()) : schedule.left(4));
            }
            seen = gw.sends().size();
            // The cards send what is queued, as they book it.
            QList<DxRecipient> queued;
            for (const QString& row : rows(QStringLiteral("SjDxStack"), QStringLiteral("BirthId, strTel, StartDate"))) {
                const QStringList f = row.split(QLatin1Char('|'));
                queued << DxRecipient::note(owner.gComputer, 5, DbParseDate(f.value(2)), at.toString(QStringLiteral("HH:mm")),
                                            f.value(0).toInt(), f.value(1));
                went << f.value(1) + QLatin1Char('|') + QString::number(real.year());
            }
            StationScope scope(pair.master);
            EXPECT_TRUE(DxAtomically(pair.master.gCnLocal, [&] { return DxBook(queued); }));
        };
        auto right = [&](const QDateTime& t) {
            setNow(t);
            if (c.slave)
                note(owner, false);
            note(pair.master, true);
            StationScope scope(pair.master);
            ProcCsJsdx();
            given(t.date());
        };
        if (c.lastYear)
            right(QDateTime(day.addYears(-1), at.addSecs(60)));
        right(QDateTime(day.addDays(-1), QTime(20, 0)));
        went.clear();
        // The wrong start, at 23:30 of the note's day.
        const QDateTime real(day, QTime(23, 30));
        if (c.slave) {
            setNow(real.addSecs(c.secs));
            note(pair.slave, false);
            setNow(real);
            StationScope scope(pair.master);
            ProcCsJsdx();
        } else {
            setNow(real.addSecs(c.secs));
            {
                StationScope scope(pair.master);
                EXPECT_TRUE(DelOldJsTxFlag());
                ResetDxSendFlags();
            }
            note(pair.master, true);
        }
        given(day);
        for (const QDateTime& t : {QDateTime(day, QTime(23, 40)), QDateTime(day, at), QDateTime(day, QTime(23, 59)),
                                   QDateTime(day.addDays(1), QTime(0, 3)), QDateTime(day.addDays(1), QTime(8, 0)),
                                   QDateTime(day.addDays(2), QTime(8, 0))})
            right(t);
        QStringList expected{QStringLiteral("13900000007|2015"), QStringLiteral("13900000008|2015")};
        if (c.yearly) {
            // Next year, the clock right for a month since.
            for (const QDate& d : {day, day.addDays(30)}) {
                setNow(QDateTime(d, QTime(10, 0)));
                StationScope scope(pair.master);
                EXPECT_TRUE(DelOldJsTxFlag());
                ResetDxSendFlags();
            }
            const QDate next = day.addYears(1);
            for (const QDateTime& t : {QDateTime(next, QTime(23, 40)), QDateTime(next, at),
                                       QDateTime(next.addDays(1), QTime(8, 0))})
                right(t);
            expected << QStringLiteral("13900000007|2016") << QStringLiteral("13900000008|2016");
        }
        // What the gateway holds for two years on goes then, that year's.
        went.removeIf([](const QString& w) { return w.endsWith(QStringLiteral("|2017")); });
        went.sort();
        expected.sort();
        EXPECT_EQ(went, expected);
    }
}
