/*
 * Checks how a text is cut into SMS parts and how queued rows are handed to idle cards. The
 * fixture builds two cards of type "1" and calls the dispatcher's timer method by hand, so one
 * tick is one pass. Tests first set the clock, the limits and the cards' times, then tick and read
 * what each card was given: Job is 0 for idle, 2 for sending, 3 for reading the inbox.
 */
#include "modem_rig.h"

#include "core/station.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using modem::SplitSms;

TEST(SmsParts, SplitWithAndWithoutSignature)
{
    struct Case {
        int length;
        QString signature;
        QList<int> parts;  // lengths of the pieces before the signature
    };
    // A part holds 70 characters with the signature counted in: 【ABC】 takes 5 and leaves 65, so
    // 130 characters make two parts. An empty text still gives one part.
    const QList<Case> cases = {
        {140, QString(), {70, 70}},
        {141, QString(), {70, 70, 1}},
        {130, QStringLiteral("【ABC】"), {65, 65}},
        {1, QString(), {1}},
        {0, QString(), {0}},
    };
    for (const Case& c : cases) {
        const QStringList parts = SplitSms(QString(c.length, QLatin1Char('x')), c.signature);
        // The sizes must match before the loop, which indexes c.parts by the position in parts.
        ASSERT_EQ(parts.size(), c.parts.size()) << c.length;
        for (int k = 0; k < parts.size(); ++k)
            EXPECT_EQ(parts[k], QString(c.parts[k], QLatin1Char('x')) + c.signature);
    }
}

TEST(SmsParts, NeverSplitASurrogatePair)
{
    const QString face = QString::fromUcs4(U"\U0001F600");
    // The face takes two UTF-16 units, at positions 69 and 70, so a plain cut at 70 would fall
    // between them. The pair moves whole to the second part and the first keeps 69.
    const QString text = QString(69, QLatin1Char('x')) + face + QStringLiteral("y");
    const QStringList parts = SplitSms(text, QString());
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], QString(69, QLatin1Char('x')));
    EXPECT_EQ(parts[1], face + QStringLiteral("y"));
}

// The dispatcher alone: cards stay where it puts them (no dialogue runs).
struct Dispatch : testing::Test {
    void SetUp() override
    {
        auto own = std::make_unique<modem::ModemStore>();
        // The rig takes ownership of the store, so this pointer is good only while the rig lives.
        store = own.get();
        rig = std::make_unique<ModemRig>(2, QStringLiteral("1 1"), std::move(own));
        // A card takes no job too soon after its last one, so the clock moves on before the first
        // tick.
        fakes().clock.advance(5000);
    }
    void tick() { rig->driver->tmrSjDxStack(); }
    std::unique_ptr<ModemRig> rig;
    modem::ModemStore* store = nullptr;
};

TEST_F(Dispatch, TwoIdleCardsTakeTheTwoOldestRowsInOneTick)
{
    const int a = rig->queue(kTel, QStringLiteral("A"));
    const int b = rig->queue(kTel, QStringLiteral("B"));
    const int c = rig->queue(kTel, QStringLiteral("C"));
    tick();
    EXPECT_EQ(rig->card(0).Stack.StackId, a);
    EXPECT_EQ(rig->card(1).Stack.StackId, b);
    EXPECT_EQ(rig->card(0).Job, 2);
    EXPECT_TRUE(rig->card(0).appOn);
    // The two taken rows are handed to no other card.
    modem::SjDxStackRow next;
    ASSERT_TRUE(store->GetSjDxStackFromMdb(next));
    EXPECT_EQ(next.StackId, c);
}

// Cards made anew (start-up binding, modem detection) hold no row: a row the
// old cards held is taken again.
TEST_F(Dispatch, CardsMadeAnewTakeTheRowsTheOldOnesHeld)
{
    const int a = rig->queue(kTel, QStringLiteral("A"));
    tick();
    ASSERT_EQ(rig->card(0).Stack.StackId, a);
    rig->driver->OpenSjCards();
    fakes().clock.advance(5000);
    tick();
    EXPECT_EQ(rig->card(0).Stack.StackId, a);
}

TEST_F(Dispatch, DailyLimitOfTheCardThatWouldSend)
{
    // The limit counts parts, not rows. With 9 sent, two more would make 11, so card 0 is passed
    // over for the 71-character row; a one-part row brings it to exactly 10 and is still allowed.
    g().gDxSetup.intSjDayLim = 10;
    ExecOn(rig->dbPath, QStringLiteral("UPDATE SjDxHaveSend SET datDay = ?, lngNums = 9 WHERE Id = 0"),
           {DbDateText(fakes().clock.now().date())});
    const int two = rig->queue(kTel, QString(71, QLatin1Char('x')));
    tick();
    EXPECT_EQ(rig->card(0).Job, 0);
    EXPECT_EQ(rig->card(1).Stack.StackId, two);
    const int one = rig->queue(kTel, QStringLiteral("x"));
    fakes().clock.advance(5000);
    tick();
    EXPECT_EQ(rig->card(0).Stack.StackId, one);
}

// A count holds only for the day in datDay: 50 sent yesterday leaves the card free under a limit
// of 1.
TEST_F(Dispatch, YesterdaysCountDoesNotLimitToday)
{
    g().gDxSetup.intSjDayLim = 1;
    ExecOn(rig->dbPath, QStringLiteral("UPDATE SjDxHaveSend SET datDay = ?, lngNums = 50 WHERE Id = 0"),
           {DbDateText(fakes().clock.now().date().addDays(-1))});
    const int id = rig->queue(kTel, QStringLiteral("x"));
    tick();
    EXPECT_EQ(rig->card(0).Stack.StackId, id);
}

