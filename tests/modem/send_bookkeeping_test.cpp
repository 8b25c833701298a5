#include "modem_rig.h"

#include "core/contact_cache.h"
#include "core/station.h"
#include "notes/notes_services.h"
#include "sms/note_sms.h"
#include "sms/queue.h"
#include "sms/send_journal.h"
#include "support/note_occurrence.h"
#include "support/qt_printers.h"
#include "support/test_contacts.h"

#include <gtest/gtest.h>

namespace {

// What a sent SMS of each kind marks, in the database and in the cache.
TEST(SendBookkeeping, EachKindMarksItsFlag)
{
    struct Case {
        const char* kind;
        int czId;
        const char* column;  // "" none
        QVariant value;
        std::function<QString(const BirthRec&)> cached;
    };
    const QList<Case> cases = {
        {"生日短信", -1, "DxSend", QStringLiteral("1"), [](const BirthRec& b) { return b.DxSend.str(); }},
        {"婚日短信", -1, "DxSendHr", QStringLiteral("1"), [](const BirthRec& b) { return b.DxSendHr.str(); }},
        {"满月短信", -1, "DxSendMy", QStringLiteral("1"), [](const BirthRec& b) { return b.DxSendMy.str(); }},
        {"百天短信", -1, "DxSend100", QStringLiteral("1"), [](const BirthRec& b) { return b.DxSend100.str(); }},
        {"半岁短信", -1, "DxSendBs", QStringLiteral("1"), [](const BirthRec& b) { return b.DxSendBs.str(); }},
        {"成长短信", 30, "DxSendCz", 30, [](const BirthRec& b) { return QString::number(b.DxSendCz); }},
        {"附加短信", 3, "DxSendFj2", QStringLiteral("1"), [](const BirthRec& b) { return b.DxSendFj[2].str(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ModemRig rig(1, QStringLiteral("1"));
        AddContact(g().gCnLocal, TestContact().set(QStringLiteral("ID"), 7).set(QStringLiteral("Tel"), kTel));
        ASSERT_EQ(GetBirthFromMdb(), 1);
        ASSERT_EQ(GetBirthIndexById(7), 0) << g().gBirth.size() << " " << (g().gBirth.empty() ? 0 : g().gBirth[0].Id);
        rig.queue(kTel, QStringLiteral("x"), QString::fromUtf8(c.kind), 7, c.czId);
        ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 20000));
        EXPECT_EQ(rig.value(QStringLiteral("SELECT %1 FROM birthday WHERE ID = 7").arg(QLatin1String(c.column))),
                  c.value);
        EXPECT_EQ(c.cached(g().gBirth[size_t(GetBirthIndexById(7))]), c.value.toString());
    }
}

TEST(SendBookkeeping, NoteSmsIsMarkedForItsOccurrence)
{
    ModemRig rig(1, QStringLiteral("1"));
    const int id = rig.queue(kTel, QStringLiteral("开会"), QStringLiteral("记事短信"), 7, 12);
    ExecOn(rig.dbPath, QStringLiteral("UPDATE SjDxStack SET StartDate = '2024-05-03', Time = '09:30' WHERE StackId = ?"),
           {id});
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 20000));
    Query q(g().gCnLocal, QStringLiteral("SELECT strComputer, JsId, StartDate, Time, SrId FROM JsTxFlag"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.textOrEmpty(0), QStringLiteral("STATION-A"));
    EXPECT_EQ(q.integer(1), 12);
    EXPECT_EQ(q.textOrEmpty(2), QStringLiteral("2024-05-03"));
    EXPECT_EQ(q.textOrEmpty(3), QStringLiteral("09:30"));
    EXPECT_EQ(q.integer(4), 7);
    EXPECT_FALSE(q.next());
}

// One note due now, as the notes hand it to the note SMS.
class DueNote : public NullNotesServices {
public:
    bool GetJsTxDx(std::vector<JsTxOccRec>& out) override
    {
        out = {NoteOccurrence(5, QDate(2015, 6, 19), QStringLiteral("08:10"), QStringLiteral("张三"), QStringLiteral("7"),
                              kTel, QStringLiteral("{姓名}开会"))};
        return true;
    }
};

// A note on the modem route from a station of any name a machine may have,
// answered by the modem or not: its queue row names the station whole, so
// the occasion the card books is the one the note SMS asks about, and four
// passes a minute apart hand the modem one PDU.
TEST(SendBookkeeping, ANoteGoesOnceWhateverTheStationsName)
{
    const QStringList names = {QStringLiteral("SHOP-PC"), QStringLiteral("ABCDEFGHIJKLMNOPQRST"),
                               QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"), QStringLiteral("zhang-ThinkPad-T480s-shop"),
                               QString(64, QLatin1Char('N'))};
    DueNote notes;
    SetNotesServices(&notes);
    for (const QString& name : names) {
        for (const bool answered : {true, false}) {
            SCOPED_TRACE(name.toStdString() + (answered ? " answered" : " silent"));
            fakes().clock.set(QDateTime(QDate(2015, 6, 19), QTime(8, 10)));
            ModemRig rig(1, QStringLiteral("1"));
            g().gComputer = name;
            g().gDxSetup.DxUserFlag = "1";
            if (!answered)
                rig.sim(0).script(QStringLiteral("PDU"), {SimModem::Reply::Silence}, 4);
            for (int pass = 0; pass < 4; ++pass) {
                SendJsDx(true);
                ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0 && rig.allIdle(); }));
                fakes().clock.advance(60 * 1000);
            }
            EXPECT_EQ(rig.sim(0).sentPdus.size(), 1);
            EXPECT_EQ(rig.value(QStringLiteral("SELECT group_concat(strComputer) FROM dxhistory")).toString(), name);
            EXPECT_EQ(rig.value(QStringLiteral("SELECT group_concat(strComputer) FROM JsTxFlag")).toString(),
                      answered ? name : QString());
        }
    }
    SetNotesServices(nullptr);
}

