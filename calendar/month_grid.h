#pragma once
// The 42-cell month grid of the date pickers and the perpetual calendar:
// cell i stands in row i / 7 and column i % 7, columns Sunday to Saturday.
// The drawing routines fill the cells' texts, colours and tooltips without a
// window; the windows only copy them into their labels.
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

constexpr int kGridCells = 42;

// A text colour: a role 1..14 of the current skin, or a fixed "RRGGBB" when
// role is 0.
struct GridInk {
    int role = 0;
    QString hex;
    static GridInk skin(int r) { return {r, QString()}; }
    static GridInk fixed(const char* h) { return {0, QString::fromLatin1(h)}; }
    bool operator==(const GridInk&) const = default;
};

struct GridCell {
    QString upper;  // the larger line: solar day (solar grid) or lunar day name (lunar grid)
    QString lower;  // the small line under it
    GridInk upperInk;
    GridInk lowerInk;
    QString tip;    // the hover text (gWnlTip of the cell)
    QDate date;     // the solar day of the cell; null outside the month
};

struct MonthGrid {
    std::array<GridCell, kGridCells> cells;
    int first = 0;  // cell of day 1
    int days = 0;   // days of the month
    bool hasDay(int cell) const { return cell >= 0 && cell < kGridCells && cells[size_t(cell)].date.isValid(); }
};

// The cell column (Sunday 0 .. Saturday 6) of a solar day.
inline int GridWeekday(const QDate& d) { return d.dayOfWeek() % 7; }
// The hover tooltip opens to the left of the pointer in the columns Thursday,
// Friday and Saturday, to the right elsewhere.
inline bool GridTipOnLeft(int cell) { return cell % 7 >= 4; }
// Left edge of the hover tooltip (any unit): right of the pointer + gap, or
// left of it by the gap and the tooltip's width.
inline int GridTipLeft(int cell, int pointerX, int tipWidth, int gap)
{
    return GridTipOnLeft(cell) ? pointerX - gap - tipWidth : pointerX + gap;
}

// A solar month (month 0 counts as 1): day numbers above, the lunar line below
// (first festival, else solar term, else the lunar month size on its first
// day, else the lunar day name). `today` takes the today colour.
MonthGrid MyDisplayGlMonth(int year, int month, const QDate& today);

// The lunar picker's day names 初一 .. 三十, with 二一 .. 二九 for days 21 to 29.
QString PickerNlDayName(int day);
// The day 1..30 whose picker name is `name`; 0 for none.
int PickerNlDayOf(const QString& name);
// The month list of a lunar year: " 01" .. " 12" and "闰MM" for the leap month
// in calendar order; the index of an item is its month position.
QStringList NlMonthItems(int year);
// The lunar date text of day `day` of the month at list item `item` ("农历" +
// year + "年" + item + "月" + DD + "日").
QString NlPickerText(int year, const QString& item, int day);
// A lunar month by its position: lunar day names above, below the solar day,
// the solar month ("5月") on the 1st of a solar month, else the first festival.
MonthGrid MyDisplayNlMonth(int year, int pos, const QDate& today);
