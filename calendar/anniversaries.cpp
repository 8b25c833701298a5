#include "anniversaries.h"

#include "core/date_text.h"
#include "core/lunar.h"
#include "core/station.h"

namespace {

template <class T>
void growTo(std::vector<T>& v, std::size_t n)
{
    if (v.size() < n)
        v.resize(n);
}

void ensureSize(AnnivArrays& a, std::size_t n)
{
    growTo(a.SrThis, n);
    growTo(a.SrNext, n);
    growTo(a.SrAgeThis, n);
    growTo(a.SrAgeNext, n);
    growTo(a.HrThis, n);
    growTo(a.HrNext, n);
    growTo(a.HrAgeThis, n);
    growTo(a.HrAgeNext, n);
    for (auto& v : a.FjDates)
        growTo(v, n);
    for (auto& v : a.FjAges)
        growTo(v, n);
}

// A stored date of the wanted calendar, read by positions.
bool readDate(const QString& text, bool solar, DateTextParts& p)
{
    if (!(solar ? IsGlDateText(text) : IsNlDateText(text)))
        return false;
    return ReadDateText(text, p);
}

// The solar anniversary in year z; 29 February falls on the 28th in a common year.
QDate glInYear(const DateTextParts& p, int z)
{
    int day = p.day;
    if (p.month == 2 && day == 29 && !QDate::isLeapYear(z))
        day = 28;
    return QDate(z, p.month, day);
}

// The lunar anniversary in lunar year z, as a solar date. A leap-month date
// falls on the leap month only when z repeats that month; otherwise, and for a
// regular month always, on the regular month. Day 30 becomes 29 in a 29-day month.
QDate nlInYear(const DateTextParts& p, int z)
{
    if (p.month < 1 || p.month > 12 || p.day < 1 || p.day > 30)
        return {};
    const bool leap = p.leap && GetNlLeapMonth(z) == p.month;
    const int size = GetNlMonthDays(z, GetNlMonthPos(z, p.month, leap));
    if (size == 0)
        return {};
    return NlToGlDate(z, p.month, leap, p.day > size ? size : p.day);
}

// Fills the pair of entries (year Y and Y + 1) of one date text.
void fillPair(const QString& text, bool solar, int y, QDate& thisDate, int& thisAge, QDate& nextDate,
              int& nextAge)
{
    DateTextParts p;
    if (!readDate(text, solar, p))
        return;
    if (y >= p.year && y <= kNlLastYear) {
        const QDate d = solar ? glInYear(p, y) : nlInYear(p, y);
        if (d.isValid()) {
            thisDate = d;
            thisAge = y - p.year;
        }
    }
    if (y + 1 >= p.year && y < kNlLastYear) {
        const QDate d = solar ? glInYear(p, y + 1) : nlInYear(p, y + 1);
        if (d.isValid()) {
            nextDate = d;
            nextAge = y + 1 - p.year;
        }
    }
}

// The records are large and their texts live elsewhere on the heap: fetch the
// date fields of a record some steps ahead and the texts of a nearer one, so a
// large cache is not read at the pace of memory latency.
constexpr std::size_t kAheadFields = 8;
constexpr std::size_t kAheadTexts = 4;

inline void prefetchFields(const BirthRec& r, bool extra)
{
    __builtin_prefetch(&r.strSr);
    __builtin_prefetch(&r.strHr);
    if (extra)
        for (const auto& f : r.strSrFj)
            __builtin_prefetch(&f);
}

inline void prefetchTexts(const BirthRec& r, bool extra)
{
    __builtin_prefetch(r.strSr.str().constData());
    __builtin_prefetch(r.strHr.str().constData());
    if (extra)
        for (const auto& f : r.strSrFj)
            __builtin_prefetch(f.str().constData());
}

// Which calendars a pass reads, with the year of each.
struct Years {
    bool gl = false, nl = false;
    int glYear = 0, nlYear = 0;
};

// A text is of one calendar at most: the solar and the lunar pass fill disjoint
// entries, and one pass doing both reads each text once.
void fillText(const QString& text, const Years& ys, QDate& thisDate, int& thisAge, QDate& nextDate, int& nextAge)
{
    if (ys.gl && IsGlDateText(text))
        fillPair(text, true, ys.glYear, thisDate, thisAge, nextDate, nextAge);
    else if (ys.nl && IsNlDateText(text))
        fillPair(text, false, ys.nlYear, thisDate, thisAge, nextDate, nextAge);
}

// The dates of the kinds in `kinds` (bits 1 birthday, 2 wedding day, 4 extra dates).
void fillAll(const Years& ys, AnnivArrays& a, int kinds)
{
    const Station& st = g();
    if (!st.gBirthHave)
        return;
    const bool extra = kinds & 4;
    const std::size_t n = st.gBirth.size();
    ensureSize(a, n);
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAheadFields < n)
            prefetchFields(st.gBirth[i + kAheadFields], extra);
        if (i + kAheadTexts < n)
            prefetchTexts(st.gBirth[i + kAheadTexts], extra);
        const BirthRec& r = st.gBirth[i];
        if (kinds & 1)
            fillText(r.strSr, ys, a.SrThis[i], a.SrAgeThis[i], a.SrNext[i], a.SrAgeNext[i]);
        if (kinds & 2)
            fillText(r.strHr, ys, a.HrThis[i], a.HrAgeThis[i], a.HrNext[i], a.HrAgeNext[i]);
        if (!extra)
            continue;
        for (int j = 0; j < 8; ++j)
            fillText(r.strSrFj[j], ys, a.FjDates[2 * j][i], a.FjAges[2 * j][i], a.FjDates[2 * j + 1][i],
                     a.FjAges[2 * j + 1][i]);
    }
}

