/*
 * Runs the command dialogue that prepares a modem card for use against a simulated modem, then
 * checks the logged commands and the state the card is left in. The simulator answers each command
 * normally unless a reply is scripted for it. The tests let the rig's clock run until InitDone is
 * set, or until Job falls back to 0 when the dialogue is meant to fail.
 */
#include "modem_rig.h"

#include "core/station.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using Reply = SimModem::Reply;

// An inbox read on a card never initialised runs the init only.
void StartInit(ModemRig& rig) { rig.run(200); }

TEST(CardInit, WalksTheCommandsAndLeavesEcho)
{
    ModemRig rig;
    // The blanks around the number must not reach the modem: the expected AT+CCFC command carries
    // it trimmed.
    g().gDxSetup.DxTxContent[21] = QStringLiteral(" 13800138000 ");
    StartInit(rig);
    ASSERT_EQ(rig.card(0).Job, 1);
    ASSERT_TRUE(rig.runUntil([&] { return rig.card(0).InitDone; }, 10000));
    EXPECT_EQ(rig.sim(0).log,
              QStringList({QStringLiteral("AT"), QStringLiteral("ATE0"), QStringLiteral("AT+CMGF=0"),
                           QStringLiteral("AT+CLIP=0"), QStringLiteral("AT+CCFC=0,3,\"13800138000\",129"),
                           QStringLiteral("AT+CNMI=0,0,0,0,0")}));
    EXPECT_FALSE(rig.sim(0).echo);
    EXPECT_EQ(rig.card(0).Job, 0);
    EXPECT_FALSE(rig.card(0).appOn);
    EXPECT_TRUE(rig.card(0).commOn);
}

TEST(CardInit, CallForwardingCommand)
{
    struct Case {
        QString number;
        QString command;  // "" : no call-forwarding command at all
    };
    // An empty number switches forwarding off. A quote inside the number would end the quoted
    // argument and turn the rest into a second command, so no AT+CCFC is expected at all.
    const QList<Case> cases = {
        {QString(), QStringLiteral("AT+CCFC=0,4")},
        {QStringLiteral("010888"), QStringLiteral("AT+CCFC=0,3,\"010888\",129")},
        {QStringLiteral("138\";+CMGD=1,4"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        ModemRig rig;
        g().gDxSetup.DxTxContent[21] = c.number;
        ASSERT_TRUE(rig.runUntil([&] { return rig.card(0).InitDone; }, 10000));
        const QStringList ccfc = rig.sim(0).log.filter(QStringLiteral("AT+CCFC"));
        EXPECT_EQ(ccfc, c.command.isEmpty() ? QStringList() : QStringList{c.command});
    }
}

TEST(CardInit, PhoneAnsweringErrorToCnmiStillFinishes)
{
    ModemRig rig(1, QStringLiteral("1"));
    rig.sim(0).script(QStringLiteral("AT+CNMI"), {Reply::Error});
    rig.card(0).Job = 1;  // a phone never reads its inbox: start the init by hand
    rig.card(0).TimeInit = fakes().clock.now();
    rig.card(0).appOn = true;
    ASSERT_TRUE(rig.runUntil([&] { return rig.card(0).InitDone; }, 10000));
    EXPECT_EQ(rig.card(0).Job, 0);
}

TEST(CardInit, FailedCommandIsRetriedForTenSecondsThenGivesUp)
{
    ModemRig rig;
    rig.sim(0).script(QStringLiteral("AT+CMGF"), {Reply::Error}, 1000);
    g().gTxStatus[0] = QStringLiteral("<卡3手机/短信猫故障>");
    // Job is 0 before the init starts, so without this the wait below would end at once.
    StartInit(rig);
    ASSERT_TRUE(rig.runUntil([&] { return rig.card(0).Job == 0; }, 20000));
    const int tries = int(rig.sim(0).log.filter(QStringLiteral("AT+CMGF")).size());
    EXPECT_GE(tries, 10);  // about two ticks per try for ten seconds
    EXPECT_FALSE(rig.card(0).InitDone);
    // Card index 0 is shown as 卡1 and joins the card already listed instead of replacing it.
    EXPECT_EQ(g().gTxStatus[0], QStringLiteral("<卡1,卡3手机/短信猫故障>"));
    EXPECT_GE(modem::SecsBetween(rig.card(0).TimeInit, fakes().clock.now()), 10);
}

}  // namespace
