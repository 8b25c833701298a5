#pragma once
// Sending through the gateway (the master only): parts with the signature,
// the balance check, the send now or at a scheduled time, and every outcome in
// the history and on status panel 3.
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// The caller's own bookkeeping of an accepted SMS (a sent flag, a note's sent
// mark, a relay row's deletion): run in one transaction with the history row,
// false rolls both back. Inside a run (DxRun) it runs at the run's end, so it
// must own what it uses.
using DxSettle = std::function<bool()>;

enum class DxSent {
    Accepted,  // every part accepted and the bookkeeping written (inside a run: to be written at its end)
    NotSent,   // refused, failed or not tried; a later call may send it
    Unknown,   // a part went out in an earlier call and its answer never came: not sent again by itself
};

// One SMS for the gateway: SendWlDx's values, the caller's bookkeeping of an
// accepted SMS, and which calls continue each other.
struct DxGatewaySms {
    QString strComputer, strType;
    int32_t SrId = -1, JsId = -1;
    QDate StartDate;
    QString Time, strBirthType, strTitle, strTel;
    int intTelNum = 1;
    QString strContent, strYyDate;
    DxSettle settle;
    QString request;   // a relay row: the later passes over it continue it
    bool own = false;  // an SMS of its own whatever its kind (sent by hand)
};

// An SMS made ready for the gateway: its parts and its identity, fixed once.
struct DxOutgoing {
    DxGatewaySms sms;
    QStringList parts;
    QString key;
    bool recomposed = false;  // a greeting or note composed again until sent
    bool continued = false;   // a later call may continue it
};
DxOutgoing PrepareWlDx(DxGatewaySms sms);
// Tells the run on the master's file that this SMS is to be handed over
// after those expected before it (nothing without such a run).
void ExpectWlDx(const DxOutgoing& sms);

// Hands an SMS to the gateway. An empty (blank) text is NotSent at once with
// nothing recorded. `strYyDate` empty sends now, else at the schedule text's
// time. The history row holds the whole text; panel 3 shows the outcome after
// it is written.
//
// Each part is covered by an intent on the disk before it is handed over.
// What the gateway answered is remembered until the SMS is settled, for the
// calls that continue each other: those of greetings and note SMS (the same
// SMS composed again, unless sent by hand) and those serving the same
// `request` (a relay row). Such a call hands over only the parts still
// missing, only redoes the bookkeeping when none is missing, and sends
// nothing when an earlier part's outcome is unknown. Any other call is an SMS
// of its own.
DxSent SendWlDxAs(const DxOutgoing& sms);
DxSent SendWlDxAs(DxGatewaySms sms);

// SMS gathered by a run, then handed to the gateway in order: the run knows
// them all before the first goes, so that one synced intent covers the parts
// of many. `done` is told each outcome in turn.
class DxGatewayList {
public:
    void add(DxGatewaySms sms, std::function<void(DxSent)> done = {});
    bool empty() const { return list_.empty(); }
    // Sends them all (in the caller's run, else in one of its own).
    void send();

private:
    std::vector<std::pair<DxOutgoing, std::function<void(DxSent)>>> list_;
};

// True when the gateway accepted every part (SendWlDxAs gives Accepted).
bool SendWlDx(const QString& strComputer, const QString& strType, int32_t SrId, int32_t JsId,
              const QDate& StartDate, const QString& Time, const QString& strBirthType, const QString& strTitle,
              const QString& strTel, int intTelNum, const QString& strContent, const QString& strYyDate,
              const DxSettle& settle = {});

// The leading decimal number of a balance text in tenths, rounded down (the
// units it buys); 0 for an empty or non-numeric text.
qint64 BalanceUnits(const QString& balance);
