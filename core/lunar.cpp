/*
 * Converts days between the solar and the lunar calendar by counting days from one epoch, and
 * builds the display texts of a day on top of that. The packed masks of gNlInfo are unpacked once
 * into tables of first days, so a conversion needs just a lookup and a short search. Solar to
 * lunar finds the year, then the month position, then the day; the way back adds up the same
 * offsets. The rule that position L of a leap year is its leap month is written out in monthPos,
 * GetNlPosMonth and GlToNlDate, which must agree.
 */
#include "lunar.h"

#include "date_text.h"
#include "festivals.h"

// 1903 holds 330317 = 5 * 65536 + 2637: leap month 5, and six of the thirteen mask bits set, so
// that year has 13 * 29 + 6 = 383 days.
const std::array<int32_t, 200> gNlInfo = {
    1198,   2647,   330317, 3366,   3477,   265045, 1386,   2477,   133469, 1198,    // 1901
    398491, 2637,   3365,   334501, 2900,   3434,   135898, 2395,   461111, 1175,    // 1911
    2635,   333387, 1701,   1748,   267701, 694,    2391,   133423, 1175,   396438,  // 1921
    3402,   3749,   331177, 1453,   694,    201326, 2350,   465197, 3221,   3402,    // 1931
    400202, 2901,   1386,   267611, 605,    2349,   137515, 2709,   464533, 1738,    // 1941
    2901,   330421, 1242,   2651,   199255, 1323,   529706, 3733,   1706,   398762,  // 1951
    2741,   1206,   267438, 2647,   1318,   204070, 3477,   461653, 1386,   2413,    // 1961
    330077, 1197,   2637,   268877, 3365,   531109, 2900,   2922,   398042, 2395,    // 1971
    1179,   267415, 2635,   661067, 1701,   1748,   398772, 2742,   2391,   330031,  // 1981
    1175,   1611,   200010, 3749,   527717, 1452,   2742,   332397, 2350,   3222,    // 1991
    268949, 3402,   3493,   133973, 1386,   464219, 605,    2349,   334123, 2709,    // 2001
    2890,   267946, 2773,   592565, 1210,   2651,   395863, 1323,   2707,   265877,  // 2011
    1706,   2773,   133557, 1206,   398510, 2638,   3366,   335142, 3411,   1450,    // 2021
    200042, 2413,   723293, 1197,   2637,   399947, 3365,   3410,   334676, 2906,    // 2031
    1389,   133467, 1179,   464023, 2635,   2725,   333477, 1746,   2778,   199350,  // 2041
    2359,   526639, 1175,   1611,   396618, 3749,   1714,   267628, 2734,   2350,    // 2051
    203054, 3222,   465557, 3402,   3493,   330581, 1386,   2669,   264797, 1325,    // 2061
    529707, 2709,   2890,   399018, 2773,   1370,   267450, 2651,   1323,   202023,  // 2071
    1683,   462419, 1706,   2773,   330165, 1206,   2647,   264782, 3366,   531750,  // 2081
    3410,   3498,   396650, 1389,   1198,   267421, 2637,   3349,   138021, 3410,    // 2091
};

namespace {

constexpr int kYears = kNlLastYear - kNlFirstYear + 1;
constexpr qint64 kEpochJd = 2415435;  // 1901-02-19, lunar 1901-01-01
// The lunar year 2100 runs on into solar 2101, so NlToGlDate can give days past this limit, which
// GlToNlDate refuses.
constexpr qint64 kLastJd = 2488434;   // 2100-12-31

// Day offsets from the epoch, derived from gNlInfo.
struct NlTables {
    // 200 years come to some 73,000 days, more than 16 bits hold, while offsets within a year stay
    // below 400.
    int32_t yearStart[kYears + 1];        // first day of each lunar year
    uint16_t monthStart[kYears][14];      // first day of each position within its year; [count] = year length
    uint8_t count[kYears];                // 12 or 13
    uint8_t leap[kYears];                 // leap month, 0 for none
};

NlTables buildTables()
{
    NlTables t{};
    int32_t day = 0;
    for (int i = 0; i < kYears; ++i) {
        const int32_t e = gNlInfo[i];
        const int n = e > 4094 ? 13 : 12;
        t.count[i] = uint8_t(n);
        t.leap[i] = uint8_t(e > 4094 ? e / 65536 : 0);
        t.yearStart[i] = day;
        int off = 0;
        for (int p = 0; p < n; ++p) {
            t.monthStart[i][p] = uint16_t(off);
            // The highest mask bit belongs to position 0, hence the shift counting down. It is at
            // most 12, so the leap month number, kept from bit 16 up, never reaches the tested
            // bit.
            off += 29 + ((e >> (n - 1 - p)) & 1);
        }
        t.monthStart[i][n] = uint16_t(off);
        // Slot 13 lies past the end of a common year; with the year length repeated there no slot
        // is left at 0 and the starts never fall.
        if (n == 12)
            t.monthStart[i][13] = uint16_t(off);
        day += off;
    }
    t.yearStart[kYears] = day;
    return t;
}

const NlTables& tables()
{
    // Built on the first call, and by the language's rule for local statics only once even when
    // threads meet here.
    static const NlTables t = buildTables();
    return t;
}

inline bool inTable(int year) { return year >= kNlFirstYear && year <= kNlLastYear; }

// Position of a month in year index i, by the rule of the conversions.
inline int monthPos(const NlTables& t, int i, int month, bool leap)
{
    // With leap month 5, month 5 is position 4, its leap month position 5 and month 6 position 6.
    // In a common year month 6 is position 5.
    const int l = t.leap[i];
    if (l == 0 || month < l || (month == l && !leap))
        return month - 1;
    return month;
}

}  // namespace

