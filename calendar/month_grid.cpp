/*
 * Fills the 42 cells of a month grid, either for a solar month with lunar details or for a lunar
 * month with solar ones. Both builders find the weekday of the first day, clear the cells around
 * that range and then write date, two lines, inks and tip for each day. The lunar builder works on
 * list positions from NlMonthItems, whose items also form the date text that is converted back to
 * a solar date.
 */
#include "month_grid.h"

#include "core/date_text.h"
#include "core/helpers.h"
#include "core/lunar.h"

namespace {

QString firstLine(const QString& lines)
{
    // Text without a line break is returned whole.
    const qsizetype at = lines.indexOf(kCrLf);
    return at < 0 ? lines : lines.left(at);
}

QString noBlanks(QString s) { return s.remove(QLatin1Char(' ')); }

// "公历2024年05月03日": the solar date text without its blank.
QString solarNoBlank(const QDate& d)
{
    return QStringLiteral("公历%1年%2月%3日")
        .arg(d.year())
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

// Resets all cells, days included, so no date or tip survives. Only the cells outside `first` to
// `end` get an ink here; the range 0, 0 gives an empty grid in the ink of the trailing cells.
void clearCells(MonthGrid& grid, int first, int end)
{
    for (int i = 0; i < kGridCells; ++i) {
        GridCell& c = grid.cells[size_t(i)];
        c = GridCell();
        if (i < first)
            c.lowerInk = GridInk::fixed("000000");
        else if (i >= end)
            c.lowerInk = GridInk::skin(4);
    }
}

}  // namespace

MonthGrid MyDisplayGlMonth(int year, int month, const QDate& today)
{
    if (month == 0)
        month = 1;
    MonthGrid grid;
    const QDate day1(year, month, 1);
    // A month outside 1 to 12 ends here with a grid without days.
    if (!day1.isValid()) {
        clearCells(grid, 0, 0);
        return grid;
    }
    grid.first = GridWeekday(day1);
    grid.days = day1.daysInMonth();
    clearCells(grid, grid.first, grid.first + grid.days);
    for (int d = 1; d <= grid.days; ++d) {
        // With `first` at 3, day 1 goes into cell 3 and day 31 into cell 33.
        GridCell& c = grid.cells[size_t(grid.first + d - 1)];
        const QDate date(year, month, d);
        c.date = date;
        c.upper = QString::number(d);
        c.upperInk = date == today ? GridInk::skin(8) : GridInk::fixed("330000");
        QString sx, dayName, term, monthSize, festivals;
        GlToNl(date, sx, dayName, term, monthSize, festivals);
        // One line has room for one text, so a festival goes before a solar term, and that before
        // the month size or day name. The tip still lists them all.
        if (!festivals.isEmpty()) {
            c.lower = firstLine(festivals);
            c.lowerInk = GridInk::skin(7);
        } else if (!term.isEmpty()) {
            c.lower = term;
            c.lowerInk = GridInk::skin(6);
        } else {
            c.lower = monthSize.isEmpty() ? dayName : monthSize;
            c.lowerInk = GridInk::fixed("666666");
        }
        c.tip = solarNoBlank(date) + kCrLf + noBlanks(sx) + QLatin1Char(' ') + term + kCrLf + festivals;
        // Cuts the closing line break. Without festivals that is the one just added; a filled list
        // has to end in its own, or the cut would take text.
        c.tip.chop(2);
    }
    return grid;
}

QString PickerNlDayName(int day)
{
    static const QStringList names = [] {
        QStringList l = QStringLiteral("初一 初二 初三 初四 初五 初六 初七 初八 初九 初十 十一 十二 十三 十四 十五 "
                                       "十六 十七 十八 十九 二十 二一 二二 二三 二四 二五 二六 二七 二八 二九 三十")
                            .split(QLatin1Char(' '));
        return l;
    }();
    // The list counts from 0, so day 1 is entry 0. A day outside 1 to 30 gives an empty string.
    return day >= 1 && day <= 30 ? names[day - 1] : QString();
}

int PickerNlDayOf(const QString& name)
{
    for (int d = 1; d <= 30; ++d)
        if (PickerNlDayName(d) == name)
            return d;
    // No name matches; 0 is not a valid day, so callers can tell.
    return 0;
}

QStringList NlMonthItems(int year)
{
    QStringList items;
    const int count = GetNlMonthCount(year);
    // A leap month has a position of its own, so position and month number drift apart: after a
    // leap second month at position 2, month 3 is at position 3.
    for (int pos = 0; pos < count; ++pos) {
        int month = 0;
        bool leap = false;
        if (!GetNlPosMonth(year, pos, month, leap))
            break;
        // The blank holds the place of the leap mark, so NlPickerText can insert either kind of
        // item unchanged.
        items << (leap ? QStringLiteral("闰") : QStringLiteral(" ")) + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    }
    return items;
}

QString NlPickerText(int year, const QString& item, int day)
{
    return QStringLiteral("农历%1年").arg(year) + item + QStringLiteral("月%1日").arg(day, 2, 10, QLatin1Char('0'));
}

MonthGrid MyDisplayNlMonth(int year, int pos, const QDate& today)
{
    MonthGrid grid;
    const QStringList items = NlMonthItems(year);
    const int days = GetNlMonthDays(year, pos);
    // The position is tested before it is used as an index; a bad one leaves a null date, which
    // yields the empty grid below.
    const QDate day1 =
        pos >= 0 && pos < items.size() ? GlTextToDate(NlToGl(NlPickerText(year, items[pos], 1))) : QDate();
    if (days == 0 || !day1.isValid()) {
        clearCells(grid, 0, 0);
        return grid;
    }
    grid.first = GridWeekday(day1);
    grid.days = days;
    clearCells(grid, grid.first, grid.first + days);
    for (int j = 1; j <= days; ++j) {
        GridCell& c = grid.cells[size_t(grid.first + j - 1)];
        // Lunar days follow one another like solar ones, so only the first day needs converting
        // and the others are counted on from it.
        const QDate s = day1.addDays(j - 1);
        c.date = s;
        c.upper = PickerNlDayName(j);
        c.upperInk = s == today ? GridInk::skin(8) : GridInk::fixed("330000");
        QString sx, dayName, term, monthSize, festivals;
        GlToNl(s, sx, dayName, term, monthSize, festivals);
        // The first of a solar month goes before a festival, because the other cells show a bare
        // day number and the change of month would be lost. A festival on that day remains in the
        // tip.
        if (s.day() == 1) {
            c.lower = QStringLiteral("%1月").arg(s.month());
            c.lowerInk = GridInk::fixed("666666");
        } else if (!festivals.isEmpty()) {
            c.lower = firstLine(festivals);
            c.lowerInk = GridInk::skin(7);
        } else {
            c.lower = QString::number(s.day());
            c.lowerInk = GridInk::fixed("666666");
        }
        c.tip = noBlanks(sx) + QLatin1Char(' ') + term + kCrLf + solarNoBlank(s) + kCrLf + festivals;
        c.tip.chop(2);
    }
    return grid;
}
