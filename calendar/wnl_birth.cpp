/*
 * Collects the events that the contacts' dates produce in one solar month and turns them into each
 * day's lower line, tooltip lines and list rows. WnlBirthMonth gets them from GetWnlEvents, where
 * an EventCollector visits the contacts in turn, and groups them by day and kind before
 * formatting. The events point into the contact vector, so it must stay alive and unchanged while
 * they are used.
 */
#include "wnl_birth.h"

#include "anniversaries.h"

#include "core/date_text.h"
#include "core/helpers.h"
#include "core/lunar.h"
#include "platform/ansi_codec.h"

#include <QStringList>

namespace {

// The words stand in WnlKind order and have two characters each, which WnlLowerLine relies on to
// split them off. kWnlFj has no word, so kind must not go beyond kWnlHf.
const QString& kindWord(int kind)
{
    static const QString words[] = {QStringLiteral("生日"), QStringLiteral("婚日"), QStringLiteral("满月"),
                                    QStringLiteral("百天"), QStringLiteral("半岁"), QStringLiteral("访日")};
    return words[kind];
}

// Half-open span: next is the first day of the following month and no longer belongs to it. A null
// date is never contained.
struct MonthSpan {
    QDate first, next;
    bool contains(const QDate& d) const { return d.isValid() && first <= d && d < next; }
};

// How far the shown month lies after today's month, in calendar months.
int monthsAfterToday(int year, int month, const QDate& today)
{
    // Counting in whole months makes year ends harmless: January 2024 after December 2023 is 24289
    // - 24288 = 1.
    return (year * 12 + month) - (today.year() * 12 + today.month());
}

// Holds the shown month, the years to try and the child occasion switches, all fixed at
// construction, so one collector serves the whole contact list.
class EventCollector {
public:
    EventCollector(int year, int month, const QDate& today, bool manyue)
        : span_{QDate(year, month, 1), QDate(year, month, 1).addMonths(1)}, glYear_(year)
    {
        NlDate nl;
        // The lunar year is taken from the first of the month: January 2024 still starts in lunar
        // 2023. If the conversion fails, the solar year stands in.
        nlYear_ = GlToNlDate(span_.first, nl) ? nl.year : year;
        if (manyue) {
            // The later an occasion falls after birth, the more months ahead it is shown: 2 for
            // 满月, 4 for 百天 and 6 for 半岁. Past months show none of them.
            const int after = monthsAfterToday(year, month, today);
            my_ = after >= 0 && after <= 2;
            d100_ = after >= 0 && after <= 4;
            bs_ = after >= 0 && after <= 6;
        }
    }

    void visit(const BirthRec& r, std::vector<WnlEventRec>& out)
    {
        const QString name = r.About.trimmed();
        const QString& sr = r.strSr;
        const bool srSet = !IsDateTextBlank(sr);
        if (srSet)
            anniversary(r, sr, kWnlSr, name + kindWord(kWnlSr), out);
        if (!IsDateTextBlank(r.strHr))
            anniversary(r, r.strHr, kWnlHr, name + kindWord(kWnlHr), out);
        if (srSet && (my_ || d100_ || bs_))
            childOccasions(r, sr, name, out);
        // The return visit is a single date compared as stored, so it appears only in its own
        // month and does not recur each year.
        if (!IsDateTextBlank(r.strHfr)) {
            const QDate d = GlTextToDate(r.strHfr.str().trimmed());
            if (span_.contains(d))
                out.push_back({d, kWnlHf, name + kindWord(kWnlHf), r.Id, 0, &r});
        }
        for (int k = 0; k < 8; ++k) {
            const QString& fj = r.strSrFj[size_t(k)];
            // The trailing blank is part of the event text; WnlDetailLine and WnlLowerLine trim
            // it, while WnlListRow keeps it.
            if (!IsDateTextBlank(fj))
                anniversary(r, fj, kWnlFj, name + r.AboutFj[size_t(k)].trimmed() + QLatin1Char(' '), out);
        }
    }

private:
    // The date's anniversary in year Y, then in Y + 1, each when in the month.
    void anniversary(const BirthRec& r, const QString& text, int kind, const QString& eventText,
                     std::vector<WnlEventRec>& out)
    {
        // The text itself decides the calendar; one that is neither a solar nor a lunar date
        // yields no event.
        const bool solar = IsGlDateText(text);
        if (!solar && !IsNlDateText(text))
            return;
        const int y = solar ? glYear_ : nlYear_;
        // The second year is needed for lunar dates: a shown February can begin in one lunar year
        // and end in the next. The span test drops results outside the month.
        for (int z = y; z <= y + 1; ++z) {
            QDate d;
            int age = 0;
            const bool ok = solar ? GetGlBirthDate(z, text, d, age) : GetNlBirthDate(z, text, d, age);
            if (ok && span_.contains(d))
                out.push_back({d, kind, eventText, r.Id, age, &r});
        }
    }

