#pragma once
// A slave's card and commission SMS that the master's file did not take
// (another station held it, it was out of reach or its disk full): relay
// requests, or rows for the modems' queue in modem mode. They are kept in a
// small database beside the slave's own (same key), each with the time it
// was asked for, and handed over in the order asked by the minute's pass of
// an online slave; the master then judges each by that time, as if it had
// been written then. The file is this program's alone.
#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>

struct DxWaitingRequest {
    bool queued = false;  // a row for the modems' queue (SjDxStack), else a relay request (CS_jsdx)
    QDateTime written;
    QString strComputer, strType, strBirthType, strTitle, strTel;
    int intTelNum = 1;
    QString strContent, strYyDate;
    int32_t JsId = -1, SrId = -1;
    QDate StartDate;
    QString Time, Flag;
};

// The file of the slave's database at `localPath`.
QString DxRelayWaitingPath(const QString& localPath);

// Hands a request of an online slave to the master's file (gCnWork), or
// keeps it to be handed over later: when it did not take it, or while
// others wait. False only when it could be neither; `why` then names the
// file and the cause.
//
// A file of waiting requests that cannot be read (damaged) is kept aside
// under a name of its own (natus5_relay_damaged_<time>.db), never removed
// nor taken for handed over, and panel 1 tells it, with how many requests
// the station's own file counted in it; new requests go on meanwhile.
bool DxRelayOrKeep(const DxWaitingRequest& r, QString* why = nullptr);

// Hands over what waits, in order, each kept until the master's file took
// it; stops while that file is held. The number still waiting, -1 when the
// file of the waiting ones could not be read. A file found gone, or holding
// fewer requests than the station's own file counts in it (emptied), is
// told on panel 1 with those it lost, once; so does the next request.
int DxRelayWaiting();

// Tells an online slave, on panel 3, of its requests the master cancelled
// since it last looked (the master judges their time by its own clock, and
// drops what it finds too old or past its schedule): the kind and reason of
// the newest, and how many. A row of its history the master turns into such
// a cancellation later (the same SMS asked for again) is told too, while it
// is among the station's newest rows. The last row looked at is kept in the
// station's own file; the first look, and one at another master's history,
// tell only what comes after it.
void DxTellCancelledRequests();
