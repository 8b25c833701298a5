/*
 * Tests the editor's SMS functions at three depths: history lists over a real database, the rules
 * for text, number and balance, and the sending routes. The routes run first through a recording
 * port with scripted results, then through the real port and engine on a master and a slave
 * station, with the outcome read from the master's file. SendEditorSms takes no station argument,
 * so a StationScope sets the current one, whose fields pick the route.
 */
#include "contacts/editor_sms.h"

#include "core/station.h"
#include "fakes/fake_gateway.h"
#include "fakes/fake_services.h"
#include "sms/engine.h"
#include "support/released_later.h"
#include "support/station_pair.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

class EditorSmsTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = folder.newDb();
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), path));
    }
    // The fault is armed outside the fixture's own members and would outlast the test. TearDown
    // also runs after a failed assertion, so the next test starts without it.
    void TearDown() override { DbFault::disarm(); }
    // Writes a history row directly, without any sending code; the time, the numbers and the text
    // are bound as parameters.
    void sent(const char* when, const char* tel, const QString& content = QStringLiteral("你好"))
    {
        ExecOn(path,
               QStringLiteral("INSERT INTO dxhistory (datSdDate, strTel, strContent, StartDate, strType) "
                              "VALUES (?, ?, ?, '2012-01-01', '群发短信')"),
               {QLatin1String(when), QLatin1String(tel), content});
    }
    TestFolder folder;
    QString path;
};

// Of the three sent rows two hold the number, one of them as the second entry of a comma list.
// Sent rows come back oldest first and received rows newest first, and in both lists the insert
// order is the reverse, so the sorting is really tested.
TEST_F(EditorSmsTest, HistoryListsFindTheMobileAnywhereInTheNumbers)
{
    sent("2024-05-02 10:00:00", "13900000000,13800000000");
    // 140 characters, 10 more than the list shows: the expected text is the first 130 followed by
    // three dots.
    sent("2024-05-01 09:00:00", "13800000000", QString(140, QLatin1Char('a')));
    sent("2024-05-03 09:00:00", "13700000000");
    ExecOn(path, QStringLiteral("INSERT INTO DxRcvHist (datRcvDate, strTel, strContent) VALUES "
                                "('2024-05-01 08:00:00', '13800000000', '旧'), ('2024-05-02 08:00:00', '13800000000', '新'), "
                                "('2024-05-02 09:00:00', '%', '')"));
    QList<EditorSmsLine> lines;
    ASSERT_EQ(GetandDispTelDxHist(QStringLiteral("13800000000"), lines), 1);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].texts[0], QStringLiteral("2024-05-01 09:00:00"));
    EXPECT_EQ(lines[0].texts[7], QString(130, QLatin1Char('a')) + QStringLiteral("..."));
    EXPECT_TRUE(lines[0].texts[9].isEmpty());  // the none date
    EXPECT_EQ(lines[1].texts[5], QStringLiteral("13900000000,13800000000"));
    EXPECT_EQ(lines[1].texts.size(), 15);
    QList<EditorSmsLine> rcv;
    ASSERT_EQ(GetandDispTelDxRcv(QStringLiteral("13800000000"), rcv), 1);
    ASSERT_EQ(rcv.size(), 2);
    EXPECT_EQ(rcv[0].texts[4], QStringLiteral("新"));
    // As a LIKE pattern an underscore would match any single character and so find all three
    // received rows. An empty result proves that the search text is taken literally.
    QList<EditorSmsLine> none;
    GetandDispTelDxRcv(QStringLiteral("_"), none);  // no wildcard: only a literal match
    EXPECT_TRUE(none.isEmpty());
    // Armed after the good reads, so the same call on the same rows now fails with -2.
    DbFault::arm(path);
    EXPECT_EQ(GetandDispTelDxHist(QStringLiteral("13800000000"), lines), -2);
    EXPECT_EQ(DxHistStatus(-2), QStringLiteral("网络故障,查询短信发送历史记录失败!"));
    // Here -1 gives the sharing conflict text, in the next test the damage text. The wording
    // therefore depends on more than the code passed in.
    EXPECT_EQ(DxRcvStatus(-1), QStringLiteral("共享冲突,查询短信接收记录失败!"));
}

