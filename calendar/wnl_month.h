#pragma once
// The perpetual calendar's month without widgets: the day cells of a solar
// month in either mode, the texts each cell hands to the day lists, and the
// moves between months within March 1901 .. December 2100.
#include "core/records.h"

#include <QDate>
#include <QString>
#include <array>
#include <vector>

// A text colour: a role 1..14 of the current skin, or a fixed "RRGGBB" when
// role is 0.
struct WnlInk {
    int role = 0;
    QString hex;
    static WnlInk skin(int r) { return {r, QString()}; }
    static WnlInk fixed(const char* h) { return {0, QString::fromLatin1(h)}; }
    bool operator==(const WnlInk&) const = default;
};

struct WnlCell {
    QDate date;     // null outside the month
    QString upper;  // the solar day number
    QString lower;  // the lower line
    WnlInk upperInk, lowerInk;
};

struct WnlMonth {
    std::array<WnlCell, 42> cells;
    std::array<QString, 42> tip;   // gWnlTip
    std::array<QString, 42> day;   // gWnlDay
    std::array<QString, 42> list;  // gWnlList (birthday mode)
    int first = 0;                 // cell of day 1
    bool hasDay(int cell) const { return cell >= 0 && cell < 42 && cells[size_t(cell)].date.isValid(); }
};

// MyDisplayWnl: the month's cells. In birthday mode (`birth` given) the
// contacts' events take the lower line and add their detail lines and rows.
WnlMonth MyDisplayWnl(int year, int month, const QDate& today, const std::vector<BirthRec>* birth, bool birthHave,
                      bool manyue);

// A shown month and the navigation buttons; a move that is not allowed
// leaves the month as it is.
struct WnlPos {
    int year = 0;
    int month = 0;
    bool operator==(const WnlPos&) const = default;
};
// A year or month chosen from the lists: January and February 1901 become March.
WnlPos WnlSelect(int year, int month);
WnlPos WnlPrevYear(WnlPos p);
WnlPos WnlNextYear(WnlPos p);
WnlPos WnlPrevMonth(WnlPos p);
WnlPos WnlNextMonth(WnlPos p);

// The hover tooltips open to the left of the pointer over Friday and
// Saturday, to the right elsewhere.
inline bool WnlTipOnLeft(int cell) { return cell % 7 >= 5; }
