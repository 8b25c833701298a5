/*
 * Checks what the modem driver does when a card fails, stalls or is shut down, and the notes and
 * signs the user sees of it. The fault note in gTxStatus[0] names the faulty cards: a failed start
 * adds a card, a successful one removes it. The tests run a ModemRig with simulated modems, or set
 * a card's state and start time by hand and call a single timer routine, which tests a time limit
 * without waiting for it. Job is 0 when idle, 1 during init and 2 during a send.
 */
#include "modem_rig.h"

#include "core/station.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using Reply = SimModem::Reply;

TEST(FaultNote, AddAndRemoveCards)
{
    struct Case {
        QString before;
        int card;  // index
        int kind;
        QString after;
    };
    // The index counts from 0 but the text from 1, so 11 gives 卡12. Kind 1 adds and 0 removes.
    // Cards stand in numerical order, adding one twice changes nothing, and taking out the last
    // one empties the whole note.
    const QList<Case> cases = {
        {QString(), 0, 1, QStringLiteral("<卡1手机/短信猫故障>")},
        {QString(), 0, 0, QString()},
        {QStringLiteral("<卡1,卡3手机/短信猫故障>"), 1, 1, QStringLiteral("<卡1,卡2,卡3手机/短信猫故障>")},
        {QStringLiteral("<卡3手机/短信猫故障>"), 11, 1, QStringLiteral("<卡3,卡12手机/短信猫故障>")},
        {QStringLiteral("<卡3手机/短信猫故障>"), 0, 1, QStringLiteral("<卡1,卡3手机/短信猫故障>")},
        {QStringLiteral("<卡3手机/短信猫故障>"), 2, 1, QStringLiteral("<卡3手机/短信猫故障>")},
        {QStringLiteral("<卡3手机/短信猫故障>"), 2, 0, QString()},
        {QStringLiteral("<卡3,卡12手机/短信猫故障>"), 11, 0, QStringLiteral("<卡3手机/短信猫故障>")},
        {QStringLiteral("<卡3手机/短信猫故障>"), 4, 0, QStringLiteral("<卡3手机/短信猫故障>")},
    };
    modem::ModemDriver d;
    for (const Case& c : cases) {
        g().gTxStatus[0] = c.before;
        d.SetSjCardOverTime(c.card, c.kind);
        EXPECT_EQ(g().gTxStatus[0], c.after) << c.before.toStdString() << " " << c.card << " " << c.kind;
    }
}

// A device whose model answer was blank, first or last, is still a card.
TEST(CardFaults, EveryPortIsACardWhateverItsModel)
{
    // The blank parts the models, so " M2" means an empty model and then M2. Dropping empty parts
    // would leave one card for two ports and pair M2 with COM1.
    for (const char* models : {" M2", "M1 "}) {
        ModemRig rig(2, QStringLiteral("1 1"));
        g().gDxSetup.DxUser = QString::fromUtf8(models);
        rig.driver->OpenSjCards();
        ASSERT_EQ(rig.driver->cardCount(), 2) << models;
        EXPECT_EQ(rig.card(0).Card.str() + QLatin1Char('|') + rig.card(1).Card.str(),
                  QString::fromUtf8(models).replace(QLatin1Char(' '), QLatin1Char('|')));
        EXPECT_EQ(rig.card(1).Com.str(), QStringLiteral("COM2"));
        rig.queue(kTel, QStringLiteral("x"));
        rig.queue(kTel, QStringLiteral("y"));
        ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 20000));
        EXPECT_EQ(rig.sim(0).sentPdus.size() + rig.sim(1).sentPdus.size(), 2);
    }
}

