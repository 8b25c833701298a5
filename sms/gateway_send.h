#pragma once
// Sending through the gateway (the master only): parts with the signature,
// the balance check, the send now or at a scheduled time, and every outcome in
// the history and on status panel 3.
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>

// The caller's own bookkeeping of an accepted SMS (a sent flag, a note's sent
// mark, a relay row's deletion): run in one transaction with the history row,
// false rolls both back. Inside a run (DxRun) it runs at the run's end, so it
// must own what it uses.
using DxSettle = std::function<bool()>;

// True when the gateway accepted every part and the bookkeeping was written
// (inside a run: is to be written at the run's end); false in every other case. An empty (blank) text returns false at once with
// nothing recorded. `strYyDate` empty sends now, else at the schedule text's time.
//
// Parts the gateway accepted are remembered until the SMS is settled: a later
// call for the same SMS hands over only the parts still missing, and when none
// is missing (a kill or a failed write after the gateway's answer) only redoes
// the bookkeeping.
bool SendWlDx(const QString& strComputer, const QString& strType, int32_t SrId, int32_t JsId,
              const QDate& StartDate, const QString& Time, const QString& strBirthType, const QString& strTitle,
              const QString& strTel, int intTelNum, const QString& strContent, const QString& strYyDate,
              const DxSettle& settle = {});

// The leading decimal number of a balance text in tenths, rounded down (the
// units it buys); 0 for an empty or non-numeric text.
qint64 BalanceUnits(const QString& balance);
