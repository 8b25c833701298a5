#pragma once
// What the recurrence columns of a note mean: the days on which a note falls
// inside a window of days, and the order of a list of occurrences.
#include <QDate>
#include <QString>
#include <vector>

struct JsTxOccRec;

// The recurrence columns of one JsTx row.
struct JsRule {
    QDate start;       // datStart
    QDate end;         // datEnd, inclusive
    QString style;     // "单次", "按天", "按周", "按月"
    int num1 = 0;      // interval; "按天" 0 = every working day
    int num2 = 0;      // "按周" weekday mask (bit 0 Sunday), "按月" day 1..31 or 32 month end
};

// Appends, in date order, every day of the rule that lies from `from` to `to`
// (both included). Another style, a mask without weekdays or an interval
// below 1 (but the working days) gives nothing.
void JsRuleDays(const JsRule& rule, const QDate& from, const QDate& to, std::vector<QDate>& days);

// Minutes since midnight of a time text "HH:MM" ("H:MM" read too); 0 when it
// is not a time.
int JsTimeMinutes(const QString& time);

// Orders occurrences by date and time to the minute, as a selection sort that
// takes the last of several earliest keys would: two equal keys come out
// exchanged, three equal keys A, B, C as C, A, B.
void SortJsTx(std::vector<JsTxOccRec>& list);