// The history lists read over a damaged table say the database is damaged.
TEST_F(EditorSmsTest, ADamagedHistoryTableIsToldAsDamage)
{
    // The connection is closed before the pages are damaged and opened again afterwards, so the
    // lists are read from the changed file and not from pages a connection had cached. Opening
    // still succeeds because the damage is limited to the two history tables.
    g().gCnLocal.close();
    DamageRootPage(path, QStringLiteral("dxhistory"));
    DamageRootPage(path, QStringLiteral("DxRcvHist"));
    ASSERT_NO_FATAL_FAILURE(OpenStation(g(), path));
    QList<EditorSmsLine> lines;
    ASSERT_EQ(GetandDispTelDxHist(QStringLiteral("13800000000"), lines), -1);
    EXPECT_EQ(DxHistStatus(-1), QStringLiteral("严重警告:数据库已损坏,短信发送记录读取失败!"));
    ASSERT_EQ(GetandDispTelDxRcv(QStringLiteral("13800000000"), lines), -1);
    EXPECT_EQ(DxRcvStatus(-1), QStringLiteral("严重警告:数据库已损坏,短信接收记录读取失败!"));
}

TEST(EditorSmsRules, SendButtonRule)
{
    // The refusals are a blank text, an empty number, a number starting with 2, a number with a
    // blank inside and a blank account. Blanks around the number do no harm.
    struct Case {
        const char *text, *tel, *user;
        bool on;
    } cases[] = {
        {"你好", "13800000000", "acct", true}, {" ", "13800000000", "acct", false},
        {"你好", "", "acct", false},          {"你好", "23800000000", "acct", false},
        {"你好", "1380000 0000", "acct", false}, {"你好", "13800000000", " ", false},
        {"你好", " 13800000000 ", "acct", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SmsSendEnabled(QString::fromUtf8(c.text), QString::fromUtf8(c.tel), QString::fromUtf8(c.user)), c.on)
            << c.tel;
}

TEST(EditorSmsRules, PlaceholdersStandOnceAndNeverInsideBraces)
{
    QString text = QStringLiteral("你好");
    int caret = 2;
    // The caret stands after the two characters of the text; the placeholder adds four, which
    // moves it to 6.
    EXPECT_TRUE(InsertSmsCode(text, caret, 0));
    EXPECT_EQ(text, QStringLiteral("你好{姓名}"));
    EXPECT_EQ(caret, 6);
    // Refused because this placeholder is already in the text.
    EXPECT_FALSE(InsertSmsCode(text, caret, 0));
    // Position 4 lies between the two characters inside the braces, where an insertion would break
    // the placeholder apart.
    caret = 4;
    EXPECT_FALSE(InsertSmsCode(text, caret, 1));
    caret = 0;
    EXPECT_TRUE(InsertSmsCode(text, caret, 2));
    // Code 2 was put in front and takes the last argument, code 0 stands at the end and takes the
    // first. The second argument has no placeholder here and leaves no trace.
    EXPECT_EQ(FillEditorSms(text, QStringLiteral("张三"), QStringLiteral("小张"), QStringLiteral("先生")),
              QStringLiteral("先生你好张三"));
    EXPECT_EQ(SmsWithoutBreaks(QStringLiteral("a\r\nb\n")), QStringLiteral("ab"));
}

TEST(EditorSmsRules, BalanceCheck)
{
    const QString a = QStringLiteral("acct");
    // The balance may arrive padded with blanks. 0.1 pays for one message.
    EXPECT_TRUE(SmsBalanceRefusal(1, QStringLiteral("0.1       "), a, QString(68, QLatin1Char('x')), QString()).isEmpty());
    // No signature: all 70 characters are the text's.
    EXPECT_TRUE(SmsBalanceRefusal(1, QStringLiteral("0.1"), a, QString(70, QLatin1Char('x')), QStringLiteral(" ")).isEmpty());
    // One character over 70 makes a second message, which 0.1 no longer covers. The NUL characters
    // after the balance must not appear in the text shown.
    EXPECT_EQ(SmsBalanceRefusal(1, QStringLiteral("0.1\0\0"), a, QString(71, QLatin1Char('x')), QString()),
              QStringLiteral("acct当前余额:0.1元,不足以支持本次短信群发,短信发送失败!"));
    // 68 characters and a signature of one would make 69 and still fit, so the refusal shows that
    // the signature takes more room than its own length.
    EXPECT_FALSE(SmsBalanceRefusal(1, QStringLiteral("0.1"), a, QString(68, QLatin1Char('x')), QStringLiteral("店")).isEmpty());
    // A balance that is not a number counts as a refusal, even for a single character of text.
    EXPECT_FALSE(SmsBalanceRefusal(1, QStringLiteral("abc"), a, QStringLiteral("x"), QString()).isEmpty());
    EXPECT_EQ(SmsBalanceRefusal(101, QString(), a, QStringLiteral("x"), QString()),
              QStringLiteral("获取网络短信帐号余额时网络故障,短信发送失败"));
    EXPECT_EQ(SmsBalanceRefusal(12, QString(), a, QStringLiteral("x"), QString()),
              QStringLiteral("帐号余额获得失败,短信发送失败。\r\n请联系云雀生日提醒v5.2,确认帐号acct是否有效?"));
    // A code without a wording of its own is quoted in the message, here 3.
    EXPECT_EQ(SmsBalanceRefusal(3, QString(), a, QStringLiteral("x"), QString()),
              QStringLiteral("帐号余额获得其他错误值:3,短信发送失败。\r\n请联系云雀生日提醒v5.2,确认帐号acct是否有效?"));
}

// Records the calls in order and returns scripted results. Queue and relay outcomes can be changed
// by a test; the balance is fixed at 10 and the gateway accepts.
struct FakeSmsPort : EditorSmsPort {
    bool PutSjDxStack(const QString& type, const QString& title, const QString& tel, const QString& text) override
    {
        calls << QStringList{QStringLiteral("queue"), type, title, tel, text}.join(QLatin1Char(' '));
        return queued;
    }
    int AddCsJsdxToMdb(const QString&, const QString&, const QString&, const QString&) override
    {
        calls << QStringLiteral("relay");
        return relay;
    }
    int GetBalance(const QString& account, QString& buffer) override
    {
        calls << QStringLiteral("balance ") + account;
        buffer = QStringLiteral("10");
        return 1;
    }
    bool SendWlDx(const QString&, const QString&, const QString&, const QString&) override
    {
        calls << QStringLiteral("gateway");
        return true;
    }
    QStringList calls;
    bool queued = true;
    int relay = 1;
};

TEST(EditorSmsSend, EachRouteTellsItsOutcome)
{
    Station s;
    StationScope scope(s);
    FakeSmsPort port;
    bool clear = false;
    s.gDxSetup.DxUserCom = "/dev/ttyUSB0";
    EXPECT_EQ(SendEditorSms(port, QStringLiteral("客户"), QStringLiteral("张三"), QStringLiteral("13800000000"),
                            QStringLiteral("你好"), clear),
              QStringLiteral("短信已发送至手机/短信猫短信发送队列,请通过短信记录窗口查看短信发送结果"));
    EXPECT_EQ(port.calls.last(), QStringLiteral("queue 客户 张三 13800000000 你好"));
    port.queued = false;
    EXPECT_EQ(SendEditorSms(port, {}, {}, {}, QStringLiteral("x"), clear),
              QStringLiteral("共享冲突或手机/短信猫短信队列已满,短信发送失败"));
    // Without a modem port the route depends on strC_S: C hands the message to the master, S asks
    // for the balance and then uses the gateway.
    s.gDxSetup.DxUserCom = "";
    s.gSetup.strC_S = "C";
    port.relay = -2;
    EXPECT_EQ(SendEditorSms(port, {}, {}, {}, QStringLiteral("x"), clear),
              QStringLiteral("网络故障,短信投放到主站(由主站代理发送)失败"));
    s.gSetup.strC_S = "S";
    // The blanks are there to be trimmed: the port must be asked for the balance of acct.
    s.gDxSetup.DxUser = " acct ";
    EXPECT_EQ(SendEditorSms(port, {}, {}, {}, QStringLiteral("x"), clear), QStringLiteral("短信发送成功!"));
    EXPECT_TRUE(clear);
    EXPECT_EQ(port.calls.mid(port.calls.size() - 2), (QStringList{QStringLiteral("balance acct"), QStringLiteral("gateway")}));
    // At 70 characters and 0.1 a message, 7100 characters make 102 messages and cost 10.2, just
    // over the balance of 10.
    EXPECT_TRUE(SendEditorSms(port, {}, {}, {}, QString(7100, QLatin1Char('x')), clear)
                    .endsWith(QStringLiteral("不足以支持本次短信群发,短信发送失败!")));
    // The send before left clear true, so the refusal itself must have set it back.
    EXPECT_FALSE(clear);
}

// A send that meets the master's file held by another station does not wait
// for it on the window, on any route: it says so, keeps the text for a later
// send and leaves nothing behind (a hold released by another thread
// meanwhile would have let a waiting call through). Once the file is free
// the same send goes.
TEST(EditorSmsSend, AHeldMastersFileIsToldAtOnceOnEveryRoute)
{
    StationPair pair;
    ASSERT_NO_FATAL_FAILURE(pair.open());
    ScriptedGateway gw;
    SetGateway(&gw);
    SmsEngineImpl engine;
    SetSmsEngine(&engine);
    // Station and modem port together select the route, and table is where its row ends up. Both
    // modem cases share SjDxStack.
    struct Case {
        const char* name;
        Station* station;
        const char* ports;
        const char* table;  // where the SMS lands
        const char* done;
    } const cases[] = {
        {"slave, gateway", &pair.slave, "", "CS_jsdx",
         "短信已投放到主站(由主站代理发送),稍候请通过发送记录窗口查看短信发送结果"},
        {"slave, modem", &pair.slave, "/dev/ttyUSB0", "SjDxStack",
         "短信已发送至手机/短信猫短信发送队列,请通过短信记录窗口查看短信发送结果"},
        {"master, modem", &pair.master, "/dev/ttyUSB0", "SjDxStack",
         "短信已发送至手机/短信猫短信发送队列,请通过短信记录窗口查看短信发送结果"},
        {"master, gateway", &pair.master, "", "dxhistory", "短信发送成功!"},
    };
    // The fields are set again for each send because two cases share a station and differ in the
    // port.
    auto send = [&](const Case& c, bool& clear) {
        StationScope scope(*c.station);
        c.station->gDxSetup.DxUser = "acct";
        c.station->gDxSetup.DxUserCom = c.ports;
        return SendEditorSms(RealEditorSmsPort(), QStringLiteral("客户"), QStringLiteral("张三"),
                             QStringLiteral("13800000000"), QStringLiteral("你好"), clear);
    };
    auto landed = [&](const Case& c) {
        return ValueOn(pair.masterPath, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(c.table))).toInt();
    };
    Db other;
    ASSERT_TRUE(other.open(pair.masterPath, pair.master.dbKey));
    // In SQLite this takes the write lock at once, without any row being changed.
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
    {
        ReleasedLater releaser(other);
        for (const Case& c : cases) {
            // Starts as true here and as false in the second round, so both results must come from
            // the call.
            bool clear = true;
            EXPECT_EQ(send(c, clear), QStringLiteral("主站数据库文件正被其他站点占用,请稍后再发送")) << c.name;
            EXPECT_FALSE(clear) << c.name;
        }
    }
    for (const Case& c : cases)
        EXPECT_EQ(landed(c), 0) << c.name;
    // An SMS must not go out while its history row cannot be written.
    EXPECT_TRUE(gw.sends().isEmpty());
    for (const Case& c : cases) {
        // Emptied first, because the other modem case may have left its row here; the count of 1
        // then belongs to this send.
        ExecOn(pair.masterPath, QStringLiteral("DELETE FROM %1").arg(QLatin1String(c.table)));
        bool clear = false;
        EXPECT_EQ(send(c, clear), QString::fromUtf8(c.done)) << c.name;
        EXPECT_TRUE(clear) << c.name;
        EXPECT_EQ(landed(c), 1) << c.name;
    }
    // One send for four routes: the slave's message waits in CS_jsdx and the two modem messages in
    // the queue.
    EXPECT_EQ(gw.sends(), QStringList{QStringLiteral("SendSMS acct|13800000000|你好")});
    // The global pointers still refer to gw and engine, which are locals, so they are replaced
    // before the test returns.
    SetSmsEngine(nullptr);
    SetGateway(&fakes().gateway);
}

}  // namespace
