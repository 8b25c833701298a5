/*
 * Turns the station's state into enabled flags for the main window's commands and, together with
 * the lock, for the tray and floating menus. Both tables depend on their arguments alone, so they
 * have to be fetched again after the state, the row count or the lock changes.
 */
#include "rights.h"

#include "core/station.h"

StationState CurrentStationState()
{
    const Station& s = g();
    // Tested first, so gOnLine counts for slaves only.
    if (s.isMaster())
        return StationState::Master;
    return s.gOnLine ? StationState::OnlineSlave : StationState::OfflineSlave;
}

CmdRights RightsFor(StationState state, int rows)
{
    const bool edits = state != StationState::OfflineSlave;
    CmdRights r;
    r.cmdAdd = edits;
    r.cmdEditCaption = edits ? QStringLiteral("修改(&M)") : QStringLiteral("查看(&M)");
    r.whileRows = rows > 0;
    r.cmdDel = edits && rows > 0;
    r.cmdSetup = true;
    r.sms = edits;
    r.smsHistory = edits;
    r.mnuFileAddIn = state == StationState::Master;
    r.mnuHuiyuan = true;
    return r;
}

QList<QPair<QString, bool>> LoginMenuStates(bool locked, StationState state)
{
    const bool open = !locked;
    const bool sms = open && state != StationState::OfflineSlave;
    // The last three entries stay enabled while locked.
    return {
        {QStringLiteral("mnuSetup"), open},   {QStringLiteral("mnuDxqf"), sms},
        {QStringLiteral("mnuJsSetup"), open}, {QStringLiteral("mnuRzSetup"), open},
        {QStringLiteral("mnuNotify"), open},  {QStringLiteral("mnuWnl"), open},
        {QStringLiteral("mnuFudong"), true},  {QStringLiteral("mnuLog"), true},
        {QStringLiteral("mnuExit"), true},
    };
}
