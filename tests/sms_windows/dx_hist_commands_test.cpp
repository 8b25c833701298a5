// The SMS history window's commands on real files, through a recording window:
// queries, delete and clear, the queue view, resend by every route and the
// reply double-click.
#include "sms_windows/dx_hist_commands.h"

#include "contacts/contact_services.h"
#include "core/database.h"
#include "core/station.h"
#include "fakes/fake_dx_hist_port.h"
#include "fakes/fake_services.h"
#include "sms/engine.h"
#include "sms/queue.h"
#include "sms/relay.h"
#include "sms/routes.h"
#include "sms/send_journal.h"
#include "sms/send_marks.h"
#include "sms/send_run.h"
#include "support/station_pair.h"
#include "support/released_later.h"
#include "support/test_contacts.h"

#include <gtest/gtest.h>
#include <chrono>
#include <optional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The real engine with the three senders recorded and answered from a script,
// or with `real` handed on to it. Each goes as asked for by a person. A group
// SMS goes with no contact nor occasion; anything else is recorded with whom
// it greets ("@" contact "/" number, note day and time).
class SendRecorder : public SmsEngineImpl {
public:
    static QString whom(int32_t srId, int32_t jsId, const QDate& start, const QString& time)
    {
        if (srId == -1 && jsId == -1 && start == QDate(2012, 1, 1) && time.isEmpty())
            return QString();
        return QStringLiteral("@%1/%2 %3 %4").arg(srId).arg(jsId).arg(start.toString(Qt::ISODate), time);
    }
    bool PutSjDxStack(int32_t BirthId, int32_t CzDxId, const QString& computer, const QString& type,
                      const QDate& start, const QString& time, const QString& birthType, const QString& title,
                      const QString& tel, const QString& content, int32_t CsId) override
    {
        EXPECT_EQ(CsId, DxQueuedByHand);  // a person asked for it
        calls << QStringList{QStringLiteral("queue"), computer, type, birthType, title, tel, content}.join(u'|') +
                     whom(BirthId, CzDxId, start, time);
        if (real)
            return SmsEngineImpl::PutSjDxStack(BirthId, CzDxId, computer, type, start, time, birthType, title, tel,
                                               content, CsId);
        return answer;
    }
    int AddCsJsdxToMdb(const QString& computer, const QString& type, const QString& birthType, const QString& title,
                       const QString& tel, int telNum, const QString& content, const QString& yy, int32_t JsId,
                       int32_t SrId, const QDate& start, const QString& time, const QString& flag) override
    {
        EXPECT_EQ(flag, DxByHandFlag());
        calls << QStringList{QStringLiteral("relay"), computer, type, birthType, title, tel, QString::number(telNum),
                             content, yy}
                         .join(u'|') +
                     whom(SrId, JsId, start, time);
        if (real)
            return SmsEngineImpl::AddCsJsdxToMdb(computer, type, birthType, title, tel, telNum, content, yy, JsId,
                                                 SrId, start, time, flag);
        return answer ? 1 : -1;
    }
    bool SendWlDx(const QString& computer, const QString& type, int32_t SrId, int32_t JsId, const QDate& start,
                  const QString& time, const QString& birthType, const QString& title, const QString& tel,
                  int telNum, const QString& content, const QString& yy) override
    {
        calls << QStringList{QStringLiteral("gateway"), computer, type, birthType, title, tel, QString::number(telNum),
                             content, yy}
                         .join(u'|') +
                     whom(SrId, JsId, start, time);
        if (real)
            return SmsEngineImpl::SendWlDx(computer, type, SrId, JsId, start, time, birthType, title, tel, telNum,
                                           content, yy);
        return answer;
    }
    QStringList calls;
    bool answer = true;
    bool real = false;
};

// Whom a history row's SMS greeted: contact, growth, extra-date or note
// number, note day and time.
struct Whom {
    int birthId = -1, czId = -1;
    QString start = QStringLiteral("2012-01-01");
    QString time;
};

