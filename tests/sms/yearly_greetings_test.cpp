// Birthday and wedding-day greetings, the frame of every composer: window,
// make-up days, early span, send time, schedule texts, personal texts and
// batches of 10, and the sent flags.
#include "sms/greeting_frame.h"
#include "sms/greetings.h"
#include "sms/sent_flags.h"

#include "greeting_fixture.h"

namespace {

// Checks which contacts get a yearly greeting, with what text, when, and what is recorded
// afterwards. A typical test adds contacts, calls load(), fills a text slot, sets the clock and
// runs one composer on the master. It then reads the fake gateway's sends or the modem queue,
// together with the history and the sent flags. Tests that loop over cases clear the stored rows
// and load again, so that one case does not leak into the next. The last test calls the clock
// functions directly and needs no fixture.
class YearlyTest : public GreetingFixture {};

// Whether a birthday d days from today is a candidate, by the make-up days.
TEST_F(YearlyTest, TheWindowRunsFromTheMakeUpDaysTo14DaysAhead)
{
    struct Case {
        int days;
        int makeUp;
        bool sent;
    } cases[] = {{14, 0, true}, {15, 0, false}, {0, 0, true}, {-1, 0, false},
                 {-3, 3, true}, {-4, 3, false}, {-7, 7, true}};
    slot(0, QStringLiteral("{姓名}生日快乐"));
    const QDate today = now().date();
    int i = 0;
    for (const Case& c : cases) {
        const QDate bd = today.addDays(c.days);
        // The index is padded to four digits, which gives an 11-digit number such as 13900000003
        // and a different name and number for each case.
        add(QStringLiteral("客%1").arg(i), QStringLiteral("1390000%1").arg(i, 4, 10, QLatin1Char('0')),
            gl(1980, bd.month(), bd.day()));
        ++i;
    }
    i = 0;
    for (const Case& c : cases) {
        pair.master.gDxSetup.intSjHourLim = int16_t(c.makeUp);
        // An earlier pass may have sent to the same contact, so the flags and the journal are
        // cleared before load(). Otherwise a contact could be passed over for having been greeted
        // already, not for lying outside the window.
        ExecOn(pair.masterPath, QStringLiteral("UPDATE birthday SET DxSend = '0'"));
        ExecOn(pair.masterPath, QStringLiteral("DELETE FROM DxSendJournal"));
        load();
        gw.reset();
        run(ProcSrDx);
        const QString name = QStringLiteral("客%1").arg(i++);
        bool found = false;
        // All seven contacts are present in every pass and several may be greeted, so only the
        // contact of the current case is looked for. The leading bar ties the name to the start of
        // the text.
        for (const QString& s : gw.sends())
            found = found || s.contains(QLatin1Char('|') + name + QStringLiteral("生日快乐"));
        EXPECT_EQ(found, c.sent) << c.days << " days, make-up " << c.makeUp;
    }
}

// Gateway mode: the day it goes out and its schedule text.
TEST_F(YearlyTest, GatewaySchedulesByLeadDaysAndThe17MinuteRule)
{
    // With 08:00 as the send time, 07:43 leaves 17 minutes and the SMS is scheduled, while 07:44
    // leaves 16 and it goes out at once through SendSMS. In the first case a birthday on 06-29
    // with 2 lead days is scheduled for 06-27 at 08:30.
    struct Case {
        QTime at;
        int days, lead;
        QString sendTime;
        QString yy;  // "" = SendSMS
    } cases[] = {
        {QTime(10, 0), 10, 2, "08:30", "20150627083000"},
        {QTime(7, 50), 0, 0, "08:00", ""},
        {QTime(7, 43), 0, 0, "08:00", "20150619080000"},
        {QTime(7, 44), 0, 0, "08:00", ""},
        {QTime(7, 30), 0, 0, "08:00", "20150619080000"},
        {QTime(9, 0), 0, 0, "08:00", ""},
        {QTime(9, 0), 1, 3, "08:00", ""},        // lead days beyond the date: now
        {QTime(9, 0), -2, 0, "08:00", ""},       // make-up
        {QTime(9, 0), 14, 0, "23:59", "20150703235900"},
    };
    // Two make-up days are just enough to let in the case with the birthday two days ago.
    pair.master.gDxSetup.intSjHourLim = 2;
    int i = 0;
    for (const Case& c : cases) {
        gw.reset();
        ExecOn(pair.masterPath, QStringLiteral("DELETE FROM birthday"));
        setNow(QDateTime(QDate(2015, 6, 19), c.at));
        const QDate bd = QDate(2015, 6, 19).addDays(c.days);
        const qint64 id = add(QStringLiteral("王%1").arg(i++), QStringLiteral("13912345678"), gl(1990, bd.month(), bd.day()));
        load();
        slot(0, QStringLiteral("{姓名}"), c.lead);
        pair.master.gDxSetup.DxSendTime = c.sendTime;
        run(ProcSrDx);
        // The counter has already moved on when the name was built, so a failure message numbers
        // the cases from 1.
        ASSERT_EQ(gw.sends().size(), 1) << i;
        const QString call = gw.sends()[0];
        if (c.yy.isEmpty())
            EXPECT_TRUE(call.startsWith(QStringLiteral("SendSMS "))) << i << call.toStdString();
        else
            EXPECT_TRUE(call.endsWith(QLatin1Char('|') + c.yy)) << i << call.toStdString();
        // The flag has to be set both in the loaded contact and in the database. The second run
        // below uses the same loaded contacts and must stay silent.
        EXPECT_EQ(cached(id).DxSend.str(), QStringLiteral("1"));
        EXPECT_EQ(flagOf(id, QStringLiteral("DxSend")), QStringLiteral("1"));
        gw.reset();
        run(ProcSrDx);
        EXPECT_TRUE(gw.sends().isEmpty()) << "sent once only";
    }
}

TEST_F(YearlyTest, PlaceholdersAreFilledExactly)
{
    // The contact turns 35 in 2015. An empty nickname is filled in as nothing, and if that leaves
    // the whole text empty no SMS goes out. An unknown name such as {生日} or an unclosed brace
    // stays as typed, and in {{岁}} only the inner pair is replaced, giving {35}.
    struct Case {
        QString tpl;
        QString nick;
        QString text;  // "" = nothing sent
    } cases[] = {
        {"{昵称}生日快乐", "", "生日快乐"},
        {"{昵称}", "", ""},
        {"{昵称}", "小王", "小王"},
        {"{称谓}{姓名}{岁}岁{岁}", "", "先生王一35岁35"},
        {"{姓名}{生日}{姓名", "", "王一{生日}{姓名"},
        {"{姓名}{{岁}}", "", "王一{35}"},
        {"{ 姓名}", "", ""},  // no placeholder: a batch text, sent unfilled
    };
    setNow(QDateTime(QDate(2015, 6, 19), QTime(10, 0)));
    for (const Case& c : cases) {
        gw.reset();
        ExecOn(pair.masterPath, QStringLiteral("DELETE FROM birthday"));
        add(TestContact(QStringLiteral("王一"))
                .set(QStringLiteral("Tel"), QStringLiteral("13912345678"))
                .set(QStringLiteral("Nichen"), c.nick)
                .set(QStringLiteral("strSr"), gl(1980, 6, 19)));
        load();
        slot(0, c.tpl);
        run(ProcSrDx);
        // An empty text in the table means that nothing is sent, so the last case cannot rely on
        // it: its template is no placeholder and goes out unchanged.
        const QString expected = c.tpl == QStringLiteral("{ 姓名}") ? c.tpl : c.text;
        if (expected.isEmpty())
            EXPECT_TRUE(gw.sends().isEmpty()) << c.tpl.toStdString();
        else
            EXPECT_EQ(gw.sends(), QStringList{QStringLiteral("SendSMS acct|13912345678|") + expected})
                << c.tpl.toStdString();
    }
}

TEST_F(YearlyTest, BatchesOfTenPerDayWithoutPlaceholders)
{
    for (int i = 0; i < 23; ++i)
        add(QStringLiteral("客%1").arg(i), QStringLiteral("139000000%1").arg(i, 2, 10, QLatin1Char('0')), gl(1980, 6, 25));
    // This birthday is on another day and so cannot share a batch with the 23 contacts of 06-25,
    // although the text is the same.
    add(QStringLiteral("早"), QStringLiteral("13800000000"), gl(1980, 6, 30));
    add(QStringLiteral("同事"), QStringLiteral("13800000001"), gl(1980, 6, 25), QStringLiteral("同事"));
    load();
    slot(0, QStringLiteral("生日快乐"));
    run(ProcSrDx);
    const QStringList s = gw.sends();
    ASSERT_EQ(s.size(), 4);
    EXPECT_TRUE(s[0].startsWith(QStringLiteral("SendScheSMS acct|13800000000|")));  // 11 days ahead first
    // Commas separate the numbers, so 9 commas mean 10 recipients. The 23 contacts split into 10,
    // 10 and 3, and the last send has 2 commas.
    EXPECT_EQ(s[1].count(QLatin1Char(',')), 9);
    EXPECT_EQ(s[2].count(QLatin1Char(',')), 9);
    EXPECT_EQ(s[3].count(QLatin1Char(',')), 2);
    EXPECT_TRUE(s[1].endsWith(QStringLiteral("|生日快乐|20150625090000")));
    EXPECT_EQ(history(QStringLiteral("strBirthType, intTelNum, intDxNum")),
              (QStringList{QStringLiteral("客户|1|1"), QStringLiteral("客户|10|10"), QStringLiteral("客户|10|10"),
                           QStringLiteral("客户|3|3")}));
    // Ids follow the order of adding: 1 to 23 are the large group and 24 is the birthday on 06-30.
    // Each member of a batch gets its own flag, not just the first.
    for (int id = 1; id <= 24; ++id)
        EXPECT_EQ(flagOf(id, QStringLiteral("DxSend")), QStringLiteral("1"));
    EXPECT_EQ(flagOf(25, QStringLiteral("DxSend")), QStringLiteral("0"));  // slot 1 is off
}

TEST_F(YearlyTest, ABatchKeepsItsCategoryOnlyWhenFirstAndLastAgree)
{
    add(QStringLiteral("甲"), QStringLiteral("13900000001"), gl(1980, 6, 25), QStringLiteral("甲类"));
    add(QStringLiteral("乙"), QStringLiteral("13900000002"), gl(1980, 6, 25), QStringLiteral("乙类"));
    load();  // neither is a tab caption: both use slot 7
    slot(7, QStringLiteral("生日快乐"));
    run(ProcSrDx);
    // The two share one send because they use the same slot and day. Their categories differ, so
    // the history row leaves the category empty but still lists both names.
    EXPECT_EQ(history(QStringLiteral("strBirthType, strTitle")), QStringList{QStringLiteral("|甲,乙")});
}

TEST_F(YearlyTest, AFailedSendSetsNoFlagAndIsTriedAgain)
{
    const qint64 id = add(QStringLiteral("王一"), QStringLiteral("13912345678"), gl(1980, 6, 20));
    load();
    slot(0, QStringLiteral("{姓名}"));
    // Only one code is scripted, so the first run fails and the second gets a success. The flag
    // must still be 0 in the loaded contact and in the database after the failure, or the second
    // run would skip the contact. Each attempt leaves its own history row.
    gw.sendCodes = {17};
    run(ProcSrDx);
    EXPECT_EQ(cached(id).DxSend.str(), QStringLiteral("0"));
    EXPECT_EQ(flagOf(id, QStringLiteral("DxSend")), QStringLiteral("0"));
    run(ProcSrDx);
    EXPECT_EQ(flagOf(id, QStringLiteral("DxSend")), QStringLiteral("1"));
    EXPECT_EQ(history(QStringLiteral("strStatus")), (QStringList{QStringLiteral("发送失败"), QStringLiteral("发送成功")}));
}

TEST_F(YearlyTest, WeddingDaysUseTheirOwnSlotsFlagAndYears)
{
    const qint64 id = add(TestContact(QStringLiteral("王一"))
                              .set(QStringLiteral("Tel"), QStringLiteral("13912345678"))
                              .set(QStringLiteral("strSr"), gl(1980, 6, 19))
                              .set(QStringLiteral("strHr"), gl(2005, 6, 19))
                              .set(QStringLiteral("Type"), QStringLiteral("其他")));
    load();
    // Slot 0 is filled to show that it is not used: a contact of type 其他 takes slot 7 for the
    // birthday, which is empty here. Its wedding text is in slot 15, eight places above the
    // birthday slot.
    slot(0, QStringLiteral("生日{岁}"));
    slot(15, QStringLiteral("结婚{年}周年{岁}"));
    run(ProcSrDx);
    run(ProcHrDx);
    // The years run from 2005 to 2015, giving 10. {岁} belongs to birthdays only and stays in a
    // wedding text as typed.
    EXPECT_EQ(gw.sends(), (QStringList{QStringLiteral("SendSMS acct|13912345678|结婚10周年{岁}")}));
    EXPECT_EQ(flagOf(id, QStringLiteral("DxSendHr")), QStringLiteral("1"));
    EXPECT_EQ(flagOf(id, QStringLiteral("DxSend")), QStringLiteral("0"));  // 其他 is tab 8: slot 7 is off
}

TEST_F(YearlyTest, ALunarBirthdayCountsLunarYears)
{
    // 2015-06-20 is the 5th day of the 5th lunar month of 2015.
    add(QStringLiteral("王一"), QStringLiteral("13912345678"), QStringLiteral("农历1985年 05月05日"));
    add(QStringLiteral("闰"), QStringLiteral("13912345679"), gl(2016, 2, 29));  // born next year: none
    load();
    slot(0, QStringLiteral("{姓名}{岁}"));
    run(ProcSrDx);
    // The age is the difference of the lunar years, 2015 less 1985, so 30. The send is scheduled
    // for the solar date of the lunar birthday, 06-20.
    EXPECT_EQ(gw.sends(), QStringList{QStringLiteral("SendScheSMS acct|13912345678|王一30|20150620090000")});
}

TEST_F(YearlyTest, ABirthThisYearGreetsWithAgeZero)
{
    // Born two days ago, so the birthday is reached only through the 2 make-up days set below. The
    // age 0 has to appear as a digit and must not be treated as an empty value.
    add(QStringLiteral("宝宝"), QStringLiteral("13912345678"), gl(2015, 6, 17));
    pair.master.gDxSetup.intSjHourLim = 2;
    load();
    slot(0, QStringLiteral("{姓名}{岁}岁"));
    run(ProcSrDx);
    EXPECT_EQ(gw.sends(), QStringList{QStringLiteral("SendSMS acct|13912345678|宝宝0岁")});
}

TEST_F(YearlyTest, ContactsWithoutAMobileOrSwitchedOffAreNeverCandidates)
{
    add(QStringLiteral("无号"), QString(), gl(1980, 6, 20));
    add(QStringLiteral("坏号"), QStringLiteral("12345"), gl(1980, 6, 20));
    add(TestContact(QStringLiteral("否")).set(QStringLiteral("Tel"), QStringLiteral("13912345678"))
            .set(QStringLiteral("strSr"), gl(1980, 6, 20)).set(QStringLiteral("Duanxin"), QStringLiteral("否")));
    add(QStringLiteral("有号"), QStringLiteral("13912345670"), gl(1980, 6, 20));
    load();
    // The placeholder stands after 600 characters, so the cut removes it and the rest counts as a
    // text without placeholders.
    slot(0, QString(600, QChar(0x6587)) + QStringLiteral("{姓名}"));  // cut to 128 characters
    run(ProcSrDx);
    // Both sends belong to the one contact with a usable number. The history holds a single row
    // with all 128 characters, so a long text adds to the sends but not to the rows.
    ASSERT_EQ(gw.sends().size(), 2);
    EXPECT_TRUE(gw.sends()[0].contains(QStringLiteral("13912345670")));
    EXPECT_EQ(history(QStringLiteral("strContent")),
              QStringList{QString(128, QChar(0x6587))});
}

// ---- modem mode ---------------------------------------------------------------

TEST_F(YearlyTest, ModemModeQueuesOnceTheSendTimeHasCome)
{
    modem();
    add(QStringLiteral("王一"), QStringLiteral("13912345678"), gl(1980, 6, 19));
    load();
    slot(0, QStringLiteral("{姓名}生日快乐"));
    pair.master.gDxSetup.DxSendTime = "08:00";
    // One second before the send time nothing may be queued; at exactly 08:00 the row must appear.
    setNow(QDateTime(QDate(2015, 6, 19), QTime(7, 59, 59)));
    run(ProcSrDx);
    EXPECT_TRUE(queue().isEmpty());
    setNow(QDateTime(QDate(2015, 6, 19), QTime(8, 0)));
    run(ProcSrDx);
    // The second run must not add a row. DxSend is still 0 at this point, as checked below, so the
    // flag alone cannot be what prevents a duplicate.
    run(ProcSrDx);
    EXPECT_EQ(queue(QStringLiteral("BirthId, CzDxId, strComputer, strType, StartDate, Time, strBirthType, strTitle, "
                                   "strTel, strContent, CsId, intSendFlag")),
              QStringList{QStringLiteral("1|-1|MASTER|生日短信|2012-01-01||客户|王一|13912345678|王一生日快乐|-1|0")});
    EXPECT_TRUE(gw.calls.isEmpty());
    EXPECT_EQ(flagOf(1, QStringLiteral("DxSend")), QStringLiteral("0"));  // the card driver sets it
}

// The worked examples of the early span: which birthdays are queued today.
TEST_F(YearlyTest, TheEarlySpanOfHolidaysAndWeekends)
{
    // Without lead days, the day before a holiday also takes in the birthdays of the holiday: on
    // 09-30, 10-01 to 10-07 are 1 to 7 days ahead. On the first holiday itself only that day is
    // due. Lead days replace both the holiday and the weekend rule, so 2 lead days give 0 to 2. In
    // the last case the holiday on Friday 06-19 is brought forward, but the weekend after it is
    // not.
    struct Case {
        QDate today;
        QString holiday;
        int weekend;
        int lead;
        QList<int> queuedDays;  // of the birthdays 0..9 days ahead
    } cases[] = {
        {QDate(2016, 9, 30), "公历2016年 10月01日-公历2016年 10月07日", 0, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
        {QDate(2016, 10, 1), "公历2016年 10月01日-公历2016年 10月07日", 0, 0, {0}},
        {QDate(2016, 9, 30), "公历2016年 10月01日-公历2016年 10月07日", 0, 2, {0, 1, 2}},
        {QDate(2016, 9, 30), "公历2016年 10月01日-", 1, 0, {0, 1, 2}},  // no holiday; 9-30 is a Friday
        {QDate(2015, 6, 19), "", 1, 0, {0, 1, 2}},
        {QDate(2015, 6, 19), "", 0, 0, {0}},
        {QDate(2015, 6, 19), "", 1, 1, {0, 1}},
        {QDate(2015, 6, 20), "", 1, 1, {0, 1}},
        {QDate(2015, 6, 18), "公历2015年 06月19日-公历2015年 06月19日", 1, 0, {0, 1}},
    };
    modem();
    for (const Case& c : cases) {
        ExecOn(pair.masterPath, QStringLiteral("DELETE FROM birthday"));
        ExecOn(pair.masterPath, QStringLiteral("DELETE FROM SjDxStack"));
        for (int d = 0; d < 10; ++d) {
            const QDate bd = c.today.addDays(d);
            // The name is the number of days ahead, so the queue titles can be turned back into
            // numbers and compared with the expected list.
            add(QString::number(d), QStringLiteral("1390000000%1").arg(d), gl(1980, bd.month(), bd.day()));
        }
        load();
        slot(0, QStringLiteral("{姓名}"), c.lead);
        // Entry 19 does not hold a greeting here: its text carries the holiday range and its day
        // count switches the weekend rule on or off.
        pair.master.gDxSetup.DxTxContent[19] = c.holiday;
        pair.master.gDxSetup.DxTxTqDays[19] = int16_t(c.weekend);
        // The clock is past the 09:00 send time, so a birthday missing from the queue is missing
        // because of the span and not because of the hour.
        setNow(QDateTime(c.today, QTime(9, 30)));
        run(ProcSrDx);
        QList<int> queued;
        for (const QString& r : queue(QStringLiteral("strTitle")))
            queued << r.toInt();
        EXPECT_EQ(queued, c.queuedDays) << c.today.toString(Qt::ISODate).toStdString() << " lead " << c.lead;
    }
}

// ---- flag reset -----------------------------------------------------------------

TEST_F(YearlyTest, ResetPutsYearlyFlagsBackOutsideTheWindow)
{
    // A flag survives while the birthday is inside the window, so the greeting is not repeated.
    // One day past without make-up days clears it, 3 days past with 3 make-up days keeps it, and 4
    // days past clears it. A negative value is a birthday still to come, here in 10 days.
    struct Case {
        int daysPast;
        int makeUp;
        QString after;
    } cases[] = {{1, 0, "0"}, {1, 3, "1"}, {3, 3, "1"}, {4, 3, "0"}, {-10, 0, "1"}};
    for (const Case& c : cases) {
        ExecOn(pair.masterPath, QStringLiteral("DELETE FROM birthday"));
        const QDate bd = now().date().addDays(-c.daysPast);
        const qint64 id = add(TestContact(QStringLiteral("王"))
                                  .set(QStringLiteral("Tel"), QStringLiteral("13912345678"))
                                  .set(QStringLiteral("strSr"), gl(1980, bd.month(), bd.day()))
                                  .set(QStringLiteral("DxSend"), QStringLiteral("1"))
                                  .set(QStringLiteral("DxSendMy"), QStringLiteral("1"))
                                  .set(QStringLiteral("DxSendCz"), 100));
        load();
        pair.master.gDxSetup.intSjHourLim = int16_t(c.makeUp);
        run(ResetDxSendFlags);
        EXPECT_EQ(cached(id).DxSend.str(), c.after) << c.daysPast << " " << c.makeUp;
        EXPECT_EQ(flagOf(id, QStringLiteral("DxSend")), c.after);
        // The reset deals with the yearly flags only; these two fields must keep the values they
        // were stored with.
        EXPECT_EQ(flagOf(id, QStringLiteral("DxSendMy")), QStringLiteral("1"));
        EXPECT_EQ(flagOf(id, QStringLiteral("DxSendCz")), QStringLiteral("100"));
    }
}

TEST_F(YearlyTest, ResetWritesTheExtraDatesOfAContactInOneUpdate)
{
    TestContact c(QStringLiteral("王"));
    c.set(QStringLiteral("Tel"), QStringLiteral("13912345678"));
    for (int k : {1, 4, 6}) {
        c.set(QStringLiteral("AboutFj%1").arg(k), QStringLiteral("纪念%1").arg(k));
        // Dates 1 and 4 fall on 05-01, well in the past, so their flags go back to 0. Date 6 is
        // 06-25, six days ahead and inside the window, so its flag stays.
        c.set(QStringLiteral("strSrFj%1").arg(k), k == 6 ? gl(2000, 6, 25) : gl(2000, 5, 1));
        c.set(QStringLiteral("DxSendFj%1").arg(k), QStringLiteral("1"));
    }
    c.set(QStringLiteral("DxSendFj2"), QStringLiteral("1"));  // no name, no date: left alone
    // A wedding flag without a wedding date is left at 1 as well, since there is no day to measure
    // the window from.
    c.set(QStringLiteral("strHr"), QString()).set(QStringLiteral("DxSendHr"), QStringLiteral("1"));
    const qint64 id = add(c);
    load();
    run(ResetDxSendFlags);
    EXPECT_EQ(rows(QStringLiteral("birthday"), QStringLiteral("DxSendFj1, DxSendFj2, DxSendFj4, DxSendFj6, DxSendHr")),
              QStringList{QStringLiteral("0|1|0|1|1")});
    EXPECT_EQ(cached(id).DxSendFj[6].str(), QStringLiteral("1"));
}

// The schedule rules count minutes and hours on the clock, cut to the
// minute or hour, across days and years.
TEST(ClockDifference, CountsWholeMinutesAndHoursOnTheClock)
{
    const QDateTime none;
    // Seconds are dropped before subtracting: 10:00:59 to 10:16:00 counts as 16 minutes although
    // only 15 full minutes have passed. Hours work alike, so 23:30 to 11:29 the next day is 719
    // minutes but 12 hours. Going back one second from 11:00 gives -1 for both, and a null time on
    // either side gives 0.
    struct Case {
        QDateTime from, to;
        qint64 minutes, hours;
    } cases[] = {
        {QDateTime(QDate(2024, 5, 3), QTime(10, 0, 59)), QDateTime(QDate(2024, 5, 3), QTime(10, 16, 0)), 16, 0},
        {QDateTime(QDate(2024, 5, 3), QTime(10, 59, 59)), QDateTime(QDate(2024, 5, 3), QTime(11, 0, 0)), 1, 1},
        {QDateTime(QDate(2024, 5, 3), QTime(11, 0)), QDateTime(QDate(2024, 5, 3), QTime(10, 59, 59)), -1, -1},
        {QDateTime(QDate(2023, 12, 31), QTime(23, 30)), QDateTime(QDate(2024, 1, 1), QTime(11, 29)), 719, 12},
        {QDateTime(QDate(2024, 2, 28), QTime(22, 0)), QDateTime(QDate(2024, 3, 1), QTime(10, 0)), 36 * 60, 36},
        {none, QDateTime(QDate(2024, 5, 3), QTime(10, 0)), 0, 0},
        {QDateTime(QDate(2024, 5, 3), QTime(10, 0)), none, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MinutesBetween(c.from, c.to), c.minutes) << c.from.toString().toStdString();
        EXPECT_EQ(HoursBetween(c.from, c.to), c.hours) << c.from.toString().toStdString();
    }
}

}  // namespace