// A row queued for a birthday greeting whose outcome is unknown goes only
// when a person asked for it (the history window's resend), and is then
// booked; a composer's such row is dropped unsent.
TEST(SendBookkeeping, ARowForAnOccasionOfUnknownOutcomeGoesOnlyWhenAPersonAsked)
{
    struct Case {
        int32_t CsId;
        int pdus;
        const char* flag;
    } const cases[] = {{-1, 0, "0"}, {DxQueuedByHand, 1, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.CsId);
        ModemRig rig(1, QStringLiteral("1"));
        AddContact(g().gCnLocal, TestContact().set(QStringLiteral("ID"), 7).set(QStringLiteral("Tel"), kTel));
        const QStringList parts = modem::SplitSms(QStringLiteral("生日快乐"), QString());
        SendJournal j({DxRecipient::greeting(QStringLiteral("生日短信"), 7, -1, kTel).key()}, parts);
        ASSERT_TRUE(j.continueFrom(QStringLiteral("u"), parts, fakes().clock.now()));
        ASSERT_TRUE(j.keep(g().gCnLocal));
        rig.queue(kTel, QStringLiteral("生日快乐"), QStringLiteral("生日短信"), 7, -1, c.CsId);
        ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0 && rig.allIdle(); }, 20000));
        EXPECT_EQ(rig.sim(0).sentPdus.size(), c.pdus);
        EXPECT_EQ(rig.value(QStringLiteral("SELECT DxSend FROM birthday WHERE ID = 7")).toString(),
                  QString::fromUtf8(c.flag));
    }
}

// A composer's greeting row whose first part a card acknowledged and whose
// second was in flight when the program stopped: taken again after the
// start, it is booked as of unknown outcome and never sent again, also when
// the clock has since gone ahead past the longest sending window (the row
// then being long out of date too).
TEST(SendBookkeeping, ARowWhosePartWasInFlightIsOfUnknownOutcomeWhateverTheClockSaysSince)
{
    const QDateTime queued = fakes().clock.now();
    for (const qint64 later : {qint64(60), qint64(40) * 24 * 3600}) {
        SCOPED_TRACE(later);
        fakes().clock.set(queued);
        ModemRig rig(1, QStringLiteral("1"));
        AddContact(g().gCnLocal, TestContact().set(QStringLiteral("ID"), 7).set(QStringLiteral("Tel"), kTel));
        const QString text = QString(80, QChar(0x798f));
        const QStringList parts = modem::SplitSms(text, QString());
        ASSERT_EQ(parts.size(), 2);
        rig.queue(kTel, text, QStringLiteral("生日短信"), 7, -1, -1);
        SendJournal j({DxRecipient::greeting(QStringLiteral("生日短信"), 7, -1, kTel).key()}, parts);
        ASSERT_TRUE(j.continueFrom(QStringLiteral("1?"), parts, fakes().clock.now()));
        ASSERT_TRUE(j.keep(g().gCnLocal));
        fakes().clock.set(queued.addSecs(later));
        ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0 && rig.allIdle(); }, 20000));
        EXPECT_TRUE(rig.sim(0).sentPdus.isEmpty());
        EXPECT_EQ(rig.value(QStringLiteral("SELECT group_concat(strStatus) FROM dxhistory")).toString(),
                  QStringLiteral("发送结果未知"));
        EXPECT_EQ(rig.value(QStringLiteral("SELECT DxSend FROM birthday WHERE ID = 7")).toString(), QStringLiteral("0"));
    }
}