class DxHistCommandsTest : public StationPairTest {
protected:
    void SetUp() override
    {
        StationPairTest::SetUp();
        fakes().prompter.reset();
        fakes().clock.set(QDateTime(QDate(2024, 5, 3), QTime(10, 0)));
        SetSmsEngine(&engine);
        on_.emplace(master);
        channel(QStringLiteral("1"), QString());
    }
    void TearDown() override
    {
        SetSmsEngine(nullptr);
        on_.reset();
        StationPairTest::TearDown();
    }
    // The question of a resend of what went already, or waits, to `whom` ("张三的[生日短信]").
    static QString sentAsk(const QString& whom)
    {
        return QStringLiteral("发送给") + whom + QStringLiteral("已经发送成功,\r\n确认再次重发吗?");
    }
    static QString waitsAsk(const QString& whom)
    {
        return QStringLiteral("发送给") + whom + QStringLiteral("已经重发,正在等待发送,\r\n确认再次重发吗?");
    }
    // The commands run on the slave, online, or on the master.
    void workOn(bool onSlave)
    {
        on_.reset();
        if (onSlave)
            goOnline();
        on_.emplace(onSlave ? slave : master);
    }
    // Back on the master, the slave offline again.
    void backFrom(bool onSlave)
    {
        if (!onSlave)
            return;
        on_.reset();
        goOffline();
        on_.emplace(master);
    }
    void channel(const QString& flag, const QString& ports, const QString& tail = QString())
    {
        for (Station* s : {&master, &slave}) {
            s->gDxSetup.DxUserFlag = flag;
            s->gDxSetup.DxUserCom = ports;
            s->gDxSetup.DxUser = QStringLiteral("acc1 acc2");
            s->gDxSetup.DxTail = tail;
            s->gDxSetup.intSjDayLim = 60;
        }
    }
    qint64 sent(const QString& type, const QString& tel, int telNum, const QString& content,
                const QString& yy = QString(), const QString& computer = QStringLiteral("MASTER"),
                const QString& when = QString(), const QString& status = QStringLiteral("发送成功"),
                const Whom& whom = {})
    {
        // Distinct times keep the query's order the order of insertion.
        const QString at = when.isEmpty() ? QStringLiteral("2024-05-02 08:00:%1").arg(++made_, 2, 10, QLatin1Char('0')) : when;
        ExecOn(masterPath,
               QStringLiteral("insert into dxhistory (datSdDate, strComputer, strType, BirthId, CzId, StartDate, Time,"
                              " strBirthType, strTitle, strTel, intTelNum, strContent, intDxNum, strDxUser, strYyDate,"
                              " strStatus, strFor) values (?,?,?,?,?,?,?,'客户','张三',?,?,?,1,'acc',?,?,'')"),
               {at, computer, type, whom.birthId, whom.czId, whom.start, whom.time, tel, telNum, content, yy, status});
        return ValueOn(masterPath, QStringLiteral("select max(ID) from dxhistory")).toLongLong();
    }
    qint64 received(const QString& tel, const QString& when = QStringLiteral("2024-05-02 08:00:00"))
    {
        ExecOn(masterPath,
               QStringLiteral("insert into DxRcvHist (datRcvDate, strBirthType, strTitle, strTel, strContent, strDxUser)"
                              " values (?, '同事', '李四', ?, '收到', 'acc')"),
               {when, tel});
        return ValueOn(masterPath, QStringLiteral("select max(ID) from DxRcvHist")).toLongLong();
    }
    QList<qint64> ids(const QList<DxListRow>& rows)
    {
        QList<qint64> out;
        for (const DxListRow& r : rows)
            out << r.id;
        return out;
    }
    // The rows at `rows` of the sent tab resent, the questions answered so.
    void resend(const QList<int>& rows, std::deque<int> answers)
    {
        engine.calls.clear();
        fakes().prompter.reset();
        fakes().prompter.answers = std::move(answers);
        ASSERT_TRUE(cmds.Query());
        w.select(1, rows);
        cmds.ReSend();
    }
    void contact(int id, const QString& name, const QString& tel)
    {
        AddContactOn(masterPath,
                     TestContact(name).set(QStringLiteral("ID"), id).set(QStringLiteral("Tel"), tel));
    }
    int count(const char* table)
    {
        return ValueOn(masterPath, QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt();
    }

    int made_ = 0;
    SendRecorder engine;
    FakeDxHistPort w;
    DxHistCommands cmds{w};
    std::optional<StationScope> on_;
};

TEST(DxHistEnableTest, RuleByTabRowsAndChannel)
{
    struct Case {
        int tab;
        bool rows, channel;
        bool resend, reply, del;
    } const cases[] = {
        {1, false, true, false, false, false}, {1, true, true, true, true, true}, {1, true, false, false, false, true},
        {2, false, true, false, false, false}, {2, true, true, false, true, true}, {2, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        const DxHistEnabling e = DxHistEnable(c.tab, c.rows, c.channel);
        EXPECT_EQ(e.resend, c.resend) << c.tab << c.rows << c.channel;
        EXPECT_EQ(e.reply, c.reply) << c.tab << c.rows << c.channel;
        EXPECT_EQ(e.del, c.del) << c.tab << c.rows << c.channel;
    }
}

TEST_F(DxHistCommandsTest, OpeningWithEmptyHistoryLeavesEveryCommandOff)
{
    w.resendOn = w.replyOn = w.deleteOn = true;
    EXPECT_TRUE(cmds.Load());
    EXPECT_TRUE(w.hist.isEmpty());
    EXPECT_EQ(w.dxNums, "0");
    EXPECT_FALSE(w.resendOn);
    EXPECT_FALSE(w.replyOn);
    EXPECT_FALSE(w.deleteOn);
    EXPECT_EQ(w.panels.first(), "查询短信发送历史记录成功!");
    EXPECT_EQ(w.panel(), "获取手机短信发送堆栈成功!");
    EXPECT_EQ(w.queueShows, 1);
    EXPECT_FALSE(master.gDxNetErr);
}

TEST_F(DxHistCommandsTest, OpeningReadsEveryRowWhateverTheChoices)
{
    const qint64 a = sent("群发短信", "13900000001", 1, "甲");
    const qint64 b = sent("生日短信", "13900000002", 1, "乙", {}, "OTHER", "2024-05-03 23:00:00");
    w.chosen = {"2024-05-03", {}, 1, "群发短信", "发送失败"};  // ignored at opening
    EXPECT_TRUE(cmds.Load());
    EXPECT_EQ(ids(w.hist), (QList<qint64>{a, b}));
    EXPECT_EQ(w.dxNums, "2");
    EXPECT_TRUE(w.resendOn && w.replyOn && w.deleteOn);
}

// Opening over a damaged history or queue table: the status bar says the
// database is damaged rather than a sharing conflict, and keeps saying so
// after the other read, at the opening, at each refresh and at a query of
// the list; the window stays open.
TEST_F(DxHistCommandsTest, ADamagedTableIsToldAsDamage)
{
    const struct {
        const char* table;
        int panel;  // which of the opening's two texts
        const char* failed;
    } cases[] = {{"dxhistory", 0, "短信发送记录读取失败"}, {"SjDxStack", 1, "短信队列读取失败"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        master.gStandingWarning.clear();
        masterPath = OpenDamaged(master, folder, QString::fromLatin1(c.table), QStringLiteral("MASTER"));
        w.panels.clear();
        EXPECT_TRUE(cmds.Load());
        ASSERT_EQ(w.panels.size(), 2);
        const QString told = DamageText(QString::fromUtf8(c.failed));
        EXPECT_EQ(w.panels[c.panel], told);
        EXPECT_EQ(w.panel(), told);
        cmds.TimerRefresh();
        EXPECT_EQ(w.panel(), told);
        EXPECT_TRUE(cmds.Refresh());
        EXPECT_EQ(w.panel(), told);
        EXPECT_TRUE(cmds.Query());
        EXPECT_EQ(w.panel(), told);
        EXPECT_FALSE(master.gDxNetErr);
    }
}

TEST_F(DxHistCommandsTest, NetworkFailureWhileOpeningClosesLater)
{
    DbFault::arm(masterPath);
    EXPECT_FALSE(cmds.Load());
    DbFault::disarm();
    EXPECT_TRUE(w.closedLater);
    EXPECT_FALSE(w.closed);
    EXPECT_TRUE(master.gDxNetErr);
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].text, "网络故障,查询短信发送历史记录失败!");
    EXPECT_EQ(fakes().prompter.calls[0].title, "短信记录");
    EXPECT_EQ(w.queueShows, 0);
}

TEST_F(DxHistCommandsTest, QueryAppliesTheChoicesOfTheSentTab)
{
    const qint64 mine = sent("群发短信", "13900000001", 1, "甲", {}, "MASTER");
    const qint64 other = sent("群发短信", "13900000002", 1, "乙", {}, "SLAVE");
    const qint64 failed = sent("生日短信", "13900000003", 1, "丙", {}, "MASTER", "2024-05-02 09:00:00", "发送失败");
    const qint64 today = sent("群发短信", "13900000004", 1, "丁", {}, "MASTER", "2024-05-03 09:00:00");
    struct Case {
        DxHistChoice choice;
        QList<qint64> ids;
    } const cases[] = {
        {{{}, {}, 0, "所有", "所有"}, {mine, other, failed, today}},
        {{{}, {}, 1, "所有", "所有"}, {mine, failed, today}},
        {{{}, {}, 0, "生日短信", "所有"}, {failed}},
        {{{}, {}, 0, "所有", "发送成功"}, {mine, other, today}},
        {{{}, "2024-05-03", 0, "所有", "所有"}, {mine, other, failed}},  // that day after 00:00 is out
        {{"2024-05-03", {}, 0, "所有", "所有"}, {today}},
    };
    for (const Case& c : cases) {
        w.chosen = c.choice;
        EXPECT_TRUE(cmds.Query());
        EXPECT_EQ(ids(w.hist), c.ids) << c.choice.type.toStdString() << c.choice.end.toStdString();
        EXPECT_EQ(w.dxNums, QString::number(c.ids.size()));
    }
    EXPECT_EQ(w.newSmStops, 0);
}

TEST_F(DxHistCommandsTest, ReceivedTabStopsTheBlinkAndKeepsResendOff)
{
    const qint64 older = received("13900000001", "2024-05-01 08:00:00");
    const qint64 newer = received("13900000002", "2024-05-02 08:00:00");
    w.tabNo = 2;
    w.chosen.type = "群发短信";  // filters do not apply to received SMS
    EXPECT_TRUE(cmds.Query());
    EXPECT_EQ(ids(w.rcv), (QList<qint64>{newer, older}));
    EXPECT_EQ(w.panel(), "查询短信接收历史记录成功!");
    EXPECT_EQ(w.newSmStops, 1);
    EXPECT_FALSE(w.resendOn);
    EXPECT_TRUE(w.replyOn);
    EXPECT_TRUE(w.deleteOn);
}

TEST_F(DxHistCommandsTest, QueryNetworkFailureClosesAtOnce)
{
    DbFault::arm(masterPath);
    w.tabNo = 2;
    EXPECT_FALSE(cmds.Query());
    DbFault::disarm();
    EXPECT_TRUE(w.closed);
    EXPECT_TRUE(master.gDxNetErr);
    EXPECT_EQ(fakes().prompter.calls.at(0).text, "网络故障,查询短信接收历史记录失败!");
}

TEST_F(DxHistCommandsTest, DeleteSelectedAsksThenDeletesAndQueriesAgain)
{
    const qint64 a = sent("群发短信", "13900000001", 1, "甲");
    const qint64 b = sent("群发短信", "13900000002", 1, "乙");
    const qint64 c = sent("群发短信", "13900000003", 1, "丙");
    const qint64 d = sent("群发短信", "13900000004", 1, "丁");
    ASSERT_TRUE(cmds.Query());

    cmds.DelSelected();  // nothing selected: nothing asked
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());

    w.select(1, {0, 1, 3});
    fakes().prompter.answers = {MsgNo};
    cmds.DelSelected();
    EXPECT_EQ(count("dxhistory"), 4);
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].text, "确认删除所选择的3条发送短信记录");
    EXPECT_EQ(fakes().prompter.calls[0].title, "云雀生日提醒v5.2");
    EXPECT_EQ(fakes().prompter.calls[0].defaultButton, MsgNo);

    fakes().prompter.answers = {MsgYes};
    cmds.DelSelected();
    EXPECT_EQ(ids(w.hist), QList<qint64>{c});
    EXPECT_TRUE(w.panels.contains("发送短信记录删除进行中，请稍候..."));
    EXPECT_EQ(w.panel(), "查询短信发送历史记录成功!");
    (void)a, (void)b, (void)d;

    w.select(1, {0});
    fakes().prompter.answers = {MsgYes};
    cmds.DelSelected();
    EXPECT_EQ(fakes().prompter.calls.last().text, "确认删除此条发送短信记录");
    EXPECT_TRUE(w.hist.isEmpty());
    EXPECT_FALSE(w.deleteOn);
}

TEST_F(DxHistCommandsTest, DeleteNetworkFailureTellsAndCloses)
{
    sent("群发短信", "13900000001", 1, "甲");
    ASSERT_TRUE(cmds.Query());
    w.select(1, {0});
    fakes().prompter.answers = {MsgYes};
    DbFault::arm(masterPath);
    cmds.DelSelected();
    DbFault::disarm();
    EXPECT_EQ(w.panel(), "网络故障,发送短信记录删除失败!");
    EXPECT_EQ(fakes().prompter.calls.last().title, "短信删除");
    EXPECT_TRUE(master.gDxNetErr);
    EXPECT_TRUE(w.closed);
}

