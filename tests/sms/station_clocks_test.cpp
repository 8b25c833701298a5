// One station's clock is its own: whatever a station whose clock runs ahead
// or behind writes into the shared file, and a clock that jumps ahead and
// back, no greeting of unknown outcome goes again by itself, a resend by hand
// that went out is still asked about, and a request a slave kept is handed
// over once.
#include "greeting_fixture.h"

#include "calendar/anniversaries.h"
#include "core/housekeeping.h"
#include "sms/card_sms.h"
#include "sms/greetings.h"
#include "sms/relay_waiting.h"
#include "sms/routes.h"
#include "sms/send_journal.h"

#include "platform/db.h"

#include <QFileInfo>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class StationClocksTest : public GreetingFixture {
protected:
    // A card SMS of the slave kept while another station held the master's
    // file, and the slave killed after the master's file took it and before
    // it removed its own copy.
    void keptAndKilledInTheHandOver()
    {
        Db other;
        ASSERT_TRUE(other.open(pair.masterPath, pair.master.dbKey));
        ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
        {
            StationScope scope(pair.slave);
            pair.slave.gDxSetup.DxTxContent[23] = "兑换{兑换礼物}减{减少积分}余{累计积分}";
            SendJfDx(QStringLiteral("客户"), QStringLiteral("张三"), QStringLiteral("13912345678"), QString(),
                     QStringLiteral("先生"), QStringLiteral("A001"), QStringLiteral("积分卡"), {},
                     {QStringLiteral("2015-06-19 10:02:00,兑换,毛巾,-30")}, QStringLiteral("512"), false, true);
        }
        other.rollback();
        const QString waitingFile = DxRelayWaitingPath(pair.slave.gCnLocal.path());
        ASSERT_TRUE(QFileInfo::exists(waitingFile));
        ASSERT_NO_FATAL_FAILURE(RelayPassKilledAtRemoval(pair.slave, waitingFile));
        pair.slave.gCnRelayWaiting.close();
    }
};

TEST_F(StationClocksTest, NoStationsClockExpiresWhatAnotherStationsSendRestsOn)
{
    slot(0, QStringLiteral("{姓名}生日快乐"));
    const qint64 a = add(QStringLiteral("客A"), QStringLiteral("13900000001"), gl(1980, 6, 19));
    const qint64 b = add(QStringLiteral("客B"), QStringLiteral("13900000002"), gl(1980, 3, 1));
    load();
    const QString kind = QStringLiteral("生日短信");
    const DxRecipient unknown = DxRecipient::greeting(kind, int32_t(a), -1, QStringLiteral("13900000001"));
    const DxRecipient resent = DxRecipient::greeting(kind, int32_t(b), -1, QStringLiteral("13900000002"));
    const QDateTime today = now();
    struct Case {
        const char* name;
        bool slave;  // the station that writes, else the master
        qint64 days;  // how far its clock is ahead of the others' (behind when negative)
    } const cases[] = {
        {"a slave 30 days ahead", true, 30},
        {"a slave a year ahead", true, 366},
        {"a slave a year behind", true, -366},
        {"a slave three years ahead", true, 3 * 365},
        {"the master jumping 40 days ahead and back", false, 40},
        {"the master jumping two years ahead and back", false, 730},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"DxSendJournal", "CS_jsdx", "dxhistory"})
            ExecOn(pair.masterPath, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        ExecOn(pair.masterPath, QStringLiteral("UPDATE birthday SET DxSend = '0'"));
        load();
        setNow(today);
        gw.reset();
        {
            // 客A's greeting went out without answer; a resend by hand went
            // out to 客B.
            const QStringList parts = DxParts(QStringLiteral("客A生日快乐"), QStringLiteral("【】"));
            SendJournal j({unknown.key()}, parts);
            ASSERT_TRUE(j.continueFrom(QStringLiteral("u"), parts, now()));
            ASSERT_TRUE(j.keep(pair.master.gCnLocal));
            ASSERT_TRUE(DxBookResent(pair.master.gCnLocal, {resent}));
        }
        ASSERT_NO_FATAL_FAILURE(keptAndKilledInTheHandOver());

        // The station writes into the shared journals with its own clock.
        setNow(today.addDays(c.days));
        {
            Station& s = c.slave ? pair.slave : pair.master;
            StationScope scope(s);
            ASSERT_TRUE(DxMarkDone(*s.gCnWork, DxHandedKey(QStringLiteral("written-at-%1").arg(c.days))));
        }
        setNow(today.addSecs(60));

        run(ProcSrDx);
        EXPECT_TRUE(gw.sends().filter(QStringLiteral("13900000001")).isEmpty()) << "the unknown greeting went again";
        {
            StationScope scope(pair.slave);
            EXPECT_EQ(DxBooked(resent), 1) << "a second resend is not asked about";
            EXPECT_EQ(DxRelayWaiting(), 0);
        }
        EXPECT_EQ(rows(QStringLiteral("CS_jsdx"), QStringLiteral("strContent")),
                  QStringList{QStringLiteral("兑换毛巾减30余512")});
    }
}

