// The child occasions, the growth SMS and the extra dates, by the worked
// examples of a child born on 2015-03-01.
#include "sms/greeting_frame.h"
#include "sms/greetings.h"
#include "sms/sent_flags.h"

#include "calendar/anniversaries.h"
#include "greeting_fixture.h"

namespace {

class ChildTest : public GreetingFixture {
protected:
    qint64 child(const QString& birth = gl(2015, 3, 1))
    {
        return add(QStringLiteral("宝宝"), QStringLiteral("13912345678"), birth);
    }
    // 10:00 is past the 09:00 at which these SMS are due, so one due on that day goes out at once
    // instead of being scheduled.
    void at(const QDate& day, const QTime& t = QTime(10, 0)) { setNow(QDateTime(day, t)); }
};

TEST_F(ChildTest, TheOccasionDatesOfABirthOnMarchFirst)
{
    EXPECT_EQ(GetMyDate(true, gl(2015, 3, 1)), QDate(2015, 4, 1));
    // The day of birth counts as day 1: March 1 plus 99 days is June 8. The half year below is day
    // 180, plus 179 days, August 27.
    EXPECT_EQ(Get100Date(gl(2015, 3, 1)), QDate(2015, 6, 8));
    EXPECT_EQ(GetBsDate(gl(2015, 3, 1)), QDate(2015, 8, 27));
    // February has no 31st, so the date falls back to the month's last day.
    EXPECT_EQ(GetMyDate(true, gl(2015, 1, 31)), QDate(2015, 2, 28));
}

TEST_F(ChildTest, EachOccasionGoesOutInsideItsAgeWindowOnly)
{
    // The dates step over each limit by one day. The full month is April 1: March 18 is 14 days
    // ahead and gets a schedule, March 17 is 15 and gets nothing. Past the day the make-up days
    // count, but the child's age ends them: with 7 allowed, April 3 (age 33) still sends and April
    // 4 (age 34) does not, though only 3 days late.
    struct Case {
        void (*composer)();
        int slot;
        QDate today;
        int makeUp;
        QString sent;  // "" nothing; else the schedule ("now" for SendSMS)
    } cases[] = {
        {ProcMyDx, 16, QDate(2015, 3, 17), 0, ""},
        {ProcMyDx, 16, QDate(2015, 3, 18), 0, "20150401090000"},
        {ProcMyDx, 16, QDate(2015, 4, 1), 0, "now"},
        {ProcMyDx, 16, QDate(2015, 4, 3), 7, "now"},
        {ProcMyDx, 16, QDate(2015, 4, 4), 7, ""},   // age 34
        {Proc100Dx, 17, QDate(2015, 6, 9), 7, "now"},  // day 100
        {Proc100Dx, 17, QDate(2015, 6, 10), 7, ""},    // day 101
        {Proc100Dx, 17, QDate(2015, 5, 25), 0, "20150608090000"},
        {Proc100Dx, 17, QDate(2015, 5, 24), 0, ""},    // 15 days ahead
        {ProcBsDx, 18, QDate(2015, 8, 20), 0, "20150827090000"},
        {ProcBsDx, 18, QDate(2015, 8, 28), 7, "now"},
        {ProcBsDx, 18, QDate(2015, 8, 29), 7, ""},
    };
    for (const Case& c : cases) {
        gw.reset();
        ExecOn(pair.masterPath, QStringLiteral("DELETE FROM birthday"));
        child();
        // After the contact is in the table, since the composers work on the loaded contacts.
        load();
        at(c.today);
        slot(c.slot, QStringLiteral("恭喜{称谓}"));
        pair.master.gDxSetup.intSjHourLim = int16_t(c.makeUp);
        run(c.composer);
        const QString where = c.today.toString(Qt::ISODate) + QStringLiteral(" slot ") + QString::number(c.slot);
        if (c.sent.isEmpty()) {
            EXPECT_TRUE(gw.sends().isEmpty()) << where.toStdString();
            continue;
        }
        ASSERT_EQ(gw.sends().size(), 1) << where.toStdString();
        if (c.sent == QLatin1String("now"))
            EXPECT_EQ(gw.sends()[0], QStringLiteral("SendSMS acct|13912345678|恭喜先生")) << where.toStdString();
        else
            EXPECT_TRUE(gw.sends()[0].endsWith(c.sent)) << where.toStdString();
    }
}

TEST_F(ChildTest, ALunarBirthGetsItsFullMonthByTheLunarCalendar)
{
    // 农历2015年 01月11日 is 2015-03-01; the 11th of the 2nd lunar month is 2015-03-30.
    child(QStringLiteral("农历2015年 01月11日"));
    load();
    // Ten days ahead of the lunar full month. The Gregorian one, April 1, is within 14 days too,
    // so only the date at the end of the call tells which calendar was used.
    at(QDate(2015, 3, 20));
    slot(16, QStringLiteral("满月{姓名}"));
    run(ProcMyDx);
    ASSERT_EQ(gw.sends().size(), 1);
    EXPECT_TRUE(gw.sends()[0].endsWith(QStringLiteral("|20150330090000")));
}

// Birth dates are kept from run to run: a changed text, a new text where an
// old one lay in memory, a blank or a literal text each give their own day.
TEST_F(ChildTest, KeptBirthDatesFollowTheirText)
{
    QString t = gl(2015, 3, 1);
    EXPECT_EQ(SolarBirthDate(t), QDate(2015, 3, 1));
    // Index 5 is the last digit of the year, after the two characters of the calendar's name: 2015
    // becomes 2016 within the same string.
    t[5] = QLatin1Char('6');
    EXPECT_EQ(SolarBirthDate(t), QDate(2016, 3, 1));
    t.chop(1);  // no 日: still a date
    EXPECT_EQ(SolarBirthDate(t), QDate(2016, 3, 1));
    // Takes the two digits of the day; a year and a month alone give no date.
    t.chop(2);
    EXPECT_FALSE(SolarBirthDate(t).isValid());
    // Each pass frees its string and makes another, which may get the same memory; a date kept by
    // address alone would then give an earlier pass's day. Every second text has two blanks in
    // front, which must not matter.
    for (int d = 1; d <= 28; ++d) {
        const QString fresh = d % 2 ? gl(2014, 2, d) : QStringLiteral("  ") + gl(2014, 2, d);
        EXPECT_EQ(SolarBirthDate(fresh), QDate(2014, 2, d)) << d;
    }
    EXPECT_EQ(SolarBirthDate(QStringLiteral("农历2015年 01月11日")), QDate(2015, 3, 1));
    EXPECT_FALSE(SolarBirthDate(QString()).isValid());
    EXPECT_FALSE(SolarBirthDate(QStringLiteral("   ")).isValid());
    EXPECT_FALSE(SolarBirthDate(QString(3, QLatin1Char(' '))).isValid());
}

TEST_F(ChildTest, ABirthTextChangedBetweenRunsIsReadAgain)
{
    child(gl(1980, 3, 1));
    load();
    at(QDate(2015, 4, 1));
    slot(16, QStringLiteral("满月{姓名}"));
    run(ProcMyDx);
    EXPECT_TRUE(gw.sends().isEmpty());
    // Changed in memory with no load() between, so a date kept from the first run would still make
    // the contact 35 years old and send nothing. The first run sent nothing, so no flag stops the
    // second.
    pair.master.gBirth[0].strSr = gl(2015, 3, 1);
    run(ProcMyDx);
    EXPECT_EQ(gw.sends().size(), 1);
}

TEST_F(ChildTest, ABatchOfHalfYearGreetingsSetsEveryFlag)
{
    for (int i = 0; i < 3; ++i)
        add(QStringLiteral("宝%1").arg(i), QStringLiteral("1391234567%1").arg(i), gl(2015, 3, 1));
    load();
    at(QDate(2015, 8, 27));
    slot(18, QStringLiteral("半岁快乐"));
    // A text without placeholders is the same for everyone, so the three numbers go out in one
    // call; each contact still needs a flag of its own, or the next run would send to it again.
    run(ProcBsDx);
    EXPECT_EQ(gw.sends(), QStringList{QStringLiteral("SendSMS acct|13912345670,13912345671,13912345672|半岁快乐")});
    for (int id = 1; id <= 3; ++id) {
        EXPECT_EQ(flagOf(id, QStringLiteral("DxSendBs")), QStringLiteral("1"));
        EXPECT_EQ(cached(id).DxSendBs.str(), QStringLiteral("1"));
    }
    gw.reset();
    run(ProcBsDx);
    EXPECT_TRUE(gw.sends().isEmpty());
}

TEST_F(ChildTest, ModemModeQueuesTheOccasionOnItsDayAfterTheSendTime)
{
    modem();
    child();
    load();
    slot(17, QStringLiteral("百天{姓名}"));
    // The day before, one hour past the send time: gateway mode would schedule this already, but
    // modem mode waits for the day itself.
    at(QDate(2015, 6, 7), QTime(10, 0));
    run(Proc100Dx);
    at(QDate(2015, 6, 8), QTime(8, 59));
    run(Proc100Dx);
    EXPECT_TRUE(queue().isEmpty());
    at(QDate(2015, 6, 8), QTime(9, 0));
    run(Proc100Dx);
    // A second run on the same day must not add a row; the list below has just one.
    run(Proc100Dx);
    EXPECT_EQ(queue(QStringLiteral("strType, strContent")), QStringList{QStringLiteral("百天短信|百天宝宝")});
}

// ---- growth ------------------------------------------------------------------

class GrowthTest : public ChildTest {
protected:
    // Fills the list in memory, after load() in each growth test. The first two values are both
    // the day, so the CzDxId of a queued row names its entry. The tests expect {岁} back as it
    // stands.
    void entries(std::initializer_list<int> days)
    {
        pair.master.gCzDx.clear();
        for (int d : days)
            pair.master.gCzDx.push_back({d, d, QStringLiteral("第%1天{姓名}{岁}").arg(d)});
        pair.master.gCzDxHave = true;
    }
    // The growth SMS a run on the child's day `age` gives.
    QString runOnDay(int age)
    {
        gw.reset();
        // The age is in days after the birth, so entry 100 falls on June 9, a day later than
        // Get100Date() gives, which counts the birth as day 1.
        at(QDate(2015, 3, 1).addDays(age));
        run(ProcCzDx);
        if (pair.master.gDxSetup.DxUserCom.trimmed().isEmpty())
            return gw.sends().join(QLatin1Char(';'));
        const QStringList q = queue(QStringLiteral("CzDxId, strContent"));
        // Emptied so that the next answer holds only its own run's rows, and a row left over does
        // not pass for one queued again.
        ExecOn(pair.masterPath, QStringLiteral("DELETE FROM SjDxStack"));
        return q.join(QLatin1Char(';'));
    }
};

TEST_F(GrowthTest, GatewayModeSchedulesTheEntryUpTo14DaysAhead)
{
    const qint64 id = child();
    load();
    entries({100, 110});
    // Day 85 is 15 days ahead of entry 100; day 86 is 14 and schedules it. Entry 110 is within 14
    // days from day 96 on, yet waits until day 101: an entry is taken up only when the day of the
    // one before has passed.
    struct Step {
        int age;
        QString sent;
    } steps[] = {
        {85, ""},
        {86, "SendScheSMS acct|13912345678|第100天宝宝{岁}|20150609090000"},
        {87, ""},
        {100, ""},
        {101, "SendScheSMS acct|13912345678|第110天宝宝{岁}|20150619090000"},
        {110, ""},
    };
    for (const Step& s : steps)
        EXPECT_EQ(runOnDay(s.age), s.sent) << "day " << s.age;
    EXPECT_EQ(cached(id).DxSendCz, 110);
    EXPECT_EQ(flagOf(id, QStringLiteral("DxSendCz")), QStringLiteral("110"));
}

TEST_F(GrowthTest, GatewayModeFromDay96)
{
    child();
    load();
    entries({100, 110});
    // Both entries are in reach, 4 and 14 days ahead; the nearer goes alone.
    EXPECT_EQ(runOnDay(96), QStringLiteral("SendScheSMS acct|13912345678|第100天宝宝{岁}|20150609090000"));
    for (int day = 97; day <= 100; ++day)
        EXPECT_EQ(runOnDay(day), QString()) << day;
    EXPECT_TRUE(runOnDay(101).endsWith(QStringLiteral("|20150619090000")));
}

TEST_F(GrowthTest, ModemModeQueuesOnOrUpTo14DaysAfterTheEntrysDay)
{
    modem();
    const qint64 id = child();
    load();
    entries({100, 115});
    // On day 101 entry 100 is queued again, because queueing does not count as sending. Once it is
    // booked, day 110 gives nothing, though that is only 10 days late. Day 114 is one too early
    // for entry 115.
    struct Step {
        int age;
        QString queued;
        bool cardSent;  // the card driver reports it sent
    } steps[] = {
        {99, "", false},
        {100, "100|第100天宝宝{岁}", false},
        {101, "100|第100天宝宝{岁}", true},
        {110, "", false},
        {114, "", false},
        {115, "115|第115天宝宝{岁}", false},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(runOnDay(s.age), s.queued) << "day " << s.age;
        if (s.cardSent) {
            StationScope scope(pair.master);
            EXPECT_TRUE(BookDxSend(QStringLiteral("成长短信"), int32_t(id), 100));
        }
    }
    // Still 100 after entry 115 was queued: the booking sets this flag, the queueing does not.
    EXPECT_EQ(flagOf(id, QStringLiteral("DxSendCz")), QStringLiteral("100"));
}

TEST_F(GrowthTest, ModemModeAfterDaysOffAndBeforeTheSendTime)
{
    modem();
    child();
    load();
    entries({100});
    // Not runOnDay(), which would set the clock to 10:00. Four days late, the entry is queued even
    // at 00:01: the send time no longer holds it back.
    at(QDate(2015, 3, 1).addDays(104), QTime(0, 1));
    run(ProcCzDx);
    EXPECT_EQ(queue(QStringLiteral("CzDxId")), QStringList{QStringLiteral("100")});
    ExecOn(pair.masterPath, QStringLiteral("DELETE FROM SjDxStack"));
    // 15 days after the entry, one more than is made up for. The queue was emptied above, so a row
    // here could only be new.
    EXPECT_EQ(runOnDay(115), QString());
}

// ---- extra dates -------------------------------------------------------------

class ExtraTest : public ChildTest {
protected:
    qint64 contactWith(const QList<std::pair<int, QString>>& dates)
    {
        TestContact c(QStringLiteral("王一"));
        c.set(QStringLiteral("Tel"), QStringLiteral("13912345678"));
        for (const auto& [k, date] : dates) {
            c.set(QStringLiteral("AboutFj%1").arg(k), QStringLiteral("纪念%1").arg(k));
            c.set(QStringLiteral("strSrFj%1").arg(k), date);
        }
        return add(c);
    }
};

TEST_F(ExtraTest, LeadDaysAndTheDaysLeft)
{
    // Today is June 19. A date 10 days off with a lead of 3 is scheduled for June 26, and its text
    // counts the 3 days left then, not today's 10. One 2 days off is already inside the lead and
    // goes at once. A date past needs make-up days and reads -1. 15 days is beyond the 14 a
    // schedule reaches.
    struct Case {
        int days, lead, makeUp;
        QString call;
    } cases[] = {
        {10, 3, 0, "SendScheSMS acct|13912345678|纪念2:3天|20150626090000"},
        {2, 3, 0, "SendSMS acct|13912345678|纪念2:2天"},
        {-1, 0, 2, "SendSMS acct|13912345678|纪念2:-1天"},
        {-1, 0, 0, ""},
        {15, 0, 0, ""},
    };
    for (const Case& c : cases) {
        gw.reset();
        ExecOn(pair.masterPath, QStringLiteral("DELETE FROM birthday"));
        const QDate d = QDate(2015, 6, 19).addDays(c.days);
        contactWith({{2, gl(2010, d.month(), d.day())}});
        load();
        slot(20, QStringLiteral("{提醒名称}:{剩下天数}天"), c.lead);
        pair.master.gDxSetup.intSjHourLim = int16_t(c.makeUp);
        run(ProcFjDx);
        EXPECT_EQ(gw.sends().join(QLatin1Char(';')), c.call) << c.days << " " << c.lead;
    }
}

TEST_F(ExtraTest, EveryPlaceholderAndOneSmsPerDate)
{
    // Dates 0 and 5 fall on today, June 19. Date 3 is a day of the fourth lunar month, already
    // past, and 6 has a name but no date.
    const qint64 id = contactWith({{0, gl(2012, 6, 19)}, {3, QStringLiteral("农历2012年闰04月01日")},
                                   {5, gl(2000, 6, 19)}, {6, QString()}});
    // Date 7 is due today but has no name, so it must give no SMS. contactWith() names each date,
    // so this one is written to the table, before load() reads it.
    ExecOn(pair.masterPath, QStringLiteral("UPDATE birthday SET AboutFj7 = '', strSrFj7 = ? WHERE Id = ?"),
           {gl(2000, 6, 19), id});
    load();
    slot(20, QStringLiteral("{姓名}|{提醒名称}|{提醒日期}|{提醒月日}|{年}"));
    run(ProcFjDx);
    EXPECT_EQ(gw.sends(),
              (QStringList{QStringLiteral("SendSMS acct|13912345678|王一|纪念0|公历2012年 06月19日|公历 06月19日|3"),
                           QStringLiteral("SendSMS acct|13912345678|王一|纪念5|公历2000年 06月19日|公历 06月19日|15")}));
    // The numbers here are one above the column's: AboutFj0 is told as 1, AboutFj5 as 6.
    EXPECT_EQ(history(QStringLiteral("CzId, Time")),
              (QStringList{QStringLiteral("1|附加提醒1:纪念0"), QStringLiteral("6|附加提醒6:纪念5")}));
    EXPECT_EQ(rows(QStringLiteral("birthday"), QStringLiteral("DxSendFj0, DxSendFj3, DxSendFj5")),
              QStringList{QStringLiteral("1|0|1")});
}

TEST_F(ExtraTest, ALeapMonthDateShowsItsLeapMark)
{
    // 2014 has a leap 9th month; its 1st day is 2014-10-24.
    contactWith({{1, QStringLiteral("农历2014年闰09月01日")}});
    load();
    at(QDate(2014, 10, 24));
    slot(20, QStringLiteral("{提醒月日}"));
    run(ProcFjDx);
    EXPECT_EQ(gw.sends(), QStringList{QStringLiteral("SendSMS acct|13912345678|农历闰09月01日")});
}

TEST_F(ExtraTest, ModemModeOnAFridayWithTheWeekendSwitch)
{
    modem();
    contactWith({{0, gl(2010, 6, 21)}, {1, gl(2010, 6, 22)}});
    load();
    slot(20, QStringLiteral("{提醒名称}{剩下天数}"));
    // June 19, 2015 is a Friday. A lead of 1 would not reach Sunday's date, 2 days off, but on a
    // Friday it does, while Monday's, 3 days off, stays out. The content queued is the name 纪念0
    // followed by 2, the days left.
    pair.master.gDxSetup.DxTxTqDays[19] = 1;
    run(ProcFjDx);
    EXPECT_EQ(queue(QStringLiteral("CzDxId, Time, strContent")), QStringList{QStringLiteral("1|附加提醒1:纪念0|纪念02")});
}

}  // namespace