TEST(CardFaults, PortThatDoesNotOpenGivesUpAtOnce)
{
    ModemRig rig(1, QStringLiteral("0"));
    const int id = rig.queue(kTel, QStringLiteral("x"));
    g().gDxSetup.DxUserCom = QStringLiteral("COM9");  // no such port
    rig.driver->OpenSjCards();
    // Five seconds is less than the ten an init may take, so passing shows that no retry window
    // was waited out.
    ASSERT_TRUE(rig.runUntil([&] { return !rig.panel3.isEmpty(); }, 5000));
    EXPECT_EQ(rig.panel3.first(), QStringLiteral("[卡1]启动失败,手机/短信猫故障"));
    EXPECT_EQ(g().gTxStatus[0], QStringLiteral("<卡1手机/短信猫故障>"));
    EXPECT_EQ(rig.value(QStringLiteral("SELECT intSendFlag FROM SjDxStack WHERE StackId = ?"), {id}).toInt(), 0);
    EXPECT_EQ(rig.card(0).Job, 0);
}

TEST(CardFaults, PortHeldElsewhereDoesNotOpen)
{
    ModemRig rig;
    // Has to stay in scope: COM1 is held for as long as this handle lives. The rig has not opened
    // the port yet at this point, or this open would fail.
    auto other = serialLines().open(QStringLiteral("COM1"));
    ASSERT_TRUE(other);
    ASSERT_TRUE(rig.runUntil([&] { return !rig.panel3.isEmpty(); }, 5000));
    EXPECT_EQ(rig.panel3.first(), QStringLiteral("[卡1]启动失败,手机/短信猫故障"));
}

TEST(CardFaults, SuccessfulInitClearsTheCardFromTheNote)
{
    ModemRig rig;
    g().gTxStatus[0] = QStringLiteral("<卡1,卡2手机/短信猫故障>");
    ASSERT_TRUE(rig.runUntil([&] { return rig.card(0).InitDone; }, 10000));
    EXPECT_EQ(g().gTxStatus[0], QStringLiteral("<卡2手机/短信猫故障>"));
}

// A card tries its start 10 s and a send 40 s before it gives up; a try
// begun at a time ahead of now (the clock went back since) is long over.
TEST(CardFaults, RetryWindowsOfInitAndSend)
{
    struct Case {
        qint64 secsAgo;
        bool givenUp;
    };
    const qint64 day = 24 * 3600;
    // Minus a day puts the start 24 hours ahead of the clock; a plain elapsed-time test would find
    // a negative age and keep the card busy for a day.
    for (const Case& t : {Case{5, false}, Case{11, true}, Case{-day, true}}) {
        SCOPED_TRACE(t.secsAgo);
        ModemRig rig(1, QStringLiteral("1"));
        modem::SjCardState& c = rig.card(0);
        c.Job = 1;
        c.TimeInit = fakes().clock.now().addSecs(-t.secsAgo);
        rig.driver->ProcComOverTimeOrOpenFailure(0, 1);
        EXPECT_EQ(c.Job, t.givenUp ? 0 : 1);
    }
    // The limit itself counts as over: 39 seconds leaves the send going, 40 ends it and takes the
    // row off the queue.
    for (const Case& t : {Case{39, false}, Case{40, true}, Case{-day, true}}) {
        SCOPED_TRACE(t.secsAgo);
        ModemRig rig(1, QStringLiteral("1"));
        modem::SjCardState& c = rig.card(0);
        rig.queue(kTel, QStringLiteral("x"));
        fakes().clock.advance(5000);
        rig.driver->tmrSjDxStack();
        ASSERT_EQ(c.Job, 2);
        c.TimeSend = fakes().clock.now().addSecs(-t.secsAgo);
        rig.driver->ProcDxSendOverTime(0, QStringLiteral("x"));
        EXPECT_EQ(c.Job, t.givenUp ? 0 : 2);
        EXPECT_EQ(rig.queued(), t.givenUp ? 0 : 1);
    }
}

