#pragma once
// How an SMS leaves the system: the modem queue in modem mode, a relay request
// on a slave in gateway mode, the gateway itself on the master. The texts the
// routes share: the signature, the parts and the schedule text.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

// Modem mode: the trimmed port list is not empty.
bool IsModemMode();

// The signature of gDxSetup's DxTail (DxSignature of core/dx_setup.h).
QString DxSignature();
// A text cut into pieces of at most `room` UTF-16 units, the last taking the
// rest; a piece never ends inside a surrogate pair (the character goes whole
// into the next piece). None for the empty text.
QStringList SmsPieces(const QString& text, qsizetype room);
// The parts of a text as the gateway gets them: pieces of 70 - length of the
// signature characters, each with the signature in front. The text is cut as
// it is, not trimmed.
QStringList DxParts(const QString& content, const QString& signature);

// A time as the SMS tables keep it: to the second.
inline QDateTime DxToSecond(const QDateTime& t)
{
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
}

// The schedule text "YYYY年MM月DD日HH时MM分" of a time.
QString YyDateText(const QDateTime& t);
// The time a schedule text names (seconds 0); invalid when it names none.
QDateTime YyDateTime(const QString& yy);
// The gateway's send time of a schedule text: YYYYMMDDHHMM followed by "00".
QString YySendTime(const QString& yy);

// The Flag of a relay request a person asked for (the history window's
// resend): the master sends it whatever the outcome of its occasion. Every
// other sender writes "0", as every earlier version did: the master never
// sends such a request for an occasion of unknown outcome.
inline QString DxByHandFlag() { return QStringLiteral("1"); }
// A relay request a person asked for: one of the Flag above, and any
// greeting's (no composer relays a greeting).
bool DxRequestByHand(const QString& strType, const QString& Flag);

// A relay request for the master (CS_jsdx on gCnWork): 1 inserted, -2 the file
// cannot be reached, -1 any other error.
int AddCsJsdxToMdb(const QString& strComputer, const QString& strType, const QString& strBirthType,
                   const QString& strTitle, const QString& strTel, int intTelNum, const QString& strContent,
                   const QString& strYyDate, int32_t JsId, int32_t SrId, const QDate& StartDate,
                   const QString& Time, const QString& Flag);
// The same, asked for at `written` (else now).
int AddCsJsdxToMdbAt(const QDateTime& written, const QString& strComputer, const QString& strType,
                     const QString& strBirthType, const QString& strTitle, const QString& strTel, int intTelNum,
                     const QString& strContent, const QString& strYyDate, int32_t JsId, int32_t SrId,
                     const QDate& StartDate, const QString& Time, const QString& Flag);
// 1 when a request with these eleven values waits (StartDate by day), 0 none,
// -1 when the probe fails.
int MyCsJsdxHave(const QString& strComputer, const QString& strType, const QString& strBirthType,
                 const QString& strTitle, const QString& strTel, int intTelNum, const QString& strContent,
                 int32_t JsId, int32_t SrId, const QDate& StartDate, const QString& Time);