// The master's clock went back after a row was queued (a clerk who set the
// date ahead, or a slave's clock ahead when it queued the row): the card
// hands the row's parts over by the clock now, earlier than the row's time.
// The program dies with one part's answer lost, or with both acknowledged
// and the booking not written (kept for a held file): the next start takes
// what went for the row's own, by whatever span the clock went back; a
// greeting's, kept under its occasion, and a card SMS's, kept under its row.
TEST(SendBookkeeping, ARowQueuedBeforeTheClockWentBackIsNotSentAgainAfterADeath)
{
    struct Case {
        const char* states;
        const char* status;
        const char* flag;
    } const cases[] = {{"1?", "发送结果未知", "0"}, {"11", "发送成功", "1"}};
    const QDateTime now = fakes().clock.now();
    for (const bool greeting : {true, false})
        for (const Case& c : cases)
            for (const int back : {3, 400}) {
                SCOPED_TRACE(std::string(greeting ? "greeting " : "card ") + c.states + "/" + std::to_string(back));
                fakes().clock.set(now);
                ModemRig rig(1, QStringLiteral("1"));
                AddContact(g().gCnLocal, TestContact().set(QStringLiteral("ID"), 7).set(QStringLiteral("Tel"), kTel));
                const QString text = QString(80, QChar(0x798f));
                const QStringList parts = modem::SplitSms(text, QString());
                fakes().clock.set(now.addDays(back));
                const int id = greeting ? rig.queue(kTel, text, QStringLiteral("生日短信"), 7, -1, -1)
                                        : rig.queue(kTel, text, QStringLiteral("积分短信"));
                fakes().clock.set(now);
                SendJournal j({greeting ? DxRecipient::greeting(QStringLiteral("生日短信"), 7, -1, kTel).key()
                                        : DxQueueRowKey(id)},
                              parts);
                ASSERT_TRUE(j.continueFrom(QString::fromUtf8(c.states), parts, now));
                ASSERT_TRUE(j.keep(g().gCnLocal));
                ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0 && rig.allIdle(); }, 20000));
                EXPECT_TRUE(rig.sim(0).sentPdus.isEmpty());
                EXPECT_EQ(rig.value(QStringLiteral("SELECT group_concat(strStatus) FROM dxhistory")).toString(),
                          QString::fromUtf8(c.status));
                if (greeting) {
                    EXPECT_EQ(rig.value(QStringLiteral("SELECT DxSend FROM birthday WHERE ID = 7")).toString(),
                              QString::fromUtf8(c.flag));
                }
            }
    fakes().clock.set(now);
}

// Every part of a row went, and the program died before the booking (or
// kept it for a held file); it starts again after the row's days in the
// queue are over: the row is booked as sent, not cancelled as expired.
TEST(SendBookkeeping, ARowWhosePartsAllWentIsBookedAfterItsDaysInTheQueue)
{
    const QDateTime now = fakes().clock.now();
    ModemRig rig(1, QStringLiteral("1"));
    g().gDxSetup.intSjStackKeep = 3;
    AddContact(g().gCnLocal, TestContact().set(QStringLiteral("ID"), 7).set(QStringLiteral("Tel"), kTel));
    const QString text = QString(80, QChar(0x798f));
    const QStringList parts = modem::SplitSms(text, QString());
    fakes().clock.set(now.addDays(-5));
    rig.queue(kTel, text, QStringLiteral("生日短信"), 7, -1, -1);
    SendJournal j({DxRecipient::greeting(QStringLiteral("生日短信"), 7, -1, kTel).key()}, parts);
    ASSERT_TRUE(j.continueFrom(QStringLiteral("11"), parts, fakes().clock.now()));
    ASSERT_TRUE(j.keep(g().gCnLocal));
    fakes().clock.set(now);
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0 && rig.allIdle(); }, 20000));
    EXPECT_TRUE(rig.sim(0).sentPdus.isEmpty());
    EXPECT_EQ(rig.value(QStringLiteral("SELECT group_concat(strStatus) FROM dxhistory")).toString(),
              QStringLiteral("发送成功"));
    EXPECT_EQ(rig.value(QStringLiteral("SELECT DxSend FROM birthday WHERE ID = 7")).toString(), QStringLiteral("1"));
}

