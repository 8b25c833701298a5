// The main loop reaches the engine through the seam: the master's composers,
// the flag reset and the relay timer, and the status panel texts.
#include "sms/engine.h"

#include "fakes/fake_main_port.h"
#include "greeting_fixture.h"
#include "main_window/main_logic.h"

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

}  // namespace