void InitNlInfo()
{
    (void)tables();
    InitJqTable();
}

int GetNlLeapMonth(int year)
{
    return inTable(year) ? tables().leap[year - kNlFirstYear] : 0;
}

int GetNlMonthCount(int year)
{
    return inTable(year) ? tables().count[year - kNlFirstYear] : 0;
}

int GetNlMonthDays(int year, int pos)
{
    if (!inTable(year))
        return 0;
    const NlTables& t = tables();
    const int i = year - kNlFirstYear;
    if (pos < 0 || pos >= t.count[i])
        return 0;
    // This works for the last position too, because the slot after it holds the year length.
    return t.monthStart[i][pos + 1] - t.monthStart[i][pos];
}

int GetNlMonthPos(int year, int month, bool leap)
{
    if (!inTable(year) || month < 1 || month > 12)
        return -1;
    return monthPos(tables(), year - kNlFirstYear, month, leap);
}

bool GetNlPosMonth(int year, int pos, int& month, bool& leap)
{
    if (!inTable(year))
        return false;
    const NlTables& t = tables();
    const int i = year - kNlFirstYear;
    if (pos < 0 || pos >= t.count[i])
        return false;
    const int l = t.leap[i];
    leap = l != 0 && pos == l;
    month = (l != 0 && pos >= l) ? pos : pos + 1;
    return true;
}

bool GlToNlDate(const QDate& date, NlDate& nl)
{
    const qint64 jd = date.toJulianDay();
    // The range test comes before the subtraction, so the narrowing to int below cannot overflow.
    // On failure nl keeps what it held.
    if (!date.isValid() || jd < kEpochJd || jd > kLastJd)
        return false;
    const NlTables& t = tables();
    const int n = int(jd - kEpochJd);
    // Lunar years keep pace with solar years: the estimate is at most one off.
    int i = int(qint64(n) * 10000 / 3652422);
    if (i >= kYears)
        i = kYears - 1;
    // The estimate can be high: 1985-02-19 is day 30681 and gives index 84, but lunar 1985 starts
    // on day 30682, so the index steps back to 83, lunar 1984.
    while (i > 0 && t.yearStart[i] > n)
        --i;
    // It can also be low: 1902-02-08 is day 354 and gives index 0, but lunar 1902 starts on just
    // that day, so the index moves on to 1.
    while (i + 1 < kYears && t.yearStart[i + 1] <= n)
        ++i;
    const int off = n - t.yearStart[i];
    int p = off / 30;  // months are at most 30 days: never past the right one
    // In 1901 the months start at 0, 29, 59, 88 and so on: offset 59 gives p = 1, and the start 59
    // moves it to 2, month 3 day 1. The slot holding the year length stops the loop, as off is
    // always below it.
    while (t.monthStart[i][p + 1] <= off)
        ++p;
    const int l = t.leap[i];
    nl.year = kNlFirstYear + i;
    nl.leap = l != 0 && p == l;
    nl.month = (l != 0 && p >= l) ? p : p + 1;
    nl.day = off - t.monthStart[i][p] + 1;
    return true;
}

QDate NlToGlDate(int year, int month, bool leap, int day)
{
    if (!inTable(year) || month < 1 || month > 12 || day < 1 || day > 30)
        return {};
    const NlTables& t = tables();
    const int i = year - kNlFirstYear;
    const int b = monthPos(t, i, month, leap);
    // The epoch is itself day 1 of a month, hence the - 1: lunar 1902-01-01 is 2415435 + 354 + 0 +
    // 1 - 1.
    return QDate::fromJulianDay(kEpochJd + t.yearStart[i] + t.monthStart[i][b] + day - 1);
}

QString GlToNl(const QDate& date, QString& sx, QString& dayName, QString& term, QString& monthSize,
               QString& festivals)
{
    NlDate nl;
    if (!GlToNlDate(date, nl)) {
        sx.clear();
        dayName.clear();
        return {};
    }
    FillNlDayTexts(date, nl, sx, dayName, term, monthSize, festivals);
    return NlDateText(nl.year, nl.month, nl.leap, nl.day);
}

QString GlToNl(const QDate& date)
{
    NlDate nl;
    if (!GlToNlDate(date, nl))
        return {};
    return NlDateText(nl.year, nl.month, nl.leap, nl.day);
}

QString DayTitle(const QDate& day)
{
    QString sx, dayName, term, monthSize, festivals;
    // Only sx is used; the other texts are there because the call fills them. Outside the range sx
    // is empty and the title ends after the weekday.
    GlToNl(day, sx, dayName, term, monthSize, festivals);
    return DateTextNoBlank(GlDateText(day)) + QLatin1Char('(') + WeekdayName(day) + QStringLiteral(") ") +
           sx.remove(QLatin1Char(' '));
}

QString NlToGl(const QString& nlText)
{
    DateTextParts p;
    if (!ReadDateText(nlText, p))
        return {};
    // Numbers that were read but lie outside the range arrive here as a null date.
    return GlDateText(NlToGlDate(p.year, p.month, p.leap, p.day));
}
