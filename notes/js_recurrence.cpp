#include "js_recurrence.h"

#include "notes/notes_services.h"

#include <algorithm>
#include <cstdint>

namespace {

bool isWorkday(const QDate& d) { return d.dayOfWeek() <= 5; }

// Weekday bit of a day: bit 0 Sunday .. bit 6 Saturday.
int weekBit(const QDate& d) { return 1 << (d.dayOfWeek() % 7); }

void byDays(const JsRule& r, const QDate& lo, const QDate& hi, std::vector<QDate>& days)
{
    if (r.num1 == 0) {
        for (QDate d = lo; d <= hi; d = d.addDays(1))
            if (isWorkday(d))
                days.push_back(d);
        return;
    }
    if (r.num1 < 0)
        return;
    const qint64 gap = r.start.daysTo(lo);
    const qint64 k = gap <= 0 ? 0 : (gap + r.num1 - 1) / r.num1;
    for (QDate d = r.start.addDays(k * r.num1); d <= hi; d = d.addDays(r.num1))
        days.push_back(d);
}

void byWeeks(const JsRule& r, const QDate& lo, const QDate& hi, std::vector<QDate>& days)
{
    const int mask = r.num2 & 0x7f;
    if (r.num1 < 1 || mask == 0)
        return;
    // Week 0 runs from the start to the first Saturday on or after it; then
    // whole Sunday-to-Saturday weeks follow.
    const QDate firstSaturday = r.start.addDays((6 - r.start.dayOfWeek() + 7) % 7);
    for (QDate d = lo; d <= hi; d = d.addDays(1)) {
        const qint64 week = d <= firstSaturday ? 0 : (firstSaturday.daysTo(d) - 1) / 7 + 1;
        if (week % r.num1 != 0) {
            // Skip to the Sunday of the next week.
            d = d.addDays(6 - d.dayOfWeek() % 7);
            continue;
        }
        if (mask & weekBit(d))
            days.push_back(d);
    }
}

// The month `steps` months after (year, month).
void addMonths(int& year, int& month, int steps)
{
    const int m0 = month - 1 + steps;
    year += m0 / 12;
    month = m0 % 12 + 1;
}

void byMonths(const JsRule& r, const QDate& from, const QDate& to, std::vector<QDate>& days)
{
    if (r.num1 < 1)
        return;
    int y = r.start.year(), m = r.start.month();
    const QDate stop = std::min(r.end, to);
    if (r.num2 == 32) {
        for (;;) {
            const QDate first(y, m, 1);
            const QDate last = first.addDays(first.daysInMonth() - 1);
            if (last > stop)
                return;
            if (last >= from)
                days.push_back(last);
            addMonths(y, m, r.num1);
        }
    }
    const int dd = r.num2;
    if (dd < 1 || dd > 31)
        return;
    const QDate endMonth(r.end.year(), r.end.month(), 1);
    for (; QDate(y, m, 1) <= endMonth; addMonths(y, m, r.num1)) {
        if (QDate(y, m, 1).daysInMonth() < dd)
            continue;  // this month has no such day
        const QDate d(y, m, dd);
        if (d > stop)
            return;
        if (d >= r.start && d >= from)
            days.push_back(d);
    }
}

}  // namespace

void JsRuleDays(const JsRule& r, const QDate& from, const QDate& to, std::vector<QDate>& days)
{
    if (!r.start.isValid() || !r.end.isValid() || !from.isValid() || !to.isValid())
        return;
    const QDate lo = std::max(r.start, from);
    const QDate hi = std::min(r.end, to);
    if (r.style == QStringLiteral("单次")) {
        if (r.start >= from && r.start <= to)
            days.push_back(r.start);
    } else if (lo > hi) {
        return;
    } else if (r.style == QStringLiteral("按天")) {
        byDays(r, lo, hi, days);
    } else if (r.style == QStringLiteral("按周")) {
        byWeeks(r, lo, hi, days);
    } else if (r.style == QStringLiteral("按月")) {
        byMonths(r, from, to, days);
    }
}

int JsTimeMinutes(const QString& time)
{
    // Read in place: this runs for every occurrence of every sort.
    qsizetype i = 0, n = time.size();
    while (i < n && time.at(i) == QLatin1Char(' '))
        ++i;
    while (n > i && time.at(n - 1) == QLatin1Char(' '))
        --n;
    auto number = [&](int maxDigits, int& v) {
        int digits = 0;
        v = 0;
        while (i < n && digits < maxDigits && time.at(i).isDigit() && time.at(i).unicode() < 128) {
            v = v * 10 + (time.at(i).unicode() - u'0');
            ++i;
            ++digits;
        }
        return digits > 0;
    };
    int h = 0, m = 0;
    if (!number(2, h) || i >= n || time.at(i) != QLatin1Char(':'))
        return 0;
    ++i;
    if (!number(2, m) || i != n || h > 23 || m > 59)
        return 0;
    return h * 60 + m;
}

void SortJsTx(std::vector<JsTxOccRec>& list)
{
    const size_t n = list.size();
    if (n < 2)
        return;
    // A selection sort picks, at each position p, the last of the smallest
    // keys at p and after it and exchanges it with p. A tournament tree over
    // the positions finds that element in log n; each leaf holds the key of
    // its position with the position inverted below it, so the plain minimum
    // is the last of the smallest. The records move once at the end.
    constexpr int kPosBits = 26;
    constexpr uint64_t kPosMask = (uint64_t(1) << kPosBits) - 1;
    constexpr uint64_t kDone = UINT64_MAX;
    std::vector<uint64_t> key(n);
    std::vector<size_t> at(n);
    for (size_t i = 0; i < n; ++i) {
        const int64_t minute = list[i].OccDate.toJulianDay() * 1440 + JsTimeMinutes(list[i].strTime);
        key[i] = uint64_t(std::max<int64_t>(minute, 0)) << kPosBits;
        at[i] = i;
    }
    size_t size = 1;
    while (size < n)
        size <<= 1;
    std::vector<uint64_t> tree(2 * size, kDone);
    auto leaf = [&](size_t i) { return key[i] | (kPosMask - i); };
    auto update = [&](size_t i, uint64_t v) {
        size_t node = size + i;
        tree[node] = v;
        for (node >>= 1; node >= 1; node >>= 1)
            tree[node] = std::min(tree[2 * node], tree[2 * node + 1]);
    };
    for (size_t i = 0; i < n; ++i)
        tree[size + i] = leaf(i);
    for (size_t node = size - 1; node >= 1; --node)
        tree[node] = std::min(tree[2 * node], tree[2 * node + 1]);

    for (size_t p = 0; p + 1 < n; ++p) {
        const size_t j = size_t(kPosMask - (tree[1] & kPosMask));
        if (j != p) {
            std::swap(at[p], at[j]);
            std::swap(key[p], key[j]);
            update(j, leaf(j));
        }
        update(p, kDone);
    }
    std::vector<JsTxOccRec> sorted;
    sorted.reserve(n);
    for (size_t i = 0; i < n; ++i)
        sorted.push_back(std::move(list[at[i]]));
    list = std::move(sorted);
}
