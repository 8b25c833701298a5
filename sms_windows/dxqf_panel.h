#pragma once
// What the group-send panel shows and enables for the state it is in.
#include <QDateTime>
#include <QString>

struct DxqfPanelState {
    bool controls = false;  // the recipient, text and schedule controls and mnuChild
    int ticked = 0;         // lblSelNums
    int extra = 0;          // lblTmpNums
    int total = 0;          // lblTelNums
    bool sendNow = false;   // cmdSend(0)
    bool sendLater = false; // cmdSend(1)
};

struct DxqfPanelInput {
    QString dxUser;  // the account label
    int ticked = 0;  // ticked rows (0 while the panel is closed)
    int extra = 0;
    QString text;
    bool modem = false;
    QString glText, hour, minute;
};

// ProcTelSelect's decisions.
DxqfPanelState DxqfPanelFor(const DxqfPanelInput& in, const QDateTime& now);

// The caption of the window: "云雀生日提醒v5.2" + "[短信群发]" or "[生日管理]".
QString DxqfWindowCaption(bool open);

// Inserts placeholder k (0..4 of GroupPlaceholders) at the caret, replacing
// the selection [selStart, selStart + selLength), unless CanInsertCode refuses
// the caret, the text holds it already or the text would grow beyond
// `maxLength`. The caret ends behind it. False when nothing changed.
bool DxqfInsertCode(QString& text, int& selStart, int selLength, int k, int maxLength);