TEST_F(DxHistCommandsTest, ClearEmptiesTheTableOfEveryStation)
{
    sent("群发短信", "13900000001", 1, "甲", {}, "SLAVE");
    received("13900000001");
    ASSERT_TRUE(cmds.Query());
    ASSERT_TRUE(w.resendOn);

    fakes().prompter.answers = {MsgNo};
    cmds.DelHist();
    EXPECT_EQ(fakes().prompter.calls.last().text, "确认清空短信发送记录吗?");
    EXPECT_EQ(count("dxhistory"), 1);

    fakes().prompter.answers = {MsgYes};
    cmds.DelHist();
    EXPECT_EQ(count("dxhistory"), 0);
    EXPECT_EQ(count("DxRcvHist"), 1);
    EXPECT_EQ(w.panel(), "成功清空短信发送记录!");
    EXPECT_TRUE(w.hist.isEmpty());
    EXPECT_FALSE(w.deleteOn);
    EXPECT_EQ(w.dxNums, "0");
    EXPECT_TRUE(w.resendOn);  // resend and reply keep their state
}

TEST_F(DxHistCommandsTest, ClearOnAnOnlineSlaveClearsTheMastersFile)
{
    workOn(true);
    received("13900000001");
    w.tabNo = 2;
    fakes().prompter.answers = {MsgYes};
    cmds.DelHist();
    EXPECT_EQ(count("DxRcvHist"), 0);
    EXPECT_EQ(w.panel(), "成功清空短信接收记录!");
}

TEST_F(DxHistCommandsTest, ResendByEveryRoute)
{
    const QString signature = QStringLiteral("【云雀】");
    struct Case {
        const char* name;
        bool slave;
        QString ports;
        QStringList calls;
        QString end;
    } const cases[] = {
        {"modem",
         false,
         "/dev/ttyUSB0",
         {"queue|SLAVE|群发短信|客户|张三|13900000001|你好", "queue|MASTER|积分短信|客户|张三|13900000003|积分"},
         "2条历史记录短信已重新投放到手机短信发送队列"},
        {"relay",
         true,
         "",
         {"relay|SLAVE|群发短信|客户|张三|13900000001|1|你好|", "relay|MASTER|群发短信|客户|张三|13900000002,13900000009|2|两个|",
          "relay|MASTER|积分短信|客户|张三|13900000003|1|积分|2024年05月04日09时00分"},
         "3条历史记录短信已重新投放到主站通信缓冲区"},
        {"gateway",
         false,
         "",
         {"gateway|SLAVE|群发短信|客户|张三|13900000001|1|你好|", "gateway|MASTER|群发短信|客户|张三|13900000002,13900000009|2|两个|",
          "gateway|MASTER|积分短信|客户|张三|13900000003|1|积分|2024年05月04日09时00分"},
         "3条历史记录短信已进行了重发"},
    };
    sent("群发短信", "13900000001", 1, "你好" + signature, "2024/05/03 10:10:00", "SLAVE");  // soon: at once
    sent("群发短信", "13900000002,13900000009", 2, signature + "两个");
    sent("积分短信", "13900000003", 1, "积分", "2024/05/04 09:00:00");
    sent("生日短信", "13900000004", 1, "不重发");
    sent("储值短信", "13900000005", 1, signature);  // nothing left once the signature goes
    sent("储值短信", "13900000006", 1, "未选");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channel("1", c.ports, " 云雀 ");
        workOn(c.slave);
        engine.calls.clear();
        ASSERT_TRUE(cmds.Query());
        w.select(1, {0, 1, 2, 3, 4});
        fakes().prompter.answers = {MsgYes};
        cmds.ReSend();
        EXPECT_EQ(fakes().prompter.calls.last().text,
                  "只能重发[群发短信]、[积分短信]、[储值短信]和发送结果未知的短信,\r\n"
                  "确认重发所选的[群发短信]、[积分短信]、[储值短信]吗?");
        EXPECT_EQ(engine.calls, c.calls);
        EXPECT_TRUE(w.panels.contains(c.end)) << w.panels.join(u'\n').toStdString();
        backFrom(c.slave);
    }
}

// A row whose outcome is unknown is resent by hand whatever its kind: the
// whole text by the route in force, with its kind, whom it greets and which
// occasion, so that the master books it once it is acknowledged.
TEST_F(DxHistCommandsTest, ResendOfAnUnknownOutcomeByEveryRoute)
{
    const QString signature = QStringLiteral("【云雀】");
    const QString unknown = QStringLiteral("发送结果未知");
    const QString whole = QString(60, QChar(0x798f)) + QStringLiteral("生日快乐");
    struct Case {
        const char* name;
        bool slave;
        QString ports;
        QStringList calls;
        QString end;
    } const cases[] = {
        {"modem",
         false,
         "/dev/ttyUSB0",
         {"queue|MASTER|生日短信|客户|张三|13900000001|" + whole + "@7/-1 2012-01-01 ",
          "queue|MASTER|记事短信|客户|张三|13900000004|开会@8/5 2024-05-02 09:30"},
         "2条历史记录短信已重新投放到手机短信发送队列"},
        {"relay",
         true,
         "",
         {"relay|MASTER|生日短信|客户|张三|13900000001|1|" + whole + "|@7/-1 2012-01-01 ",
          "relay|MASTER|附加短信|客户|张三|13900000002,13900000003|2|周年|2024年05月04日09时00分@-1/3 2012-01-01 ",
          "relay|MASTER|记事短信|客户|张三|13900000004|1|开会|@8/5 2024-05-02 09:30"},
         "3条历史记录短信已重新投放到主站通信缓冲区"},
        {"gateway",
         false,
         "",
         {"gateway|MASTER|生日短信|客户|张三|13900000001|1|" + whole + "|@7/-1 2012-01-01 ",
          "gateway|MASTER|附加短信|客户|张三|13900000002,13900000003|2|周年|2024年05月04日09时00分@-1/3 2012-01-01 ",
          "gateway|MASTER|记事短信|客户|张三|13900000004|1|开会|@8/5 2024-05-02 09:30"},
         "3条历史记录短信已进行了重发"},
    };
    // A two-part greeting as it went out, each part with its signature.
    sent("生日短信", "13900000001", 1, signature + whole.left(65) + signature + whole.mid(65), QString(), "MASTER",
         QString(), unknown, {7, -1, "2012-01-01", ""});
    sent("附加短信", "13900000002,13900000003", 2, signature + "周年", "2024/05/04 09:00:00", "MASTER", QString(),
         unknown, {-1, 3, "2012-01-01", ""});
    sent("记事短信", "13900000004", 1, "开会", QString(), "MASTER", QString(), unknown, {8, 5, "2024-05-02", "09:30"});
    sent("生日短信", "13900000005", 1, "失败的不重发", QString(), "MASTER", QString(), "发送失败");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channel("1", c.ports, " 云雀 ");
        workOn(c.slave);
        engine.calls.clear();
        ASSERT_TRUE(cmds.Query());
        w.select(1, {0, 1, 2, 3});
        fakes().prompter.answers = {MsgYes};
        cmds.ReSend();
        // The question names what goes: the kinds of unknown outcome.
        EXPECT_EQ(fakes().prompter.calls.first().text,
                  QString(QStringLiteral("只能重发[群发短信]、[积分短信]、[储值短信]和发送结果未知的短信,\r\n确认重发所选的") +
                          (c.ports.isEmpty() ? "[生日短信]、[附加短信]、[记事短信]" : "[生日短信]、[记事短信]") + "吗?"));
        fakes().prompter.reset();
        EXPECT_EQ(engine.calls, c.calls);
        EXPECT_TRUE(w.panels.contains(c.end)) << w.panels.join(u'\n').toStdString();
        backFrom(c.slave);
    }
}

