// The gateway account commands and the deregistration of the modems.
#include "sms_windows/account_gateway.h"
#include "sms_windows/deregister.h"
#include "sms_windows/gateway_account.h"

#include "core/dx_setup.h"
#include "fakes/fake_services.h"
#include "sms/sms_engine.h"
#include "support/station_pair.h"
#include "fake_dx_setup_port.h"

#include <gtest/gtest.h>

namespace {

// A gateway library answering from a script of codes (1 when it runs out).
class ScriptedGateway : public AccountGateway {
public:
    bool loaded() const override { return true; }
    // Only the account is recorded, so the call list shows whether it was trimmed but holds
    // nothing of the password.
    int Register(const QString& a, const QString&) override { return answer(QStringLiteral("Register ") + a); }
    int UnRegister(const QString& a) override { return answer(QStringLiteral("UnRegister ") + a); }
    int GetBalance(const QString& a, QString& b) override
    {
        // The caller has to pass in a buffer of ten blanks, and this check runs on each call. The
        // script's text then replaces it, whatever code is returned.
        EXPECT_EQ(b, QString(10, QLatin1Char(' ')));
        b = balance;
        return answer(QStringLiteral("GetBalance ") + a);
    }
    int GetPrice(const QString& a, QString& p) override
    {
        EXPECT_EQ(p, QString(10, QLatin1Char(' ')));
        p = price;
        return answer(QStringLiteral("GetPrice ") + a);
    }
    int SendSMS(const QString&, const QString&, const QString&) override { return answer(QStringLiteral("SendSMS")); }
    int SendScheSMS(const QString&, const QString&, const QString&, const QString&) override
    {
        return answer(QStringLiteral("SendScheSMS"));
    }
    // Each call is logged before a code is chosen, so an empty call list proves that the gateway
    // was not reached. Codes are used up from the front, one per call.
    int answer(const QString& call)
    {
        calls << call;
        if (codes.empty())
            return 1;
        const int c = codes.front();
        codes.pop_front();
        return c;
    }
    QStringList calls;
    std::deque<int> codes;
    QString balance, price;
};

class ChannelTest : public StationPairTest {
protected:
    void SetUp() override
    {
        StationPairTest::SetUp();
        fakes().prompter.reset();
        SetAccountGateway(&gw);
        // The master becomes the acting station before its settings are read, because the setup is
        // loaded for the station in scope.
        on_.emplace(master);
        GetDxSetupFromMdb();
    }
    void TearDown() override
    {
        SetAccountGateway(nullptr);
        // The scope has to end before the base class takes the stations down, which is why it sits
        // in an optional and is not left to the destructor.
        on_.reset();
        StationPairTest::TearDown();
    }
    QString stored(const char* column)
    {
        return ValueOn(masterPath, QStringLiteral("SELECT %1 FROM dxtishidata").arg(QLatin1String(column))).toString();
    }
    // Questions and results both land in this list in the order shown, so after a confirmation the
    // result is at index 1.
    QStringList boxes() const
    {
        QStringList t;
        for (const MsgBoxCall& c : fakes().prompter.calls)
            t << c.text;
        return t;
    }
    std::optional<StationScope> on_;
    FakeDxSetupPort w;
    ScriptedGateway gw;
};

TEST_F(ChannelTest, RegisterRefusesBeforeTheGateway)
{
    // The blank account is refused as empty, so input is trimmed before it is tested. The third
    // password has 11 characters as typed but 9 after trimming, and is refused for its length. The
    // focus must go to the field at fault.
    struct Case {
        const char* user;
        const char* pwd;
        QString message, focus;
    } const cases[] = {
        {"  ", "0123456789", QStringLiteral("短信账号不能为空"), QStringLiteral("txtUser")},
        {"acc", "012345678", QStringLiteral("密码长度不对,应该是10位"), QStringLiteral("txtPwd")},
        {"acc", " 012345678 ", QStringLiteral("密码长度不对,应该是10位"), QStringLiteral("txtPwd")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pwd);
        fakes().prompter.reset();
        w.texts[QStringLiteral("txtUser")] = QLatin1String(c.user);
        w.texts[QStringLiteral("txtPwd")] = QLatin1String(c.pwd);
        cmdZhuCe_Click(w);
        EXPECT_EQ(boxes(), QStringList{c.message});
        EXPECT_EQ(w.focus, c.focus);
    }
    EXPECT_TRUE(gw.calls.isEmpty());
}

TEST_F(ChannelTest, RegisterResults)
{
    // The wording for code 101 differs by one character from the other two, and the texts are
    // compared exactly. Codes without a message of their own, such as 7, end in the general error.
    struct Case {
        int code;
        QString message;
    } const cases[] = {
        {101, QStringLiteral("网络短信账号注册失败：[故障代码:101]网络故障!")},
        {10, QStringLiteral("网络短信账注册失败：[故障代码:10]短信账号或密码不对,或账号已被注册!")},
        {7, QStringLiteral("网络短信账注册失败：[故障代码:7]其它错误!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        fakes().prompter.reset();
        // A new port for each case starts with empty lists, so the checks on panels and enabled
        // buttons cover this click alone.
        FakeDxSetupPort port;
        port.texts[QStringLiteral("txtUser")] = QStringLiteral("acc01");
        port.texts[QStringLiteral("txtPwd")] = QStringLiteral("0123456789");
        gw.codes = {c.code};
        cmdZhuCe_Click(port);
        EXPECT_EQ(boxes(), QStringList{c.message});
        EXPECT_EQ(port.panels, QStringList{c.message});
        EXPECT_EQ(stored("DxUserFlag"), QStringLiteral("0"));
        EXPECT_TRUE(port.enabled.isEmpty());
    }
}

TEST_F(ChannelTest, RegisterStoresTheAccountButNeverThePassword)
{
    // The blanks around the account must be gone both in the gateway call and in the stored value.
    w.texts[QStringLiteral("txtUser")] = QStringLiteral(" acc01 ");
    w.texts[QStringLiteral("txtPwd")] = QStringLiteral("0123456789");
    cmdZhuCe_Click(w);
    EXPECT_EQ(gw.calls, QStringList{QStringLiteral("Register acc01")});
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("网络短信账注册成功!")});
    EXPECT_EQ(stored("DxUserFlag"), QStringLiteral("1"));
    EXPECT_EQ(stored("DxUser"), QStringLiteral("acc01"));
    EXPECT_EQ(stored("DxUserCom"), QString());
    // Several stored columns are joined into one string so that a single search shows whether the
    // password ended up in one of them.
    const QString all = ValueOn(masterPath, QStringLiteral("SELECT group_concat(quote(DxUser)||DxUserCom||DxTail) FROM dxtishidata")).toString();
    EXPECT_FALSE(all.contains(QStringLiteral("0123456789")));
    EXPECT_TRUE(w.mainTimers.value(QStringLiteral("tmrCS_sjdx")));
    // The default is the opposite of the expected value, so the check also fails when the button
    // was not touched at all.
    EXPECT_FALSE(w.enabled.value(QStringLiteral("cmdZhuCe"), true));
    EXPECT_TRUE(w.enabled.value(QStringLiteral("cmdBalance")));
    EXPECT_EQ(flagOf(masterPath, "SLAVE", 2), QStringLiteral("1"));
}

TEST_F(ChannelTest, UnregisterClearsTheAccountWhateverTheGatewaySays)
{
    // An account has to be stored first, otherwise the empty fields checked below would prove
    // nothing.
    EditDxUserToMdb(QStringLiteral("1"), QStringLiteral("acc01"), QString(), QStringLiteral("0"));
    master.gTxStatus[2] = QStringLiteral("余额不足");
    w.texts[QStringLiteral("txtUser")] = QStringLiteral("acc01");
    fakes().prompter.answers = {MsgYes};
    // The gateway reports a network failure, yet the account, the flag and the status text are
    // cleared and the relay timer is stopped. The failure shows only in the message.
    gw.codes = {101};
    cmdZhuXiao_Click(w);
    EXPECT_EQ(fakes().prompter.calls[0].text, QStringLiteral("您确认注销网络短信账号?"));
    EXPECT_EQ(fakes().prompter.calls[1].text, QStringLiteral("网络短信账号注销失败：[故障代码:101]网络故障!"));
    EXPECT_EQ(stored("DxUserFlag"), QStringLiteral("0"));
    EXPECT_EQ(stored("DxUser"), QString());
    EXPECT_FALSE(w.mainTimers.value(QStringLiteral("tmrCS_sjdx"), true));
    EXPECT_TRUE(w.enabled.value(QStringLiteral("cmdZhuCe")));
    EXPECT_TRUE(master.gTxStatus[2].isEmpty());
    EXPECT_EQ(flagOf(masterPath, "OTHER", 2), QStringLiteral("1"));
}

TEST_F(ChannelTest, UnregisterCodesAndNo)
{
    // Answering No must end the command before the gateway is called.
    fakes().prompter.answers = {MsgNo};
    cmdZhuXiao_Click(w);
    EXPECT_TRUE(gw.calls.isEmpty());
    const std::pair<int, QString> cases[] = {
        {1, QStringLiteral("网络短信账号注销成功!")},
        {22, QStringLiteral("网络短信账号注销失败：[故障代码:22]注销失败!")},
        {3, QStringLiteral("网络短信账号注销失败：[故障代码:3]其他原因!")},
    };
    for (const auto& [code, text] : cases) {
        fakes().prompter.reset();
        fakes().prompter.answers = {MsgYes};
        gw.codes = {code};
        cmdZhuXiao_Click(w);
        // Index 0 is the question. value() returns an empty string when there is no second box, so
        // a missing message fails the comparison and does not read past the end.
        EXPECT_EQ(boxes().value(1), text);
    }
}

TEST_F(ChannelTest, BalanceAndPrice)
{
    w.texts[QStringLiteral("txtUser")] = QStringLiteral("acc01 ");
    // The first buffer has zero characters inside, so its length is given explicitly; the shown
    // amount stops at 12.5. For the price, code 5 with a blank buffer still shows the unit alone,
    // while 101 shows the network failure even though the buffer holds a price.
    struct Case {
        bool balance;
        int code;
        QString buffer;
        QString text, title;
    } const cases[] = {
        {true, 1, QString::fromLatin1("12.5\0\0  ", 8), QStringLiteral("acc01 当前余额:12.5 元"), QStringLiteral("帐户余额")},
        {true, 101, QString(), QStringLiteral("网络故障"), QStringLiteral("帐户余额")},
        {true, 12, QString(), QStringLiteral("得到余额失败"), QStringLiteral("帐户余额")},
        {true, 0, QString(), QStringLiteral("其他错误值:0"), QStringLiteral("帐户余额")},
        {false, 1, QStringLiteral("0.08  "), QStringLiteral("0.08元/条"), QStringLiteral("短信单价")},
        {false, 5, QString(10, QLatin1Char(' ')), QStringLiteral("元/条"), QStringLiteral("短信单价")},
        {false, 101, QStringLiteral("0.08"), QStringLiteral("网络故障"), QStringLiteral("短信单价")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.text));
        fakes().prompter.reset();
        gw.codes = {c.code};
        gw.balance = gw.price = c.buffer;
        c.balance ? cmdBalance_Click(w) : cmdPrice_Click(w);
        ASSERT_EQ(fakes().prompter.calls.size(), 1);
        EXPECT_EQ(fakes().prompter.calls[0].text, c.text);
        EXPECT_EQ(fakes().prompter.calls[0].title, c.title);
    }
    // The account was entered with a trailing blank, which must be trimmed before the call.
    EXPECT_EQ(gw.calls.first(), QStringLiteral("GetBalance acc01"));
}

