#pragma once
// The greeting composers, run by the master's main loop: birthdays, wedding
// days, the child occasions, the growth SMS and the extra dates.
#include <QDate>
#include <QString>
#include <cstdint>

void ProcSrDx();
void ProcHrDx();
void ProcMyDx();
void Proc100Dx();
void ProcBsDx();
void ProcCzDx();
void ProcFjDx();

// Growth SMS, gateway mode, for a child born on `solarBirth` seen on `today`: the first entry whose day is today or one of the
// next `daysAhead` days, unless it is the last one sent. Gives its day, the
// days until it and its trimmed text.
bool GetCzDxDue(const QDate& today, const QDate& solarBirth, int lastSent, int daysAhead, int& day, int& daysUntil, QString& text);
// Modem mode: the first entry whose day is today or one of the last 14 days,
// unless it is the last one sent, a row for it is queued (whatever its text)
// or its outcome is unknown (DxMayQueue). Gives its day and its filled text.
bool GetCzDxDueSj(const QDate& today, int32_t id, const QDate& solarBirth, int lastSent, const QString& type, const QString& name,
                  const QString& nick, const QString& chenhu, const QString& tel, int& day, QString& text);