// A greeting whose occasion is booked as sent already (a resend of it went
// out) is resent again only when the user says so; one not booked yet goes
// without a second question.
TEST_F(DxHistCommandsTest, ResendAsksBeforeSendingAGreetingOfABookedOccasionAgain)
{
    AddContactOn(masterPath, TestContact(QStringLiteral("张三"))
                                 .set(QStringLiteral("ID"), 7)
                                 .set(QStringLiteral("Tel"), QStringLiteral("13900000001"))
                                 .set(QStringLiteral("DxSend"), QStringLiteral("1")));
    sent("生日短信", "13900000001", 1, "生日快乐", QString(), "MASTER", QString(), "发送结果未知",
         {7, -1, "2012-01-01", ""});
    struct Case {
        const char* flag;
        std::deque<int> answers;
        int questions, calls;
    } const cases[] = {
        {"1", {MsgYes, MsgNo}, 2, 0},
        {"1", {MsgYes, MsgYes}, 2, 1},
        {"0", {MsgYes}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        ExecOn(masterPath, QStringLiteral("update birthday set DxSend = ? where ID = 7"), {QString::fromUtf8(c.flag)});
        engine.calls.clear();
        ASSERT_TRUE(cmds.Query());
        w.select(1, {0});
        fakes().prompter.reset();
        fakes().prompter.answers = c.answers;
        cmds.ReSend();
        ASSERT_EQ(fakes().prompter.calls.size(), c.questions);
        if (c.questions == 2) {
            EXPECT_EQ(fakes().prompter.calls.last().text, sentAsk("张三的[生日短信]"));
            EXPECT_EQ(fakes().prompter.calls.last().title, "云雀生日提醒v5.2");
        }
        EXPECT_EQ(engine.calls.size(), c.calls);
    }
}

// A greeting resent by hand goes once. While its send still waits (queued for
// the modems, or with the master for relaying) a second resend asks as for a
// booked occasion, No by default; once it went through the gateway its
// occasion is booked and a second resend asks so. Rows of one occasion
// selected together (an unknown greeting and an unknown resend of it, one as
// a batch of its number) go once without a question.
TEST_F(DxHistCommandsTest, AGreetingResentByHandGoesOnceUntilItHasLeft)
{
    AddContactOn(masterPath, TestContact(QStringLiteral("张三"))
                                 .set(QStringLiteral("ID"), 7)
                                 .set(QStringLiteral("Tel"), QStringLiteral("13900000001")));
    const QString unknown = QStringLiteral("发送结果未知");
    sent("生日短信", "13900000001", 1, "生日快乐", QString(), "MASTER", QString(), unknown, {7, -1, "2012-01-01", ""});
    sent("生日短信", "13900000001", 1, "生日快乐", QString(), "MASTER", QString(), unknown, {-1, -1, "2012-01-01", ""});
    const QString waits = waitsAsk("张三的[生日短信]");
    const QString booked = sentAsk("张三的[生日短信]");
    struct Case {
        const char* name;
        bool slave;
        QString ports;
        const char* table;  // what waits; none for the gateway
        QString second;     // the question of a second resend
    } const cases[] = {
        {"modem", false, "/dev/ttyUSB0", "SjDxStack", waits},
        {"relay", true, "", "CS_jsdx", waits},
        {"gateway", false, "", nullptr, booked},
    };
    engine.real = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExecOn(masterPath, QStringLiteral("update birthday set DxSend = '0' where ID = 7"));
        ExecOn(masterPath, QStringLiteral("delete from DxSendJournal"));
        ExecOn(masterPath,
               QStringLiteral("insert into DxSendJournal (strKey, datFirst, strParts, strSegs) "
                              "values (?, '2024-05-02 08:00:00', 'u', '[\"生日快乐\"]')"),
               {DxRecipient::greeting(QStringLiteral("生日短信"), 7, -1, QStringLiteral("13900000001")).key()});
        channel("1", c.ports);
        workOn(c.slave);
        auto waiting = [&] { return c.table ? count(c.table) : 0; };

        resend({0, 1}, {MsgYes});
        EXPECT_EQ(engine.calls.size(), 1);
        EXPECT_EQ(fakes().prompter.calls.size(), 1);
        EXPECT_EQ(waiting(), c.table ? 1 : 0);
        resend({1}, {MsgYes});  // No by default
        ASSERT_EQ(fakes().prompter.calls.size(), 2);
        EXPECT_EQ(fakes().prompter.calls.last().text, c.second);
        EXPECT_EQ(fakes().prompter.calls.last().defaultButton, MsgNo);
        EXPECT_TRUE(engine.calls.isEmpty());
        resend({0}, {MsgYes, MsgYes});
        EXPECT_EQ(engine.calls.size(), 1);
        EXPECT_EQ(waiting(), c.table ? 2 : 0);

        ExecOn(masterPath, QStringLiteral("delete from SjDxStack"));
        ExecOn(masterPath, QStringLiteral("delete from CS_jsdx"));
        backFrom(c.slave);
    }
}

// A slave's resend looks at whom it goes to again as it writes its request to
// the master's file: a number the master booked as sent while the user was
// asked about another is asked about in turn, and goes only when the user
// says so.
TEST_F(DxHistCommandsTest, ANumberBookedWhileTheUserIsAskedIsAskedAboutInTurn)
{
    contact(7, QStringLiteral("张三"), QStringLiteral("13900000001"));
    contact(8, QStringLiteral("李四"), QStringLiteral("13900000002"));
    ExecOn(masterPath,
           QStringLiteral("insert into dxhistory (datSdDate, strComputer, strType, BirthId, CzId, StartDate, Time,"
                          " strBirthType, strTitle, strTel, intTelNum, strContent, intDxNum, strDxUser, strYyDate,"
                          " strStatus, strFor) values ('2024-05-02 08:00:00', 'MASTER', '生日短信', -1, -1,"
                          " '2012-01-01', '', '客户', '张三,李四', '13900000001,13900000002', 2, '生日快乐', 2,"
                          " 'acc', '', '发送结果未知', '')"));
    struct Case {
        int answer;      // to the question about 李四
        QString titles;  // of what was handed on
    } const cases[] = {
        {MsgNo, "张三"},
        {MsgYes, "张三,李四"},
    };
    engine.real = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ExecOn(masterPath, QStringLiteral("update birthday set DxSend = '1' where ID = 7"));
        ExecOn(masterPath, QStringLiteral("update birthday set DxSend = '0' where ID = 8"));
        workOn(true);
        engine.calls.clear();
        fakes().prompter.reset();
        fakes().prompter.answers = {MsgYes, MsgYes, c.answer};
        fakes().prompter.whileAsked = [&](const QString& text) {
            if (text == sentAsk("张三的[生日短信]"))  // the master sends to 李四 meanwhile
                ExecOn(masterPath, QStringLiteral("update birthday set DxSend = '1' where ID = 8"));
        };
        ASSERT_TRUE(cmds.Query());
        w.select(1, {0});
        cmds.ReSend();
        ASSERT_EQ(fakes().prompter.calls.size(), 3);
        EXPECT_EQ(fakes().prompter.calls.last().text, sentAsk("李四的[生日短信]"));
        ASSERT_EQ(engine.calls.size(), 1);
        EXPECT_EQ(engine.calls.first().section(u'|', 4, 4), c.titles);
        EXPECT_EQ(count("CS_jsdx"), 1);
        ExecOn(masterPath, QStringLiteral("delete from CS_jsdx"));
        backFrom(true);
    }
}

// Three stations as three processes on one folder: the master relaying and
// resending through the gateway while two slaves click resend on the same
// rows of unknown outcome again and again, each question answered as it
// stands (No). Each greeting goes out once, booked as sent once.
TEST_F(DxHistCommandsTest, ThreeStationsResendingTheSameRowsSendEachOnce)
{
    constexpr int kContacts = 4, kClicks = 12;
    auto tel = [](int i) { return QStringLiteral("1390000000%1").arg(i); };
    for (int i = 0; i < kContacts; ++i) {
        contact(7 + i, QStringLiteral("客%1").arg(i), tel(i));
        sent("生日短信", tel(i), 1, "生日快乐", QString(), "MASTER", QString(), "发送结果未知", {7 + i, -1, "2012-01-01", ""});
    }
    engine.real = true;
    channel("1", QString());
    auto click = [&] {
        fakes().prompter.reset();
        fakes().prompter.answers = {MsgYes};  // to resend at all; what went or waits: No
        if (!cmds.Query())
            return;
        QList<int> all;
        for (int i = 0; i < w.rows(1).size(); ++i)
            all << i;
        w.select(1, all);
        cmds.ReSend();
    };
    pid_t slaves[2];
    for (pid_t& p : slaves) {
        p = fork();
        ASSERT_GE(p, 0);
        if (p == 0) {
            // A station of its own: connections of its own on both files.
            on_.reset();
            goOffline();
            slave.gCnLocal.close();
            if (!OpenMdb(slavePath, slave.gCnLocal))
                _exit(2);
            goOnline();
            on_.emplace(slave);
            for (int k = 0; k < kClicks; ++k) {
                click();
                std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * k % 20));
            }
            _exit(0);
        }
    }
    const QString accepted = folder.path(QStringLiteral("accepted.log"));
    fakes().gateway.reset();
    fakes().gateway.acceptedLog = accepted;
    auto running = [&] {
        int left = 0;
        for (pid_t& p : slaves)
            if (p > 0 && waitpid(p, nullptr, WNOHANG) == 0)
                ++left;
            else
                p = 0;
        return left > 0;
    };
    for (int k = 0; running(); ++k) {
        ProcCsJsdx();
        if (k % 3 == 0)
            click();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (int pass = 0; pass < 3; ++pass)
        ProcCsJsdx();
    fakes().gateway.acceptedLog.clear();

    QFile log(accepted);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList sends = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (int i = 0; i < kContacts; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sends.filter(tel(i)).size(), 1);
        EXPECT_EQ(ValueOn(masterPath,
                          QStringLiteral("select count(*) from dxhistory where strTel = ? and strStatus = '发送成功'"),
                          {tel(i)})
                      .toInt(),
                  1);
    }
    EXPECT_EQ(count("CS_jsdx"), 0);
}