TEST_F(ChannelTest, WithoutTheLibraryNothingIsRegistered)
{
    // Inherits the call log, so the test can show that neither command went on to the gateway once
    // loaded() said no.
    struct Missing : ScriptedGateway {
        bool loaded() const override { return false; }
    } missing;
    SetAccountGateway(&missing);
    w.texts[QStringLiteral("txtUser")] = QStringLiteral("acc01");
    w.texts[QStringLiteral("txtPwd")] = QStringLiteral("0123456789");
    cmdZhuCe_Click(w);
    cmdBalance_Click(w);
    EXPECT_TRUE(missing.calls.isEmpty());
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[0], QStringLiteral("短信网关接口程序库没有安装或不能加载!"));
    // Without the library the balance command reports the value 0 as an unknown error and adds the
    // reason on a second line.
    EXPECT_EQ(boxes()[1], QStringLiteral("其他错误值:0\r\n短信网关接口程序库没有安装或不能加载!"));
    EXPECT_EQ(stored("DxUserFlag"), QStringLiteral("0"));
}

// Cards the deregistration closes.
class CardsEngine : public NullSmsEngine {
public:
    int cardCount() const override { return int(cards.size()); }
    // Returns a reference, so the job, the close request and the handle that the commands change
    // can be seen by the test, and the test can alter them between timer ticks.
    SjCardState& card(int i) override { return cards[size_t(i)]; }
    // Clearing the handle is what marks a card as closed; the index is kept as well, so the tests
    // can tell which cards were closed through this call.
    void CloseComm(int i) override { cards[size_t(i)].hCom = 0; closed << i; }
    void stopCardPump(int i) override { stopped << i; }
    void CloseSjCards() override { released = true; }
    std::vector<SjCardState> cards;
    QList<int> closed, stopped;
    bool released = false;
};