    void childOccasions(const BirthRec& r, const QString& sr, const QString& name, std::vector<WnlEventRec>& out)
    {
        const bool solar = IsGlDateText(sr);
        const QString solarText = solar ? sr : NlToGl(sr);
        const QDate birth = GlTextToDate(solarText);
        if (!birth.isValid())
            return;
        // Days from birth to the first day after the shown month; at least 1 means the child is
        // born before the month ends. For a birth on 1 January 2023 and March shown it is 90,
        // which passes the limit of 131 for 百天 but not the 64 for 满月.
        const qint64 before = birth.daysTo(span_.next);
        auto add = [&](int kind, const QDate& d) {
            if (span_.contains(d))
                out.push_back({d, kind, name + kindWord(kind), r.Id, 0, &r});
        };
        // The day limits only save needless date calculations; add still checks that the result
        // lies in the month. GetMyDate takes the stored text with its calendar, the other two the
        // solar text.
        if (my_ && before >= 1 && before <= 64)
            add(kWnlMy, GetMyDate(solar, sr));
        if (d100_ && before >= 1 && before <= 131)
            add(kWnl100, Get100Date(solarText));
        if (bs_ && before >= 1 && before <= 211)
            add(kWnlBs, GetBsDate(solarText));
    }

    MonthSpan span_;
    int glYear_;
    int nlYear_;
    bool my_ = false, d100_ = false, bs_ = false;
};

QString extraCell(const BirthRec& r, int k)
{
    return r.AboutFj[size_t(k)].trimmed() + QLatin1Char(':') + r.strSrFj[size_t(k)].trimmed();
}

}  // namespace

std::vector<WnlEventRec> GetWnlEvents(const std::vector<BirthRec>& birth, bool birthHave, int year, int month,
                                      const QDate& today, bool manyue)
{
    std::vector<WnlEventRec> out;
    // Checked before the collector is built, because its span needs a valid first of the month.
    if (!birthHave || !QDate(year, month, 1).isValid())
        return out;
    EventCollector c(year, month, today, manyue);
    for (const BirthRec& r : birth)
        c.visit(r, out);
    return out;
}

QString WnlDetailLine(const WnlEventRec& e)
{
    // rec is followed without a null test, so the event must come from GetWnlEvents or carry a
    // contact of its own.
    const BirthRec& r = *e.rec;
    QString s = e.text.trimmed() + QLatin1Char('[') + r.Type.trimmed() + QLatin1Char(',') + r.Class.trimmed() +
                QLatin1Char(',') + r.Tel.trimmed();
    if (e.kind == kWnlSr)
        s += QLatin1Char(',') + QString::number(e.age) + QStringLiteral("岁]");
    else if (e.kind == kWnlHr || e.kind == kWnlFj)
        s += QLatin1Char(',') + QString::number(e.age) + QStringLiteral("年]");
    else
        s += QLatin1Char(']');
    return s + QStringLiteral("\r\n");
}