// A birthday greeting of unknown outcome, its journal begun by a master
// whose clock ran a year ahead, or by one whose clock was right and which
// then runs a year behind: the journal lies ahead of the composer's clock,
// which cannot tell the two apart, and no composer sends the greeting again
// by itself. Once the composer's clock has passed the journal's occasion, the
// recipient's later birthdays go.
TEST_F(StationClocksTest, AJournalAheadOfTheComposersClockHoldsItsGreeting)
{
    slot(0, QStringLiteral("{姓名}生日快乐"));
    const qint64 a = add(QStringLiteral("客A"), QStringLiteral("13900000001"), gl(1980, 6, 19));
    load();
    const QDateTime today = now();
    struct Case {
        const char* name;
        qint64 begun;     // days from today the journal's first part went, by its writer's clock
        qint64 composer;  // days from today of the composer's clock
        int sends;
    } const cases[] = {
        {"written a year ahead, composed today", 365, 0, 0},
        {"written today, composed a year behind", 0, -365, 0},
        {"written today, composed three years behind", 0, -3 * 365 - 1, 0},
        {"written today, composed a year later", 0, 365, 1},
        {"written a year ahead, composed two years later", 365, 2 * 365 + 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExecOn(pair.masterPath, QStringLiteral("DELETE FROM DxSendJournal"));
        ExecOn(pair.masterPath, QStringLiteral("UPDATE birthday SET DxSend = '0'"));
        load();
        gw.reset();
        setNow(today.addDays(c.begun));
        const QStringList parts = DxParts(QStringLiteral("客A生日快乐"), QStringLiteral("【】"));
        SendJournal j({DxRecipient::greeting(QStringLiteral("生日短信"), int32_t(a), -1, QStringLiteral("13900000001")).key()},
                      parts);
        ASSERT_TRUE(j.continueFrom(QStringLiteral("u"), parts, now()));
        ASSERT_TRUE(j.keep(pair.master.gCnLocal));
        setNow(today.addDays(c.composer));
        run(ProcSrDx);
        EXPECT_EQ(gw.sends().size(), c.sends);
    }
}

// The master's clock set a month ahead (a clerk looking at next month's
// reminders) and back: the flags of the greetings sent meanwhile are put
// back by the resets it runs, the one after a start included, and no
// greeting goes twice for that, neither today's nor the one sent early for
// next month. A birth date edited since is another occasion: its greeting
// goes on the new day. A master started once with its clock a year ahead
// greets today's birthdays at once: that is this year's greeting, and next
// year's goes on its day; one whose greeting the gateway was given for the
// day of next year's birthday is that year's greeting, and this year's goes
// on its day. One started with its clock a year behind changes nothing. Next
// year every birthday is greeted once. So on a database that greeted last
// year's birthdays, after a start with its clock a month or a year behind, or
// one or two years ahead.
TEST_F(StationClocksTest, AFlagPutBackByAClockGoneAheadAndBackSendsNoGreetingAgain)
{
    slot(0, QStringLiteral("{姓名}生日快乐"));
    const qint64 a = add(QStringLiteral("客A"), QStringLiteral("13900000001"), gl(1980, 6, 19));
    add(QStringLiteral("客B"), QStringLiteral("13900000002"), gl(1980, 7, 19));
    const QDateTime today = now();
    auto masterAt = [&](const QDateTime& t) {  // a start, or a day's run, of the master
        setNow(t);
        run(ResetDxSendFlags);
        run(ProcSrDx);
    };
    struct Case {
        const char* name;
        qint64 firstStart;  // days the clock of the master's first start is ahead
        std::function<void()> meanwhile;
        int toA, toB;  // greetings in all, next year's included
        bool lastYear = false;  // last year's birthdays greeted before, from this database
    } const cases[] = {
        {"the clock a month ahead and back", 0, [&] { masterAt(today.addDays(30)); }, 2, 2},
        {"客A's birthday edited to 20 days later", 0,
         [&] {
             ExecOn(pair.masterPath, QStringLiteral("UPDATE birthday SET strSr = ? WHERE Id = ?"), {gl(1980, 7, 9), a});
             load();
         },
         3, 2},
        {"the clock a year ahead for the first start", 366, [] {}, 2, 2},
        {"the clock a year behind for a start", 0, [&] { masterAt(today.addDays(-365)); }, 2, 2},
        {"the clock 356 days ahead for the first start, 客A's greeting given for next year's day", 356, [] {}, 2, 2},
        {"last year's greeted, the clock a year ahead for a start", 0, [&] { masterAt(today.addDays(366)); }, 3, 3,
         true},
        {"last year's greeted, the clock a year behind for a start", 0, [&] { masterAt(today.addDays(-365)); }, 3, 3,
         true},
        {"last year's greeted, the clock two years ahead for a start", 0, [&] { masterAt(today.addDays(730)); }, 3,
         3, true},
        {"last year's greeted, the clock a month behind for a start", 0, [&] { masterAt(today.addDays(-30)); }, 3, 3,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"DxSendJournal", "dxhistory"})
            ExecOn(pair.masterPath, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        ExecOn(pair.masterPath, QStringLiteral("UPDATE birthday SET DxSend = '0', strSr = ? WHERE Id = ?"),
               {gl(1980, 6, 19), a});
        load();
        gw.reset();
        if (c.lastYear) {
            masterAt(today.addYears(-1));
            masterAt(today.addYears(-1).addDays(30));
        }
        masterAt(today.addDays(c.firstStart));
        c.meanwhile();
        for (const int day : {0, 20, 30, 366, 386, 396})
            masterAt(today.addDays(day).addSecs(3600));
        EXPECT_EQ(gw.sends().filter(QStringLiteral("13900000001")).size(), c.toA);
        EXPECT_EQ(gw.sends().filter(QStringLiteral("13900000002")).size(), c.toB);
    }
}

// A master started once with its clock two years ahead hands today's
// birthday, wedding day or extra date to the gateway for the day of that
// year: that is the greeting of that year's occasion. Started again with the
// clock right the same day, this year's is greeted at once, next year's on
// its day; when the far year comes the gateway's SMS goes and no composer
// sends another. The history tells both as they went. The journal tells it
// with the history cleared meanwhile, and the history with a journal booked
// before it kept its schedule.
TEST_F(StationClocksTest, AGreetingScheduledYearsOutByAWrongClockIsThatYearsGreeting)
{
    const QDateTime today = now();
    const QString tel = QStringLiteral("13900000001");
    struct Case {
        const char* name;
        int slot;
        const char* column;  // the contact's date
        const char* flag;    // and its sent flag
        QString tpl;
        const char* meanwhile = nullptr;  // done to the master's file before the clock is put right
        bool earlier = false;  // the history holds a row of a day before
    } const cases[] = {
        {"a birthday", 0, "strSr", "DxSend", QStringLiteral("{姓名}生日快乐")},
        {"a wedding day", 8, "strHr", "DxSendHr", QStringLiteral("{姓名}结婚纪念日快乐")},
        {"an extra date", 20, "strSrFj0", "DxSendFj0", QStringLiteral("{姓名}{提醒名称}快乐")},
        {"a birthday, the history cleared", 0, "strSr", "DxSend", QStringLiteral("{姓名}生日快乐"),
         "DELETE FROM dxhistory"},
        {"a birthday booked without its schedule", 0, "strSr", "DxSend", QStringLiteral("{姓名}生日快乐"),
         "UPDATE DxSendJournal SET strSegs = '[\"\"]'"},
        {"a birthday after rows of days before", 0, "strSr", "DxSend", QStringLiteral("{姓名}生日快乐"), nullptr,
         true},
        {"a birthday booked without its schedule, after rows of days before", 0, "strSr", "DxSend",
         QStringLiteral("{姓名}生日快乐"), "UPDATE DxSendJournal SET strSegs = '[\"\"]'", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"DxSendJournal", "dxhistory", "birthday"})
            ExecOn(pair.masterPath, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        for (int k : {0, 8, 20})
            pair.master.gDxSetup.DxTxFlags[size_t(k)] = "0";
        slot(c.slot, c.tpl);
        const qint64 a = add(TestContact(QStringLiteral("客A"))
                                 .set(QStringLiteral("Tel"), tel)
                                 .set(QStringLiteral("AboutFj0"), QStringLiteral("开业"))
                                 .set(QLatin1String(c.column), gl(2010, 6, 19)));
        load();
        gw.reset();
        QStringList before;
        if (c.earlier) {
            ExecOn(pair.masterPath, QStringLiteral("INSERT INTO dxhistory (datSdDate, strType, BirthId, strStatus) "
                                                   "VALUES ('%1', '生日短信', -1, '发送成功')")
                                        .arg(DbDateTimeText(today.addDays(-3))));
            before << QStringLiteral("|发送成功");
        }
        int sent = 0;
        auto masterAt = [&](qint64 days, qint64 secs, int sends, const char* what) {
            SCOPED_TRACE(what);
            setNow(today.addDays(days).addSecs(secs));
            run(ResetDxSendFlags);
            run(ProcSrDx);
            run(ProcHrDx);
            run(ProcFjDx);
            const QStringList all = gw.sends().filter(tel);
            EXPECT_EQ(all.size() - sent, sends);
            sent = int(all.size());
            return all;
        };
        // Today, the clock 730 days ahead: the day of that year.
        const QStringList far = masterAt(730, 0, 1, "today, the clock two years ahead");
        ASSERT_EQ(far.size(), 1);
        EXPECT_TRUE(far.first().endsWith(QStringLiteral("|20170619090000")));
        EXPECT_EQ(history(QStringLiteral("strYyDate, strStatus")),
                  before + QStringList{QStringLiteral("2017/06/19 09:00:00|发送成功")});
        EXPECT_EQ(flagOf(a, QLatin1String(c.flag)), QStringLiteral("1"));
        if (c.meanwhile)
            ExecOn(pair.masterPath, QLatin1String(c.meanwhile));
        QStringList went = history(QStringLiteral("strYyDate, strStatus"));
        went << QStringLiteral("|发送成功");
        // The clock put right the same day: this year's goes at once, once.
        const QStringList right = masterAt(0, 3600, 1, "today, the clock put right");
        EXPECT_TRUE(right.last().startsWith(QStringLiteral("SendSMS ")));
        masterAt(0, 3780, 0, "three minutes later");
        EXPECT_EQ(history(QStringLiteral("strYyDate, strStatus")), went);
        masterAt(20, 3600, 0, "20 days later");
        masterAt(366, 3600, 1, "next year's day");
        masterAt(386, 3600, 0, "20 days after it");
        // The far year: the gateway sends what it holds, nobody else.
        masterAt(717, 3600, 0, "14 days before the far year's day");
        masterAt(731, 3600, 0, "the far year's day");
        masterAt(751, 3600, 0, "20 days after it");
    }
}

}  // namespace