class DeregisterTest : public ChannelTest {
protected:
    void SetUp() override
    {
        ChannelTest::SetUp();
        SetSmsEngine(&engine);
    }
    void TearDown() override
    {
        // The engine is withdrawn first, while the stations and the gateway are still in place.
        SetSmsEngine(nullptr);
        ChannelTest::TearDown();
    }
    void cards(int n, const QString& models, const QString& ports)
    {
        engine.cards.assign(size_t(n), SjCardState{});
        for (SjCardState& c : engine.cards)
            c.hCom = 7;
        // Keeps one status digit per card with blanks between: one card takes 1 character, three
        // take 5. The pattern has three digits, so n may be from 1 to 3.
        EditDxUserToMdb(QStringLiteral("1"), models, ports, QStringLiteral("0 0 0").left(2 * n - 1));
    }
    CardsEngine engine;
};

TEST_F(DeregisterTest, IdleCardsFinishWithinTheClick)
{
    cards(1, QStringLiteral("WAVECOM"), QStringLiteral("COM3"));
    master.gTxStatus[0] = QStringLiteral("卡1故障");
    fakes().prompter.answers = {MsgYes};
    // No card has a job or an outstanding read, so the closing, saving and final message all
    // happen in this call without a timer tick.
    cmdSjZhuXiao_Click(w);
    EXPECT_EQ(engine.closed, QList<int>{0});
    EXPECT_EQ(boxes(), (QStringList{QStringLiteral("您确认注销手机/短信猫?"), QStringLiteral("COM3上的WAVECOM已经注销!")}));
    EXPECT_EQ(w.mainPanel, QStringLiteral("COM3上的WAVECOM已经注销!"));
    // The message after an immediate finish has no icon, unlike the one shown when the timer
    // completes the job.
    EXPECT_EQ(fakes().prompter.calls[1].icon, MsgIcon::None);
    EXPECT_EQ(stored("DxUserFlag"), QStringLiteral("0"));
    EXPECT_EQ(stored("DxUserCom"), QString());
    EXPECT_TRUE(engine.released);
    EXPECT_FALSE(w.mainTimers.value(QStringLiteral("tmrSjDxStack"), true));
    EXPECT_TRUE(w.enabled.value(QStringLiteral("cmdSjAutoSense")));
    EXPECT_TRUE(master.gTxStatus[0].isEmpty());
    EXPECT_EQ(flagOf(masterPath, "SLAVE", 2), QStringLiteral("1"));
}