// A greeting or note of unknown outcome older than any journal lives (the
// journal of its occasion gone) is booked once its resend went, through the
// gateway or relayed by the master: a second resend asks, No by default. The
// occasion of this year is not booked by it: its greeting still goes.
TEST_F(DxHistCommandsTest, ARowResentByHandIsBookedWhateverItsAge)
{
    AddContactOn(masterPath, TestContact(QStringLiteral("张三"))
                                 .set(QStringLiteral("ID"), 7)
                                 .set(QStringLiteral("Tel"), QStringLiteral("13900000001")));
    const QString unknown = QStringLiteral("发送结果未知");
    sent("生日短信", "13900000001", 1, "生日快乐", QString(), "MASTER", "2024-03-01 08:00:00", unknown,
         {7, -1, "2012-01-01", ""});
    sent("记事短信", "13900000004", 1, "开会", QString(), "MASTER", "2024-03-01 08:00:01", unknown,
         {8, 5, "2024-03-01", "09:30"});
    struct Case {
        const char* name;
        bool slave;
    } const cases[] = {{"gateway", false}, {"relay", true}};
    engine.real = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"DxSendJournal", "CS_jsdx", "JsTxFlag"})
            ExecOn(masterPath, QStringLiteral("delete from %1").arg(QLatin1String(table)));
        channel("1", QString());
        workOn(c.slave);
        fakes().gateway.reset();
        auto resendThenPass = [&](const QList<int>& rows, std::deque<int> answers) {
            resend(rows, std::move(answers));
            if (c.slave) {  // the master's pass
                StationScope scope(master);
                ProcCsJsdx();
            }
            // The rows of the resends leave the list as it was.
            ExecOn(masterPath, QStringLiteral("delete from dxhistory where datSdDate >= '2024-05-03'"));
        };
        resendThenPass({0, 1}, {MsgYes});
        EXPECT_EQ(engine.calls.size(), 2);
        EXPECT_EQ(fakes().gateway.sends().size(), 2);
        for (const int row : {0, 1}) {
            resendThenPass({row}, {MsgYes});  // No by default
            ASSERT_EQ(fakes().prompter.calls.size(), 2);
            EXPECT_EQ(fakes().prompter.calls.last().text,
                      sentAsk(row == 0 ? QStringLiteral("张三的[生日短信]") : QStringLiteral("张三的[记事短信]")));
            EXPECT_EQ(fakes().prompter.calls.last().defaultButton, MsgNo);
            EXPECT_TRUE(engine.calls.isEmpty());
        }
        EXPECT_EQ(fakes().gateway.sends().size(), 2);
        EXPECT_EQ(ValueOn(masterPath, QStringLiteral("select DxSend from birthday where ID = 7")).toString(),
                  QStringLiteral("0"));
        backFrom(c.slave);
    }
}

// A row of unknown outcome whose resend went out is asked about whenever it
// is resent again, a month or a year later, from the master or a slave
// whose clock runs ahead, also when the row was written by a clock a month
// or more ahead of the one that booked the resend: it still reads
// "发送结果未知", its own SMS's outcome. A row of a later year's occasion of
// the same recipient goes without the question.
TEST_F(DxHistCommandsTest, ARowWhoseResendWentIsAskedAboutHoweverLongAfter)
{
    contact(7, QStringLiteral("张三"), QStringLiteral("13900000001"));
    const QString unknown = QStringLiteral("发送结果未知");
    engine.real = true;
    struct Case {
        const char* name;
        bool slave;
        QDateTime clicked;
        const char* laterRow;  // a later occasion's row of unknown outcome, resent instead
        bool asked;
        const char* written = "2024-03-01 08:00:00";  // the row's time, by the clock that wrote it
    } const cases[] = {
        {"the next day", false, QDateTime(QDate(2024, 5, 4), QTime(9, 0)), nullptr, true},
        {"a month later", false, QDateTime(QDate(2024, 6, 3), QTime(9, 0)), nullptr, true},
        {"a month later, on a slave", true, QDateTime(QDate(2024, 6, 3), QTime(9, 0)), nullptr, true},
        {"a year later", false, QDateTime(QDate(2025, 5, 3), QTime(9, 0)), nullptr, true},
        {"on a slave whose clock is two years ahead", true, QDateTime(QDate(2026, 5, 3), QTime(9, 0)), nullptr, true},
        {"next year's greeting", false, QDateTime(QDate(2025, 3, 2), QTime(9, 0)), "2025-03-01 08:00:00", false},
        {"the row written by a clock 40 days ahead", false, QDateTime(QDate(2024, 5, 4), QTime(9, 0)), nullptr, true,
         "2024-06-12 08:00:00"},
        {"the row written by a clock 40 days ahead, on a slave", true, QDateTime(QDate(2024, 5, 4), QTime(9, 0)),
         nullptr, true, "2024-06-12 08:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"dxhistory", "DxSendJournal", "CS_jsdx"})
            ExecOn(masterPath, QStringLiteral("delete from %1").arg(QLatin1String(table)));
        fakes().clock.set(QDateTime(QDate(2024, 5, 3), QTime(10, 0)));
        w.chosen.end = QStringLiteral("2030-01-01");  // the rows a clock ahead dated listed too
        const qint64 row = sent("生日短信", "13900000001", 1, "生日快乐", QString(), "MASTER", c.written, unknown,
                                {7, -1, "2012-01-01", ""});
        fakes().gateway.reset();
        resend({0}, {MsgYes});
        ASSERT_EQ(fakes().gateway.sends().size(), 1);
        ExecOn(masterPath, QStringLiteral("delete from dxhistory where ID <> ?"), {row});

        fakes().clock.set(c.clicked);
        workOn(c.slave);
        if (c.laterRow) {
            ExecOn(masterPath, QStringLiteral("delete from dxhistory"));
            sent("生日短信", "13900000001", 1, "生日快乐", QString(), "MASTER", QString::fromUtf8(c.laterRow), unknown,
                 {7, -1, "2012-01-01", ""});
        }
        resend({0}, {MsgYes});  // No by default
        EXPECT_EQ(fakes().prompter.calls.size(), c.asked ? 2 : 1);
        if (c.asked) {
            EXPECT_EQ(fakes().prompter.calls.last().text, sentAsk(QStringLiteral("张三的[生日短信]")));
            EXPECT_EQ(fakes().prompter.calls.last().defaultButton, MsgNo);
        }
        EXPECT_EQ(engine.calls.size(), c.asked ? 0 : 1);
        EXPECT_EQ(ValueOn(masterPath, QStringLiteral("select strStatus from dxhistory order by ID limit 1")).toString(),
                  unknown);
        backFrom(c.slave);
    }
}

// A greeting no contact can be booked for (its contact deleted since, a
// batch row whose number no contact holds now) is resent once per occasion
// too: a second resend asks, No by default, while the first waits and once it
// went out.
TEST_F(DxHistCommandsTest, AResendNoContactCanBeBookedForGoesOncePerOccasionToo)
{
    const QString unknown = QStringLiteral("发送结果未知");
    sent("生日短信", "13900000001", 1, "生日快乐", QString(), "MASTER", QString(), unknown, {7, -1, "2012-01-01", ""});
    sent("婚日短信", "13900000009", 1, "新婚快乐", QString(), "MASTER", QString(), unknown, {-1, -1, "2012-01-01", ""});
    struct Case {
        const char* name;
        bool slave;
        QString ports;
        QString (*second)(const QString&);  // the second resend's question
    } const cases[] = {
        {"modem", false, "/dev/ttyUSB0", waitsAsk},
        {"relay", true, "", waitsAsk},
        {"gateway", false, "", sentAsk},
    };
    engine.real = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"DxSendJournal", "SjDxStack", "CS_jsdx"})
            ExecOn(masterPath, QStringLiteral("delete from %1").arg(QLatin1String(table)));
        fakes().gateway.reset();
        channel("1", c.ports);
        workOn(c.slave);
        for (const int row : {0, 1}) {
            const QString whom = row == 0 ? QStringLiteral("张三的[生日短信]") : QStringLiteral("张三的[婚日短信]");
            resend({row}, {MsgYes});
            EXPECT_EQ(engine.calls.size(), 1);
            EXPECT_EQ(fakes().prompter.calls.size(), 1);
            resend({row}, {MsgYes});
            ASSERT_EQ(fakes().prompter.calls.size(), 2);
            EXPECT_EQ(fakes().prompter.calls.last().text, c.second(whom));
            EXPECT_TRUE(engine.calls.isEmpty());
        }
        if (c.slave) {  // the master relays both; a resend then asks as for a booked occasion
            {
                StationScope scope(master);
                ProcCsJsdx();
            }
            engine.calls.clear();
            fakes().prompter.reset();
            fakes().prompter.answers = {MsgYes};
            ASSERT_TRUE(cmds.Query());
            w.select(1, {0, 1});
            cmds.ReSend();
            ASSERT_EQ(fakes().prompter.calls.size(), 3);
            EXPECT_EQ(fakes().prompter.calls[1].text, sentAsk("张三的[生日短信]"));
            EXPECT_EQ(fakes().prompter.calls[2].text, sentAsk("张三的[婚日短信]"));
            EXPECT_TRUE(engine.calls.isEmpty());
        }
        if (!c.ports.isEmpty())
            EXPECT_EQ(count("SjDxStack"), 2);
        else  // each SMS went once, and its history says so
            EXPECT_EQ(fakes().gateway.sends().size(), 2);
        EXPECT_EQ(ValueOn(masterPath, QStringLiteral("select count(*) from dxhistory where strStatus = '发送成功'")).toInt(),
                  c.ports.isEmpty() ? 2 : 0);
        ExecOn(masterPath, QStringLiteral("delete from dxhistory where strStatus = '发送成功'"));
        backFrom(c.slave);
    }
}