QString WnlListRow(const WnlEventRec& e)
{
    const BirthRec& r = *e.rec;
    QStringList cells;
    // A row has 32 cells whose meaning is their position: empty fields still take a cell, and an
    // unused extra date gives ":". Adding or moving a cell shifts those after it.
    cells.reserve(32);
    cells << e.text + QLatin1Char('|') + QString::number(e.Id);
    cells << r.Type.trimmed() << r.Class.trimmed() << r.Tel.trimmed() << r.gdTel.trimmed() << r.strSr.trimmed()
          << r.strHr.trimmed() << r.strHfr.trimmed();
    cells << r.No.trimmed() << r.NoType.trimmed() << QString::number(r.Jifen) << r.jsNo.trimmed()
          << QString::number(r.intNums);
    cells << r.Duanxin.trimmed() << r.Sex.trimmed() << r.Nichen.trimmed() << r.Chenhu.trimmed()
          << r.QQ_MSN.trimmed() << r.Company.trimmed() << r.Address.trimmed() << r.SfzNo.trimmed()
          << r.strPic.trimmed() << r.Beizhu.trimmed();
    for (int k = 0; k < 8; ++k)
        cells << extraCell(r, k);
    cells << QString::number(e.age);
    return cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
}

QString WnlLowerLine(const WnlEventRec& first, int events)
{
    // Widths count ANSI bytes, two for a Chinese character. A name cut to 8 plus a 4-byte kind
    // word makes 12; with several events 6 + 4 + 2 for ">>" makes 12 as well.
    auto cut = [](const QString& t, int bytes) { return CutStrByBytes(0, t, bytes, AnsiWidth(t)); };
    const bool several = events > 1;
    if (first.kind == kWnlFj) {
        const QString line = first.text.trimmed();
        if (several)
            return cut(line, 10) + QStringLiteral(">>");
        return cut(line, 12);
    }
    // Separates the two-character kind word so that only the name is shortened and the kind stays
    // readable.
    const QString name = first.text.left(first.text.size() - 2);
    const QString word = first.text.right(2);
    if (several)
        return cut(name, 6) + word + QStringLiteral(">>");
    return cut(name, 8) + word;
}

std::vector<WnlBirthDay> WnlBirthMonth(const std::vector<BirthRec>& birth, bool birthHave, int year, int month,
                                       const QDate& today, bool manyue)
{
    const QDate first(year, month, 1);
    // An invalid month gives an empty vector; a valid one without events still gives one blank
    // entry per day.
    std::vector<WnlBirthDay> days(size_t(first.isValid() ? first.daysInMonth() : 0));
    const std::vector<WnlEventRec> events = GetWnlEvents(birth, birthHave, year, month, today, manyue);
    if (events.empty())
        return days;
    // Per day, the events grouped by kind, each kind in list order.
    std::vector<std::vector<const WnlEventRec*>> byDay(days.size() * kWnlKinds);
    // The slot is (day - 1) * 7 + kind: a return visit (5) on the 3rd goes to 2 * 7 + 5 = 19. The
    // pointers stay good because events is not changed afterwards.
    for (const WnlEventRec& e : events)
        byDay[size_t(e.date.day() - 1) * kWnlKinds + size_t(e.kind)].push_back(&e);
    for (size_t d = 0; d < days.size(); ++d) {
        WnlBirthDay& out = days[d];
        const WnlEventRec* firstEvent = nullptr;
        for (int k = 0; k < kWnlKinds; ++k)
            for (const WnlEventRec* e : byDay[d * kWnlKinds + size_t(k)]) {
                // Kinds run in ascending order, so a birthday supplies the lower line ahead of a
                // wedding day, whichever contact comes first.
                if (!firstEvent)
                    firstEvent = e;
                ++out.events;
                out.details += WnlDetailLine(*e);
                out.rows += WnlListRow(*e);
            }
        // Made after the loops, since the text depends on the final number of events.
        if (firstEvent)
            out.lower = WnlLowerLine(*firstEvent, out.events);
    }
    return days;
}
