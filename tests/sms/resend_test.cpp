// A resend by hand from the history books the occasion of the row it resends:
// this year's greeting of unknown outcome is booked as sent once the resend is
// accepted, while a row of an earlier year, whose occasion has passed, books
// nothing and this year's greeting still goes.
#include "greeting_fixture.h"

#include "sms/engine.h"
#include "sms/greetings.h"
#include "sms/hand_send.h"
#include "sms/queue.h"
#include "sms/relay.h"
#include "sms/routes.h"
#include "sms/send_journal.h"

#include "platform/db.h"

#include <functional>

namespace {

class ResendTest : public GreetingFixture {};

TEST_F(ResendTest, ItBooksTheOccasionOfTheRowResentOnly)
{
    struct Case {
        bool relayed;   // a slave's resend relayed by the master, else the master's own
        bool thisYear;  // the row resent is this year's greeting of unknown outcome, else last year's
        const char* flag;
        int sends;  // to the contact in all, once the composer has run
    } const cases[] = {
        {false, true, "1", 1},
        {false, false, "0", 2},
        {true, true, "1", 1},
        {true, false, "0", 2},
    };
    slot(0, QStringLiteral("{姓名}生日快乐"));
    QList<qint64> ids;
    for (int i = 0; i < 4; ++i)
        ids << add(QStringLiteral("客%1").arg(i), QStringLiteral("1390000000%1").arg(i), gl(1980, 6, 19));
    load();
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        const QString name = QStringLiteral("客%1").arg(i), tel = QStringLiteral("1390000000%1").arg(i);
        if (c.thisYear) {  // its composer's greeting went out without answer
            const QStringList parts = DxParts(name + QStringLiteral("生日快乐"), QStringLiteral("【】"));
            SendJournal j({DxRecipient::greeting(QStringLiteral("生日短信"), int32_t(ids[i]), -1, tel).key()}, parts);
            ASSERT_TRUE(j.continueFrom(QStringLiteral("u"), parts, now()));
            ASSERT_TRUE(j.keep(pair.master.gCnLocal));
        }
        if (c.relayed) {
            StationScope scope(pair.slave);
            ASSERT_EQ(AddCsJsdxToMdb(QStringLiteral("MASTER"), QStringLiteral("生日短信"), QStringLiteral("客户"), name,
                                     tel, 1, name + QStringLiteral("生日快乐"), QString(), -1, int32_t(ids[i]),
                                     NoneDate(), QString(), DxByHandFlag()),
                      1);
            StationScope master(pair.master);
            ProcCsJsdx();
        } else {
            StationScope scope(pair.master);
            EXPECT_TRUE(SmsEngineImpl().SendWlDx(QStringLiteral("MASTER"), QStringLiteral("生日短信"), int32_t(ids[i]),
                                                 -1, NoneDate(), QString(), QStringLiteral("客户"), name, tel, 1,
                                                 name + QStringLiteral("生日快乐"), QString()));
        }
        EXPECT_EQ(flagOf(ids[i], QStringLiteral("DxSend")), QString::fromUtf8(c.flag)) << i;
    }
    run(ProcSrDx);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(gw.sends().filter(QStringLiteral("1390000000%1").arg(i)).size(), cases[i].sends) << i;
}

