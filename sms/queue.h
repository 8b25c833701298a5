#pragma once
// The modem queue (SjDxStack) and the cards' day counts (SjDxHaveSend).
// Rows are inserted, probed, counted and cleared through gCnWork, so an online
// slave writes into the master's file; only the master's card driver takes,
// flags and deletes rows and counts parts, through gCnLocal.
#include "send_journal.h"
#include "sms/sms_engine.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>

// The date that stands for "no date" in StartDate.
inline QDate NoneDate() { return QDate(2012, 1, 1); }

// The CsId of a queue row a person asked for (the history window's resend):
// the cards send it whatever the outcome of its occasion. Every other sender
// writes -1 (an earlier version a part's index): the cards never send such a
// row for an occasion of unknown outcome.
constexpr int32_t DxQueuedByHand = -2;

// Queues one SMS (waiting), stamped with the present time; only the date of
// StartDate is kept. False on any database error.
bool PutSjDxStack(int32_t BirthId, int32_t CzDxId, const QString& strComputer, const QString& strType,
                  const QDate& StartDate, const QString& Time, const QString& strBirthType,
                  const QString& strTitle, const QString& strTel, const QString& strContent, int32_t CsId);
bool AddSjDxStackToMdb(int32_t BirthId, int32_t CzDxId, const QString& strComputer, const QDateTime& datSendTime,
                       const QString& strType, const QDate& StartDate, const QString& Time,
                       const QString& strBirthType, const QString& strTitle, const QString& strTel,
                       const QString& strContent, int32_t CsId);
// True when a row (waiting or taken) has all ten values; false when none and
// also when the probe fails.
bool MySjDxStackHave(int32_t BirthId, int32_t CzDxId, const QString& strComputer, const QString& strType,
                     const QDate& StartDate, const QString& Time, const QString& strBirthType,
                     const QString& strTitle, const QString& strTel, const QString& strContent);
// May a composer queue the SMS of this recipient and occasion? Not while
// its outcome is unknown, nor while a row for it waits or is being sent
// (whatever its text), nor when that cannot be read. On gCnWork.
bool DxMayQueue(const DxRecipient& r);
// Removes the rows queued for the recipient's occasion, whatever their text;
// with `composersOnly` those a person asked for stay.
bool DelSjDxStackOf(Db& db, const DxRecipient& r, bool composersOnly = false);
// The oldest waiting row; false when none waits or on error.
bool GetSjDxStackFromMdb(SjDxStackRow& row);
bool SetSjDxStackSendFlag(const SjDxStackRow& row, int flag);
bool ResetAllSjDxStackSendFlag();
bool DelSjDxStackFromMdb(const SjDxStackRow& row);
bool DelAllSjDxStackFromMdb();
bool ClearSjDxStack();
// Rows waiting and taken; 0 on error.
int32_t GetSjDxStackCount();

// Parts card `card` sent on `day`; 0 when its count is of another day, the row
// is missing or the read fails.
int32_t GetSjDxHaveSend(int16_t card, const QDate& day);
// One more part for the card on `day` (1 when the count was of another day).
// A failure shows a message box with the connection's errors and answers false.
bool AddSjDxHaveSend(int16_t card, const QDate& day);
