// The group send by each route: the modem queue and the relay on real files,
// the gateway's batches and personal SMS through a recording engine.
#include "sms_windows/dxqf_send.h"

#include "fake_dxqf_host.h"

#include "core/station.h"
#include "fakes/fake_services.h"
#include "platform/db.h"
#include "sms/engine.h"
#include "support/station_pair.h"
#include "support/released_later.h"

#include <gtest/gtest.h>
#include <deque>
#include <functional>
#include <optional>

namespace {

// The engine on the files, with its gateway sends recorded and answered from a
// script, and a hand-over that fails at a given call.
class GroupEngine : public SmsEngineImpl {
public:
    // One recorded gateway call. A batch is a single entry whose names and tels are comma-joined
    // for n recipients, so the tests can check the grouping as well as the text. yy is the
    // scheduled time.
    struct Sent {
        QString category, names, tels;
        int n;
        QString text, yy;
    };
    // Counts the call, then either refuses it or passes it to the real engine. A refused call
    // returns before the base class runs, so it writes no row, while rows from earlier calls stay
    // for the test to count.
    bool PutSjDxStack(int32_t b, int32_t c, const QString& pc, const QString& t, const QDate& d, const QString& tm,
                      const QString& bt, const QString& title, const QString& tel, const QString& text,
                      int32_t cs) override
    {
        // The count is raised first, so failAt is 1-based: failAt 3 lets two calls through and
        // refuses the third. With failAt at 0 nothing matches, because the count is already 1 at
        // the first call.
        if (++handOvers == failAt)
            return false;
        return SmsEngineImpl::PutSjDxStack(b, c, pc, t, d, tm, bt, title, tel, text, cs);
    }
    // Shares the handOvers counter with PutSjDxStack, so one failAt serves the modem queue and the
    // relay alike. The difference is the answer: this route returns a code, and failCode picks
    // which failure DxqfSend sees, -1 for a sharing conflict or -2 for a network failure.
    int AddCsJsdxToMdb(const QString& pc, const QString& t, const QString& bt, const QString& title,
                       const QString& tel, int n, const QString& text, const QString& yy, int32_t js, int32_t sr,
                       const QDate& d, const QString& tm, const QString& f) override
    {
        if (++handOvers == failAt)
            return failCode;
        return SmsEngineImpl::AddCsJsdxToMdb(pc, t, bt, title, tel, n, text, yy, js, sr, d, tm, f);
    }
    // The base class is not called, so nothing leaves the test. Results are taken from the front
    // of the script, one per call, and once it is used up the sends succeed. With {true, false,
    // true} the second of three batches fails.
    bool SendWlDx(const QString&, const QString& type, int32_t, int32_t, const QDate&, const QString&,
                  const QString& category, const QString& names, const QString& tels, int n, const QString& text,
                  const QString& yy) override
    {
        EXPECT_EQ(type, QStringLiteral("群发短信"));
        sent.push_back({category, names, tels, n, text, yy});
        if (results.empty())
            return true;
        const bool r = results.front();
        results.pop_front();
        return r;
    }
    int handOvers = 0;
    int failAt = 0;
    int failCode = -2;
    std::vector<Sent> sent;
    std::deque<bool> results;
};

// The route is picked through on(): a station with modem ports queues for the modems, a slave
// without ports hands over to the master, and a master without ports sends through the gateway.
// The framework builds a new fixture for each test, so the engine's counters and recordings start
// empty.
class DxqfSendTest : public StationPairTest {
protected:
    void SetUp() override
    {
        StationPairTest::SetUp();
        SetSmsEngine(&engine);
        fakes().gateway.reset();
        SetGateway(&fakes().gateway);
    }
    void TearDown() override
    {
        // The services are withdrawn before the engine member is destroyed, so no global pointer
        // is left to a dead object, and the station scope ends before the base fixture is taken
        // down.
        SetGateway(nullptr);
        SetSmsEngine(nullptr);
        on_.reset();
        StationPairTest::TearDown();
    }
    // Makes s the current station for as long as on_ holds the scope. The computer name is set
    // because the relay stores it with the row, and the empty signature keeps the expected modem
    // texts to the message alone.
    void on(Station& s, const char* ports = "")
    {
        on_.emplace(s);
        s.gComputer = QStringLiteral("PC1");
        s.gDxSetup.DxUserCom = QString::fromUtf8(ports);
        s.gDxSetup.DxTail = QString();
    }
    // n ticked rows over lists 0 and 1 (the first `inFirst` in list 0).
    static QList<DxqfRecipient> ticked(int n, int inFirst = 1000)
    {
        // The rows go through the fake host and DxqfRecipients, so the sends get recipients made
        // by the real mapping. Row 7, for instance, is 人7 with number 13900000007, card K7 and 70
        // points.
        FakeDxqfHost h;
        for (int i = 0; i < n; ++i) {
            const int list = i < inFirst ? 0 : 1;
            FakeDxqfRow r{QStringLiteral("人%1").arg(i), list == 0 ? "客户" : "同事", "", QStringLiteral("139000000%1").arg(i, 2, 10, QLatin1Char('0')),
                          "", QStringLiteral("K%1").arg(i), "积分卡", QString::number(i * 10), QStringLiteral("小%1").arg(i), "先生"};
            r.ticked = true;
            h.lists[size_t(list)].push_back(r);
        }
        return DxqfRecipients(h, {});
    }
    static DxqfSendInput input(const QString& text, bool scheduled = false)
    {
        DxqfSendInput in;
        in.text = text;
        in.scheduled = scheduled;
        in.account = QStringLiteral("ACC-1");
        in.hour = QStringLiteral("08");
        in.minute = QStringLiteral("30");
        return in;
    }
    QDateTime now() const { return QDateTime(QDate(2024, 5, 3), QTime(10, 0)); }
    GroupEngine engine;
    std::optional<StationScope> on_;
};

TEST_F(DxqfSendTest, RecipientsAreTheTickedRowsInListOrderThenTheExtraNumbers)
{
    FakeDxqfHost h;
    h.lists[2] = {{"乙", "同事", "", "13900000002", "", "K2", "积分卡", "20", "小乙", "女士"}};
    h.lists[0] = {{"甲", "客户", "", " 13900000001 ", "", "", "", "0", "", ""}, {"丙", "客户", "", "13900000003"}};
    // 丙 stays unticked and must not appear. List 2 is filled before list 0, yet the row of list 0
    // is expected first, so the order comes from the list number.
    h.lists[2][0].ticked = h.lists[0][0].ticked = true;
    const QList<DxqfRecipient> r = DxqfRecipients(h, {"13900000009"});
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].tel, "13900000001");
    EXPECT_EQ(r[1].values, QStringList({"乙", "小乙", "女士", "K2", "20"}));
    EXPECT_EQ(r[1].category, "同事");
    EXPECT_EQ(r[2].tel, "13900000009");
    EXPECT_TRUE(r[2].name.isEmpty() && r[2].category.isEmpty() && r[2].values.isEmpty());
}