// A contact's own row and a batch row of the same number selected together:
// the question names only the recipient whose occasion went already, and No
// (the default) skips only that one: the batch goes to the others. Yes sends
// the batch whole. When the own row did not go (the gateway refused it, the
// request could not be written) nothing went to that recipient: the batch
// goes whole without a question.
TEST_F(DxHistCommandsTest, AMixedSelectionAsksAboutAndSkipsOnlyWhatWasHanded)
{
    contact(7, QStringLiteral("客0"), QStringLiteral("13900000001"));
    contact(8, QStringLiteral("客1"), QStringLiteral("13900000002"));
    const QString unknown = QStringLiteral("发送结果未知");
    sent("生日短信", "13900000001", 1, "生日快乐", QString(), "MASTER", QString(), unknown, {7, -1, "2012-01-01", ""});
    const qint64 batch = sent("生日短信", "13900000001,13900000002", 2, "生日快乐", QString(), "MASTER", QString(),
                              unknown, {-1, -1, "2012-01-01", ""});
    ExecOn(masterPath, QStringLiteral("update dxhistory set strTitle = '客0,客1' where ID = ?"), {batch});
    ExecOn(masterPath, QStringLiteral("update dxhistory set strTitle = '客0' where ID <> ?"), {batch});
    const QString whole = "|MASTER|生日短信|客户|客0,客1|13900000001,13900000002|2|生日快乐|";
    struct Case {
        const char* name;
        bool slave;
        bool ownNotTaken;
        int answer;
        QString question, batchCall;  // no question: none but the first
    } const cases[] = {
        {"relay, No", true, false, MsgNo, waitsAsk("客0的[生日短信]"),
         "relay|MASTER|生日短信|客户|客1|13900000002|1|生日快乐|"},
        {"gateway, No", false, false, MsgNo, sentAsk("客0的[生日短信]"),
         "gateway|MASTER|生日短信|客户|客1|13900000002|1|生日快乐|"},
        {"gateway, Yes", false, false, MsgYes, sentAsk("客0的[生日短信]"), "gateway" + whole},
        {"relay, own row not written", true, true, MsgNo, QString(), "relay" + whole},
        {"gateway, own row refused", false, true, MsgNo, QString(), "gateway" + whole},
    };
    engine.real = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes().gateway.reset();
        if (c.ownNotTaken) {
            fakes().gateway.sendCodes = {17};
            ExecOn(masterPath, QStringLiteral("CREATE TRIGGER norelay BEFORE INSERT ON CS_jsdx WHEN NEW.intTelNum = 1 "
                                              "BEGIN SELECT RAISE(ABORT, 'no'); END"));
        }
        ExecOn(masterPath, QStringLiteral("update birthday set DxSend = '0'"));
        ExecOn(masterPath, QStringLiteral("delete from DxSendJournal"));
        ExecOn(masterPath, QStringLiteral("delete from CS_jsdx"));
        for (const int id : {7, 8})
            ExecOn(masterPath,
                   QStringLiteral("insert into DxSendJournal (strKey, datFirst, strParts, strSegs) "
                                  "values (?, '2024-05-02 08:00:00', 'u', '[\"生日快乐\"]')"),
                   {DxRecipient::greeting(QStringLiteral("生日短信"), id, -1, QStringLiteral("1390000000%1").arg(id - 6))
                        .key()});
        channel("1", QString());
        workOn(c.slave);
        engine.calls.clear();
        fakes().prompter.reset();
        fakes().prompter.answers = {MsgYes, c.answer};
        ASSERT_TRUE(cmds.Query());
        w.select(1, {0, 1});
        cmds.ReSend();
        ASSERT_EQ(fakes().prompter.calls.size(), c.question.isEmpty() ? 1 : 2);
        if (!c.question.isEmpty()) {
            EXPECT_EQ(fakes().prompter.calls.last().text, c.question);
        }
        ASSERT_EQ(engine.calls.size(), 2);
        EXPECT_EQ(engine.calls.last(), c.batchCall);
        ExecOn(masterPath, QStringLiteral("DROP TRIGGER IF EXISTS norelay"));
        backFrom(c.slave);
    }
}

// The program was killed inside a gateway resend, after the gateway took it
// and before its bookkeeping landed. The history window opened at once after
// the restart (before any relay pass) shows what the killed run sent, and a
// resend of it asks, No by default: nothing goes a second time.
TEST_F(DxHistCommandsTest, AResendRightAfterAKilledRunAsksAboutWhatItSent)
{
    AddContactOn(masterPath, TestContact(QStringLiteral("张三"))
                                 .set(QStringLiteral("ID"), 7)
                                 .set(QStringLiteral("Tel"), QStringLiteral("13900000001")));
    sent("生日短信", "13900000001", 1, "生日快乐", QString(), "MASTER", QString(), QStringLiteral("发送结果未知"),
         {7, -1, "2012-01-01", ""});
    const DxRecipient whom = DxRecipient::greeting(QStringLiteral("生日短信"), 7, -1, QStringLiteral("13900000001"));
    ExecOn(masterPath,
           QStringLiteral("insert into DxSendJournal (strKey, datFirst, strParts, strSegs) "
                          "values (?, '2024-05-02 08:00:00', 'u', '[\"生日快乐\"]')"),
           {whom.key()});
    const DxSmsNote note{{QStringLiteral("MASTER"), QStringLiteral("生日短信"), 7, -1, QDate(2012, 1, 1), QString(),
                          QStringLiteral("客户"), QStringLiteral("张三"), QStringLiteral("13900000001"), 1,
                          QStringLiteral("生日快乐"), QString(), {whom}, 0, true},
                         QStringLiteral("acc1 acc2"),
                         {QStringLiteral("生日快乐")},
                         {}};
    DxSmsMark mark{0, 1, fakes().clock.now(), QStringLiteral("1"), note.toText(), QString()};
    ASSERT_TRUE(DxMarkPut(master.gCnDxMarks, masterPath, mark));

    engine.real = true;
    fakes().gateway.reset();
    ASSERT_TRUE(cmds.Load());
    ASSERT_EQ(w.hist.size(), 2);
    EXPECT_EQ(w.hist[1].cells.value(DxHistCol::Status), "发送成功");
    w.select(1, {0});
    fakes().prompter.answers = {MsgYes};
    cmds.ReSend();
    ASSERT_EQ(fakes().prompter.calls.size(), 2);
    EXPECT_EQ(fakes().prompter.calls.last().text, sentAsk("张三的[生日短信]"));
    EXPECT_TRUE(fakes().gateway.sends().isEmpty());
    EXPECT_EQ(ValueOn(masterPath, QStringLiteral("select count(*) from dxhistory where strStatus = '发送成功'")).toInt(), 1);
    EXPECT_EQ(ValueOn(masterPath, QStringLiteral("select DxSend from birthday where ID = 7")).toString(), "1");
}

