#pragma once
// What the user may do, by the station's state and by the password lock.
#include <QList>
#include <QPair>
#include <QString>

enum class StationState { Master, OnlineSlave, OfflineSlave };

StationState CurrentStationState();

// The main window's commands for a list of `rows` rows.
struct CmdRights {
    bool cmdAdd = false;
    QString cmdEditCaption;  // "修改(&M)", or "查看(&M)" for viewing only
    bool whileRows = false;  // cmdEdit, cmdJifen, mnuJifen, cmdFind
    bool cmdDel = false;
    bool cmdSetup = false;
    bool sms = false;         // cmdDxSet, cmdHistory, cmdDuanxin and both mnuDxqf
    bool smsHistory = false;  // the floating window's picture Image3 shown
    bool mnuFileAddIn = false;
    bool mnuHuiyuan = false;
};

CmdRights RightsFor(StationState state, int rows);

// The entries of the tray menu and of the floating window's menu, enabled or
// not, while locked or unlocked. The floating window's menu has no mnuFudong.
QList<QPair<QString, bool>> LoginMenuStates(bool locked, StationState state);
