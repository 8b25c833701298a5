/*
 * Works out where the solar and lunar date pickers go next from a position passed by value;
 * nothing is kept between calls. Solar moves end in GlPickerSelect, which clamps to the range, and
 * lunar moves in NlPickerYear or NlPickerMonth, which bound the list index. A step that would
 * leave the range gives back the same position.
 */
#include "picker_nav.h"

#include "month_grid.h"

#include "core/date_text.h"
#include "core/lunar.h"

#include <algorithm>

GlPickerPos GlPickerSelect(int year, int month)
{
    year = std::clamp(year, kPickerFirstYear, kPickerLastYear);
    month = std::clamp(month, 1, 12);
    // A year step back from February 1902 arrives here as February 1901 and becomes March 1901.
    if (year == kPickerFirstYear && month < 3)
        month = 3;
    return {year, month};
}

GlPickerPos GlPickerStart(const QString& gDateGl, const QDate& today)
{
    // mid(2) drops the two-character calendar word before parsing; a text that does not parse
    // falls back to today below.
    QDate d = gDateGl.trimmed().isEmpty() ? today : GlTextToDate(gDateGl.mid(2));
    if (!d.isValid())
        d = today;
    return GlPickerSelect(d.year(), d.month());
}

GlPickerPos GlPickerPrevYear(GlPickerPos p)
{
    if (p.year <= kPickerFirstYear)
        return p;
    return GlPickerSelect(p.year - 1, p.month);
}

GlPickerPos GlPickerNextYear(GlPickerPos p)
{
    if (p.year >= kPickerLastYear)
        return p;
    return GlPickerSelect(p.year + 1, p.month);
}

GlPickerPos GlPickerPrevMonth(GlPickerPos p)
{
    if (p.year > kPickerFirstYear)
        return p.month == 1 ? GlPickerSelect(p.year - 1, 12) : GlPickerSelect(p.year, p.month - 1);
    // Reached only in the first year, where month 3 is the lower end, so March stays March.
    return p.month > 3 ? GlPickerSelect(p.year, p.month - 1) : p;
}

GlPickerPos GlPickerNextMonth(GlPickerPos p)
{
    if (p.month < 12)
        return GlPickerSelect(p.year, p.month + 1);
    return p.year + 1 <= kPickerLastYear ? GlPickerSelect(p.year + 1, 1) : p;
}

NlPickerPos NlPickerMonth(int year, int index)
{
    if (year == kPickerFirstYear && index == 0)
        index = 1;
    if (year == kPickerLastYear && index > 10)
        index = 10;
    return {year, index};
}

NlPickerPos NlPickerYear(int year, int rememberedIndex)
{
    year = std::clamp(year, kPickerFirstYear, kPickerLastYear);
    const int count = GetNlMonthCount(year);
    int index = rememberedIndex;
    // In other years a negative index passes through, which lets NlPickerStart begin with no month
    // chosen. An index of 12 from a leap year becomes 11 in a year of 12 months.
    if (year == kPickerFirstYear && index <= 0)
        index = 1;
    else if (year == kPickerLastYear && index > 10)
        index = 10;
    else if (index >= count)
        index = count - 1;
    return {year, index};
}

NlPickerPos NlPickerStart(const QString& gDateNl, const QDate& today)
{
    QString text = gDateNl;
    if (text.trimmed().isEmpty())
        text = GlToNl(today);
    DateTextParts parts;
    int year = today.year();
    if (ReadDateText(text, parts))
        year = parts.year;
    NlPickerPos p = NlPickerYear(year, -1);
    // Characters 7 to 9 follow "农历", the four-digit year and "年", so they hold the month item,
    // such as " 05" or "闰05".
    const int at = int(NlMonthItems(p.year).indexOf(text.mid(7, 3)));
    if (at >= 0)
        p = NlPickerMonth(p.year, at);
    return p;
}

NlPickerPos NlPickerPrevYear(NlPickerPos p)
{
    return p.year > kPickerFirstYear ? NlPickerYear(p.year - 1, p.index) : p;
}

NlPickerPos NlPickerNextYear(NlPickerPos p)
{
    return p.year < kPickerLastYear ? NlPickerYear(p.year + 1, p.index) : p;
}

NlPickerPos NlPickerPrevMonth(NlPickerPos p)
{
    if (p.index > 0)
        return NlPickerMonth(p.year, p.index - 1);
    if (p.year <= kPickerFirstYear)
        return p;
    // Only the year of y is used; the index is then set to that year's last month, 12 in a leap
    // year and 11 otherwise.
    const NlPickerPos y = NlPickerYear(p.year - 1, p.index);
    return NlPickerMonth(y.year, GetNlMonthCount(y.year) - 1);
}

NlPickerPos NlPickerNextMonth(NlPickerPos p)
{
    if (p.index < GetNlMonthCount(p.year) - 1)
        return NlPickerMonth(p.year, p.index + 1);
    if (p.year >= kPickerLastYear)
        return p;
    const NlPickerPos y = NlPickerYear(p.year + 1, p.index);
    return NlPickerMonth(y.year, 0);
}
