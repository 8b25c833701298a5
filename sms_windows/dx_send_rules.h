#pragma once
// The rules the reply, resend and group-send commands apply to numbers,
// texts and schedules before an SMS is handed to the engine.
#include <QDateTime>
#include <QString>
#include <QStringList>

// Exactly "1" followed by ten digits: one mobile number one can reply to.
bool IsSingleMobile(const QString& tel);

// The text with every occurrence of the signature removed, and of the empty
// brackets an earlier version sent without one, whether a signature is set
// now or not.
QString StripSignature(const QString& text, const QString& signature);

// Does a selected sent row take part in a resend? Group, points and
// stored-value SMS, and an SMS of any kind whose outcome is unknown; in modem
// mode only rows to one number.
bool ResendTakesPart(const QString& strType, const QString& strStatus, const QString& telNum, bool modem);
// What can be resent (the rule above), and the question naming the kinds of
// the selected rows that take part, each once in their order.
QString ResendRuleText();
QString ResendAskText(const QStringList& kinds);

// The gateway schedule for a resend from the row's strYyDate
// ("YYYY/MM/DD HH:MM:00"): empty (send at once) when empty or at most 15
// minutes after now, else "YYYY年MM月DD日HH时MM分".
QString ResendSchedule(const QString& strYyDate, const QDateTime& now);

enum class DxRoute { Modem, Relay, Gateway };
// Modem whenever DxUserCom is set; else relay on a slave, gateway on the master.
DxRoute CurrentDxRoute(const QString& dxUserCom, const QString& strC_S);

// Panel 1 after a resend of `n` SMS; `sharedFailed` when a content lookup failed.
QString ResendEndText(DxRoute route, int n, bool sharedFailed);
// Panel 1 after a resend stopped at the `n`-th SMS because another station
// held the database file (the master's, `master` false).
QString ResendHeldText(DxRoute route, int n, bool master);

// The five placeholders of a group text, in the order of the name links.
QStringList GroupPlaceholders();
// The text with each placeholder replaced by the matching value of `values`
// (name, nickname, salutation, card number, points); missing values remove it.
QString FillPlaceholders(const QString& text, const QStringList& values);
// The text without CR and LF.
QString WithoutLineBreaks(const QString& text);

// The moment the panel's schedule names: solar date text ("公历2024年 05月03日")
// with hour and minute; invalid when the date text is empty or unreadable.
QDateTime GroupScheduleTime(const QString& glText, const QString& hour, const QString& minute);
// Is that moment between now + 15 minutes and now + 6 calendar months?
bool ChkYyTime(const QString& glText, const QString& hour, const QString& minute, const QDateTime& now);
// "YYYY年MM月DD日HH时MM分" for the gateway.
QString GroupScheduleText(const QString& glText, const QString& hour, const QString& minute);

// A points or amount threshold: 0 or 1 to 8 digits without a leading zero.
bool IsThreshold(const QString& text);

// Adds a trimmed extra number when it passes IsTelNo and is not in the list.
bool AddTmpNumber(QStringList& list, const QString& text);
// Adds every such line of a file's lines; the count added.
int ImportTmpNumbers(QStringList& list, const QStringList& lines);
