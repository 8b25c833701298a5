// A whole day of a master and an online slave, minute by minute: the master's
// composers every third minute, the relay and the slave's note SMS every
// minute, the flag reset at the start. Every greeting and note goes out once.
#include "sms/greetings.h"
#include "sms/note_sms.h"
#include "sms/relay.h"
#include "sms/sent_flags.h"

#include "greeting_fixture.h"
#include "support/note_occurrence.h"

namespace {

// Steps a clock through 19 June 2015 while a master and a slave station take turns acting. SetUp
// stores the contacts, texts and one note, and day() sets the time, switches the acting station
// through StationScope and calls the composers. Its callback runs after the work of each minute,
// so the tests can record in which minute a send or queue row first shows up. Contacts have to be
// added before load(), and the sent flags are reset before the first composer runs.
class WholeDayTest : public GreetingFixture {
protected:
    void SetUp() override
    {
        GreetingFixture::SetUp();
        // This contact has two occasions: a birthday today and a wedding day tomorrow. Slot 8 has
        // one lead day, so both greetings are due on 06-19.
        add(TestContact(QStringLiteral("寿星")).set(QStringLiteral("Tel"), QStringLiteral("13900000001"))
                .set(QStringLiteral("strSr"), gl(1980, 6, 19)).set(QStringLiteral("strHr"), gl(2005, 6, 20)));
        add(QStringLiteral("明天"), QStringLiteral("13900000002"), gl(1990, 6, 20));
        add(QStringLiteral("宝宝"), QStringLiteral("13900000003"), gl(2015, 3, 1));  // 百天 was 06-08
        // The two colleagues share a day and a text without placeholders. The gateway therefore
        // gets one send with both numbers, while modem mode gets one queue row for each.
        add(QStringLiteral("同事"), QStringLiteral("13900000004"), gl(1985, 6, 19), QStringLiteral("同事"));
        add(QStringLiteral("同事二"), QStringLiteral("13900000005"), gl(1986, 6, 19), QStringLiteral("同事"));
        load();
        slot(0, QStringLiteral("{姓名}生日快乐"));
        slot(1, QStringLiteral("生日快乐"));
        slot(8, QStringLiteral("{姓名}结婚{年}周年"), 1);
        slot(17, QStringLiteral("百天快乐"));
        // The baby's day lies 11 days back, beyond these 7 make-up days, so no expected list holds
        // a greeting for it and DxSend100 stays 0.
        pair.master.gDxSetup.intSjHourLim = 7;
        pair.master.gDxSetup.DxSendTime = "08:30";

        notes.lists[&pair.slave] = {NoteOccurrence(3, QDate(2015, 6, 19), QStringLiteral("15:00"), QStringLiteral("寿星"),
                                                   QStringLiteral("1"), QStringLiteral("13900000001"),
                                                   QStringLiteral("{姓名}下午开会"))};
    }
    void day(const std::function<void(const QDateTime&)>& onTick = {}, int from = 0)
    {
        for (int minute = from; minute < 24 * 60; ++minute) {
            const QDateTime t(QDate(2015, 6, 19), QTime(minute / 60, minute % 60));
            setNow(t);
            // Counting from the starting minute makes the first tick a composer tick for any
            // start. From 07:50 the composers run at 07:53 and so on up to 08:59, then at 09:02.
            if ((minute - from) % 3 == 0) {
                StationScope scope(pair.master);
                if (minute == from)
                    ResetDxSendFlags();
                ProcSrDx();
                ProcHrDx();
                Proc100Dx();
                SendJsDx(true);
            }
            {
                StationScope scope(pair.slave);
                SendJsDx(false);
            }
            {
                StationScope scope(pair.master);
                ProcCsJsdx();
            }
            // The callback comes last, so it sees everything sent in this minute, and whatever it
            // changes in the fake gateway takes effect from the next minute.
            if (onTick)
                onTick(t);
        }
    }
};

TEST_F(WholeDayTest, GatewayModeSendsEachOnceAtItsTime)
{
    QStringList at;
    int seen = 0;
    day([&](const QDateTime& t) {
        for (; seen < gw.sends().size(); ++seen)
            at << t.toString(QStringLiteral("HH:mm ")) + gw.sends()[seen];
    });
    // The schedule is the occasion less its lead days, at 08:30. Tomorrow's birthday without lead
    // gives 20150620083000, while tomorrow's wedding day with one lead day gives 20150619083000.
    EXPECT_EQ(at, (QStringList{
                      QStringLiteral("00:00 SendScheSMS acct|13900000001|寿星生日快乐|20150619083000"),
                      QStringLiteral("00:00 SendScheSMS acct|13900000002|明天生日快乐|20150620083000"),
                      QStringLiteral("00:00 SendScheSMS acct|13900000004,13900000005|生日快乐|20150619083000"),
                      QStringLiteral("00:00 SendScheSMS acct|13900000001|寿星结婚10周年|20150619083000"),
                      QStringLiteral("00:00 SendScheSMS acct|13900000001|寿星下午开会|20150619150000"),
                  }));
    EXPECT_EQ(history(QStringLiteral("strComputer, strType, strStatus")),
              (QStringList{QStringLiteral("MASTER|生日短信|发送成功"), QStringLiteral("MASTER|生日短信|发送成功"),
                           QStringLiteral("MASTER|生日短信|发送成功"), QStringLiteral("MASTER|婚日短信|发送成功"),
                           QStringLiteral("SLAVE|记事短信|发送成功")}));
    EXPECT_EQ(rows(QStringLiteral("JsTxFlag"), QStringLiteral("strComputer, JsId, SrId")), QStringList{QStringLiteral("SLAVE|3|1")});
    EXPECT_TRUE(rows(QStringLiteral("CS_jsdx"), QStringLiteral("Id")).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("birthday"), QStringLiteral("DxSend, DxSendHr, DxSend100"), QStringLiteral("Id")),
              (QStringList{QStringLiteral("1|1|0"), QStringLiteral("1|0|0"), QStringLiteral("0|0|0"),
                           QStringLiteral("1|0|0"), QStringLiteral("1|0|0")}));
}

