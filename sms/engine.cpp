/*
 * Connects the engine's interface to the free functions that do the work. Many methods hand their
 * arguments on unchanged; the composers, the note pass, the relay and the flag reset first shorten
 * the wait for a held file, and a few others adapt their arguments or result. No state is kept
 * here, as the station and its databases come from g(). Functions and methods share their names,
 * so the leading :: is what reaches the function; without it a method would call itself.
 */
#include "engine.h"

#include "card_sms.h"
#include "gateway_send.h"
#include "greetings.h"
#include "history.h"
#include "note_sms.h"
#include "queue.h"
#include "relay.h"
#include "relay_waiting.h"
#include "routes.h"
#include "schema_wait.h"
#include "sent_flags.h"

#include "core/station.h"

#include "platform/db.h"

// The composers, the note pass and the flag reset run on the main window's
// thread: a file another station holds is waited for a moment at most, and
// what it kept from being done waits for the next run.
void SmsEngineImpl::ProcSrDx()
{
    // The named guard lives to the end of the body and so covers the whole call; as an unnamed
    // temporary it would be gone before the call began.
    ShortBusyWait quick(g().gCnLocal);
    ::ProcSrDx();
}
void SmsEngineImpl::ProcHrDx()
{
    ShortBusyWait quick(g().gCnLocal);
    ::ProcHrDx();
}
void SmsEngineImpl::ProcMyDx()
{
    // The child composers open their DxRun on gCnLocal, the same database this guard is for.
    ShortBusyWait quick(g().gCnLocal);
    ::ProcMyDx();
}
void SmsEngineImpl::Proc100Dx()
{
    ShortBusyWait quick(g().gCnLocal);
    ::Proc100Dx();
}
void SmsEngineImpl::ProcBsDx()
{
    ShortBusyWait quick(g().gCnLocal);
    ::ProcBsDx();
}
void SmsEngineImpl::ProcCzDx()
{
    ShortBusyWait quick(g().gCnLocal);
    ::ProcCzDx();
}
void SmsEngineImpl::ProcFjDx()
{
    ShortBusyWait quick(g().gCnLocal);
    ::ProcFjDx();
}
void SmsEngineImpl::SendJsDx(bool master)
{
    // The work database is reached through a pointer that may lead to gCnLocal or to another
    // database, as the comparison in SendByRoute shows. It is dereferenced unchecked, so it must
    // be set before this call.
    ShortBusyWait quick(*g().gCnWork);
    ::SendJsDx(master);
}
void SmsEngineImpl::RelayWaiting()
{
    // A moment at most for a master's file another station holds.
    ShortBusyWait quick(*g().gCnWork);
    ::DxRelayWaiting();
    ::DxTellCancelledRequests();
}
// Each contact's reset is a step of its own: one the held file refused
// waits for the next reset.
void SmsEngineImpl::ResetDxSendFlags()
{
    ShortBusyWait quick(g().gCnLocal);
    ::ResetDxSendFlags();
}
bool SmsEngineImpl::DxSchemaReady() { return ::DxSchemaReady(); }

// The setters open no ShortBusyWait of their own, so a held file is waited for under whatever
// setting is in force at the caller.
void SmsEngineImpl::SetDxSend(const std::vector<int32_t>& Ids) { ::SetDxSend(Ids); }
void SmsEngineImpl::SetDxSendHr(const std::vector<int32_t>& Ids) { ::SetDxSendHr(Ids); }
void SmsEngineImpl::SetDxSendMy(const std::vector<int32_t>& Ids) { ::SetDxSendMy(Ids); }
void SmsEngineImpl::SetDxSend100(const std::vector<int32_t>& Ids) { ::SetDxSend100(Ids); }
void SmsEngineImpl::SetDxSendBs(const std::vector<int32_t>& Ids) { ::SetDxSendBs(Ids); }
void SmsEngineImpl::SetDxSendFj(int32_t Id, int k) { ::SetDxSendFj(Id, k); }
bool SmsEngineImpl::SetDxSendCz(int32_t Id, int day) { return ::SetDxSendCz(Id, day); }

