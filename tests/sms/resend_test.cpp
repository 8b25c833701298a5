// A resend by hand from the history books the occasion of the row it resends:
// this year's greeting of unknown outcome is booked as sent once the resend is
// accepted, while a row of an earlier year, whose occasion has passed, books
// nothing and this year's greeting still goes.
#include "greeting_fixture.h"

#include "sms/engine.h"
#include "sms/greetings.h"
#include "sms/queue.h"
#include "sms/relay.h"
#include "sms/routes.h"
#include "sms/send_journal.h"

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

}  // namespace
