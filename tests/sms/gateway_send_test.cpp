// Sending through the gateway: parts and signature, the balance check, every
// outcome in the history and on panel 3, and the parts remembered across
// failures.
#include "sms/engine.h"
#include "sms/gateway_send.h"
#include "sms/history.h"
#include "sms/queue.h"
#include "sms/routes.h"
#include "sms/send_marks.h"
#include "sms/send_run.h"

#include "support/test_contacts.h"

#include <QDir>

#include "sms_fixture.h"

namespace {

class SendWlDxTest : public SmsFixture {
protected:
    // An SMS of its own (a group SMS, a hand send).
    bool send(const QString& text, int numbers = 1, const QString& yy = QString())
    {
        StationScope scope(pair.master);
        QStringList tels;
        for (int i = 0; i < numbers; ++i)
            tels << QStringLiteral("1390000%1").arg(i, 4, 10, QLatin1Char('0'));
        return SendWlDx(QStringLiteral("SLAVE"), QStringLiteral("群发短信"), -1, -1, NoneDate(), QString(),
                        QStringLiteral("客户"), QStringLiteral("张三"), tels.join(QLatin1Char(',')), numbers, text, yy);
    }
    // A birthday greeting of contact 7 as its composer sends it.
    DxSent greet(const QString& text)
    {
        StationScope scope(pair.master);
        return SendWlDxAs({QStringLiteral("MASTER"), QStringLiteral("生日短信"), 7, -1, NoneDate(), QString(),
                           QStringLiteral("客户"), QStringLiteral("张三"), kTel, 1, text, QString(), {recipient()}, 0,
                           false});
    }
    static DxRecipient recipient() { return DxRecipient::greeting(QStringLiteral("生日短信"), 7, -1, kTel); }
    // The contact the greetings are for.
    void contact()
    {
        AddContact(pair.master.gCnLocal, TestContact(QStringLiteral("张三")).set(QStringLiteral("ID"), 7).set(QStringLiteral("Tel"), kTel));
    }
    QString flag() { return ValueOn(pair.masterPath, QStringLiteral("SELECT DxSend FROM birthday WHERE ID = 7")).toString(); }
    static inline const QString kTel = QStringLiteral("13900000000");
};

// A signature stands in front of every part; an empty one adds nothing, not
// even its brackets, so the whole 70 characters are the text's.
TEST_F(SendWlDxTest, PartsCarryTheSignatureInFront)
{
    struct Case {
        const char* tail;
        int length;
        QList<int> partLengths;
    } cases[] = {
        {"", 68, {68}},
        {"", 70, {70}},
        {"  ", 71, {70, 1}},
        {"\u3000", 70, {70}},  // a full-width blank is no signature either
        {"云雀", 130, {70, 68}},  // signature of 4: room 66
        {"abc", 130, {70, 70}},   // signature of 5: room 65
        {"0123456789", 59, {70, 13}},
        {"", 600, {70, 70, 70, 70, 70, 70, 70, 70, 40}},
    };
    for (const Case& c : cases) {
        pair.master.gDxSetup.DxTail = c.tail;
        StationScope scope(pair.master);
        const QStringList parts = DxParts(QString(c.length, QLatin1Char('x')), DxSignature());
        QList<int> lengths;
        for (const QString& p : parts) {
            lengths << int(p.size());
            const QString tail = QString::fromUtf8(c.tail).trimmed();
            if (tail.isEmpty())
                EXPECT_FALSE(p.contains(QStringLiteral("【"))) << p.toStdString();
            else
                EXPECT_TRUE(p.startsWith(QStringLiteral("【") + tail + QStringLiteral("】")));
        }
        EXPECT_EQ(lengths, c.partLengths) << c.tail << " " << c.length;
    }
}

TEST_F(SendWlDxTest, AnAcceptedSmsIsRecordedWithItsUnits)
{
    pair.master.gDxSetup.DxTail = "云雀";
    const QString text = QString(66, QLatin1Char('a')) + QStringLiteral("bc");
    EXPECT_TRUE(send(text, 2));
    EXPECT_EQ(gw.sends(), (QStringList{QStringLiteral("SendSMS acct|13900000000,13900000001|【云雀】") + QString(66, QLatin1Char('a')),
                                       QStringLiteral("SendSMS acct|13900000000,13900000001|【云雀】bc")}));
    EXPECT_EQ(history(QStringLiteral("strComputer, strContent, intDxNum, strDxUser, strStatus, strFor")),
              QStringList{QStringLiteral("SLAVE|【云雀】") + QString(66, QLatin1Char('a')) +
                          QStringLiteral("【云雀】bc|4|acct|发送成功|")});
    EXPECT_EQ(panel3.last(), QStringLiteral("[群发短信]发送成功"));
}

TEST_F(SendWlDxTest, AScheduledSmsGoesWithItsSendTime)
{
    EXPECT_TRUE(send(QStringLiteral("中秋快乐"), 1, QStringLiteral("2014年11月05日08时30分")));
    EXPECT_EQ(gw.sends(), QStringList{QStringLiteral("SendScheSMS acct|13900000000|中秋快乐|20141105083000")});
    EXPECT_EQ(history(QStringLiteral("strYyDate")), QStringList{QStringLiteral("2014/11/05 08:30:00")});
}

TEST_F(SendWlDxTest, ABlankTextIsNeitherSentNorRecorded)
{
    panel3.clear();
    EXPECT_FALSE(send(QStringLiteral("   ")));
    EXPECT_TRUE(gw.calls.isEmpty());
    EXPECT_TRUE(history().isEmpty());
    EXPECT_TRUE(panel3.isEmpty());
}

TEST_F(SendWlDxTest, EveryOutcomeHasItsStatusReasonAndPanelText)
{
    struct Case {
        int balanceCode;
        QList<int> sendCodes;
        QString yy;
        QString status, reason, panel;
    } cases[] = {
        {101, {}, {}, "网络故障", "", "[群发短信]网络故障:帐号余额获取时"},
        {12, {}, {}, "发送失败", "获取余额失败", "[群发短信]发送失败:获取余额失败"},
        {-3, {}, {}, "发送失败", "获取余额其他错误值:-3", "[群发短信]发送失败:获取余额其他错误值:-3"},
        {0, {}, {}, "发送失败", "获取余额其他错误值:0", "[群发短信]发送失败:获取余额其他错误值:0"},
        {1, {101}, {}, "网络故障", "", "[群发短信]网络故障"},
        {1, {17}, {}, "发送失败", "短信账号未注册或余额不足", "[群发短信]发送失败:短信账号未注册或余额不足"},
        {1, {18}, "2015年06月20日08时00分", "发送失败", "预约时间不合适", "[群发短信]发送失败:预约时间不合适"},
        {1, {18}, {}, "发送失败", "其他错误值:18", "[群发短信]发送失败:其他错误值:18"},
        {1, {99999}, {}, "发送失败", "其他错误值:99999", "[群发短信]发送失败:其他错误值:99999"},
    };
    int i = 0;
    for (const Case& c : cases) {
        gw.reset();
        gw.balanceCodes = {c.balanceCode};
        gw.sendCodes.assign(c.sendCodes.begin(), c.sendCodes.end());
        EXPECT_FALSE(send(QStringLiteral("文本%1").arg(i++), 1, c.yy));
        EXPECT_EQ(history(QStringLiteral("strStatus, strFor, intDxNum")).last(), c.status + QLatin1Char('|') + c.reason + QStringLiteral("|0"));
        EXPECT_EQ(panel3.last(), c.panel);
    }
}

TEST_F(SendWlDxTest, TheBalanceIsCheckedInTenths)
{
    struct Case {
        QString balance;
        int numbers;
        bool sent;
    } cases[] = {
        {"1.0", 5, true},                      // 2 parts to 5 numbers cost 10
        {"1.0", 6, false},
        {QStringLiteral("1.0") + QChar(0) + QStringLiteral("     "), 5, true},
        {"1.09", 6, false},                    // 10.9 units buy 10
        {"", 1, false},
        {"abc", 1, false},
        {"-5", 1, false},
        {"   2", 5, true},
        {"99999999999999999999999", 5, true},
    };
    for (const Case& c : cases) {
        gw.reset();
        gw.balanceText = c.balance;
        pair.master.gTxStatus[2] = QStringLiteral("old");
        const QString text = QString(69, QLatin1Char('y')) + QString::number(c.numbers) + c.balance;
        EXPECT_EQ(send(text, c.numbers), c.sent) << c.balance.toStdString() << " " << c.numbers;
        if (c.sent) {
            EXPECT_EQ(pair.master.gTxStatus[2], QString());
        } else {
            EXPECT_EQ(pair.master.gTxStatus[2], QStringLiteral("<网络短信帐号余额不足>"));
            EXPECT_EQ(panel3.last(), QStringLiteral("[群发短信]发送失败:余额不足"));
            EXPECT_TRUE(gw.sends().isEmpty());
        }
    }
}

// A part never ends inside a character: one outside the basic plane at a
// part's end goes whole into the next part, on both routes.
TEST_F(SendWlDxTest, PartsAreCutBetweenCharacters)
{
    const QString wide = QString::fromUcs4(U"\U0001F382");  // two UTF-16 units
    const QString text = QString(67, QLatin1Char('x')) + wide + QStringLiteral("y");
    StationScope scope(pair.master);
    EXPECT_EQ(DxParts(text, QStringLiteral("【】")),
              QStringList({QStringLiteral("【】") + QString(67, QLatin1Char('x')), QStringLiteral("【】") + wide + QStringLiteral("y")}));
    EXPECT_EQ(SmsPieces(QString(69, QLatin1Char('x')) + wide, 70), QStringList({QString(69, QLatin1Char('x')), wide}));
    EXPECT_EQ(SmsPieces(wide + wide, 2), QStringList({wide, wide}));
    EXPECT_TRUE(SmsPieces(QString(), 70).isEmpty());
}

// A refused part: every part is still handed over, and the history row holds
// the whole text as it was to go out, with no units. A greeting's retry (its
// composer's next run) hands over only the refused part, with the text it
// first had, whatever the greeting says by then.
TEST_F(SendWlDxTest, AGreetingsRetryHandsOverOnlyThePartsThatDidNotGoOut)
{
    contact();
    const QString text = QString(70, QLatin1Char('a')) + QString(70, QLatin1Char('b')) + QStringLiteral("c");
    const QString whole = text;
    gw.sendCodes = {1, 17, 1};
    EXPECT_EQ(greet(text), DxSent::NotSent);
    EXPECT_EQ(gw.sends().size(), 3);
    EXPECT_EQ(history(QStringLiteral("strContent, intDxNum, strStatus, strFor")),
              QStringList{whole + QStringLiteral("|0|发送失败|短信账号未注册或余额不足")});

    gw.reset();
    gw.sendCodes = {101};
    EXPECT_EQ(greet(QStringLiteral("还有1天")), DxSent::NotSent);
    EXPECT_EQ(gw.sends(), QStringList{QStringLiteral("SendSMS acct|13900000000|") + QString(70, QLatin1Char('b'))});

    gw.reset();
    EXPECT_EQ(greet(QStringLiteral("还有0天")), DxSent::Accepted);
    EXPECT_EQ(gw.sends(), QStringList{QStringLiteral("SendSMS acct|13900000000|") + QString(70, QLatin1Char('b'))});
    // The failure row of the same SMS took the later failure; the success is a row of its own.
    EXPECT_EQ(history(QStringLiteral("strContent, intDxNum, strStatus")),
              (QStringList{whole + QStringLiteral("|0|网络故障"), whole + QStringLiteral("|3|发送成功")}));
    EXPECT_EQ(flag(), QStringLiteral("1"));

    // Settled: the same recipient's occasion a year later (the flag put
    // back) is a new SMS.
    gw.reset();
    setNow(now().addYears(1));
    EXPECT_EQ(greet(text), DxSent::Accepted);
    EXPECT_EQ(gw.sends().size(), 3);
}

// A group SMS is its own: sent again (by hand, or resent from the history) it
// goes out whole.
TEST_F(SendWlDxTest, AGroupSmsSentAgainGoesOutWhole)
{
    const QString text = QString(70, QLatin1Char('a')) + QStringLiteral("b");
    gw.sendCodes = {1, 17};
    EXPECT_FALSE(send(text));
    gw.reset();
    EXPECT_TRUE(send(text));
    EXPECT_EQ(gw.sends().size(), 2);
    EXPECT_EQ(rows(QStringLiteral("DxSendJournal"), QStringLiteral("strParts")), QStringList());
}

// A greeting of unknown outcome is never sent again by its composer, whatever
// its text says by then; sent by hand (the history window's resend, through
// the engine) it goes out whole each time, and once accepted whole it is
// booked as its composer would have booked it.
TEST_F(SendWlDxTest, AGreetingOfUnknownOutcomeGoesOutOnlyByHandWholeAndIsBookedThen)
{
    contact();
    const QString text = QString(70, QLatin1Char('a')) + QStringLiteral("b");
    StationScope scope(pair.master);
    SendJournal unknown({recipient().key()}, DxParts(text, QStringLiteral("【】")));
    ASSERT_TRUE(unknown.continueFrom(QStringLiteral("u0"), unknown.segs(), now()));
    ASSERT_TRUE(unknown.keep(pair.master.gCnLocal));
    for (const QString& t : {text, QStringLiteral("还有1天")})
        EXPECT_EQ(greet(t), DxSent::Unknown);
    EXPECT_TRUE(gw.calls.isEmpty());

    SmsEngineImpl engine;
    auto byHand = [&] {
        return engine.SendWlDx(QStringLiteral("MASTER"), QStringLiteral("生日短信"), 7, -1, NoneDate(), QString(),
                               QStringLiteral("客户"), QStringLiteral("张三"), kTel, 1, text, QString());
    };
    gw.sendCodes = {1, 17};
    EXPECT_FALSE(byHand());
    EXPECT_EQ(gw.sends().size(), 2);
    EXPECT_EQ(rows(QStringLiteral("DxSendJournal"), QStringLiteral("strParts")), QStringList{QStringLiteral("u0")});
    EXPECT_EQ(flag(), QStringLiteral("0"));
    gw.reset();
    EXPECT_TRUE(byHand());
    EXPECT_EQ(gw.sends().size(), 2);
    EXPECT_EQ(flag(), QStringLiteral("1"));
    // What is kept is the resend by hand, whole (a later one asks first),
    // and the occasion it booked, whole.
    EXPECT_EQ(rows(QStringLiteral("DxSendJournal"), QStringLiteral("strKey, strParts"), QStringLiteral("strKey")),
              (QStringList{DxResentKey(recipient()) + QStringLiteral("|1"), recipient().key() + QStringLiteral("|1")}));
}

// A greeting resent by hand whose occasion's journal cannot be read (the
// file waits for its upgrade, a read fails) does not go: sent, it could not
// be booked, and a second resend would send it again. Panel 3 says why.
TEST_F(SendWlDxTest, AResendByHandWhoseOccasionCannotBeReadDoesNotGo)
{
    contact();
    StationScope scope(pair.master);
    SendJournal unknown({recipient().key()}, {QStringLiteral("生日快乐")});
    ASSERT_TRUE(unknown.continueFrom(QStringLiteral("u"), unknown.segs(), now()));
    ASSERT_TRUE(unknown.keep(pair.master.gCnLocal));
    ASSERT_TRUE(pair.master.gCnLocal.exec(QStringLiteral("ALTER TABLE DxSendJournal RENAME TO j")));
    SmsEngineImpl engine;
    auto byHand = [&] {
        return engine.SendWlDx(QStringLiteral("MASTER"), QStringLiteral("生日短信"), 7, -1, NoneDate(), QString(),
                               QStringLiteral("客户"), QStringLiteral("张三"), kTel, 1, QStringLiteral("生日快乐"),
                               QString());
    };
    EXPECT_FALSE(byHand());
    EXPECT_TRUE(gw.calls.isEmpty());
    EXPECT_TRUE(history().isEmpty());
    EXPECT_EQ(panel3.last(), QStringLiteral("[生日短信]暂未发送:短信发送状态读取失败"));

    ASSERT_TRUE(pair.master.gCnLocal.exec(QStringLiteral("ALTER TABLE j RENAME TO DxSendJournal")));
    EXPECT_TRUE(byHand());
    EXPECT_EQ(gw.sends().size(), 1);
    EXPECT_EQ(history(QStringLiteral("strStatus")), QStringList{QStringLiteral("发送成功")});
    EXPECT_EQ(flag(), QStringLiteral("1"));
}

// The bookkeeping of an accepted greeting fails (its flag cannot be
// written): the next run books it from the marks, without sending it again.
TEST_F(SendWlDxTest, FailedBookkeepingIsRedoneWithoutSendingAgain)
{
    contact();
    ASSERT_TRUE(pair.master.gCnLocal.exec(QStringLiteral("CREATE TRIGGER noflag BEFORE UPDATE ON birthday "
                                                         "BEGIN SELECT RAISE(ABORT, 'no'); END")));
    EXPECT_EQ(greet(QStringLiteral("生日快乐")), DxSent::Accepted);
    EXPECT_EQ(gw.sends().size(), 1);
    EXPECT_TRUE(history().isEmpty());  // rolled back with the failed bookkeeping
    EXPECT_EQ(panel3.last(), QStringLiteral("[生日短信]发送成功"));

    ASSERT_TRUE(pair.master.gCnLocal.exec(QStringLiteral("DROP TRIGGER noflag")));
    gw.reset();
    EXPECT_EQ(greet(QStringLiteral("生日快乐")), DxSent::Accepted);
    EXPECT_TRUE(gw.calls.isEmpty());
    EXPECT_EQ(history(QStringLiteral("strStatus, intDxNum")), QStringList{QStringLiteral("发送成功|1")});
    EXPECT_EQ(flag(), QStringLiteral("1"));
}

// A history write that fails shows its own text on panel 3, which the
// outcome then replaces.
TEST_F(SendWlDxTest, PanelThreeShowsTheOutcomeAfterTheHistoryWrite)
{
    QStringList seen;
    pair.master.ui.setPanel = [&](int p, const QString& t) {
        if (p == 3)
            seen << t;
    };
    ASSERT_TRUE(pair.master.gCnLocal.exec(QStringLiteral("CREATE TRIGGER nohist BEFORE INSERT ON dxhistory "
                                                         "BEGIN SELECT RAISE(ABORT, 'no'); END")));
    gw.sendCodes = {17};
    EXPECT_FALSE(send(QStringLiteral("中秋快乐")));
    EXPECT_EQ(seen.mid(seen.size() - 2), (QStringList{QStringLiteral("短信发送记录新增失败"),
                                                      QStringLiteral("[群发短信]发送失败:短信账号未注册或余额不足")}));
}

// A part whose mark cannot reach the disk (no marks file can be made, or the
// master's connection is inside a transaction of a caller) is not handed
// over; nobody refused the SMS, so nothing is booked as failed either.
TEST_F(SendWlDxTest, APartThatCannotBeNotedDoesNotGoOut)
{
    ASSERT_TRUE(QDir().mkpath(DxMarksPath(pair.masterPath)));  // in the way of the marks file
    EXPECT_EQ(greet(QStringLiteral("生日快乐")), DxSent::NotYet);
    EXPECT_EQ(gw.calls, QStringList{QStringLiteral("GetBalance acct")});
    EXPECT_EQ(panel3.last(), QStringLiteral("[生日短信]暂未发送:发送状态保存失败"));
    EXPECT_TRUE(history().isEmpty());
    ASSERT_TRUE(QDir().rmdir(DxMarksPath(pair.masterPath)));

    gw.reset();
    {
        Transaction t(pair.master.gCnLocal);
        EXPECT_EQ(greet(QStringLiteral("生日快乐")), DxSent::NotYet);
    }
    EXPECT_TRUE(gw.calls.isEmpty());
    EXPECT_EQ(panel3.last(), QStringLiteral("[生日短信]暂未发送:发送状态保存失败"));

    // The marks file can be made now: the part goes out once.
    gw.reset();
    EXPECT_EQ(greet(QStringLiteral("生日快乐")), DxSent::Accepted);
    EXPECT_EQ(gw.sends(), QStringList{QStringLiteral("SendSMS acct|13900000000|生日快乐")});
}

// While another station holds the master's file no part could be marked nor
// the SMS booked: a send by hand waits for the file as any write does, then
// does not go, asks the gateway nothing and says why; nor does a composer's
// greeting whose run could not begin. Once the file is free each goes once.
TEST_F(SendWlDxTest, AnSmsWhoseFileIsHeldDoesNotGoAndSaysWhy)
{
    contact();
    Db other;
    ASSERT_TRUE(other.open(pair.masterPath, pair.master.dbKey));
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
    pair.master.gCnLocal.setBusyTimeout(50);
    EXPECT_FALSE(send(QStringLiteral("中秋快乐")));
    EXPECT_EQ(panel3.last(), QStringLiteral("[群发短信]暂未发送:数据库文件正被其他站点占用"));
    {
        StationScope scope(pair.master);
        DxRun composer(pair.master.gCnLocal);
        EXPECT_FALSE(composer.keeps());
        EXPECT_EQ(greet(QStringLiteral("生日快乐")), DxSent::NotYet);
    }
    EXPECT_EQ(panel3.last(), QStringLiteral("[生日短信]暂未发送:数据库被其他站点占用"));
    EXPECT_TRUE(gw.calls.isEmpty());
    other.rollback();
    EXPECT_TRUE(history().isEmpty());

    EXPECT_TRUE(send(QStringLiteral("中秋快乐")));
    EXPECT_EQ(greet(QStringLiteral("生日快乐")), DxSent::Accepted);
    EXPECT_EQ(gw.sends().size(), 2);
    EXPECT_EQ(history(QStringLiteral("strType, strStatus")),
              (QStringList{QStringLiteral("群发短信|发送成功"), QStringLiteral("生日短信|发送成功")}));
    EXPECT_EQ(flag(), QStringLiteral("1"));
}

TEST_F(SendWlDxTest, WithoutALibraryNothingIsReportedAsSent)
{
    SetGateway(nullptr);
    EXPECT_FALSE(send(QStringLiteral("生日快乐")));
    EXPECT_EQ(history(QStringLiteral("strStatus, strFor")), QStringList{QStringLiteral("发送失败|获取余额其他错误值:0")});
}

}  // namespace