TEST_F(DxqfSendTest, ModemQueuesOnePersonalSmsPerRecipient)
{
    on(master, "COM3");
    QList<DxqfRecipient> to = ticked(2);
    to.append({QString(), QString(), QStringLiteral("13900000099"), {}});
    const DxqfSendResult r = DxqfSend(to, input(QStringLiteral("{姓名}您好")), now());
    EXPECT_EQ(r.message, "3条短信已发送至手机/短信猫短信发送队列,请通过短信记录窗口查看短信发送结果");
    EXPECT_FALSE(r.sent);
    // In SQLite a NULL in the concatenation makes the whole row NULL and group_concat leaves it
    // out, so the last segment also shows that the extra number was stored with empty texts and
    // not NULLs.
    EXPECT_EQ(ValueOn(masterPath, "SELECT group_concat(strTitle || '|' || strTel || '|' || strContent || '|' || "
                                  "strBirthType || '|' || strType, ';') FROM SjDxStack ORDER BY StackId")
                  .toString(),
              "人0|13900000000|人0您好|客户|群发短信;人1|13900000001|人1您好|客户|群发短信;"
              "|13900000099|您好||群发短信");
}

// The placeholders expand to nothing for a bare number, which leaves an empty text. The two
// queueing routes still report a count of 0, while the gateway route says nothing. handOvers is
// not reset between the routes, so the final 0 covers all three.
TEST_F(DxqfSendTest, AnExtraNumberWithOnlyPlaceholdersIsSkippedOnEveryRoute)
{
    const QList<DxqfRecipient> to{{QString(), QString(), QStringLiteral("13900000099"), {}}};
    on(master, "COM3");
    EXPECT_EQ(DxqfSend(to, input(QStringLiteral("{姓名}{昵称}")), now()).message,
              "0条短信已发送至手机/短信猫短信发送队列,请通过短信记录窗口查看短信发送结果");
    on_.reset();
    on(slave);
    EXPECT_EQ(DxqfSend(to, input(QStringLiteral("{姓名}")), now()).message,
              "0条短信已投放到主站(由主站代理发送),稍候请通过发送记录窗口查看短信发送结果");
    on_.reset();
    on(master);
    const DxqfSendResult r = DxqfSend(to, input(QStringLiteral("{姓名}")), now());
    EXPECT_TRUE(engine.sent.empty());
    EXPECT_EQ(r.message, QString());  // nothing to send, nothing said
    EXPECT_EQ(engine.handOvers, 0);
}