// A start whose clock runs a year behind finds the greetings the gateway was
// given for the next days a year ahead of it, as it would find those a clock
// gone ahead gave it: the history, written in order, tells which clock went
// wrong. Rows of a year written before them stand ahead of this clock too:
// the greeting waits at the gateway for its day and goes once. So it does
// after a start with its clock a month or half a year behind, the booking
// just within the reach of a clock gone ahead or just past it.
TEST_F(StationClocksTest, AStartWithItsClockAYearBehindSendsNoGreetingTheGatewayHolds)
{
    const QDateTime today = now();
    const QString tel = QStringLiteral("13900000001");
    slot(0, QStringLiteral("{姓名}生日快乐"));
    struct Case {
        qint64 behind;  // days
        qint64 history;  // days the history before reaches back
        // Its flag left as it is; else put back as any reset outside the
        // occasion's days puts it back, its journal holding the greeting.
        bool flagKept = true;
    } const cases[] = {{365, 180},        {362, 180},        {2 * 365, 180},    {365, 300},
                       {2 * 365, 300},    {3 * 365, 180},    {30, 180, false},  {183, 180, false},
                       {184, 180, false}, {200, 300, false}};
    for (const Case& c : cases) {
        const qint64 behind = c.behind;
        SCOPED_TRACE(behind);
        SCOPED_TRACE(c.history);
        for (const char* table : {"DxSendJournal", "dxhistory", "birthday"})
            ExecOn(pair.masterPath, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        for (const qint64 days : {c.history, qint64(1)})
            ExecOn(pair.masterPath, QStringLiteral("INSERT INTO dxhistory (datSdDate, strType, BirthId, strStatus) "
                                                   "VALUES ('%1', '生日短信', -1, '发送成功')")
                                        .arg(DbDateTimeText(today.addDays(-days))));
        const QDate day = today.date().addDays(3);
        const qint64 a = add(QStringLiteral("客A"), tel, gl(2010, day.month(), day.day()));
        load();
        gw.reset();
        int sent = 0;
        auto masterAt = [&](const QDateTime& at, int sends, const char* what) {
            SCOPED_TRACE(what);
            setNow(at);
            run(ResetDxSendFlags);
            run(ProcSrDx);
            const int all = int(gw.sends().filter(tel).size());
            EXPECT_EQ(all - sent, sends) << gw.sends().join(QLatin1Char('\n')).toStdString();
            sent = all;
        };
        masterAt(today, 1, "given to the gateway for its day");
        EXPECT_EQ(flagOf(a, QStringLiteral("DxSend")), QStringLiteral("1"));
        masterAt(today.addDays(-behind).addSecs(3600), 0, "the clock behind for a start");
        EXPECT_EQ(flagOf(a, QStringLiteral("DxSend")), c.flagKept ? QStringLiteral("1") : QStringLiteral("0"));
        masterAt(today.addSecs(7200), 0, "the clock put right");
        masterAt(today.addDays(3).addSecs(7200), 0, "its day");
    }
}


// Last year's occasions greeted, then no row in the history for more than
// half a year: a start with its clock put back a year finds the greetings
// an earlier start handed to the gateway for today or the next days a year
// ahead of it, as it would find those a clock gone ahead gave it, and the
// history's order cannot tell which. These are this year's occasions all the
// same: their flags stay, that start greets nothing, and the clock put right
// greets nothing again (birthday, wedding day, extra date, lunar birthday).
TEST_F(StationClocksTest, AStartWithItsClockPutBackAYearAfterAQuietHalfYearGreetsNothingAgain)
{
    const QDate today = now().date();
    const QString tel = QStringLiteral("13900000001");
    struct Kind {
        const char* name;
        int slot;
        const char* column;
        QString date, tpl;
        QDate lastYears;  // the day of last year's occasion
    } const kinds[] = {
        {"a birthday", 0, "strSr", gl(2010, 6, 19), QStringLiteral("{姓名}生日快乐"), today.addYears(-1)},
        {"a wedding day", 8, "strHr", gl(2010, 6, 19), QStringLiteral("{姓名}结婚纪念日快乐"), today.addYears(-1)},
        {"an extra date", 20, "strSrFj0", gl(2010, 6, 19), QStringLiteral("{姓名}{提醒名称}快乐"), today.addYears(-1)},
        // 五月初四: 2015-06-19, 2014-06-01.
        {"a lunar birthday", 0, "strSr", QStringLiteral("农历1985年 05月04日"), QStringLiteral("{姓名}生日快乐"),
         QDate(2014, 6, 1)},
    };
    for (const Kind& k : kinds)
        for (const qint64 behind : {365, 366})
            for (const QTime wrongAt : {QTime(8, 30), QTime(10, 0)}) {
                SCOPED_TRACE(QStringLiteral("%1, %2 days behind at %3")
                                 .arg(QLatin1String(k.name))
                                 .arg(behind)
                                 .arg(wrongAt.toString())
                                 .toStdString());
                for (const char* table : {"DxSendJournal", "dxhistory", "birthday"})
                    ExecOn(pair.masterPath, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
                for (int s : {0, 8, 20})
                    pair.master.gDxSetup.DxTxFlags[size_t(s)] = "0";
                slot(k.slot, k.tpl);
                add(TestContact(QStringLiteral("客A"))
                                         .set(QStringLiteral("Tel"), tel)
                                         .set(QStringLiteral("AboutFj0"), QStringLiteral("开业"))
                                         .set(QLatin1String(k.column), k.date));
                load();
                gw.reset();
                auto masterAt = [&](const QDate& day, const QTime& t) {
                    setNow(QDateTime(day, t));
                    run(ResetDxSendFlags);
                    run(ProcSrDx);
                    run(ProcHrDx);
                    run(ProcFjDx);
                    return gw.sends().filter(tel).size();
                };
                ASSERT_EQ(masterAt(k.lastYears, QTime(8, 30)), 1);
                masterAt(k.lastYears.addDays(30), QTime(8, 30));
                ASSERT_EQ(masterAt(today, QTime(8, 30)), 2);  // given to the gateway for 09:00
                EXPECT_EQ(masterAt(today.addDays(-behind), wrongAt), 2);
                EXPECT_EQ(masterAt(today, QTime(11, 0)), 2);
                EXPECT_EQ(masterAt(today, QTime(11, 3)), 2);
                EXPECT_EQ(masterAt(today.addDays(3), QTime(11, 0)), 2);
            }
}

// A new database whose first start runs with its clock two years ahead:
// every greeting due then is handed to the gateway for its day of that year,
// the gateway's. Started again with the clock right, each occasion of this
// year and of next year is greeted on its day, and none goes in the far year
// but the gateway's: birthdays today, in six days and tomorrow, a wedding
// day, an extra date, and a lunar birthday whose day this year is three weeks
// on.
TEST_F(StationClocksTest, ANewDatabaseFirstStartedTwoYearsAheadGreetsEachOccasionOnItsDay)
{
    const QDate today = now().date();
    for (const char* table : {"DxSendJournal", "dxhistory", "birthday"})
        ExecOn(pair.masterPath, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    slot(0, QStringLiteral("{姓名}生日快乐"));
    slot(8, QStringLiteral("{姓名}结婚纪念日快乐"));
    slot(20, QStringLiteral("{姓名}{提醒名称}快乐"));
    struct Contact {
        const char* column;
        QString date;
        QList<QDate> days;  // its occasions this year and next
    } const contacts[] = {
        {"strSr", gl(2010, 6, 19), {QDate(2015, 6, 19), QDate(2016, 6, 19)}},
        {"strSr", gl(2010, 6, 25), {QDate(2015, 6, 25), QDate(2016, 6, 25)}},
        {"strSr", gl(2010, 6, 20), {QDate(2015, 6, 20), QDate(2016, 6, 20)}},
        {"strHr", gl(2010, 6, 19), {QDate(2015, 6, 19), QDate(2016, 6, 19)}},
        {"strSrFj0", gl(2010, 6, 19), {QDate(2015, 6, 19), QDate(2016, 6, 19)}},
        // 五月廿五: 2015-07-10, 2016-06-29, 2017-06-19.
        {"strSr", QStringLiteral("农历1985年 05月25日"), {QDate(2015, 7, 10), QDate(2016, 6, 29)}},
    };
    QStringList tels;
    for (const Contact& c : contacts) {
        tels << QStringLiteral("1390000000%1").arg(tels.size());
        add(TestContact(QStringLiteral("客%1").arg(tels.size()))
                .set(QStringLiteral("Tel"), tels.last())
                .set(QStringLiteral("AboutFj0"), QStringLiteral("开业"))
                .set(QLatin1String(c.column), c.date));
    }
    load();
    gw.reset();
    // The day each greeting goes on: its schedule's, else the run's.
    QList<QList<QDate>> goes(tels.size());
    auto masterAt = [&](const QDateTime& at) {
        setNow(at);
        const qsizetype before = gw.sends().size();
        run(ResetDxSendFlags);
        run(ProcSrDx);
        run(ProcHrDx);
        run(ProcFjDx);
        for (const QString& call : gw.sends().mid(before)) {
            const QStringList f = call.split(QLatin1Char('|'));
            const QDate day = f.size() > 3 ? QDate::fromString(f[3].left(8), QStringLiteral("yyyyMMdd")) : at.date();
            for (qsizetype i = 0; i < tels.size(); ++i)
                if (f.value(1) == tels[i])
                    goes[i] << day;
        }
    };
    // The first start: each given to the gateway for that year's day.
    masterAt(QDateTime(today.addDays(730), QTime(10, 0)));
    for (qsizetype i = 0; i < tels.size(); ++i) {
        ASSERT_EQ(goes[i].size(), 1) << i;
        EXPECT_EQ(goes[i][0].year(), 2017) << i;
        goes[i].clear();
    }
    // The clock put right, every day of the two years: each occasion on its
    // day, none in the far year.
    for (QDate day = today; day <= today.addDays(760); day = day.addDays(1))
        masterAt(QDateTime(day, QTime(11, 0)));
    for (qsizetype i = 0; i < tels.size(); ++i)
        EXPECT_EQ(goes[i], contacts[i].days) << i;
}

// A new database whose first start runs with its clock wrong once, ahead or
// behind by a month, a year or two: each occasion of every kind (birthdays,
// a lunar birthday, a wedding day, an extra date, a baby's 满月, 百天 and
// 半岁) is greeted once for its day. A greeting the wrong start sent at once
// is of the occasion its clock took for today, a year's clock error taken
// back; one it gave the gateway goes on its schedule's day, which is that
// occasion's. The clock put right runs every day of the two years after.
TEST_F(StationClocksTest, ANewDatabaseFirstStartedWithItsClockWrongGreetsEachOccasionOnce)
{
    const QDate today = now().date();
    struct Contact {
        const char* column;
        QString date;
    } const contacts[] = {
        {"strSr", gl(2010, 6, 19)},  {"strSr", gl(2010, 6, 25)}, {"strSr", gl(2010, 6, 20)},
        {"strSr", gl(2010, 7, 19)},  {"strHr", gl(2010, 6, 19)}, {"strSrFj0", gl(2010, 6, 19)},
        {"strSr", gl(2010, 5, 21)},
        // 五月廿五: 2015-07-10, 2016-06-29, 2017-06-19.
        {"strSr", QStringLiteral("农历1985年 05月25日")},
        // Babies: 满月 in days, 百天 and 半岁 later; 百天 in days; 半岁 in days.
        {"strSr", GlDateText(today.addDays(-25))},
        {"strSr", GlDateText(today.addDays(-95))},
        {"strSr", GlDateText(today.addDays(-175))},
    };
    const QDate last = today.addDays(760);
    const QDate reach = last.addDays(14);  // the gateway is given greetings up to 14 days ahead
    // Each greeting's text tells its kind; the days it is due in the two years.
    const QString birthday = QStringLiteral("生日快乐"), wedding = QStringLiteral("结婚纪念日快乐"),
                  extra = QStringLiteral("开业快乐"), month = QStringLiteral("满月"), hundred = QStringLiteral("百天"),
                  half = QStringLiteral("半岁");
    auto due = [&](const Contact& c, const QDate& from) {
        QStringList out;
        const QString what = QLatin1String(c.column) == QLatin1String("strHr")      ? wedding
                             : QLatin1String(c.column) == QLatin1String("strSrFj0") ? extra
                                                                                     : birthday;
        if (c.date.startsWith(QStringLiteral("农历"))) {
            for (const QDate d : {QDate(2015, 7, 10), QDate(2016, 6, 29), QDate(2017, 6, 19)})
                if (d >= from && d <= reach)
                    out << what + d.toString(Qt::ISODate);
            return out;
        }
        const QDate born = GlTextToDate(c.date);
        for (int y = from.year(); y <= last.year(); ++y) {
            const QDate d(y, born.month(), born.day());
            if (d >= from && d <= reach && d >= born)
                out << what + d.toString(Qt::ISODate);
        }
        if (born.daysTo(today) < 365) {
            for (const auto& [kind, d] :
                 {std::pair{month, GetMyDate(true, c.date)}, std::pair{hundred, Get100Date(c.date)},
                  std::pair{half, GetBsDate(c.date)}})
                if (d >= from)
                    out << kind + d.toString(Qt::ISODate);
        }
        out.sort();
        return out;
    };
    struct Case {
        const char* name;
        qint64 days;  // the first start's clock ahead of the right one (behind when negative)
        QTime at;
    } const cases[] = {
        {"two years ahead", 730, QTime(10, 0)},   {"a year ahead", 366, QTime(10, 0)},
        {"a year ahead, before the send time", 366, QTime(8, 0)},
        {"a month ahead", 30, QTime(10, 0)},      {"a month behind", -30, QTime(10, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"DxSendJournal", "dxhistory", "birthday"})
            ExecOn(pair.masterPath, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        slot(0, QStringLiteral("{姓名}") + birthday);
        slot(8, QStringLiteral("{姓名}") + wedding);
        slot(20, QStringLiteral("{姓名}{提醒名称}快乐"));
        slot(16, QStringLiteral("{姓名}") + month);
        slot(17, QStringLiteral("{姓名}") + hundred);
        slot(18, QStringLiteral("{姓名}") + half);
        QStringList tels;
        for (const Contact& k : contacts) {
            tels << QStringLiteral("139000000%1").arg(tels.size(), 2, 10, QLatin1Char('0'));
            add(TestContact(QStringLiteral("客%1").arg(tels.size()))
                    .set(QStringLiteral("Tel"), tels.last())
                    .set(QStringLiteral("AboutFj0"), QStringLiteral("开业"))
                    .set(QLatin1String(k.column), k.date));
        }
        load();
        gw.reset();
        QList<QStringList> goes(tels.size());
        auto masterAt = [&](const QDateTime& at, const QDate& real) {
            setNow(at);
            const qsizetype before = gw.sends().size();
            run(ResetDxSendFlags);
            for (void (*proc)() : {ProcSrDx, ProcHrDx, ProcFjDx, ProcMyDx, Proc100Dx, ProcBsDx})
                run(proc);
            for (const QString& call : gw.sends().mid(before)) {
                const QStringList f = call.split(QLatin1Char('|'));
                const QDate day = f.size() > 3 ? QDate::fromString(f[3].left(8), QStringLiteral("yyyyMMdd"))
                                               : DxDayOfNearYear(at.date(), real);
                for (qsizetype i = 0; i < tels.size(); ++i)
                    if (f.value(1) == tels[i]) {
                        const QString text = f.value(2);
                        for (const QString& kind : {birthday, wedding, extra, month, hundred, half})
                            if (text.endsWith(kind))
                                goes[i] << kind + day.toString(Qt::ISODate);
                    }
            }
        };
        masterAt(QDateTime(today.addDays(c.days), c.at), today);
        for (QDate day = today; day <= last; day = day.addDays(1))
            masterAt(QDateTime(day, QTime(11, 0)), day);
        for (qsizetype i = 0; i < tels.size(); ++i) {
            goes[i].sort();
            // A clock behind greets what was due in the days it took for its
            // own, once.
            EXPECT_EQ(goes[i], due(contacts[i], qMin(today, today.addDays(c.days)))) << i;
        }
    }
}

namespace {

// The gateway during which the station's clock is set anew: after its
// `after`-th part, the clock jumps by `secs`.
class ClockJumpingGateway : public ScriptedGateway {
public:
    int SendSMS(const QString& account, const QString& numbers, const QString& text) override
    {
        return jump(ScriptedGateway::SendSMS(account, numbers, text));
    }
    int SendScheSMS(const QString& account, const QString& numbers, const QString& text,
                    const QString& sendTime) override
    {
        return jump(ScriptedGateway::SendScheSMS(account, numbers, text, sendTime));
    }
    int after = 1;
    qint64 secs = 0;

private:
    int jump(int code)
    {
        if (--after == 0)
            fakes().clock.set(fakes().clock.now().addSecs(secs));
        return code;
    }
};

}  // namespace

// The clock set anew inside a composers' run, after its first greeting went
// (ahead or back by minutes across midnight, a month, a year, two), then put
// right for the next run: birthdays, a wedding day and an extra date of today
// are each greeted once this year, and once next year on their day; what a
// later run of the jumped clock gave the gateway for a day two years on is
// that year's.
TEST_F(StationClocksTest, AClockSetAnewInsideARunGreetsEachOccasionOnce)
{
    const QDate today = now().date();
    struct Case {
        const char* name;
        QTime at;     // the run's start, by the right clock
        qint64 secs;  // the jump
    } const cases[] = {
        {"across midnight ahead", QTime(23, 58), 5 * 60},
        {"a month ahead", QTime(10, 0), 30 * 86400},
        {"a month back", QTime(10, 0), -30 * 86400},
        {"a year ahead", QTime(10, 0), 366 * 86400},
        {"a year back", QTime(10, 0), -365 * 86400},
        {"two years ahead", QTime(10, 0), 730 * 86400},
    };
    ClockJumpingGateway jumping;
    SetGateway(&jumping);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"DxSendJournal", "dxhistory", "birthday"})
            ExecOn(pair.masterPath, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        slot(0, QStringLiteral("{姓名}生日快乐"));
        slot(8, QStringLiteral("{姓名}结婚纪念日快乐"));
        slot(20, QStringLiteral("{姓名}{提醒名称}快乐"));
        const char* const columns[] = {"strSr", "strSr", "strSr", "strHr", "strSrFj0"};
        QStringList tels;
        for (const char* column : columns) {
            tels << QStringLiteral("1390000000%1").arg(tels.size());
            add(TestContact(QStringLiteral("客%1").arg(tels.size()))
                    .set(QStringLiteral("Tel"), tels.last())
                    .set(QStringLiteral("AboutFj0"), QStringLiteral("开业"))
                    .set(QLatin1String(column), gl(2010, 6, 19)));
        }
        load();
        jumping.reset();
        jumping.after = 1;
        jumping.secs = c.secs;
        auto masterAt = [&](const QDateTime& t) {
            setNow(t);
            run(ResetDxSendFlags);
            run(ProcSrDx);
            run(ProcHrDx);
            run(ProcFjDx);
        };
        masterAt(QDateTime(today, c.at));
        const qsizetype first = jumping.sends().size();
        EXPECT_GE(first, 1);
        for (const qint64 days : {0, 1, 3, 20, 30, 60})
            masterAt(QDateTime(today.addDays(days), QTime(23, 59)));
        // What the gateway was given for a day two years on is that year's.
        auto to = [&](const QString& tel) {
            QStringList out = jumping.sends().filter(tel);
            out.removeIf([&](const QString& call) {
                return call.section(QLatin1Char('|'), 3).left(4).toInt() == today.year() + 2;
            });
            return out.size();
        };
        for (const QString& tel : tels)
            EXPECT_EQ(to(tel), 1) << tel.toStdString() << "\n" << jumping.sends().join(QLatin1Char('\n')).toStdString();
        for (const qint64 days : {366, 367, 386})
            masterAt(QDateTime(today.addDays(days), QTime(11, 0)));
        for (const QString& tel : tels)
            EXPECT_EQ(to(tel), 2) << tel.toStdString() << "\n" << jumping.sends().join(QLatin1Char('\n')).toStdString();
    }
    SetGateway(&gw);
}
