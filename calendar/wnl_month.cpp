#include "wnl_month.h"

#include "wnl_birth.h"
#include "wnl_texts.h"

#include "core/lunar.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString firstLine(const QString& lines)
{
    const qsizetype at = lines.indexOf(kCrLf);
    return at < 0 ? lines : lines.left(at);
}

}  // namespace

WnlMonth MyDisplayWnl(int year, int month, const QDate& today, const std::vector<BirthRec>* birth, bool birthHave,
                      bool manyue)
{
    WnlMonth m;
    const QDate first(year, month, 1);
    if (!first.isValid())
        return m;
    m.first = first.dayOfWeek() % 7;
    std::vector<WnlBirthDay> events;
    if (birth)
        events = WnlBirthMonth(*birth, birthHave, year, month, today, manyue);
    for (int d = 1; d <= first.daysInMonth(); ++d) {
        const size_t i = size_t(m.first + d - 1);
        WnlCell& c = m.cells[i];
        c.date = QDate(year, month, d);
        c.upper = QString::number(d);
        c.upperInk = c.date == today ? WnlInk::skin(8) : WnlInk::fixed("330000");
        QString sx, dayName, term, monthSize, festivals;
        GlToNl(c.date, sx, dayName, term, monthSize, festivals);
        const WnlBirthDay* ev = events.empty() ? nullptr : &events[size_t(d - 1)];
        if (ev && ev->events > 0) {
            c.lower = ev->lower;
            c.lowerInk = WnlInk::skin(7);
        } else if (!festivals.isEmpty()) {
            c.lower = firstLine(festivals);
            c.lowerInk = WnlInk::skin(7);
        } else if (!term.isEmpty()) {
            c.lower = term;
            c.lowerInk = WnlInk::skin(6);
        } else {
            c.lower = monthSize.isEmpty() ? dayName : monthSize;
            c.lowerInk = WnlInk::fixed("666666");
        }
        m.tip[i] = WnlTipText(sx, term, festivals, ev ? ev->details : QString());
        m.day[i] = WnlDayText(c.date);
        if (birth)
            m.list[i] = festivals + (ev ? ev->rows : QString());
    }
    return m;
}

WnlPos WnlSelect(int year, int month)
{
    if (year == kNlFirstYear && month < 3)
        month = 3;
    return {year, month};
}

WnlPos WnlPrevYear(WnlPos p)
{
    if (p.year <= kNlFirstYear)
        return p;
    if (p.year == kNlFirstYear + 1 && p.month < 3)
        p.month = 3;
    return {p.year - 1, p.month};
}

WnlPos WnlNextYear(WnlPos p) { return p.year < kNlLastYear ? WnlPos{p.year + 1, p.month} : p; }

WnlPos WnlPrevMonth(WnlPos p)
{
    if (p.year > kNlFirstYear)
        return p.month == 1 ? WnlPos{p.year - 1, 12} : WnlPos{p.year, p.month - 1};
    return p.month > 3 ? WnlPos{p.year, p.month - 1} : p;
}

WnlPos WnlNextMonth(WnlPos p)
{
    if (p.month < 12)
        return {p.year, p.month + 1};
    return p.year + 1 <= kNlLastYear ? WnlPos{p.year + 1, 1} : p;
}