TEST_F(DxqfSendTest, AFailedHandOverStopsWithTheCountSoFar)
{
    struct Case {
        bool modem;
        int failCode;
        const char* message;
        bool offline;
    } cases[] = {
        {true, 0, "共享冲突或网络故障,短信群发中断,只有2条短信已发送至手机/短信猫短信发送队列,请通过短信记录窗口查看短信发送结果", false},
        {false, -1, "共享冲突,短信群发中断,只有2条短信已投放到主站(由主站代理发送),稍候请通过发送记录窗口查看短信发送结果", false},
        {false, -2, "网络故障,短信群发中断,只有2条短信已投放到主站(由主站代理发送),稍候请通过发送记录窗口查看短信发送结果", true},
    };
    for (const Case& c : cases) {
        on(slave, c.modem ? "COM3" : "");
        engine.handOvers = 0;
        engine.failAt = 3;  // the ticked row and the first extra number went
        engine.failCode = c.failCode;
        QList<DxqfRecipient> to = ticked(1);
        to.append({QString(), QString(), QStringLiteral("13900000098"), {}});
        to.append({QString(), QString(), QStringLiteral("13900000099"), {}});
        const DxqfSendResult r = DxqfSend(to, input(QStringLiteral("你好")), now());
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.offline, c.offline);
        on_.reset();
    }
    // What went before the failure stays written (the offline slave's own file).
    EXPECT_EQ(ValueOn(slavePath, "SELECT count(*) FROM SjDxStack").toInt(), 2);
    // Four rows come from two relay cases with two successful hand-overs each; the single modem
    // case accounts for the two rows in SjDxStack.
    EXPECT_EQ(ValueOn(slavePath, "SELECT count(*) FROM CS_jsdx").toInt(), 4);
}

