#pragma once
// The perpetual calendar's month without widgets: the solar month grid of the
// pickers with the calendar's own hover texts, the day lists' headers and, in
// birthday mode, the contacts' events in the lower lines and day lists.
#include "calendar/month_grid.h"
#include "core/records.h"

#include <QDate>
#include <QString>
#include <array>
#include <vector>

struct WnlMonth {
    MonthGrid grid;                // cells' texts and colours; grid.cells[i].tip unused
    std::array<QString, 42> tip;   // gWnlTip
    std::array<QString, 42> day;   // gWnlDay
    std::array<QString, 42> list;  // gWnlList (birthday mode)
};

// MyDisplayWnl: the month's cells. In birthday mode (`birth` given) the
// contacts' events take the lower line and add their detail lines and rows.
// Cells outside the month stay empty.
WnlMonth MyDisplayWnl(int year, int month, const QDate& today, const std::vector<BirthRec>* birth, bool birthHave,
                      bool manyue);

// The hover tooltips open to the left of the pointer over Friday and
// Saturday, to the right elsewhere (the pickers' open left from Thursday on).
inline bool WnlTipOnLeft(int cell) { return cell % 7 >= 5; }