// While this master's file waits for its upgrade, what went out before cannot
// be told: the resend waits, as the composers do, and says so.
TEST_F(DxHistCommandsTest, TheMastersResendWaitsForTheUpgradeAndSaysSo)
{
    sent("群发短信", "13900000001", 1, "你好");
    sent("生日短信", "13900000002", 1, "生日快乐", QString(), "MASTER", QString(), QStringLiteral("发送结果未知"),
         {7, -1, "2012-01-01", ""});
    master.gSchemaWait = QStringLiteral("数据库文件正被其他站点占用");
    engine.real = true;
    fakes().gateway.reset();
    ASSERT_TRUE(cmds.Query());
    w.select(1, {0, 1});
    fakes().prompter.answers = {MsgYes};
    cmds.ReSend();
    EXPECT_EQ(w.panel(), "短信等待数据库升级:数据库文件正被其他站点占用,暂不能重发!");
    EXPECT_TRUE(engine.calls.isEmpty());
    EXPECT_TRUE(fakes().gateway.calls.isEmpty());
    master.gSchemaWait.clear();
}

// A resend that cannot tell whether a recipient's occasion went (its journal
// unreadable; on a slave, the master's file still of the earlier version,
// whose journals this version cannot read) asks nothing about it and sends
// nothing: it stops, and says why.
TEST_F(DxHistCommandsTest, AResendThatCannotTellWhatWentStopsAndSaysWhy)
{
    // 张三 deleted since: only the journal of his occasion tells.
    sent("生日短信", "13900000001", 1, "生日快乐", QString(), "MASTER", QString(), QStringLiteral("发送结果未知"),
         {7, -1, "2012-01-01", ""});
    struct Case {
        const char* name;
        bool slave;
        const char* arrange;
        const char* undo;
        QString panel;
    } const cases[] = {
        {"journal unreadable", false, "ALTER TABLE DxSendJournal RENAME TO j", "ALTER TABLE j RENAME TO DxSendJournal",
         "获取短信发送记录中短信内容共享冲突,只有0条历史记录短信进行了重发"},
        {"master's file of the earlier version", true, "UPDATE schema_version SET version = 4",
         "UPDATE schema_version SET version = 6", "短信等待数据库升级:主站数据库尚未升级,暂不能重发!"},
    };
    engine.real = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes().gateway.reset();
        ExecOn(masterPath, QString::fromUtf8(c.arrange));
        if (c.slave) {  // as that version made it
            ExecOn(masterPath, QStringLiteral("DROP TABLE DxSendJournal"));
            ExecOn(masterPath, QStringLiteral("CREATE TABLE DxSendJournal (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                              "strKey TEXT NOT NULL, datFirst TEXT, strParts TEXT)"));
        }
        workOn(c.slave);
        engine.calls.clear();
        fakes().prompter.reset();
        fakes().prompter.answers = {MsgYes, MsgYes};
        ASSERT_TRUE(cmds.Query());
        w.select(1, {0});
        cmds.ReSend();
        EXPECT_EQ(fakes().prompter.calls.size(), 1);
        EXPECT_TRUE(engine.calls.isEmpty());
        EXPECT_TRUE(fakes().gateway.calls.isEmpty());
        EXPECT_EQ(w.panel(), c.panel);
        backFrom(c.slave);
        ExecOn(masterPath, QString::fromUtf8(c.undo));
    }
}

// With no signature none is added: a 68-character greeting stored with the
// empty brackets an earlier version put before it goes without them, in one
// part, not with a second pair of brackets in two.
TEST_F(DxHistCommandsTest, AResendWithNoSignatureAddsNoBrackets)
{
    const QString text = QStringLiteral("【】") + QString(68, QChar(0x798f));
    sent("群发短信", "13900000001", 1, text);  // an earlier version's empty signature
    sent("群发短信", "13900000002", 1, QString(70, QChar(0x559c)));
    ASSERT_TRUE(cmds.Query());
    w.select(1, {0, 1});
    engine.real = true;
    fakes().gateway.reset();
    fakes().prompter.answers = {MsgYes};
    cmds.ReSend();
    EXPECT_EQ(fakes().gateway.sends(), (QStringList{QStringLiteral("SendSMS acc1 acc2|13900000001|") +
                                                        QString(68, QChar(0x798f)),
                                                    QStringLiteral("SendSMS acc1 acc2|13900000002|") +
                                                        QString(70, QChar(0x559c))}));
}

// A row stored with the empty signature of an earlier version goes without
// its empty brackets, a signature set or not; a signature of a full-width
// blank is none, and adds no brackets of its own.
TEST_F(DxHistCommandsTest, AResendWithASignatureDropsTheEarlierEmptyBrackets)
{
    sent("群发短信", "13900000001", 1, "【】生日快乐");
    struct Case {
        const char* tail;
        QString send;
    } const cases[] = {
        {"店", QStringLiteral("SendSMS acc1 acc2|13900000001|【店】生日快乐")},
        {"\u3000", QStringLiteral("SendSMS acc1 acc2|13900000001|生日快乐")},
    };
    engine.real = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        channel("1", QString(), QString::fromUtf8(c.tail));
        fakes().gateway.reset();
        ASSERT_TRUE(cmds.Query());
        w.select(1, {0});
        fakes().prompter.answers = {MsgYes};
        cmds.ReSend();
        EXPECT_EQ(fakes().gateway.sends(), QStringList{c.send});
    }
}

TEST_F(DxHistCommandsTest, ResendRefusedWithoutChannelOrOnTheReceivedTab)
{
    sent("群发短信", "13900000001", 1, "你好");
    ASSERT_TRUE(cmds.Query());
    w.select(1, {0});

    fakes().prompter.answers = {MsgNo};
    cmds.ReSend();
    EXPECT_TRUE(engine.calls.isEmpty());

    channel("0", {});
    fakes().prompter.answers = {MsgYes};
    cmds.ReSend();
    EXPECT_EQ(w.panel(), "没有设置好短信帐号,不能重发!");

    channel("1", {});
    w.tabNo = 2;
    w.panels.clear();
    fakes().prompter.answers = {MsgYes};
    cmds.ReSend();
    EXPECT_TRUE(engine.calls.isEmpty());
    EXPECT_TRUE(w.panels.isEmpty());
}

// While another station holds the master's file a resend does not wait it
// out on the main window: it stops at the first SMS the hold held up and
// says so, the rest to be resent later (a hold released by another thread
// meanwhile would have let a waiting click go on). Nothing went meanwhile.
TEST_F(DxHistCommandsTest, AResendMeetingAHeldFileStopsAtOnceAndSaysSo)
{
    for (const char* tel : {"13900000001", "13900000002", "13900000003"})
        sent("群发短信", tel, 1, "你好");
    struct Case {
        const char* name;
        bool slave;
        QString end;
        int calls;  // a request is written under the file's lock: none is tried
    } const cases[] = {
        {"relay", true, "主站数据库文件正被其他站点占用,只有0条历史记录短信已重新投放到主站通信缓冲区,其余请稍后再重发", 0},
        {"gateway", false, "数据库文件正被其他站点占用,只有0条历史记录短信进行了重发,其余请稍后再重发", 1},
    };
    engine.real = true;
    Db other;
    ASSERT_TRUE(other.open(masterPath, master.dbKey));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        channel("1", QString());
        workOn(c.slave);
        fakes().gateway.reset();
        engine.calls.clear();
        ASSERT_TRUE(cmds.Query());
        w.select(1, {0, 1, 2});
        w.panels.clear();
        fakes().prompter.answers = {MsgYes};
        ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
        ReleasedLater releaser(other);
        cmds.ReSend();
        releaser.join();
        EXPECT_EQ(engine.calls.size(), c.calls);
        EXPECT_EQ(w.panel(), c.end) << w.panels.join(u'\n').toStdString();
        EXPECT_TRUE(fakes().gateway.sends().isEmpty());
        EXPECT_EQ(count("CS_jsdx"), 0);
        EXPECT_EQ(count("dxhistory"), 3);
        backFrom(c.slave);
    }
}

TEST_F(DxHistCommandsTest, ResendCountsOnlyWhatTheRouteTook)
{
    channel("1", "/dev/ttyUSB0");
    sent("群发短信", "13900000001", 1, "一");
    sent("群发短信", "13900000002", 1, "二");
    ASSERT_TRUE(cmds.Query());
    w.select(1, {0, 1});
    engine.answer = false;
    fakes().prompter.answers = {MsgYes};
    cmds.ReSend();
    EXPECT_EQ(engine.calls.size(), 2);
    EXPECT_TRUE(w.panels.contains("0条历史记录短信已重新投放到手机短信发送队列"));
    EXPECT_EQ(w.panel(), "获取手机短信发送堆栈成功!");  // the queue view refreshed
}

