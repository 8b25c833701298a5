// The modem queue, the cards' day counts and the history writers on a real
// master and an online slave.
#include "sms/history.h"
#include "sms/queue.h"
#include "sms/send_run.h"

#include "core/station.h"
#include "fakes/fake_services.h"
#include "support/station_pair.h"
#include "support/test_contacts.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Checks the functions that store and look up SMS bookkeeping by calling them under a
// StationScope, which picks the station they act for. The fixture opens the pair and sets the fake
// clock to a known moment, and the derived history fixture reuses both, so stored times can be
// compared exactly. Tests write through one station and read back through the other or by plain
// SQL, and drop a table where they need a failure. The last two tests need no station: they turn
// notes and recipient keys into text and back.
class QueueTest : public testing::Test {
protected:
    void SetUp() override
    {
        pair.open();
        // The 500 ms are there on purpose: a queued row's send time is expected back as 09:15:42,
        // so the stored time must drop the fraction.
        fakes().clock.set(QDateTime(QDate(2015, 6, 19), QTime(9, 15, 42, 500)));
    }
    // Varies only the station, the content and the occurrence date. The other arguments must stay
    // equal to those in have(), or a probe would miss for a reason the test did not intend.
    bool put(Station& s, const QString& content, const QDate& start = NoneDate())
    {
        // PutSjDxStack takes no station argument, so the scope has to be alive for the whole call.
        StationScope scope(s);
        return PutSjDxStack(7, -1, s.gComputer, QStringLiteral("记事短信"), start, QStringLiteral("08:00"),
                            QStringLiteral("客户"), QStringLiteral("张三"), QStringLiteral("13912345678"), content, -1);
    }
    bool have(Station& s, const QString& content, const QDate& start = NoneDate())
    {
        StationScope scope(s);
        return MySjDxStackHave(7, -1, s.gComputer, QStringLiteral("记事短信"), start, QStringLiteral("08:00"),
                               QStringLiteral("客户"), QStringLiteral("张三"), QStringLiteral("13912345678"), content);
    }
    StationPair pair;
};

TEST_F(QueueTest, ASlaveQueuesIntoTheMastersFileAndTheMasterTakesRowsOldestFirst)
{
    // The slave queues first and the clock is not moved before the master's row, so the order
    // expected below cannot be told from the stored second alone.
    ASSERT_TRUE(put(pair.slave, QStringLiteral("第一条")));
    ASSERT_TRUE(put(pair.master, QStringLiteral("第二条")));
    StationScope scope(pair.master);
    SjDxStackRow row;
    ASSERT_TRUE(GetSjDxStackFromMdb(row));
    EXPECT_EQ(row.strContent.str(), QStringLiteral("第一条"));
    EXPECT_EQ(row.strComputer.trimmed(), pair.slave.gComputer);
    EXPECT_EQ(row.datSendTime, QDateTime(QDate(2015, 6, 19), QTime(9, 15, 42)));
    EXPECT_EQ(row.StartDate, NoneDate());
    EXPECT_EQ(row.CsId, -1);

    // A taken row is not handed out again but still counts and still matches.
    ASSERT_TRUE(SetSjDxStackSendFlag(row, 1));
    SjDxStackRow next;
    ASSERT_TRUE(GetSjDxStackFromMdb(next));
    EXPECT_EQ(next.strContent.str(), QStringLiteral("第二条"));
    EXPECT_EQ(GetSjDxStackCount(), 2);
    EXPECT_TRUE(have(pair.slave, QStringLiteral("第一条")));

    // With the flags cleared the first row is again the oldest one free, so the next take returns
    // it instead of the second. Comparing StackId shows that it is the same row and not a copy
    // queued anew.
    ASSERT_TRUE(ResetAllSjDxStackSendFlag());
    ASSERT_TRUE(GetSjDxStackFromMdb(next));
    EXPECT_EQ(next.StackId, row.StackId);

    ASSERT_TRUE(DelSjDxStackFromMdb(row));
    EXPECT_EQ(GetSjDxStackCount(), 1);
    ASSERT_TRUE(ClearSjDxStack());
    EXPECT_EQ(GetSjDxStackCount(), 0);
    EXPECT_FALSE(GetSjDxStackFromMdb(next));
    // Deleting a row that is gone already succeeds.
    EXPECT_TRUE(DelSjDxStackFromMdb(row));
}

