#include "modem_rig.h"

#include "core/station.h"
#include "sms/modem_engine.h"
#include "sms/modem_timers.h"

#include <gtest/gtest.h>

namespace {

// The contract's view of the cards, as the main window's exit uses it.
struct EngineCards : testing::Test {
    void SetUp() override
    {
        rig = std::make_unique<ModemRig>(1, QStringLiteral("1"));
        engine.OpenSjCards();
        engine.driver().card(0).Job = 1;  // an init, as a first job does
        engine.driver().card(0).appOn = true;
    }
    void run(int ms)
    {
        modem::ModemDriver& d = engine.driver();
        for (int t = 0; t < ms; t += 20) {
            fakes().clock.advance(20);
            rig->settle();
            if (d.card(0).commOn)
                d.TimerMainComm(0);
            if ((t / 20) % 10 == 0 && d.card(0).appOn)
                d.TimerMainApp(0);
        }
    }
    std::unique_ptr<ModemRig> rig;
    modem::ModemEngine engine;
};

TEST_F(EngineCards, ViewFollowsTheDriver)
{
    ASSERT_EQ(engine.cardCount(), 1);
    EXPECT_EQ(engine.card(0).Job, 1);
    EXPECT_EQ(engine.card(0).hCom, 0);
    run(5000);
    EXPECT_TRUE(engine.driver().card(0).InitDone);
    EXPECT_EQ(engine.card(0).Job, 0);
    EXPECT_NE(engine.card(0).hCom, 0);
}

TEST_F(EngineCards, ExitClosesDirectlyOrThroughTheRequest)
{
    run(5000);
    SjCardState& c = engine.card(0);
    c.CloseReq = -1;  // the exit's request while an operation is pending
    engine.card(0);   // the next look hands it to the driver
    EXPECT_TRUE(engine.driver().card(0).CloseReq);
    engine.driver().TimerMainComm(0);
    EXPECT_EQ(engine.card(0).hCom, 0);

    engine.driver().card(0).Job = 1;
    engine.driver().card(0).appOn = true;
    run(5000);
    ASSERT_NE(engine.card(0).hCom, 0);
    engine.CloseComm(0);
    engine.stopCardPump(0);
    EXPECT_EQ(engine.card(0).hCom, 0);
    EXPECT_FALSE(engine.driver().card(0).commOn);
    engine.CloseSjCards();
    EXPECT_FALSE(engine.driver().cardsOpen());
}

// The new-SMS indicator reaches the main window through the contract: the
// blink's ticks, and the stop that leaves the floating picture shown.
class RecordingView : public NewSmView {
public:
    void showNewSm(bool on) override { seen << (on ? QStringLiteral("on") : QStringLiteral("off")); }
    void newSmStopped() override { seen << QStringLiteral("stopped"); }
    QStringList seen;
};

TEST(NewSmIndicator, BlinksAndStopsThroughTheEngine)
{
    CardSmsEngine engine;
    RecordingView view;
    engine.setNewSmView(&view);
    modem::ModemDriver& d = engine.cards.driver();
    d.newSmOn = true;  // as the inbox job sets it on a stored SMS
    d.TimerDxNewSm();
    d.TimerDxNewSm();
    d.TimerDxNewSm();
    engine.StopNewSmBlink();
    EXPECT_FALSE(d.newSmOn);
    EXPECT_EQ(view.seen, (QStringList{QStringLiteral("on"), QStringLiteral("off"), QStringLiteral("on"),
                                      QStringLiteral("stopped")}));
    // A new blink starts from off again, so its first tick shows the picture.
    d.newSmOn = true;
    d.TimerDxNewSm();
    EXPECT_EQ(view.seen.last(), QStringLiteral("on"));
    // Without a view (the main window gone) nothing is called.
    engine.setNewSmView(nullptr);
    d.TimerDxNewSm();
    engine.StopNewSmBlink();
    EXPECT_EQ(view.seen.size(), 5);
}

// Closing the cards (the SMS settings change the channel) keeps new SMS
// blinking until the SMS history window stops the indicator.
TEST(NewSmIndicator, KeepsBlinkingAfterTheCardsClose)
{
    modem::ModemDriver d;
    modem::ModemTimers timers(d);
    timers.start();
    d.newSmOn = true;
    timers.stop();
    EXPECT_FALSE(timers.running());
    EXPECT_TRUE(timers.blinking());
    timers.start();
    d.stopNewSmBlink();
    timers.stop();
    EXPECT_FALSE(timers.blinking());
}

}  // namespace