// A resend by hand a slave asked for waits with the master while the same
// occasion goes out another way (the master's own resend, a pass that sent
// an earlier request of another slave): it was written before that booking,
// so nobody was asked, and it goes to nobody again. It is booked as not sent,
// "已经发送成功", in the history; of a batch only the numbers sent to
// meanwhile are, and the others still go.
TEST_F(ResendTest, AHandRequestOvertakenByABookingIsNotSentAgain)
{
    slot(0, QStringLiteral("{姓名}生日快乐"));
    const qint64 a = add(QStringLiteral("客A"), QStringLiteral("13900000001"), gl(1980, 6, 19));
    const qint64 b = add(QStringLiteral("客B"), QStringLiteral("13900000002"), gl(1980, 6, 19));
    load();
    const QString kind = QStringLiteral("生日短信"), text = QStringLiteral("生日快乐");
    auto handRequest = [&](int32_t SrId, const QString& title, const QString& tel, int telNum) {
        StationScope scope(pair.slave);
        ASSERT_EQ(AddCsJsdxToMdb(QStringLiteral("MASTER"), kind, QStringLiteral("客户"), title, tel, telNum, text,
                                 QString(), -1, SrId, NoneDate(), QString(), DxByHandFlag()),
                  1);
    };
    auto mastersResend = [&](int32_t SrId, const QString& title, const QString& tel) {
        StationScope scope(pair.master);
        EXPECT_TRUE(SmsEngineImpl().SendWlDx(QStringLiteral("MASTER"), kind, SrId, -1, NoneDate(), QString(),
                                             QStringLiteral("客户"), title, tel, 1, text, QString()));
    };
    struct Case {
        const char* name;
        std::function<void()> before;  // what happens before the relay's pass
        QStringList sends;             // numbers the gateway got, in order
        QStringList history;           // title|tel|status|reason
    } const cases[] = {
        {"the master resent it meanwhile",
         [&] {
             handRequest(int32_t(a), QStringLiteral("客A"), QStringLiteral("13900000001"), 1);
             mastersResend(int32_t(a), QStringLiteral("客A"), QStringLiteral("13900000001"));
         },
         {QStringLiteral("13900000001")},
         {QStringLiteral("客A|13900000001|发送成功|"), QStringLiteral("客A|13900000001|取消发送|已经发送成功")}},
        {"two slaves asked in the same pass",
         [&] {
             handRequest(int32_t(a), QStringLiteral("客A"), QStringLiteral("13900000001"), 1);
             handRequest(int32_t(a), QStringLiteral("客A"), QStringLiteral("13900000001"), 1);
         },
         {QStringLiteral("13900000001")},
         {QStringLiteral("客A|13900000001|发送成功|"), QStringLiteral("客A|13900000001|取消发送|已经发送成功")}},
        {"a batch, one of its numbers resent meanwhile",
         [&] {
             handRequest(-1, QStringLiteral("客A,客B"), QStringLiteral("13900000001,13900000002"), 2);
             mastersResend(int32_t(a), QStringLiteral("客A"), QStringLiteral("13900000001"));
         },
         {QStringLiteral("13900000001"), QStringLiteral("13900000002")},
         {QStringLiteral("客A|13900000001|发送成功|"), QStringLiteral("客A|13900000001|取消发送|已经发送成功"),
          QStringLiteral("客B|13900000002|发送成功|")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        for (const char* table : {"dxhistory", "DxSendJournal", "CS_jsdx"})
            ExecOn(pair.masterPath, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        c.before();
        for (int pass = 0; pass < 2; ++pass)
            run(ProcCsJsdx);
        QStringList tels;
        for (const QString& send : gw.sends())
            tels << send.section(QLatin1Char('|'), 1, 1);
        EXPECT_EQ(tels, c.sends);
        EXPECT_EQ(history(QStringLiteral("strTitle, strTel, strStatus, strFor")), c.history);
        EXPECT_EQ(rows(QStringLiteral("CS_jsdx"), QStringLiteral("Id")), QStringList());
        EXPECT_EQ(flagOf(b, QStringLiteral("DxSend")), QStringLiteral("0"));  // resent by hand: no occasion booked
    }
}

// A slave's send by hand is written to the master's file in one with a last
// look at whom it goes to: a recipient booked as sent since the user was (not)
// asked stops it, unless the user said to send to that one again; a file held
// by another station or a failed write leaves nothing written.
TEST_F(ResendTest, ASendByHandIsWrittenOnlyWhileWhomItGoesToIsNotBooked)
{
    const qint64 a = add(QStringLiteral("客A"), QStringLiteral("13900000001"), gl(1980, 6, 19));
    load();
    const DxRecipient r = DxRecipient::greeting(QStringLiteral("生日短信"), int32_t(a), -1, QStringLiteral("13900000001"));
    Db other;
    ASSERT_TRUE(other.open(pair.masterPath, pair.master.dbKey));
    struct Case {
        const char* name;
        bool booked, confirmed, held, writes;
        DxHandOn on;
        int written;  // requests in the master's file
    } const cases[] = {
        {"not booked", false, false, false, true, DxHandOn::Written, 1},
        {"booked meanwhile", true, false, false, true, DxHandOn::Booked, 0},
        {"booked, the user said to send again", true, true, false, true, DxHandOn::Written, 1},
        {"the file held", false, false, true, true, DxHandOn::Unreadable, 0},
        {"the write failed", false, false, false, false, DxHandOn::NotTaken, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExecOn(pair.masterPath, QStringLiteral("DELETE FROM CS_jsdx"));
        ExecOn(pair.masterPath, QStringLiteral("UPDATE birthday SET DxSend = ?"), {c.booked ? "1" : "0"});
        if (c.held) {
            ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
        }
        int tries = 0;
        {
            StationScope scope(pair.slave);
            ShortBusyWait quick(*pair.slave.gCnWork);
            const QSet<QString> confirmed = c.confirmed ? QSet<QString>{r.key()} : QSet<QString>();
            EXPECT_EQ(DxHandOnUnbooked({r}, confirmed,
                                       [&] {
                                           ++tries;
                                           // A failure after the request is written takes it back.
                                           return AddCsJsdxToMdb(QStringLiteral("SLAVE"), QStringLiteral("生日短信"),
                                                                 QStringLiteral("客户"), QStringLiteral("客A"),
                                                                 QStringLiteral("13900000001"), 1,
                                                                 QStringLiteral("生日快乐"), QString(), -1,
                                                                 int32_t(a), NoneDate(), QString(),
                                                                 DxByHandFlag()) == 1 &&
                                                  c.writes;
                                       }),
                      c.on);
        }
        other.rollback();
        EXPECT_EQ(tries, c.on == DxHandOn::Written || c.on == DxHandOn::NotTaken ? 1 : 0);
        EXPECT_EQ(rows(QStringLiteral("CS_jsdx"), QStringLiteral("Id")).size(), c.written);
    }
}

}  // namespace
