#pragma once
// The master's relay of the slaves' SMS requests (CS_jsdx), every 4 seconds.
#include "gateway_send.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

class Db;

// One request as CS_jsdx keeps it.
struct DxRelayRequest {
    qint64 Id = 0;
    QString strComputer;
    QDateTime datSendTime;
    QString strType, strBirthType, strTitle, strTel;
    int intTelNum = 0;
    QString strContent, strYyDate;
    int32_t JsId = -1, SrId = -1;
    QDate StartDate;
    QString Time, Flag;
};

// The requests in the order they were written, those up to `upTo` alone
// when it is above 0; false when they could not be read.
bool DxReadRequests(Db& db, std::vector<DxRelayRequest>& out, qint64 upTo = 0);

// Whether a pass hands a request of this kind (trimmed) to the gateway.
bool DxRelayed(const QString& kind);

// The SMS a request carries, as a pass hands it over with schedule `yy`:
// by hand as its flag says, tried once unless a note.
DxGatewaySms DxRequestSms(const DxRelayRequest& r, const QString& yy, QList<DxRecipient> recipients);

// One pass over the requests: sends, keeps or cancels each by its kind.
void ProcCsJsdx();