bool SmsEngineImpl::ResetAllSjDxStackSendFlag() { return ::ResetAllSjDxStackSendFlag(); }
int32_t SmsEngineImpl::GetSjDxStackCount() { return ::GetSjDxStackCount(); }

// The timer and a direct call run the same pass, so a direct call does just what a tick does.
void SmsEngineImpl::tmrCS_sjdx_Timer() { ::ProcCsJsdx(); }
void SmsEngineImpl::ProcCsJsdx() { ::ProcCsJsdx(); }

bool SmsEngineImpl::PutSjDxStack(int32_t BirthId, int32_t CzDxId, const QString& strComputer, const QString& strType,
                                 const QDate& StartDate, const QString& Time, const QString& strBirthType,
                                 const QString& strTitle, const QString& strTel, const QString& strContent,
                                 int32_t CsId)
{
    // ProcFjDx gives the function the contact's id and the extra date's number, 1 to 8, as the
    // first two ids; SendByRoute gives -1 for both, as its texts are tied to no contact id.
    return ::PutSjDxStack(BirthId, CzDxId, strComputer, strType, StartDate, Time, strBirthType, strTitle, strTel,
                          strContent, CsId);
}

bool SmsEngineImpl::MySjDxStackHave(int32_t BirthId, int32_t CzDxId, const QString& strComputer,
                                    const QString& strType, const QDate& StartDate, const QString& Time,
                                    const QString& strBirthType, const QString& strTitle, const QString& strTel,
                                    const QString& strContent)
{
    // Takes the same fields as PutSjDxStack except CsId, so rows that differ in that id alone are
    // not told apart by this check.
    return ::MySjDxStackHave(BirthId, CzDxId, strComputer, strType, StartDate, Time, strBirthType, strTitle, strTel,
                             strContent);
}

bool SmsEngineImpl::GetSjDxStackFromMdb(SjDxStackRow& row) { return ::GetSjDxStackFromMdb(row); }

bool SmsEngineImpl::SetSjDxStackSendFlag(int32_t StackId, int value)
{
    // Only the id is known here, so the other fields keep what a new SjDxStackRow holds. The
    // result has to reach the caller: in the dispatcher a false from this step stops the send,
    // because an unmarked row could be taken by another card.
    SjDxStackRow row;
    row.StackId = StackId;
    return ::SetSjDxStackSendFlag(row, value);
}

bool SmsEngineImpl::DelSjDxStackFromMdb(int32_t StackId)
{
    // As with the flag, the row is just a carrier for its id, so a caller need not have read the
    // row beforehand.
    SjDxStackRow row;
    row.StackId = StackId;
    return ::DelSjDxStackFromMdb(row);
}

bool SmsEngineImpl::DelAllSjDxStackFromMdb() { return ::DelAllSjDxStackFromMdb(); }
bool SmsEngineImpl::AddSjDxHaveSend(int card, const QDate& today) { return ::AddSjDxHaveSend(int16_t(card), today); }
int32_t SmsEngineImpl::GetSjDxHaveSend(int card, const QDate& day) { return ::GetSjDxHaveSend(int16_t(card), day); }

int SmsEngineImpl::AddCsJsdxToMdb(const QString& strComputer, const QString& strType, const QString& strBirthType,
                                  const QString& strTitle, const QString& strTel, int intTelNum,
                                  const QString& strContent, const QString& strYyDate, int32_t JsId, int32_t SrId,
                                  const QDate& StartDate, const QString& Time, const QString& Flag)
{
    // JsId comes before SrId here, while SendWlDx takes SrId first. Both are int32_t, so a swapped
    // pair compiles without a word and stores the ids the wrong way round.
    return ::AddCsJsdxToMdb(strComputer, strType, strBirthType, strTitle, strTel, intTelNum, strContent, strYyDate,
                            JsId, SrId, StartDate, Time, Flag);
}

