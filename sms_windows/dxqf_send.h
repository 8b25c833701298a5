#pragma once
// The group send: the panel's text to every ticked row of the eight lists and
// to every extra number, by the route in force (modem queue, relay to the
// master, or the gateway at once or scheduled), as kind "群发短信".
#include "dxqf_host.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct DxqfRecipient {
    QString category, name, tel;
    // Values of "{姓名}", "{昵称}", "{称谓}", "{会员卡号}", "{累计积分}".
    QStringList values;
};

// The ticked rows of lists 0..7 in list order, then the extra numbers (no
// category, no name, no placeholder values).
QList<DxqfRecipient> DxqfRecipients(const DxqfHost& host, const QStringList& extra);

struct DxqfSendInput {
    bool scheduled = false;  // 预约发送(&Y)
    QString text;            // without CR and LF, trimmed
    QString glText, hour, minute;  // the schedule boxes
    QString account;         // the trimmed account label
};

struct DxqfSendResult {
    QString message;  // for the message box titled "短信群发"; "" for none
    QString panel3;   // for status panel 3; "" for none
    bool sent = false;           // everything went: empty the text, untick every row
    bool clearSchedule = false;  // also empty the schedule boxes
    bool offline = false;        // a slave lost the master: take it offline
};

// Sends to the recipients (ticked rows first, extra numbers last, the way
// DxqfRecipients lists them) through the SMS engine and the gateway library.
DxqfSendResult DxqfSend(const QList<DxqfRecipient>& recipients, const DxqfSendInput& in, const QDateTime& now);