// With intSjStackKeep at 1, a row lasts until 01:00 on the day after it was queued, however long
// that is: queued at 23:59 it is cancelled after 61 minutes, queued at 00:00 it is still sent
// after almost 25 hours.
TEST_F(Dispatch, ExpiredRowsAreCancelled)
{
    struct Case {
        QTime queued;
        QTime now;  // next day
        bool cancelled;
    };
    const QList<Case> cases = {
        {QTime(23, 59), QTime(0, 59), false},
        {QTime(23, 59), QTime(1, 0), true},
        {QTime(0, 0), QTime(1, 0), true},
        {QTime(0, 0), QTime(0, 59, 59), false},
    };
    g().gDxSetup.intSjStackKeep = 1;
    for (const Case& c : cases) {
        const QDate day(2024, 5, 3);
        fakes().clock.set(QDateTime(day, c.queued));
        const int id = rig->queue(kTel, QStringLiteral("x"));
        fakes().clock.set(QDateTime(day.addDays(1), c.now));
        // Drops the row an earlier case may have left on the card, which would otherwise not be
        // idle.
        rig->card(0) = {};
        rig->card(0).SjType = "1";
        rig->card(1).TimeJob = rig->card(0).TimeJob = fakes().clock.now().addSecs(-10);
        rig->card(1).Job = 5;  // keep card 2 out of it
        tick();
        // A row that is taken stays in the table until its send is finished, so a missing row
        // means it was cancelled.
        const bool gone = rig->value(QStringLiteral("SELECT COUNT(*) FROM SjDxStack WHERE StackId = ?"), {id}).toInt() == 0;
        EXPECT_EQ(gone, c.cancelled) << c.queued.toString().toStdString() << " " << c.now.toString().toStdString();
        EXPECT_EQ(rig->card(0).Job, c.cancelled ? 0 : 2);
        // A kept row would be the oldest one in the next case and be handled first.
        ExecOn(rig->dbPath, QStringLiteral("DELETE FROM SjDxStack"));
    }
    // No single card took the cancelled row, so strDxUser names both M1 and M2, and no part is
    // counted.
    Query q(g().gCnLocal, QStringLiteral("SELECT strStatus, strFor, strDxUser, intDxNum FROM dxhistory"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.textOrEmpty(0), QStringLiteral("取消发送"));
    EXPECT_EQ(q.textOrEmpty(1), QStringLiteral("手机短信发送时间过期"));
    EXPECT_EQ(q.textOrEmpty(2), QStringLiteral("M1 M2"));
    EXPECT_EQ(q.integer(3), 0);
}

TEST_F(Dispatch, NothingWhileExitingOrTooSoon)
{
    rig->queue(kTel, QStringLiteral("x"));
    g().gSjExit = true;
    tick();
    EXPECT_EQ(rig->card(0).Job, 0);
    g().gSjExit = false;
    // With the exit flag cleared, only the three seconds since the last job hold the cards back.
    rig->card(0).TimeJob = rig->card(1).TimeJob = fakes().clock.now().addSecs(-3);
    tick();
    EXPECT_EQ(rig->card(0).Job, 0);
    EXPECT_EQ(rig->card(1).Job, 0);
}

// The master's clock went back after a card's last job or inbox read (a
// clerk who set the date ahead puts it right): the card does not wait for
// the clock to reach that time again, its rows waiting meanwhile.
TEST_F(Dispatch, AClockGoneBackSinceACardsLastJobHoldsNoCardBack)
{
    const int id = rig->queue(kTel, QStringLiteral("x"));
    // The time since the last job is now negative and must count as long enough.
    rig->card(0).TimeJob = rig->card(1).TimeJob = fakes().clock.now().addDays(1);
    // Card 0 takes the only row, which leaves this card nothing to send and its inbox to read.
    rig->card(1).SjType = "0";
    rig->card(1).TimeInbox = fakes().clock.now().addDays(1);
    tick();
    EXPECT_EQ(rig->card(0).Stack.StackId, id);
    EXPECT_EQ(rig->card(1).Job, 3);
}

TEST_F(Dispatch, ModemWithNothingToSendReadsItsInbox)
{
    rig->card(0).SjType = "0";
    // The inbox is due after 30 seconds: 29 are too few, and one more second makes the card read
    // it.
    rig->card(0).TimeInbox = fakes().clock.now().addSecs(-29);
    tick();
    EXPECT_EQ(rig->card(0).Job, 0);
    fakes().clock.advance(1000);
    tick();
    EXPECT_EQ(rig->card(0).Job, 3);
    EXPECT_EQ(rig->card(1).Job, 0);  // a phone
}

TEST_F(Dispatch, TakenRowIsCutTo500Characters)
{
    rig->queue(kTel, QString(600, QLatin1Char('x')));
    tick();
    EXPECT_EQ(rig->card(0).Stack.strContent.size(), 500);
    // The parts are made from the cut text: 500 characters give seven parts of 70 and one of 10,
    // where 600 would give nine.
    EXPECT_EQ(rig->card(0).Seg.size(), 8);  // every character goes out
}

}  // namespace