// The schedule and the flag take no part in the comparison.
int SmsEngineImpl::MyCsJsdxHave(const QString& strComputer, const QString& strType, const QString& strBirthType,
                                const QString& strTitle, const QString& strTel, int intTelNum,
                                const QString& strContent, const QString&, int32_t JsId, int32_t SrId,
                                const QDate& StartDate, const QString& Time, const QString&)
{
    // StartDate and Time do count in the comparison; the two arguments left out are those unnamed
    // in the signature, which the header calls strYyDate and Flag.
    return ::MyCsJsdxHave(strComputer, strType, strBirthType, strTitle, strTel, intTelNum, strContent, JsId, SrId,
                          StartDate, Time);
}

void SmsEngineImpl::SaveDxHist(const QString& strComputer, const QString& strType, int32_t BirthId, int32_t CzId,
                               const QDate& StartDate, const QString& Time, const QString& strBirthType,
                               const QString& strTitle, const QString& strTel, int intTelNum,
                               const QString& strContent, int intDxNum, const QString& strDxUser,
                               const QString& strYyDate, const QString& strStatus, const QString& strFor)
{
    ::SaveDxHist(strComputer, strType, BirthId, CzId, StartDate, Time, strBirthType, strTitle, strTel, intTelNum,
                 strContent, intDxNum, strDxUser, strYyDate, strStatus, strFor);
}

bool SmsEngineImpl::AddDxRcvToMdb(const QDateTime& datRcvDate, const QString& strBirthType, const QString& strTitle,
                                  const QString& strTel, const QString& strContent, const QString& strDxUser)
{
    return ::AddDxRcvToMdb(datRcvDate, strBirthType, strTitle, strTel, strContent, strDxUser);
}

bool SmsEngineImpl::AddJsTxFlagToMdb(const QString& strComputer, int32_t JsId, const QDate& StartDate,
                                     const QString& Time, int32_t SrId)
{
    return ::AddJsTxFlagToMdb(strComputer, JsId, StartDate, Time, SrId);
}

int SmsEngineImpl::MyJsTxFlagHave(const QString& strComputer, int32_t JsId, const QDate& StartDate,
                                  const QString& Time, int32_t SrId)
{
    return ::MyJsTxFlagHave(strComputer, JsId, StartDate, Time, SrId);
}

bool SmsEngineImpl::SendWlDx(const QString& strComputer, const QString& strType, int32_t SrId, int32_t JsId,
                             const QDate& StartDate, const QString& Time, const QString& strBirthType,
                             const QString& strTitle, const QString& strTel, int intTelNum,
                             const QString& strContent, const QString& strYyDate)
{
    // From a window: an SMS of its own, whatever its kind. A greeting or
    // note resent from the history is booked for whom it greets once accepted.
    Db& db = g().gCnLocal;
    // The free SendWlDx leaves the recipient list empty, while this one looks the recipients up
    // first. Only Accepted becomes true: NotSent, NotYet and Unknown all become false, so a false
    // does not prove that nothing reached the phone.
    return SendWlDxAs({strComputer, strType, SrId, JsId, StartDate, Time, strBirthType, strTitle, strTel, intTelNum,
                       strContent, strYyDate,
                       DxRecipientsOf(db, strType, strComputer, SrId, JsId, StartDate, Time, strTitle, strTel), 0,
                       true}) == DxSent::Accepted;
}

void SmsEngineImpl::SendJfDx(const QString& strBirthType, const QString& strTitle, const QString& strTel,
                             const QString& nickname, const QString& salutation, const QString& cardNo,
                             const QString& cardType, const QStringList& AddRows, const QStringList& SubRows,
                             const QString& balance, bool XfDx, bool DhDx)
{
    ::SendJfDx(strBirthType, strTitle, strTel, nickname, salutation, cardNo, cardType, AddRows, SubRows, balance, XfDx,
               DhDx);
}

void SmsEngineImpl::SendTcJfDx(const QStringList& gTcDx, bool XfDx) { ::SendTcJfDx(gTcDx, XfDx); }