int kindBits(AnnivOnly only)
{
    switch (only) {
    case AnnivOnly::Birthday: return 1;
    case AnnivOnly::Wedding: return 2;
    case AnnivOnly::Extra: return 4;
    }
    return 7;
}

bool birthDate(int year, const QString& text, bool solar, QDate& date, int& age)
{
    DateTextParts p;
    if (!readDate(text, solar, p) || year < p.year || year > kNlLastYear)
        return false;
    const QDate d = solar ? glInYear(p, year) : nlInYear(p, year);
    if (!d.isValid())
        return false;
    date = d;
    age = year - p.year;
    return true;
}

}  // namespace

void AnnivArrays::reset(std::size_t n)
{
    *this = AnnivArrays();
    ensureSize(*this, n);
}

AnnivArrays MakeAnnivArrays() { return AnnivArrays(g().gBirth.size()); }

void GetGlDatesAll(int year, AnnivArrays& a) { fillAll({true, false, year, 0}, a, 7); }

void GetGlDatesSrHr(int year, AnnivArrays& a) { fillAll({true, false, year, 0}, a, 3); }

void GetNlDatesAll(int year, AnnivArrays& a) { fillAll({false, true, 0, year}, a, 7); }

void GetNlDatesSrHr(int year, AnnivArrays& a) { fillAll({false, true, 0, year}, a, 3); }

void GetGlDatesOf(int year, AnnivArrays& a, AnnivOnly only) { fillAll({true, false, year, 0}, a, kindBits(only)); }

void GetNlDatesOf(int year, AnnivArrays& a, AnnivOnly only) { fillAll({false, true, 0, year}, a, kindBits(only)); }

void GetDatesOf(int glYear, int nlYear, AnnivArrays& a, AnnivOnly only)
{
    fillAll({true, true, glYear, nlYear}, a, kindBits(only));
}

void GetDatesAll(int glYear, int nlYear, AnnivArrays& a) { fillAll({true, true, glYear, nlYear}, a, 7); }

bool GetGlBirthDate(int year, const QString& text, QDate& date, int& age)
{
    return birthDate(year, text, true, date, age);
}

bool GetNlBirthDate(int year, const QString& text, QDate& date, int& age)
{
    return birthDate(year, text, false, date, age);
}

QDate GetMyDate(bool solar, const QString& birth)
{
    if (solar)
        return GlTextToDate(birth).addMonths(1);
    DateTextParts p;
    if (!readDate(birth, false, p) || p.day < 1 || p.day > 30)
        return {};
    int year = p.year;
    const int pos = GetNlMonthPos(year, p.month, p.leap);
    if (pos < 0)
        return {};
    int next = pos + 1;
    if (next >= GetNlMonthCount(year)) {
        ++year;  // after month 12 comes month 1 of the next year
        next = 0;
    }
    int month = 0;
    bool leap = false;
    if (!GetNlPosMonth(year, next, month, leap))
        return {};  // past lunar 2100
    const int size = GetNlMonthDays(year, next);
    return NlToGlDate(year, month, leap, p.day > size ? size : p.day);
}

QDate Get100Date(const QString& solarBirth)
{
    return GlTextToDate(solarBirth).addDays(99);
}

QDate GetBsDate(const QString& solarBirth)
{
    return GlTextToDate(solarBirth).addDays(179);
}