// A slave's group SMS meeting the master's file on a full disk names the full
// disk, and one meeting the file held by another station says to send the
// rest later, at once, for the relay and for the modems' queue: the main
// window does not wait out the hold (a hold released by another thread
// meanwhile would have let a waiting call go).
TEST_F(DxqfSendTest, ASlavesGroupSmsTellsAFullDiskAndDoesNotWaitForAHeldFile)
{
    goOnline();
    Db other;
    ASSERT_TRUE(other.open(masterPath, master.dbKey));
    struct Case {
        const char* name;
        const char* ports;
        std::function<void()> hold, release;
        const char* message;
    } const cases[] = {
        {"disk full", "", [&] { DbFault::armFull(masterPath); }, [] { DbFault::disarm(); },
         "主站磁盘已满,数据库文件无法写入,短信群发中断,只有0条短信已投放到主站(由主站代理发送),稍候请通过发送记录窗口查看短信发送结果"},
        {"held", "", [&] { ASSERT_TRUE(other.exec(QStringLiteral("BEGIN EXCLUSIVE"))); }, [&] { other.rollback(); },
         "主站数据库文件正被其他站点占用,请稍后再发送,短信群发中断,只有0条短信已投放到主站(由主站代理发送),稍候请通过发送记录窗口查看短信发送结果"},
        {"held, modem", "/dev/ttyUSB0", [&] { ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE"))); },
         [&] { other.rollback(); },
         "主站数据库文件正被其他站点占用,请稍后再发送,短信群发中断,只有0条短信已发送至手机/短信猫短信发送队列,请通过短信记录窗口查看短信发送结果"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        on(slave, c.ports);
        // An ASSERT inside a lambda returns only from the lambda. This wrapper stops the test as
        // well, so a hold that failed cannot be followed by a send that meets no lock.
        ASSERT_NO_FATAL_FAILURE(c.hold());
        std::optional<ReleasedLater> releaser;
        if (QByteArray(c.name).startsWith("held"))
            releaser.emplace(other);
        const DxqfSendResult r = DxqfSend(ticked(1), input(QStringLiteral("你好")), now());
        releaser.reset();
        c.release();
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_FALSE(r.offline);
        on_.reset();
    }
    EXPECT_EQ(ValueOn(masterPath, "SELECT count(*) FROM CS_jsdx").toInt(), 0);
    EXPECT_EQ(ValueOn(masterPath, "SELECT count(*) FROM SjDxStack").toInt(), 0);
}

TEST_F(DxqfSendTest, SlaveHandsOverWithTheSchedule)
{
    goOnline();
    on(slave);
    DxqfSendInput in = input(QStringLiteral("{称谓}好"), true);
    // The date text loses its calendar prefix and its space, then hour and minute are added:
    // 公历2024年 05月04日 with 08 and 30 is stored as 2024年05月04日08时30分.
    in.glText = QStringLiteral("公历2024年 05月04日");
    const DxqfSendResult r = DxqfSend(ticked(1), in, now());
    EXPECT_EQ(r.message, "1条短信已投放到主站(由主站代理发送),稍候请通过发送记录窗口查看短信发送结果");
    EXPECT_EQ(ValueOn(masterPath, "SELECT strTitle || '|' || strContent || '|' || strYyDate || '|' || intTelNum || "
                                  "'|' || Flag || '|' || strComputer FROM CS_jsdx")
                  .toString(),
              "人0|先生好|2024年05月04日08时30分|1|0|PC1");
}

TEST_F(DxqfSendTest, ScheduleIsCheckedBeforeAnySend)
{
    on(master);
    DxqfSendInput in = input(QStringLiteral("你好"), true);
    DxqfSendResult r = DxqfSend(ticked(2), in, now());
    EXPECT_EQ(r.panel3, "定时发送的发送时间必须指定！");
    EXPECT_EQ(r.message, QString());
    // 10:10 on the same day is 10 minutes after now(), short of the 15 minutes required.
    in.glText = QStringLiteral("公历2024年 05月03日");
    in.hour = QStringLiteral("10");
    in.minute = QStringLiteral("10");
    r = DxqfSend(ticked(2), in, now());
    EXPECT_EQ(r.message, "预约发送的时间必须在当前时间的15分钟之后和半年之内,,短信发送失败");
    // Neither a send nor a balance query reaches the gateway when the schedule is refused.
    EXPECT_TRUE(engine.sent.empty());
    EXPECT_TRUE(fakes().gateway.calls.isEmpty());
}

TEST_F(DxqfSendTest, WithoutPlaceholdersBatchesOfTenAndTheFailureCount)
{
    on(master);
    engine.results = {true, false, true};
    // The 23 recipients split into 10, 10 and 3. The first 15 are 客户, so batch two holds
    // recipients 10 to 19 from both categories, while batch three is 同事 alone. One balance query
    // serves the three batches.
    const DxqfSendResult r = DxqfSend(ticked(23, 15), input(QStringLiteral("节日快乐")), now());
    ASSERT_EQ(engine.sent.size(), 3u);
    EXPECT_EQ(engine.sent[0].n, 10);
    EXPECT_EQ(engine.sent[1].n, 10);
    EXPECT_EQ(engine.sent[2].n, 3);
    EXPECT_EQ(engine.sent[0].tels.split(',').size(), 10);
    EXPECT_EQ(engine.sent[0].names.section(',', 0, 1), "人0,人1");
    // One category in the batch: carried; two: empty.
    EXPECT_EQ(engine.sent[0].category, "客户");
    EXPECT_EQ(engine.sent[1].category, "");
    EXPECT_EQ(engine.sent[2].category, "同事");
    EXPECT_EQ(r.message, "短信共分3组发送,\r\n其中2组发送成功,1组发送失败.");
    EXPECT_FALSE(r.sent);
    EXPECT_EQ(fakes().gateway.calls, QStringList{"GetBalance ACC-1"});
}

TEST_F(DxqfSendTest, WithAPlaceholderOneSmsPerRecipient)
{
    on(master);
    DxqfSendInput in = input(QStringLiteral("{姓名}积分{累计积分}"), true);
    in.glText = QStringLiteral("公历2024年 05月04日");
    QList<DxqfRecipient> to = ticked(23);
    to.append({QString(), QString(), QStringLiteral("13900000099"), {}});
    const DxqfSendResult r = DxqfSend(to, in, now());
    // 23 ticked rows and the extra number give 24 single sends. The extra number has no values, so
    // its text shrinks to 积分; that is not empty, so unlike a text of placeholders alone it is
    // still sent.
    ASSERT_EQ(engine.sent.size(), 24u);
    EXPECT_EQ(engine.sent[2].text, "人2积分20");
    EXPECT_EQ(engine.sent[2].n, 1);
    EXPECT_EQ(engine.sent[23].text, "积分");
    EXPECT_EQ(engine.sent[23].tels, "13900000099");
    EXPECT_EQ(engine.sent[0].yy, "2024年05月04日08时30分");
    EXPECT_EQ(r.message, "短信发送成功!");
    EXPECT_TRUE(r.sent);
    EXPECT_TRUE(r.clearSchedule);
}

// A text of two parts doubles the need: 8 recipients take 16 parts, which 1.5 yuan does not cover,
// while 7 recipients take 14 and go. The padded balance in the second case shows that trailing
// spaces do not spoil the number. The remaining cases are failed queries.
TEST_F(DxqfSendTest, TheBalanceMustBuyEveryPart)
{
    struct Case {
        int code;
        const char* balance;
        int recipients;
        const char* message;  // "" sends
    } cases[] = {
        {1, "1.5", 8, "ACC-1当前余额:1.5元,不足以支持本次短信群发,短信发送失败!"},
        {1, "1.5       ", 7, ""},
        {101, "", 1, "获取网络短信帐号余额时网络故障,短信发送失败"},
        {12, "", 1, "帐号余额获得失败,短信发送失败。\r\n请联系云雀生日提醒v5.2,确认帐号ACC-1是否有效?"},
        {0, "", 1, "帐号余额获得其他错误值:0,短信发送失败。\r\n请联系云雀生日提醒v5.2,确认帐号ACC-1是否有效?"},
    };
    on(master);
    const QString text(100, QChar(u'好'));  // 2 parts with the empty signature "【】"
    for (const Case& c : cases) {
        engine.sent.clear();
        fakes().gateway.balanceCodes = {c.code};
        fakes().gateway.balanceText = QString::fromUtf8(c.balance);
        const DxqfSendResult r = DxqfSend(ticked(c.recipients), input(text), now());
        if (*c.message) {
            EXPECT_EQ(r.message, QString::fromUtf8(c.message));
            EXPECT_TRUE(engine.sent.empty());
        } else {
            EXPECT_EQ(r.message, "短信发送成功!");
            EXPECT_EQ(engine.sent.size(), 1u);
        }
    }
}

}  // namespace