TEST_F(DxHistCommandsTest, ResendSkipsRowsGoneMeanwhileAndClosesOnNetworkFailure)
{
    const qint64 gone = sent("群发短信", "13900000001", 1, "一");
    sent("群发短信", "13900000002", 1, "二");
    ASSERT_TRUE(cmds.Query());
    ExecOn(masterPath, QStringLiteral("delete from dxhistory where ID = ?"), {gone});
    w.select(1, {0, 1});
    fakes().prompter.answers = {MsgYes};
    cmds.ReSend();
    EXPECT_EQ(engine.calls.size(), 1);
    EXPECT_EQ(w.panel(), "1条历史记录短信已进行了重发");

    fakes().prompter.answers = {MsgYes};
    DbFault::arm(masterPath);
    cmds.ReSend();
    DbFault::disarm();
    EXPECT_EQ(fakes().prompter.calls.last().text, "网络故障,获取短信发送记录中短信内容失败!");
    EXPECT_TRUE(master.gDxNetErr);
    EXPECT_TRUE(w.closed);
    EXPECT_EQ(engine.calls.size(), 1);
}

TEST_F(DxHistCommandsTest, DoubleClickOpensTheOneContactOrReplies)
{
    const qint64 one = AddContactOn(masterPath, TestContact(QStringLiteral("王五")).set("Tel", "13900000001"));
    ASSERT_GT(one, 0);
    AddContactOn(masterPath, TestContact(QStringLiteral("赵六")).set("Tel", "13900000002"));
    AddContactOn(masterPath, TestContact(QStringLiteral("钱七")).set("Tel", "13900000002"));
    const qint64 toOne = sent("群发短信", "13900000001", 1, "一");
    sent("群发短信", "13900000002", 1, "二");
    sent("群发短信", "13900000003", 1, "三");
    sent("群发短信", "13900000001,13900000003", 2, "多");
    ASSERT_TRUE(cmds.Query());

    w.onContact = [](BirthEditRec& e) {
        EXPECT_TRUE(e.ViewOnly);
        EXPECT_FALSE(e.OK);
        EXPECT_FALSE(e.Batch);
        EXPECT_EQ(e.Tel, "13900000001");
    };
    struct Case {
        QList<int> selected;
        QString panel;
        int contacts, replies;
    } const cases[] = {
        {{}, "没有选择好短信记录,不能回复!", 0, 0},
        {{3}, "移动电话不是单个手机号码,不好回复短信!", 0, 0},
        {{0}, "", 1, 0},
        {{1}, "生日记录中移动电话为13900000002的生日记录不唯一,不能查看详情!", 0, 1},
        {{2}, "生日记录中移动电话为13900000003的生日记录不存在，不能查看详情!", 0, 1},
    };
    for (const Case& c : cases) {
        w.select(1, c.selected);
        w.panels.clear();
        w.contacts.clear();
        w.replies.clear();
        cmds.DblClick(1);
        EXPECT_EQ(w.panels.isEmpty() ? QString() : w.panel(), c.panel);
        EXPECT_EQ(w.contacts.size(), c.contacts) << c.panel.toStdString();
        EXPECT_EQ(w.replies.size(), c.replies) << c.panel.toStdString();
    }
    w.select(1, {0});
    cmds.DblClick(1);
    ASSERT_EQ(w.contacts.size(), 1);
    EXPECT_EQ(w.contacts[0].HistList, 1);
    EXPECT_EQ(w.contacts[0].HistId, toOne);
    EXPECT_EQ(contactWindows().gBirthEdit().HistList, 0);  // back to none once the editor closed
    EXPECT_EQ(contactWindows().gBirthEdit().HistId, 0);

    w.select(1, {2});
    w.replies.clear();
    cmds.DblClick(1);
    ASSERT_EQ(w.replies.size(), 1);
    EXPECT_EQ(w.replies[0].Tel, "13900000003");
    EXPECT_EQ(w.replies[0].About, "张三");
    EXPECT_EQ(w.replies[0].Type, "客户");
}

TEST_F(DxHistCommandsTest, ReplyNeedsAChannelOnlyFromTheSentList)
{
    sent("群发短信", "13900000003", 1, "三");
    received("13900000003");
    channel("0", {});
    ASSERT_TRUE(cmds.Query());
    w.tabNo = 2;
    ASSERT_TRUE(cmds.Query());
    w.select(1, {0});
    w.select(2, {0});

    cmds.DblClick(1);
    EXPECT_EQ(w.panel(), "没有设置好短信账号，不能回复短信!");
    EXPECT_TRUE(w.replies.isEmpty());

    cmds.Reply();  // the received tab is selected
    EXPECT_EQ(w.panel(), "生日记录中移动电话为13900000003的生日记录不存在!");
    ASSERT_EQ(w.replies.size(), 1);
    EXPECT_EQ(w.replies[0].About, "李四");
    EXPECT_EQ(w.replies[0].Type, "同事");

    ExecOn(masterPath, QStringLiteral("update DxRcvHist set strTel = '1390000000'"));
    w.tabNo = 2;
    ASSERT_TRUE(cmds.Query());
    w.select(2, {0});
    cmds.DblClick(2);
    EXPECT_EQ(w.panel(), "移动电话不是单个有效的手机号码,不好回复!");
}

TEST_F(DxHistCommandsTest, ReplyFromAnOfflineSlavesSentListIsRefused)
{
    workOn(true);
    sent("群发短信", "13900000003", 1, "三");
    ASSERT_TRUE(cmds.Query());
    w.select(1, {0});
    slave.gOnLine = false;  // the look-up still reaches the file through gCnWork
    cmds.DblClick(1);
    slave.gOnLine = true;
    EXPECT_EQ(w.panel(), "没有设置好短信账号，不能回复短信!");
    EXPECT_TRUE(w.replies.isEmpty());
}

TEST_F(DxHistCommandsTest, QueueViewWithCardCountsAndClearing)
{
    channel("1", "/dev/ttyUSB0 /dev/ttyUSB1");
    ExecOn(masterPath, QStringLiteral("update SjDxHaveSend set datDay = '2024-05-03', lngNums = 12 where Id = 0"));
    ExecOn(masterPath, QStringLiteral("update SjDxHaveSend set datDay = '2024-05-02', lngNums = 30 where Id = 1"));
    for (const char* tel : {"13900000001", "13900000002"})
        ExecOn(masterPath,
               QStringLiteral("insert into SjDxStack (intSendFlag, BirthId, CzDxId, strComputer, datSendTime, strType,"
                              " StartDate, Time, strBirthType, strTitle, strTel, strContent, CsId) values"
                              " (0, -1, -1, 'MASTER', '2024-05-03 09:00:00', '群发短信', '2012-01-01', '', '客户', '张三',"
                              " ?, '你好', -1)"),
               {QLatin1String(tel)});
    EXPECT_EQ(cmds.Disp_SjDxStackFromMdb(), 1);
    EXPECT_EQ(w.queue.size(), 2);
    EXPECT_EQ(w.cards.lines, (QStringList{"卡1(60):12", "卡2(60):0"}));
    EXPECT_EQ(w.cards.total, 12);
    EXPECT_EQ(w.cardTip, "卡号(每天限量):今天已发送短信量");

    fakes().prompter.answers = {MsgNo};
    cmds.DelAll();
    EXPECT_EQ(count("SjDxStack"), 2);
    EXPECT_EQ(fakes().prompter.calls.last().text, "确认清空所有手机短信发送队列吗?");

    fakes().prompter.answers = {MsgYes};
    cmds.DelAll();
    EXPECT_EQ(count("SjDxStack"), 0);
    EXPECT_TRUE(w.queue.isEmpty());
    EXPECT_TRUE(w.panels.contains("手机/短信猫短信发送队列已成功清空!"));
    EXPECT_EQ(w.panel(), "获取手机短信发送堆栈成功!");
}

TEST_F(DxHistCommandsTest, QueueFailuresByCommand)
{
    fakes().prompter.answers = {MsgYes};
    DbFault::arm(masterPath);
    cmds.DelAll();
    EXPECT_EQ(w.panel(), "手机/短信猫短信发送队列清空失败!");
    EXPECT_FALSE(w.closed);

    EXPECT_FALSE(cmds.Refresh());
    DbFault::disarm();
    EXPECT_TRUE(master.gDxNetErr);
    EXPECT_TRUE(w.closed);
    EXPECT_EQ(fakes().prompter.calls.last().text, "网络故障,从站获取手机短信发送堆栈失败!");
    EXPECT_EQ(fakes().prompter.calls.last().title, "短信发送记录");
}

TEST_F(DxHistCommandsTest, TimerRefreshesBothAndStopsTheBlink)
{
    sent("群发短信", "13900000001", 1, "一");
    cmds.TimerRefresh();
    EXPECT_EQ(w.hist.size(), 1);
    EXPECT_EQ(w.queueShows, 1);
    EXPECT_EQ(w.newSmStops, 1);

    DbFault::arm(masterPath);
    cmds.TimerRefresh();
    DbFault::disarm();
    EXPECT_TRUE(w.closed);
    EXPECT_EQ(w.queueShows, 1);  // nothing further after the failure
    EXPECT_EQ(w.newSmStops, 1);
}

}  // namespace