TEST_F(QueueTest, TheProbeComparesTheOccurrenceDateByDay)
{
    ASSERT_TRUE(put(pair.master, QStringLiteral("开会"), QDate(2015, 6, 20)));
    EXPECT_TRUE(have(pair.master, QStringLiteral("开会"), QDate(2015, 6, 20)));
    EXPECT_FALSE(have(pair.master, QStringLiteral("开会"), QDate(2015, 6, 21)));
    // One trailing space is enough to make a different SMS: the content is compared as it stands,
    // without trimming.
    EXPECT_FALSE(have(pair.master, QStringLiteral("开会 "), QDate(2015, 6, 20)));
}

TEST_F(QueueTest, LongTextsAreCutToTheirWidthsInsteadOfRefused)
{
    StationScope scope(pair.master);
    // 30 characters go in and 16 are kept; the content goes in with 600 and keeps 500. Both
    // characters take one QChar, so size() counts characters here.
    const QString longName(30, QChar(0x738b));
    const QString text(600, QChar(0x6587));
    ASSERT_TRUE(PutSjDxStack(1, -1, pair.master.gComputer, QStringLiteral("群发短信"), NoneDate(), QString(),
                             QStringLiteral("客户"), longName, QStringLiteral("13912345678"), text, -1));
    // The probe gets the uncut texts and still has to match the row. It must therefore apply the
    // same widths as the insert; comparing 600 characters with the stored 500 would never match,
    // and a caller that probes before queueing would queue the SMS again.
    EXPECT_TRUE(MySjDxStackHave(1, -1, pair.master.gComputer, QStringLiteral("群发短信"), NoneDate(), QString(),
                                QStringLiteral("客户"), longName, QStringLiteral("13912345678"), text));
    SjDxStackRow row;
    ASSERT_TRUE(GetSjDxStackFromMdb(row));
    EXPECT_EQ(row.strTitle.size(), 16);
    EXPECT_EQ(row.strContent.size(), 500);  // a card sends at most 500 characters
}

TEST_F(QueueTest, ErrorsAnswerNothingDone)
{
    StationScope scope(pair.master);
    // Without its table, every queue call below fails in the database. The answers are the same as
    // for an empty queue, so a false or a 0 from these functions does not prove that nothing is
    // queued.
    pair.master.gCnLocal.exec(QStringLiteral("DROP TABLE SjDxStack"));
    SjDxStackRow row;
    EXPECT_FALSE(PutSjDxStack(1, -1, QStringLiteral("A"), QStringLiteral("群发短信"), NoneDate(), QString(),
                              QString(), QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("x"), -1));
    EXPECT_FALSE(MySjDxStackHave(1, -1, QStringLiteral("A"), QStringLiteral("群发短信"), NoneDate(), QString(),
                                 QString(), QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("x")));
    EXPECT_FALSE(GetSjDxStackFromMdb(row));
    EXPECT_EQ(GetSjDxStackCount(), 0);
}

TEST_F(QueueTest, DayCountsStartAgainOnANewDay)
{
    StationScope scope(pair.master);
    const QDate today(2015, 6, 19);
    EXPECT_EQ(GetSjDxHaveSend(3, today), 0);  // seed row of 2000-01-01
    ASSERT_TRUE(AddSjDxHaveSend(3, today));
    ASSERT_TRUE(AddSjDxHaveSend(3, today));
    EXPECT_EQ(GetSjDxHaveSend(3, today), 2);
    // The count belongs to its date: the stored 2 is for the 19th, so asking for the 20th gives 0
    // before anything is written for that day.
    EXPECT_EQ(GetSjDxHaveSend(3, today.addDays(1)), 0);
    // The first SMS of a new day replaces the old count rather than adding to it, giving 1 and not
    // 3.
    ASSERT_TRUE(AddSjDxHaveSend(3, today.addDays(1)));
    EXPECT_EQ(GetSjDxHaveSend(3, today.addDays(1)), 1);
    EXPECT_EQ(GetSjDxHaveSend(4, today), 0);
    {
        // The inner scope makes the slave current for this one read; the braces end it before the
        // checks on the master go on.
        StationScope slave(pair.slave);  // the slave reads the master's counts
        EXPECT_EQ(GetSjDxHaveSend(3, today.addDays(1)), 1);
    }
    // A card without its row: a message box, false, and 0 when read.
    fakes().prompter.reset();
    EXPECT_FALSE(AddSjDxHaveSend(40, today));
    // Must be an ASSERT, as the next lines index calls[0], which does not exist if no box was
    // shown.
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    // Only the fixed beginning of the message is compared; whatever follows it is left open.
    EXPECT_TRUE(fakes().prompter.calls[0].text.startsWith(QStringLiteral("更新生日数据库手机短信已发送条数失败 ")));
    EXPECT_EQ(fakes().prompter.calls[0].title, QStringLiteral("云雀生日提醒v5.0"));
    EXPECT_EQ(GetSjDxHaveSend(40, today), 0);
}

