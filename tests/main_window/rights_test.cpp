/*
 * Checks which commands and menus a station may use. CurrentStationState derives one of three
 * states from the role in strC_S and the flag gOnLine; RightsFor combines that state with the
 * number of rows shown, and LoginMenuStates combines it with the lock. The tests walk tables of
 * these inputs, so a changed right shows up as one failing row.
 */
#include "main_window/rights.h"

#include "core/station.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// One input pair and the rights expected for it; sms stands for both the sending and the history
// right.
struct RightsCase {
    StationState state;
    int rows;
    bool add;
    const char* edit;
    bool whileRows, del, sms, addIn;
};

TEST(Rights, ProcCmdTableByStationStateAndRows)
{
    const char* modify = "修改(&M)";
    const char* view = "查看(&M)";
    // whileRows depends on the rows alone, while del needs rows and a station that may write. The
    // offline slave with 2 rows shows the difference: whileRows is true and del false. addIn is
    // left to the master.
    const RightsCase cases[] = {
        {StationState::Master, 3, true, modify, true, true, true, true},
        {StationState::Master, 0, true, modify, false, false, true, true},
        {StationState::OnlineSlave, 1, true, modify, true, true, true, false},
        {StationState::OnlineSlave, 0, true, modify, false, false, true, false},
        {StationState::OfflineSlave, 2, false, view, true, false, false, false},
        {StationState::OfflineSlave, 0, false, view, false, false, false, false},
    };
    for (const RightsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.state) << " rows " << c.rows);
        const CmdRights r = RightsFor(c.state, c.rows);
        EXPECT_EQ(r.cmdAdd, c.add);
        EXPECT_EQ(r.cmdEditCaption, QString::fromUtf8(c.edit));
        EXPECT_EQ(r.whileRows, c.whileRows);
        EXPECT_EQ(r.cmdDel, c.del);
        EXPECT_EQ(r.sms, c.sms);
        EXPECT_EQ(r.smsHistory, c.sms);
        EXPECT_EQ(r.mnuFileAddIn, c.addIn);
        EXPECT_TRUE(r.cmdSetup);
        EXPECT_TRUE(r.mnuHuiyuan);
    }
}

TEST(Rights, TheStationStateComesFromTheRoleAndTheConnection)
{
    Station& s = g();
    // The steps build on each other, as each changes just the role or the flag in the shared
    // station.
    s.gSetup.strC_S = "S";
    EXPECT_EQ(CurrentStationState(), StationState::Master);
    s.gOnLine = true;  // a master is a master whatever the flag says
    EXPECT_EQ(CurrentStationState(), StationState::Master);
    s.gSetup.strC_S = "C";
    EXPECT_EQ(CurrentStationState(), StationState::OnlineSlave);
    s.gOnLine = false;
    EXPECT_EQ(CurrentStationState(), StationState::OfflineSlave);
}

TEST(Rights, LockedMenusKeepOnlyTheFloatingWindowTheLoginAndTheExit)
{
    const QStringList alwaysOn{QStringLiteral("mnuFudong"), QStringLiteral("mnuLog"), QStringLiteral("mnuExit")};
    for (StationState st : {StationState::Master, StationState::OnlineSlave, StationState::OfflineSlave}) {
        for (const auto& [name, on] : LoginMenuStates(true, st))
            EXPECT_EQ(on, alwaysOn.contains(name)) << name.toStdString();
    }
}

TEST(Rights, UnlockedMenusOpenEverythingButGroupSendOnAnOfflineSlave)
{
    struct Case {
        StationState state;
        bool dxqf;
    };
    for (const Case c : {Case{StationState::Master, true}, Case{StationState::OnlineSlave, true},
                         Case{StationState::OfflineSlave, false}}) {
        const auto states = LoginMenuStates(false, c.state);
        // The loop sees only the entries that were returned, so without this count a missing menu
        // would go unnoticed.
        EXPECT_EQ(states.size(), 9);
        for (const auto& [name, on] : states)
            EXPECT_EQ(on, name == QLatin1String("mnuDxqf") ? c.dxqf : true) << name.toStdString();
    }
}

}  // namespace
