#pragma once
// Sending through the gateway (the master only): parts with the signature,
// the balance check, the send now or at a scheduled time, and every outcome in
// the history and on status panel 3.
#include "send_journal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>

enum class DxSent {
    Accepted,  // every part accepted, its bookkeeping written (inside a run: to be written at its end)
    NotSent,   // refused or failed, booked in the history with its reason; a blank text, or a
               // composer's batch one of whose occasions keeps anything: nothing booked
    NotYet,    // what went out of it before could not be read, or nothing of it could be marked
               // nor booked (the file held by another station): nothing went, nothing is booked
    Unknown,   // a part went out in an earlier call and its answer never came: not sent again by itself
};

// One SMS for the gateway: SendWlDx's values, whom it greets, and what
// carries it.
struct DxGatewaySms {
    QString strComputer, strType;
    int32_t SrId = -1, JsId = -1;
    QDate StartDate;
    QString Time, strBirthType, strTitle, strTel;
    int intTelNum = 1;
    QString strContent, strYyDate;
    // Whom a greeting or note greets: their sent flags or marks are booked
    // once it is accepted whole.
    QList<DxRecipient> recipients;
    // The relay request that carries it (0: none); a later pass over the
    // same request continues it.
    qint64 request = 0;
    // Sent by hand: kept under its request or as an SMS of its own, never
    // under its recipients' occasions, whose journals stay as they are until
    // it is accepted whole; it books only those of unknown outcome
    // (DxResentOccasions).
    bool byHand = false;
    // Its request is tried once: done with once the gateway answered, a
    // refusal included (else only once accepted or of unknown outcome).
    bool once = false;
    // Whom a send by hand names, booked as resent once it is accepted whole
    // (DxBookResent), whatever became of their occasions.
    QList<DxRecipient> named = {};
};

// The keys an SMS's outcome is kept under: its recipients' occasions when a
// composer sends it, else the request that carries it; none for one of its own.
QStringList DxJournalKeys(const DxGatewaySms& m);
// A greeting or note SMS a composer sends of itself (no person asked for it,
// no request carries it).
bool DxComposed(const DxGatewaySms& m);

// Hands an SMS to the gateway. An empty (blank) text is NotSent at once with
// nothing recorded. `strYyDate` empty sends now, else at the schedule text's
// time. The history row holds the whole text; panel 3 shows the outcome after
// it is written.
//
// Each part's leaving is on the disk before it is handed over, its answer
// right after it. What went out is kept under the recipients' occasions (a
// greeting or note of a composer) or the request (a later pass over it
// continues): such a call hands over only the parts still missing, with the
// texts they first had, and sends nothing when an earlier part's outcome is
// unknown. An SMS sent by hand with no request is one of its own.
//
// Its request is done with in the same unit as its history row; one that
// waits (NotYet) stays for a later call.
DxSent SendWlDxAs(const DxGatewaySms& sms);

// Whether SendWlDxAs, called now in the run that keeps the master's file,
// would hand parts of `sms` over: nothing kept of it stops it. `j` and
// `note` as they would go.
struct DxSmsNote;
bool DxHandsOver(const DxGatewaySms& sms, SendJournal& j, DxSmsNote& note);

// An SMS of its own (card SMS, a hand send): true when the gateway accepted
// every part.
bool SendWlDx(const QString& strComputer, const QString& strType, int32_t SrId, int32_t JsId,
              const QDate& StartDate, const QString& Time, const QString& strBirthType, const QString& strTitle,
              const QString& strTel, int intTelNum, const QString& strContent, const QString& strYyDate);

// Status panel 3 for an SMS of `kind` that did not go and waits for its
// sender's next call, and why.
QString DxNotYetPanel(const QString& kind, const QString& why);
// The composers' wait (TellGreetingWait) for greetings of `kind`: as
// DxNotYetPanel, a file another station holds in words short enough for the
// panel to show whole.
QString DxGreetingWaitPanel(const QString& kind, const QString& why);
// Status panel 3 for `count` SMS of `kind` that will not go, and why (the
// last one's).
QString DxCancelledPanel(const QString& kind, const QString& why, int count);

// The leading decimal number of a balance text in tenths, rounded down (the
// units it buys); 0 for an empty or non-numeric text.
qint64 BalanceUnits(const QString& balance);