// ---------------------------------------------------------------------------

class HistoryTest : public QueueTest {
protected:
    // Everything that identifies the SMS is fixed, so repeated calls are attempts of one and the
    // same SMS and differ only in outcome, units and schedule. The type is passed with spaces
    // around it, which the stored row must not have. SaveDxHist takes the schedule before status
    // and reason; here it comes last so that it can be left out.
    void save(const QString& status, const QString& reason, int units, const QString& yy = QString())
    {
        StationScope scope(pair.master);
        SaveDxHist(QStringLiteral("SLAVE"), QStringLiteral(" 记事短信 "), 7, 3, QDate(2015, 6, 19),
                   QStringLiteral("08:30"), QStringLiteral("客户"), QStringLiteral("张三"),
                   QStringLiteral("13912345678"), 1, QStringLiteral("【】开会"), units, QStringLiteral("acct"), yy,
                   status, reason);
    }
    QList<QStringList> rows()
    {
        QList<QStringList> r;
        StationScope scope(pair.master);
        // Tests address the columns by position: 0 date, 1 type, 2 schedule, 3 status, 4 reason, 5
        // number of SMS. Ordering by ID keeps the rows in the order they were first inserted, also
        // when a later attempt overwrote one.
        Query q(pair.master.gCnLocal, QStringLiteral("SELECT datSdDate, strType, strYyDate, strStatus, strFor, "
                                                     "intDxNum FROM dxhistory ORDER BY ID"));
        while (q.next())
            r << QStringList{q.textOrEmpty(0), q.textOrEmpty(1), q.textOrEmpty(2), q.textOrEmpty(3),
                             q.textOrEmpty(4), QString::number(q.integer(5))};
        return r;
    }
};

TEST_F(HistoryTest, FailuresOfOneSmsShareARowAndASuccessAddsOne)
{
    save(DxStatusFailed(), QStringLiteral("余额不足"), 0);
    fakes().clock.advance(60000);
    // A network error counts as a failure too, so it overwrites the row of the refusal before it
    // although status and reason differ.
    save(DxStatusNetErr(), QString(), 0);
    fakes().clock.advance(60000);
    save(DxStatusFailed(), QStringLiteral("其他错误值:-5"), 0);
    auto r = rows();
    ASSERT_EQ(r.size(), 1);
    // The shared row carries the last attempt: 09:15:42 plus two advances of 60000 ms is 09:17:42,
    // and its reason is the third call's.
    EXPECT_EQ(r[0][0], QStringLiteral("2015-06-19 09:17:42"));
    EXPECT_EQ(r[0][1], QStringLiteral("记事短信"));
    EXPECT_EQ(r[0][4], QStringLiteral("其他错误值:-5"));

    save(DxStatusOk(), QString(), 1);
    save(DxStatusOk(), QString(), 1);  // a success never matches
    r = rows();
    // One row for the three failures and one for each success. The failure row keeps its status,
    // as a success does not overwrite it.
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0][3], DxStatusFailed());
    EXPECT_EQ(r[1][3], DxStatusOk());
    EXPECT_EQ(r[2][5], QStringLiteral("1"));
}