TEST_F(WholeDayTest, AGatewayDownInTheMorningIsMadeUpLater)
{
    // Far more failure codes than the day can use up, so the gateway stays down until the callback
    // clears them.
    gw.balanceCodes.assign(1000000, 101);
    QString firstSent;
    day([&](const QDateTime& t) {
        if (t.time() >= QTime(8, 59))
            gw.balanceCodes.clear();
        if (firstSent.isEmpty() && !gw.sends().isEmpty())
            firstSent = t.toString(QStringLiteral("HH:mm"));
    }, 7 * 60 + 50);
    const QStringList sends = gw.sends();
    // The codes are cleared after the composers have already run at 08:59. At 09:00 only the
    // slave's note and the relay run, so the first send is the note; the greetings follow at
    // 09:02.
    EXPECT_EQ(firstSent, QStringLiteral("09:00"));
    ASSERT_EQ(sends.size(), 5);
    EXPECT_TRUE(sends.contains(QStringLiteral("SendSMS acct|13900000001|寿星生日快乐")));  // its time has passed: now
    // Five successes match the five sends. The eight failure rows below are two for each of
    // today's three greetings, one for tomorrow's birthday and one for the note.
    EXPECT_EQ(history(QStringLiteral("strType, strStatus")).filter(QStringLiteral("发送成功")).size(), 5);
    // One failure row per SMS and schedule, updated on every attempt: the three
    // greetings of today were scheduled for 08:30 until 08:13, then due at once.
    EXPECT_EQ(history(QStringLiteral("strStatus")).filter(QStringLiteral("网络故障")).size(), 8);
}

TEST_F(WholeDayTest, ModemModeQueuesEachOnceAtTheSendTime)
{
    pair.master.gDxSetup.DxUserCom = "/dev/ttyUSB0";
    pair.slave.gDxSetup.DxUserCom = "/dev/ttyUSB0";
    QStringList at;
    int seen = 0;
    day([&](const QDateTime& t) {
        const QStringList q = queue(QStringLiteral("strComputer, strType, strTitle"));
        for (; seen < q.size(); ++seen)
            at << t.toString(QStringLiteral("HH:mm ")) + q[seen];
    });
    // Tomorrow's birthday is missing because it has no lead day and the queue takes a greeting
    // only on its day of sending.
    EXPECT_EQ(at, (QStringList{QStringLiteral("08:30 MASTER|生日短信|寿星"), QStringLiteral("08:30 MASTER|生日短信|同事"),
                               QStringLiteral("08:30 MASTER|生日短信|同事二"), QStringLiteral("08:30 MASTER|婚日短信|寿星"),
                               QStringLiteral("15:00 SLAVE|记事短信|寿星")}));
    EXPECT_TRUE(gw.calls.isEmpty());
}

}  // namespace
