/*
 * Builds the perpetual calendar's month by laying its own hover texts, day titles and, in birthday
 * mode, the contacts' events over the grid from MyDisplayGlMonth.
 */
#include "wnl_month.h"

#include "wnl_birth.h"
#include "wnl_texts.h"

#include "core/lunar.h"

WnlMonth MyDisplayWnl(int year, int month, const QDate& today, const std::vector<BirthRec>* birth, bool birthHave,
                      bool manyue)
{
    WnlMonth m;
    m.grid = MyDisplayGlMonth(year, month, today);
    std::vector<WnlBirthDay> events;
    if (birth)
        events = WnlBirthMonth(*birth, birthHave, year, month, today, manyue);
    for (size_t i = 0; i < size_t(kGridCells); ++i) {
        GridCell& c = m.grid.cells[i];
        // The grid's own hover text is dropped because this calendar reads m.tip.
        c.tip.clear();
        if (!c.date.isValid()) {
            c.lowerInk = GridInk();
            continue;
        }
        QString sx, dayName, term, monthSize, festivals;
        GlToNl(c.date, sx, dayName, term, monthSize, festivals);
        // events is empty without contacts; otherwise it has one entry per day, with day 1 at
        // index 0.
        const WnlBirthDay* ev = events.empty() ? nullptr : &events[size_t(c.date.day() - 1)];
        // Days without events keep the grid's festival, term or lunar line and its ink.
        if (ev && ev->events > 0) {
            c.lower = ev->lower;
            c.lowerInk = GridInk::skin(7);
        }
        m.tip[i] = WnlTipText(sx, term, festivals, ev ? ev->details : QString());
        m.day[i] = DayTitle(c.date);
        if (birth)
            m.list[i] = festivals + (ev ? ev->rows : QString());
    }
    return m;
}