// An outcome of unknown fate may have reached the recipient: a later
// attempt of the same SMS (a resend by hand) never overwrites it.
TEST_F(HistoryTest, AnUnknownOutcomeStaysBesideLaterAttempts)
{
    save(DxStatusFailed(), QStringLiteral("余额不足"), 0);
    save(DxStatusUnknown(), DxReasonBroken(), 0);  // the failure row becomes unknown
    // The row is now unknown and closed to later attempts, so this failure opens a second row. The
    // network error after it overwrites that second row, which leaves two rows for four calls.
    save(DxStatusFailed(), QStringLiteral("短信账号未注册或余额不足"), 0);
    save(DxStatusNetErr(), QString(), 0);
    const auto r = rows();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0][3], DxStatusUnknown());
    EXPECT_EQ(r[0][4], DxReasonBroken());
    EXPECT_EQ(r[1][3], DxStatusNetErr());
}

TEST_F(HistoryTest, ScheduleTextsAreStoredWithSlashes)
{
    // The schedule text has no seconds, so the stored form adds ":00". A text of blanks only
    // becomes an empty string, not a malformed date.
    EXPECT_EQ(HistYyDate(QStringLiteral("2014年11月05日08时30分")), QStringLiteral("2014/11/05 08:30:00"));
    EXPECT_EQ(HistYyDate(QStringLiteral("   ")), QString());
    save(DxStatusOk(), QString(), 1, QStringLiteral("2014年11月05日08时30分"));
    save(DxStatusOk(), QString(), 1);
    const auto r = rows();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0][2], QStringLiteral("2014/11/05 08:30:00"));
    EXPECT_EQ(r[1][2], QString());
}

TEST_F(HistoryTest, AFailedWriteIsShownOnPanelThree)
{
    QStringList panels;
    // The panel number is put in front of the text, so one string comparison checks both: "3"
    // followed by the message.
    pair.master.ui.setPanel = [&](int p, const QString& t) { panels << QString::number(p) + t; };
    {
        StationScope scope(pair.master);
        pair.master.gCnLocal.exec(QStringLiteral("DROP TABLE dxhistory"));
    }
    // save() returns nothing, so the panel text is the only sign of the failed insert that this
    // test sees.
    save(DxStatusOk(), QString(), 1);
    EXPECT_EQ(panels, QStringList{QStringLiteral("3短信发送记录新增失败")});
}

