#pragma once
// What every greeting composer shares: the kinds, the sending window, the
// early span of holidays and weekends, the send time and schedule texts, the
// placeholders, and the work of one template slot in modem and gateway mode.
#include "core/records.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

inline QString DxKindSr() { return QStringLiteral("生日短信"); }
inline QString DxKindHr() { return QStringLiteral("婚日短信"); }
inline QString DxKindMy() { return QStringLiteral("满月短信"); }
inline QString DxKind100() { return QStringLiteral("百天短信"); }
inline QString DxKindBs() { return QStringLiteral("半岁短信"); }
inline QString DxKindCz() { return QStringLiteral("成长短信"); }
inline QString DxKindFj() { return QStringLiteral("附加短信"); }

// The greeting switch of a contact is "是" (blanks around it allowed).
inline bool DxOn(const FixedText<2>& duanxin)
{
    static const QString yes = QStringLiteral("是");
    return duanxin.str() == yes || duanxin.trimmed() == yes;
}
// A text field with nothing but blanks in it.
template <int W>
bool DxBlank(const FixedText<W>& t)
{
    for (QChar c : t.str())
        if (!c.isSpace())
            return false;
    return true;
}

// The lunar year of a day (characters 3 to 6 of its lunar date text).
int TodayLunarYear(const QDate& today);
// -lim <= days from today to d <= 14; a null date is outside.
bool InDxWindow(const QDate& today, const QDate& d, int lim);
// The solar birth date of a birth text (a lunar one converted); null when none.
QDate SolarBirthDate(const QString& strSr);

// Days of greetings sent early in modem mode: the holiday span on the day
// before a holiday, 2 on a Friday with the weekend switch on; the larger.
int EarlySpan(const QDate& today);
// Modem mode: now, to the minute, is at or after today at DxSendTime.
bool SendTimeCome(const QDateTime& now);
// The schedule text of a greeting due `offset` days from today; empty (send
// now) for offset 0 when the send time is less than 17 minutes away or past.
QString GreetYyDate(const QDateTime& now, int offset);
// Whole minutes (hours) from `from` to `to` on the clock, both cut to the
// minute (hour); 0 when either is not a time.
qint64 MinutesBetween(const QDateTime& from, const QDateTime& to);
qint64 HoursBetween(const QDateTime& from, const QDateTime& to);
// Modem mode: due today with lead days L and the early span.
inline bool DueTodayModem(int d, int L, int span) { return (L >= 1 && d <= L) || (L == 0 && d <= span); }
inline int GatewayOffset(int d, int L) { return d - L > 0 ? d - L : 0; }

// Every placeholder replaced wherever it occurs, exactly; others stay.
using Placeholders = std::vector<std::pair<QString, QString>>;
QString FillTemplate(QString text, const Placeholders& values);

// Modem mode, after a greeting of `kind` due now was not queued: when the
// file was met held by another station since `heldBefore` (a heldCount of
// gCnWork), the greeting waits for the composer's next run and status panel
// 3 says so, as for a gateway send.
void TellGreetingHeld(qint64 heldBefore, const QString& kind);

// One contact due for a greeting of a slot.
struct GreetCand {
    size_t pos = 0;   // in gBirth
    int slot = 0;
    int days = 0;     // days from today to its date
    QString number;   // value of the number placeholder ({岁} / {年}), "" for none
};

// Works the candidates of slots first..last (in order) as the frame says:
// modem mode queues the due ones once the send time has come; gateway mode
// sends personal texts or batches of 10, whose sent flags are set once
// accepted. None goes whose occasion's outcome is unknown or being sent.
void WorkGreetSlots(const QString& kind, const QString& numberPlaceholder, int first, int last,
                    const std::vector<GreetCand>& cands);