TEST_F(DeregisterTest, ABusyCardLocksTheWindowUntilItsJobEnds)
{
    cards(3, QStringLiteral("WAVECOM NOKIA SE"), QStringLiteral("COM3 COM4 COM5"));
    // The three cards cover the three states: card 0 is idle and is closed in the click, card 1 is
    // in the middle of a job, and card 2 is waiting for a read.
    engine.cards[1].Job = 2;
    engine.cards[2].Pending[0] = -1;  // a read outstanding: its pump closes it
    fakes().prompter.answers = {MsgYes};
    cmdSjZhuXiao_Click(w);
    EXPECT_EQ(w.panels.last(), QStringLiteral("注销当中,请稍候..."));
    EXPECT_TRUE(w.timers.value(QStringLiteral("TimerZhuXiao")));
    EXPECT_FALSE(w.enabled.value(QStringLiteral("cmdNo"), true));
    EXPECT_TRUE(master.gSjExit);
    // Card 2 is only asked to close through CloseReq and is not closed here, because its read is
    // still outstanding. The list of closed cards therefore holds card 0 alone.
    EXPECT_EQ(engine.cards[2].CloseReq, -1);
    EXPECT_EQ(engine.closed, QList<int>{0});

    TimerZhuXiao_Timer(w);  // still busy
    // The single box so far is the question, so a tick with busy cards must not announce anything.
    EXPECT_EQ(fakes().prompter.calls.size(), 1);
    // Plays the part of the finished job and of the pump that closes card 2. Card 1 keeps its open
    // handle, so the next tick meets a card that is idle but not yet closed.
    engine.cards[1].Job = 0;
    engine.cards[2].Pending[0] = 0;
    engine.cards[2].hCom = 0;
    TimerZhuXiao_Timer(w);
    EXPECT_FALSE(w.timers.value(QStringLiteral("TimerZhuXiao"), true));
    EXPECT_FALSE(master.gSjExit);
    EXPECT_TRUE(w.enabled.value(QStringLiteral("cmdNo")));
    // With several cards the message names the first port and the first model only, each followed
    // by dots.
    EXPECT_EQ(boxes().last(), QStringLiteral("COM3 ...上的WAVECOM ...已经注销!"));
    EXPECT_EQ(fakes().prompter.calls.last().icon, MsgIcon::Information);
}

TEST_F(DeregisterTest, AFailedSaveKeepsTheChannel)
{
    cards(1, QStringLiteral("WAVECOM"), QStringLiteral("COM3"));
    fakes().prompter.answers = {MsgYes};
    // The fault is armed after cards() has stored its data, so it hits the save made by the click.
    // It is lifted again before the checks.
    DbFault::arm(masterPath);
    cmdSjZhuXiao_Click(w);
    DbFault::disarm();
    EXPECT_EQ(w.panels.last(), QStringLiteral("手机/短信猫注销信息本地保存失败"));
    EXPECT_EQ(boxes().last(), QStringLiteral("手机/短信猫注销信息本地保存失败"));
    // When the save fails the cards must not be released and the port must stay in the loaded
    // setup, so the channel matches what is still stored.
    EXPECT_FALSE(engine.released);
    EXPECT_EQ(master.gDxSetup.DxUserCom.str(), QStringLiteral("COM3"));
}

}  // namespace