// A greeting's occasion is kept booked whole once sent. A composer's row
// queued after that, for another occasion (the birth date edited since), is
// a new SMS: it goes out, and is not taken for sent; also when the booking
// was made by a clock ahead, put right before the row was queued.
TEST(SendBookkeeping, AComposersRowQueuedAfterItsKeyWasBookedWholeGoesOut)
{
    for (const int bookedDaysAgo : {20, -10}) {
        SCOPED_TRACE(bookedDaysAgo);
        ModemRig rig(1, QStringLiteral("1"));
        AddContact(g().gCnLocal, TestContact().set(QStringLiteral("ID"), 7).set(QStringLiteral("Tel"), kTel));
        const QDateTime queued = fakes().clock.now();
        SendJournal whole({DxRecipient::greeting(QStringLiteral("生日短信"), 7, -1, kTel).key()}, {QString()});
        ASSERT_TRUE(whole.continueFrom(QStringLiteral("1"), whole.segs(), queued.addDays(-bookedDaysAgo)));
        ASSERT_TRUE(whole.keep(g().gCnLocal));
        rig.queue(kTel, QStringLiteral("生日快乐"), QStringLiteral("生日短信"), 7, -1, -1);
        ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0 && rig.allIdle(); }, 20000));
        EXPECT_EQ(rig.sim(0).sentPdus.size(), 1);
        EXPECT_EQ(
            rig.value(QStringLiteral("SELECT group_concat(strStatus || '/' || intDxNum) FROM dxhistory")).toString(),
            QStringLiteral("发送成功/1"));
    }
}

// A row the history window queued by hand books whom it names once it went
// out, as the gateway and the relay do: a greeting's contact, a one-number
// batch's member by the number; and only this year's occasion of unknown
// outcome: a row of an earlier year, whose occasion has passed, books nothing.
TEST(SendBookkeeping, ARowQueuedByHandBooksTheOccasionOfTheRowResent)
{
    struct Case {
        const char* kind;
        const char* column;
        int birthId;    // -1: a batch of one number
        bool thisYear;  // this year's greeting is of unknown outcome
        const char* flag;
    } const cases[] = {
        {"生日短信", "DxSend", 7, true, "1"},
        {"生日短信", "DxSend", 7, false, "0"},
        {"婚日短信", "DxSendHr", -1, true, "1"},
        {"婚日短信", "DxSendHr", -1, false, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.birthId) + (c.thisYear ? " this year" : " earlier"));
        ModemRig rig(1, QStringLiteral("1"));
        AddContact(g().gCnLocal, TestContact().set(QStringLiteral("ID"), 7).set(QStringLiteral("Tel"), kTel));
        const QString kind = QString::fromUtf8(c.kind);
        if (c.thisYear) {
            const QStringList parts = modem::SplitSms(QStringLiteral("祝福"), QString());
            SendJournal j({DxRecipient::greeting(kind, 7, -1, kTel).key()}, parts);
            ASSERT_TRUE(j.continueFrom(QStringLiteral("u"), parts, fakes().clock.now()));
            ASSERT_TRUE(j.keep(g().gCnLocal));
        }
        rig.queue(kTel, QStringLiteral("祝福"), kind, c.birthId, -1, DxQueuedByHand);
        ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0 && rig.allIdle(); }, 20000));
        EXPECT_EQ(rig.sim(0).sentPdus.size(), 1);
        EXPECT_EQ(rig.value(QStringLiteral("SELECT %1 FROM birthday WHERE ID = 7").arg(QLatin1String(c.column))).toString(),
                  QString::fromUtf8(c.flag));
        // What is kept is the resend by hand (a later one asks first), and
        // the occasion it booked, whole.
        EXPECT_EQ(rig.value(QStringLiteral("SELECT group_concat(strParts) FROM DxSendJournal")).toString(),
                  QLatin1String(c.thisYear ? "1,1" : "1"));
        EXPECT_EQ(rig.value(QStringLiteral("SELECT count(*) FROM DxSendJournal WHERE strKey LIKE 'DxResent%'")).toInt(),
                  1);
    }
}

// A row queued by hand for whom no contact holds (a contact deleted since, a
// one-number batch whose number no contact holds now) takes no flag: once it
// went out its occasion is kept as accepted whole, so that a second resend
// asks first.
TEST(SendBookkeeping, ARowQueuedByHandForNoContactKeepsItsOccasionWhole)
{
    for (const int birthId : {9, -1}) {
        SCOPED_TRACE(birthId);
        ModemRig rig(1, QStringLiteral("1"));
        rig.queue(kTel, QStringLiteral("祝福"), QStringLiteral("生日短信"), birthId, -1, DxQueuedByHand);
        ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0 && rig.allIdle(); }, 20000));
        EXPECT_EQ(rig.sim(0).sentPdus.size(), 1);
        EXPECT_EQ(DxBooked(DxRecipient::greeting(QStringLiteral("生日短信"), birthId, -1, kTel)), 1);
    }
}

TEST(SendBookkeeping, GreetingForADeletedContactChangesNoCachedRecord)
{
    ModemRig rig(1, QStringLiteral("1"));
    AddContact(g().gCnLocal, TestContact().set(QStringLiteral("ID"), 8).set(QStringLiteral("Tel"), kTel));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    rig.queue(kTel, QStringLiteral("x"), QStringLiteral("生日短信"), 7);
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 20000));
    EXPECT_EQ(g().gBirth[0].DxSend.str(), QStringLiteral("0"));
}

}  // namespace