TEST(CardFaults, BusyIndicatorCyclesThroughEightStates)
{
    ModemRig rig;
    rig.driver->Timer3();
    EXPECT_EQ(rig.panel2, QString());
    rig.card(0).Job = 2;
    QStringList seen;
    for (int k = 0; k < 9; ++k) {
        rig.driver->Timer3();
        seen << rig.panel2;
    }
    // One to seven arrows and then an empty panel make eight states; the ninth tick starts over
    // with one arrow.
    EXPECT_EQ(seen, QStringList({">", ">>", ">>>", ">>>>", ">>>>>", ">>>>>>", ">>>>>>>", "", ">"}));
    rig.card(0).Job = 0;
    rig.driver->Timer3();
    EXPECT_EQ(rig.panel2, QString());
    EXPECT_EQ(rig.driver->timer3Step, 0);
}

TEST(CardFaults, NewSmsBlink)
{
    modem::ModemDriver d;
    QList<bool> shown;
    d.onNewSmBlink = [&](bool on) { shown << on; };
    d.TimerDxNewSm();
    d.TimerDxNewSm();
    d.TimerDxNewSm();
    EXPECT_EQ(shown, QList<bool>({true, false, true}));
}

TEST(CardFaults, ExitWaitClosesIdleCardsAndEnds)
{
    ModemRig rig(2, QStringLiteral("1 1"));
    rig.queue(kTel, QStringLiteral("x"));
    rig.queue(kTel, QStringLiteral("y"));
    // The first two messages just get both ports open; the third then makes one card busy while
    // the other is idle.
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 20000));
    ASSERT_TRUE(rig.card(0).hCom && rig.card(1).hCom);
    rig.queue(kTel, QStringLiteral("x"));
    ASSERT_TRUE(rig.runUntil([&] { return rig.card(0).Job == 2 || rig.card(1).Job == 2; }, 20000));
    const int busy = rig.card(0).Job == 2 ? 0 : 1;
    g().gSjExit = true;
    bool done = false;
    rig.driver->onExitDone = [&] { done = true; };
    rig.driver->TimerExit();
    rig.driver->TimerMainComm(1 - busy);
    EXPECT_FALSE(rig.card(1 - busy).hCom);
    EXPECT_TRUE(rig.card(busy).hCom);
    EXPECT_FALSE(done);
    // An idle card with a write still going out is closed by its pump.
    rig.card(busy).Pending[1] = true;
    rig.card(busy).Job = 0;
    rig.driver->TimerExit();
    EXPECT_TRUE(rig.card(busy).CloseReq);
    rig.card(busy).Pending[1] = false;
    rig.driver->TimerMainComm(busy);
    EXPECT_FALSE(rig.card(busy).hCom);
    EXPECT_FALSE(rig.card(busy).commOn);
    // Closing the last port does not report the end; the next TimerExit finds no card open and
    // calls onExitDone.
    rig.driver->TimerExit();
    EXPECT_TRUE(done);
    EXPECT_FALSE(rig.driver->cardsOpen());
}

TEST(CardFaults, MessageBoxWaitsUntilTheStepIsOver)
{
    ModemRig rig(1, QStringLiteral("1"));
    // Without this row the count of sent messages cannot be updated, which raises the notice; the
    // message itself still goes out.
    ExecOn(rig.dbPath, QStringLiteral("DELETE FROM SjDxHaveSend WHERE Id = 0"));
    rig.queue(kTel, QStringLiteral("x"));
    ASSERT_TRUE(rig.runUntil([&] { return rig.queued() == 0; }, 20000));
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
    ASSERT_TRUE(rig.driver->noticesWaiting());
    rig.driver->showNotices();
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_TRUE(fakes().prompter.calls[0].text.startsWith(QStringLiteral("更新生日数据库手机短信已发送条数失败 ")));
    EXPECT_EQ(fakes().prompter.calls[0].title, QStringLiteral("云雀生日提醒v5.0"));
    EXPECT_EQ(rig.sim(0).sentPdus.size(), 1);
}

}  // namespace
