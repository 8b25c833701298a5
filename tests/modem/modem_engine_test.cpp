#include "modem_rig.h"

#include "core/station.h"
#include "sms/modem_engine.h"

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

}  // namespace
