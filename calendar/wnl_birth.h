#pragma once
// Birthday mode of the perpetual calendar: the contacts' events of one solar
// month (birthdays, wedding days, 满月, 百天, 半岁, return visits, extra dates)
// and the texts each day shows and hands to the day list.
#include "core/records.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

// Kinds in the order a day lists them.
enum WnlKind { kWnlSr, kWnlHr, kWnlMy, kWnl100, kWnlBs, kWnlHf, kWnlFj, kWnlKinds };

struct WnlEventRec {
    QDate date;
    int kind = kWnlSr;
    // The name and the kind word; an extra date: the name, the date's name and a blank.
    QString text;
    int32_t Id = 0;
    int age = 0;  // age (生日) or years (婚日, extra date); 0 for the others
    const BirthRec* rec = nullptr;  // into the cache the events were taken from
};

// The events of the month in cache order, each contact's in kind order (extra
// dates by slot). Solar dates anniversary in the shown year, lunar ones in the
// lunar year of the month's first day (and the year after); the child occasions
// only with `manyue`, in today's month and the few after it.
std::vector<WnlEventRec> GetWnlEvents(const std::vector<BirthRec>& birth, bool birthHave, int year, int month,
                                      const QDate& today, bool manyue);

// The texts of one day from its events.
struct WnlBirthDay {
    int events = 0;
    QString lower;    // the lower line; "" without events
    QString details;  // the tooltip's detail lines, each ending with CR LF
    QString rows;     // the day list's rows, each ending with CR LF
};

// One entry per day of the month, index day - 1.
std::vector<WnlBirthDay> WnlBirthMonth(const std::vector<BirthRec>& birth, bool birthHave, int year, int month,
                                       const QDate& today, bool manyue);

// Texts of one event.
QString WnlDetailLine(const WnlEventRec& e);
QString WnlListRow(const WnlEventRec& e);
// The lower line from the day's first event (in listing order) and its count.
QString WnlLowerLine(const WnlEventRec& first, int events);
