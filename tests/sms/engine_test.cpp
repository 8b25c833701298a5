// The main loop reaches the engine through the seam: the master's composers,
// the flag reset and the relay timer, and the status panel texts.
#include "sms/engine.h"

#include "fakes/fake_main_port.h"
#include "greeting_fixture.h"
#include "main_window/main_logic.h"
#include "support/released_later.h"

#include <optional>

namespace {

class EngineTest : public GreetingFixture {
protected:
    void SetUp() override
    {
        GreetingFixture::SetUp();
        SetSmsEngine(&engine);
    }
    void TearDown() override
    {
        SetSmsEngine(nullptr);
        GreetingFixture::TearDown();
    }
    SmsEngineImpl engine;
    FakeMainPort port;
};

TEST_F(EngineTest, TheMainLoopRunsTheComposersAndTheResetOnTheMaster)
{
    const qint64 id = add(QStringLiteral("寿星"), QStringLiteral("13900000001"), gl(1980, 6, 19));
    ExecOn(pair.masterPath, QStringLiteral("UPDATE birthday SET DxSendHr = '1' WHERE Id = ?"), {id});
    add(QStringLiteral("宝宝"), QStringLiteral("13900000002"), gl(2015, 3, 1));
    load();
    slot(0, QStringLiteral("{姓名}生日快乐"));
    slot(17, QStringLiteral("{姓名}百天快乐"));
    pair.master.gDxSetup.intSjHourLim = 7;
    setNow(QDateTime(QDate(2015, 6, 9), QTime(10, 0)));  // the 百天 was yesterday
    ExecOn(pair.masterPath, QStringLiteral("UPDATE birthday SET strSr = ? WHERE Id = ?"), {gl(1980, 6, 9), id});
    load();
    StationScope scope(pair.master);
    MainLogic logic(port);
    logic.Timer1_Timer();
    EXPECT_EQ(gw.sends(), (QStringList{QStringLiteral("SendSMS acct|13900000001|寿星生日快乐"),
                                       QStringLiteral("SendSMS acct|13900000002|宝宝百天快乐")}));
    EXPECT_EQ(panel3.last(), QStringLiteral("[百天短信]发送成功"));
    // The reset ran first: the wedding flag without a wedding date stays.
    EXPECT_EQ(flagOf(id, QStringLiteral("DxSendHr")), QStringLiteral("1"));
    gw.reset();
    logic.Timer1_Timer();
    logic.Timer1_Timer();
    logic.Timer1_Timer();
    EXPECT_TRUE(gw.sends().isEmpty());
}

TEST_F(EngineTest, TheRelayTimerSendsTheSlavesRequests)
{
    {
        StationScope scope(pair.slave);
        smsEngine().AddCsJsdxToMdb(pair.slave.gComputer, QStringLiteral("群发短信"), QString(), QStringLiteral("张三"),
                                   QStringLiteral("13900000001"), 1, QStringLiteral("通知"), QString(), -1, -1,
                                   QDate(2012, 1, 1), QString(), QStringLiteral("0"));
    }
    StationScope scope(pair.master);
    smsEngine().tmrCS_sjdx_Timer();
    EXPECT_EQ(gw.sends(), QStringList{QStringLiteral("SendSMS acct|13900000001|通知")});
    EXPECT_EQ(history(QStringLiteral("strComputer, strStatus")), QStringList{QStringLiteral("SLAVE|发送成功")});
}

// The master's composers and the flag reset do not wait on the main loop for
// a file another station holds (released by another thread meanwhile, a
// waiting run would have gone on): what the composers could not send or
// queue, a birthday, an extra date and a growth SMS due today, waits for the
// next run, status panel 3 saying why, and goes once the file is free, once.
TEST_F(EngineTest, TheComposersDoNotWaitForAHeldFileAndGreetAtTheirNextRun)
{
    const qint64 lastYear = add(QStringLiteral("去年"), QStringLiteral("13900000009"), gl(1980, 1, 1));
    ExecOn(pair.masterPath, QStringLiteral("UPDATE birthday SET DxSend = '1' WHERE Id = ?"), {lastYear});
    for (int i = 0; i < 2; ++i)
        add(QStringLiteral("寿星%1").arg(i), QStringLiteral("1390000000%1").arg(i), gl(1980, 6, 19));
    add(TestContact(QStringLiteral("纪念"))
            .set(QStringLiteral("Tel"), QStringLiteral("13900000002"))
            .set(QStringLiteral("AboutFj0"), QStringLiteral("开业"))
            .set(QStringLiteral("strSrFj0"), gl(2010, 6, 19)));
    add(QStringLiteral("宝宝"), QStringLiteral("13900000003"), gl(2015, 6, 9));
    pair.master.gCzDx = {{10, 10, QStringLiteral("{姓名}十天了")}};
    pair.master.gCzDxHave = true;
    slot(0, QStringLiteral("{姓名}生日快乐"));
    slot(19, QString());
    slot(20, QStringLiteral("{姓名}{提醒名称}快乐"));
    QStringList texts{QStringLiteral("寿星0生日快乐"), QStringLiteral("寿星1生日快乐"), QStringLiteral("纪念开业快乐"),
                      QStringLiteral("宝宝十天了")};
    texts.sort();
    load();
    auto mode = [&](bool modemMode) {
        pair.master.gDxSetup.DxUserCom = modemMode ? "/dev/ttyUSB0" : "";
        return modemMode ? "modem" : "gateway";
    };
    StationScope scope(pair.master);
    MainLogic logic[2] = {MainLogic(port), MainLogic(port)};
    Db other;
    ASSERT_TRUE(other.open(pair.masterPath, pair.master.dbKey));
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
    {
        ReleasedLater releaser(other);
        for (bool modemMode : {false, true}) {
            SCOPED_TRACE(mode(modemMode));
            panel3.clear();
            logic[modemMode].Timer1_Timer();  // the flag reset first
            for (const char* kind : {"生日短信", "附加短信", "成长短信"})
                EXPECT_TRUE(panel3.contains(
                    QStringLiteral("[%1]暂未发送:数据库被其他站点占用").arg(QString::fromUtf8(kind))))
                    << kind << ": " << panel3.join(QLatin1Char('/')).toStdString();
        }
    }
    EXPECT_TRUE(gw.sends().isEmpty());
    EXPECT_TRUE(queue().isEmpty());
    EXPECT_EQ(flagOf(lastYear, QStringLiteral("DxSend")), QStringLiteral("1"));  // reset by a later run
    for (bool modemMode : {false, true}) {
        SCOPED_TRACE(mode(modemMode));
        for (int tick = 0; tick < 6; ++tick)  // the next two runs
            logic[modemMode].Timer1_Timer();
        QStringList went;
        if (modemMode) {
            for (const QString& row : queue())
                went << row.section(QLatin1Char('|'), 1);
        } else {
            for (const QString& sent : gw.sends())
                went << sent.section(QLatin1Char('|'), 2);
        }
        went.sort();
        EXPECT_EQ(went, texts);
        // The other mode greets them anew.
        ExecOn(pair.masterPath, QStringLiteral("UPDATE birthday SET DxSend = '0', DxSendFj0 = '0', DxSendCz = 0"));
        ExecOn(pair.masterPath, QStringLiteral("DELETE FROM DxSendJournal"));
        ASSERT_EQ(GetBirthFromMdb(), 1);
    }
}

// A file another station takes while the composers hand their greetings to
// the gateway: the file held every one of them before the first went, so the
// rest go on; the run's bookkeeping waits for the file a moment once, and
// the next run books each of them once and greets none of them again.
TEST_F(EngineTest, TheComposersMeetingAFileTakenInTheirRunWaitOnceAndBookAtTheNext)
{
    constexpr int kContacts = 30;
    QStringList texts;
    for (int i = 0; i < kContacts; ++i) {
        add(QStringLiteral("寿星%1").arg(i), QStringLiteral("139000%1").arg(i, 5, 10, QLatin1Char('0')),
            gl(1980, 6, 19));
        texts << QStringLiteral("寿星%1生日快乐").arg(i);
    }
    texts.sort();
    slot(0, QStringLiteral("{姓名}生日快乐"));
    load();
    StationScope scope(pair.master);
    Db other;
    ASSERT_TRUE(other.open(pair.masterPath, pair.master.dbKey));
    std::optional<ReleasedLater> releaser;
    gw.onSend = [&] {
        if (releaser)
            return;
        ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
        releaser.emplace(other);
    };
    const qint64 heldBefore = pair.master.gCnLocal.heldCount();
    engine.ProcSrDx();
    ASSERT_TRUE(releaser.has_value());
    EXPECT_EQ(gw.sends().size(), kContacts);
    EXPECT_LE(pair.master.gCnLocal.heldCount() - heldBefore, 2) << "waited for the file more than once";
    releaser.reset();
    gw.onSend = nullptr;
    engine.ProcSrDx();
    EXPECT_EQ(ValueOn(pair.masterPath, QStringLiteral("SELECT count(*) FROM dxhistory WHERE strStatus = '发送成功'"))
                  .toInt(),
              kContacts);
    QStringList went;
    for (const QString& sent : gw.sends())
        went << sent.section(QLatin1Char('|'), 2);
    went.sort();
    EXPECT_EQ(went, texts);
}

// While the composers' greetings wait for a file another station held at
// their run, panel 3 keeps that wait in front of what it shows later (the
// notes' text of the same run, a slave's request the relay sends every few
// seconds), until a run of the composers that the held file does not refuse:
// from then on every text shows as it is. A run refused again keeps it.
TEST_F(EngineTest, TheGreetingsWaitForAHeldFileStandsOnPanel3UntilTheComposersGetThrough)
{
    add(QStringLiteral("寿星"), QStringLiteral("13900000001"), gl(1980, 6, 19));
    slot(0, QStringLiteral("{姓名}生日快乐"));
    load();
    const QString wait = QStringLiteral("[生日短信]暂未发送:数据库被其他站点占用");
    auto relayed = [&] {
        {
            StationScope scope(pair.slave);
            AddCsJsdxToMdb(pair.slave.gComputer, QStringLiteral("群发短信"), QStringLiteral("客户"),
                           QStringLiteral("张三"), QStringLiteral("13912345678"), 1, QStringLiteral("通知"), QString(),
                           -1, -1, QDate(2012, 1, 1), QString(), QStringLiteral("0"));
        }
        smsEngine().tmrCS_sjdx_Timer();
        return panel3.last();
    };
    StationScope scope(pair.master);
    MainLogic logic(port);
    auto heldRun = [&] {
        Db other;
        ASSERT_TRUE(other.open(pair.masterPath, pair.master.dbKey));
        ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
        ReleasedLater releaser(other);
        panel3.clear();
        logic.Timer1_Timer();
        EXPECT_EQ(panel3.first(), wait) << panel3.join(QLatin1Char('/')).toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(heldRun());
    EXPECT_TRUE(gw.sends().isEmpty());
    EXPECT_EQ(relayed(), wait + QStringLiteral("；[群发短信]发送成功"));
    logic.Timer1_Timer();  // no composers' run: the wait stands
    EXPECT_EQ(relayed(), wait + QStringLiteral("；[群发短信]发送成功"));
    logic.Timer1_Timer();
    ASSERT_NO_FATAL_FAILURE(heldRun());  // refused again
    EXPECT_EQ(relayed(), wait + QStringLiteral("；[群发短信]发送成功"));
    // With the channel unregistered no composer runs here: no wait stands.
    pair.master.gDxSetup.DxUserFlag = "0";
    logic.Timer1_Timer();
    EXPECT_EQ(panel3.last(), QStringLiteral("[群发短信]发送成功"));
    pair.master.gDxSetup.DxUserFlag = "1";
    logic.Timer1_Timer();
    ASSERT_NO_FATAL_FAILURE(heldRun());
    EXPECT_EQ(relayed(), wait + QStringLiteral("；[群发短信]发送成功"));
    logic.Timer1_Timer();
    logic.Timer1_Timer();
    gw.reset();
    logic.Timer1_Timer();  // through: the greeting goes
    EXPECT_EQ(gw.sends(), QStringList{QStringLiteral("SendSMS acct|13900000001|寿星生日快乐")});
    EXPECT_EQ(panel3.last(), QStringLiteral("[生日短信]发送成功"));
    EXPECT_EQ(relayed(), QStringLiteral("[群发短信]发送成功"));
}

}  // namespace