TEST_F(HistoryTest, ReceivedSmsTakeTheSendersContact)
{
    StationScope scope(pair.master);
    AddContact(pair.master.gCnLocal, TestContact(QStringLiteral("李四")).set(QStringLiteral("Tel"), QStringLiteral("13900000001")));
    QString type, name;
    EXPECT_EQ(GetTypeAboutByTel(QStringLiteral("13900000001"), type, name), 1);
    EXPECT_EQ(name, QStringLiteral("李四"));
    EXPECT_EQ(type, QStringLiteral("客户"));
    // A number no contact holds answers 0 and must leave type and name alone: the next call still
    // passes what the first lookup found, and the last check expects that name in the stored row.
    EXPECT_EQ(GetTypeAboutByTel(QStringLiteral("13900000009"), type, name), 0);
    ASSERT_TRUE(AddDxRcvToMdb(QDateTime(QDate(2015, 6, 19), QTime(9, 0)), type, name,
                              QStringLiteral("+8613900000001"), QStringLiteral("收到"), QStringLiteral("M35")));
    Query q(pair.master.gCnLocal, QStringLiteral("SELECT datRcvDate, strTitle FROM DxRcvHist"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.textOrEmpty(0), QStringLiteral("2015-06-19 09:00:00"));
    EXPECT_EQ(q.textOrEmpty(1), QStringLiteral("李四"));
}

TEST_F(HistoryTest, NoteMarksAreProbedByDayAndTime)
{
    {
        StationScope scope(pair.slave);  // written through the working connection
        ASSERT_TRUE(AddJsTxFlagToMdb(QStringLiteral("SLAVE"), 5, QDate(2015, 6, 19), QStringLiteral("08:00"), 7));
    }
    StationScope scope(pair.master);
    // 1 means marked and 0 not marked. Each of the three probes that follow changes a single
    // field, the day, the time or the station, and each change alone must be enough to miss.
    EXPECT_EQ(MyJsTxFlagHave(QStringLiteral("SLAVE"), 5, QDate(2015, 6, 19), QStringLiteral("08:00"), 7), 1);
    EXPECT_EQ(MyJsTxFlagHave(QStringLiteral("SLAVE"), 5, QDate(2015, 6, 20), QStringLiteral("08:00"), 7), 0);
    EXPECT_EQ(MyJsTxFlagHave(QStringLiteral("SLAVE"), 5, QDate(2015, 6, 19), QStringLiteral("08:01"), 7), 0);
    EXPECT_EQ(MyJsTxFlagHave(QStringLiteral("MASTER"), 5, QDate(2015, 6, 19), QStringLiteral("08:00"), 7), 0);
    pair.master.gCnLocal.exec(QStringLiteral("DROP TABLE JsTxFlag"));
    // An unreadable table answers -1, apart from 0. A caller that treats the two alike would take
    // a note already sent for one still to be sent.
    EXPECT_EQ(MyJsTxFlagHave(QStringLiteral("SLAVE"), 5, QDate(2015, 6, 19), QStringLiteral("08:00"), 7), -1);
}

// What a marks row tells of its SMS is read back whole by a later run, whatever
// its texts hold.
TEST(DxSmsNoteText, ReadsBackWhatItWrote)
{
    // All 32 control characters from U+0000 to U+001F, the zero character included, so a text
    // format that ends at a zero or splits at a line break fails here.
    QString controls;
    for (char16_t c = 0; c < 0x20; ++c)
        controls += QChar(c);
    struct Case {
        QString text;
        // The cases include both ends of the int range. The lowest is written as -2147483647 - 1
        // because 2147483648 does not fit an int.
        int number;
        QDate date;
        // One case uses 2^40 + 3 = 1099511627779, which would lose its upper part if it passed
        // through 32 bits. Zero also decides byHand below.
        qint64 request;
    } cases[] = {
        {QString(), 0, QDate(), 0},
        {QStringLiteral("祝您生日快乐!\"引号\" \\反斜杠\\ /斜杠/ 😀"), -1, QDate(2024, 2, 29), 7},
        {controls + QChar(0x7f) + QStringLiteral("末尾"), 2147483647, QDate(1900, 1, 1), (qint64(1) << 40) + 3},
        {QStringLiteral("\r\n\t"), -2147483647 - 1, QDate(9999, 12, 31), 0},
    };
    for (const Case& c : cases) {
        DxSmsNote n;
        DxGatewaySms& m = n.sms;
        m.strComputer = QStringLiteral("主站");
        m.strType = QStringLiteral("记事短信");
        m.SrId = c.number;
        m.JsId = 7;
        m.StartDate = c.date;
        m.Time = QStringLiteral("08:00");
        m.strBirthType = QStringLiteral("客户");
        m.strTitle = c.text;
        m.strTel = QStringLiteral("13912345678");
        m.intTelNum = 3;
        m.strContent = c.text;
        m.strYyDate = QStringLiteral("2024年05月03日10时00分");
        m.recipients = {DxRecipient::note(QStringLiteral("主站"), 7, QDate(2015, 6, 19), QStringLiteral("08:00"),
                                          c.number, QStringLiteral("13912345678"))};
        m.request = c.request;
        m.byHand = c.request != 0;
        n.strDxUser = c.text;
        n.segs = {QStringLiteral("【】") + c.text, c.text};
        n.keys = {m.recipients.first().key()};
        const DxSmsNote back = DxSmsNote::fromText(n.toText());
        // Equal texts alone would not reveal a field that toText() leaves out, since both sides
        // would lack it. That is why single fields are compared as well.
        EXPECT_EQ(back.toText(), n.toText()) << c.text.toStdString();
        EXPECT_EQ(back.sms.strTitle, c.text);
        EXPECT_EQ(back.sms.SrId, c.number);
        EXPECT_EQ(back.sms.StartDate, c.date);
        EXPECT_EQ(back.segs, n.segs);
        EXPECT_EQ(back.keys, n.keys);
        ASSERT_EQ(back.sms.recipients.size(), 1);
        EXPECT_EQ(back.sms.recipients.first().key(), n.keys.first());
        EXPECT_EQ(back.sms.request, c.request);
    }
}

// An outcome is kept under whom an SMS greets and for which occasion: the
// kind, the contact, which of its dates (extra date, growth day; a note's
// note, day, time and station) and the number, never its text or its batch.
// A key reads back; a request's, a queue row's or an earlier version's do not
// name a recipient.
TEST(DxRecipientKey, NamesWhomAndWhichOccasion)
{
    // The recipients differ from one another in as little as one part: extra3 and extra4 only in
    // the date's number, birthday and other only in the contact, birthday and newNumber only in
    // the phone number.
    const DxRecipient birthday = DxRecipient::greeting(QStringLiteral("生日短信"), 7, -1, QStringLiteral("13900000001"));
    const DxRecipient extra3 = DxRecipient::greeting(QStringLiteral("附加短信"), 7, 3, QStringLiteral("13900000001"));
    const DxRecipient extra4 = DxRecipient::greeting(QStringLiteral("附加短信"), 7, 4, QStringLiteral("13900000001"));
    const DxRecipient wedding = DxRecipient::greeting(QStringLiteral(" 婚日短信 "), 7, -1, QStringLiteral(" 13900000001"));
    const DxRecipient other = DxRecipient::greeting(QStringLiteral("生日短信"), 8, -1, QStringLiteral("13900000001"));
    const DxRecipient newNumber = DxRecipient::greeting(QStringLiteral("生日短信"), 7, -1, QStringLiteral("13900000002"));
    const DxRecipient note = DxRecipient::note(QStringLiteral("SLAVE"), 5, QDate(2015, 6, 19), QStringLiteral("08:00"),
                                               7, QStringLiteral("13900000001"));
    const DxRecipient noteNextDay = DxRecipient::note(QStringLiteral("SLAVE"), 5, QDate(2015, 6, 20),
                                                      QStringLiteral("08:00"), 7, QStringLiteral("13900000001"));
    const DxRecipient noteOtherStation = DxRecipient::note(QStringLiteral("MASTER"), 5, QDate(2015, 6, 19),
                                                           QStringLiteral("08:00"), 7, QStringLiteral("13900000001"));
    const QList<DxRecipient> all{birthday, extra3, extra4, wedding, other, newNumber, note, noteNextDay,
                                 noteOtherStation};
    QSet<QString> keys;
    for (const DxRecipient& r : all) {
        keys.insert(r.key());
        // A fresh object for each key, so a field that fromKey() does not fill cannot pass with
        // the value of the recipient before.
        DxRecipient back;
        ASSERT_TRUE(DxRecipient::fromKey(r.key(), back)) << r.key().toStdString();
        EXPECT_EQ(back.key(), r.key());
        EXPECT_EQ(back.SrId, r.SrId);
        EXPECT_EQ(back.JsId, r.JsId);
        EXPECT_EQ(back.StartDate, r.StartDate);
    }
    // A set drops duplicates, so nine keys for nine recipients means that no two share one. Two
    // sharing a key would let an outcome booked for one stand for the other.
    EXPECT_EQ(keys.size(), all.size());
    // Spaces around the kind or the number do not count; otherwise one occasion could be kept
    // under two keys.
    EXPECT_EQ(wedding.key(), DxRecipient::greeting(QStringLiteral("婚日短信"), 7, -1, QStringLiteral("13900000001")).key());

    // An earlier version's key: the fields of the SMS, its text among them.
    const QString byText = QStringList{QStringLiteral("MASTER"), QStringLiteral("生日短信"), QStringLiteral("7"),
                                       QStringLiteral("-1"), QStringLiteral("2012-01-01"), QString(),
                                       QStringLiteral("客户"), QStringLiteral("张三"), QStringLiteral("13900000001"),
                                       QStringLiteral("1"), QStringLiteral("生日快乐"), QStringLiteral("【】")}
                               .join(QChar(0x1f));
    DxRecipient r;
    // fromKey() has to refuse these by their form and not just split them: byText even contains a
    // kind, a contact and a number, among twelve joined fields.
    for (const QString& key : QStringList{DxRequestKey(12), DxQueueRowKey(12), QString(), byText})
        EXPECT_FALSE(DxRecipient::fromKey(key, r)) << key.toStdString();
}

}  // namespace
