#pragma once
// The year choice of the month-day entry: a solar month and day go into the
// first of the years two to five back that has that day; a lunar one into the
// latest of the 80 years from two back whose calendar has that month and day.
#include <QString>

struct MonthDayResult {
    bool ok = false;
    QString status;           // the message for the status label when not ok
    bool focusDay = false;    // the day box takes the focus (else the month box)
    bool selectAll = false;   // the box's whole text is selected
    QString gDateGl, gDateNl; // the chosen day, when ok
};

// `leapItem` is the item of the leap list (" " or "闰", ignored for solar);
// `month` and `day` as typed; `year` the current year.
MonthDayResult CheckMonthDay(bool solar, const QString& leapItem, const QString& month, const QString& day,
                             int year);
