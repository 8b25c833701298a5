// Speed of the lunar conversions over every day of the range, and of the
// anniversaries of a large contact cache.
#include "calendar/anniversaries.h"
#include "core/date_text.h"
#include "core/lunar.h"
#include "core/station.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Both ends are included, which makes exactly 73,000 days. The first is the lunar New Year's Day
// of 1901.
const QDate kFirst(1901, 2, 19);
const QDate kLast(2100, 12, 31);

const std::vector<QDate>& everyDay()
{
    // The lambda runs once, at the first call; the benchmarks fetch the list before their loops,
    // so stepping through the calendar is not timed.
    static const std::vector<QDate> days = [] {
        std::vector<QDate> v;
        for (QDate d = kFirst; d <= kLast; d = d.addDays(1))
            v.push_back(d);
        return v;
    }();
    return days;
}

// Time per date, shown as seconds per item.
void perDate(benchmark::State& state, std::size_t n)
{
    // The rate flag multiplies n by the number of iterations and divides by the time; the invert
    // flag turns dates per second into seconds per date. If one pass over 73,000 days took 73 ms,
    // it would show 1 microsecond.
    state.counters["per_date"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_GlToNlBare(benchmark::State& state)
{
    InitNlInfo();
    const auto& days = everyDay();
    for (auto _ : state) {
        for (const QDate& d : days) {
            NlDate nl;
            GlToNlDate(d, nl);
            // Keeps the compiler from dropping a conversion whose result is not used.
            benchmark::DoNotOptimize(nl);
        }
    }
    perDate(state, days.size());
}
BENCHMARK(BM_GlToNlBare)->Unit(benchmark::kMillisecond);

void BM_GlToNlFull(benchmark::State& state)
{
    InitNlInfo();
    const auto& days = everyDay();
    QString sx, dayName, term, monthSize, festivals;
    for (auto _ : state) {
        for (const QDate& d : days) {
            // Emptied so that GlToNl never meets the day before's text in these three; sx and
            // dayName are passed on as they stand.
            term.clear();
            monthSize.clear();
            festivals.clear();
            QString text = GlToNl(d, sx, dayName, term, monthSize, festivals);
            benchmark::DoNotOptimize(text);
        }
    }
    perDate(state, days.size());
}
BENCHMARK(BM_GlToNlFull)->Unit(benchmark::kMillisecond);

void BM_NlToGl(benchmark::State& state)
{
    InitNlInfo();
    std::vector<QString> texts;
    // The lunar texts are made before the timed loop, so only the way back to solar dates is
    // measured.
    for (const QDate& d : everyDay())
        texts.push_back(GlToNl(d));
    for (auto _ : state) {
        for (const QString& t : texts) {
            QString solar = NlToGl(t);
            benchmark::DoNotOptimize(solar);
        }
    }
    perDate(state, texts.size());
}
BENCHMARK(BM_NlToGl)->Unit(benchmark::kMillisecond);

// 10,000 contacts with solar and lunar birthdays, weddings and extra dates.
void fillContacts(int n)
{
    // The fixed seed gives both anniversary benchmarks the same contacts, so their times can be
    // compared.
    std::mt19937 rng(20240503);
    auto solar = [&] {
        // The offset runs from 0 to 32999 days, so dates fall between 1930-01-01 and 2020-05-07,
        // well inside the range above.
        const QDate d = QDate(1930, 1, 1).addDays(rng() % 33000);
        return GlDateText(d);
    };
    auto lunar = [&] {
        NlDate nl;
        GlToNlDate(QDate(1930, 1, 1).addDays(rng() % 33000), nl);
        return NlDateText(nl.year, nl.month, nl.leap, nl.day);
    };
    // Draws solar or lunar text with even odds, so both kinds are mixed in each date field.
    auto any = [&] { return rng() % 2 ? solar() : lunar(); };
    Station& st = g();
    st.gBirth.assign(std::size_t(n), BirthRec{});
    for (int i = 0; i < n; ++i) {
        BirthRec& r = st.gBirth[std::size_t(i)];
        r.Id = i + 1;
        r.strSr = any();
        if (rng() % 3 == 0)
            r.strHr = any();
        // Each of the eight slots is filled with a chance of one in four, about two per contact or
        // 20,000 over 10,000 contacts. A slot's name and date share the index k.
        for (int k = 0; k < 8; ++k)
            if (rng() % 4 == 0) {
                r.AboutFj[k] = QStringLiteral("纪念日");
                r.strSrFj[k] = any();
            }
    }
    // The flag has to agree with the vector, so filling with 0 contacts leaves it false.
    st.gBirthHave = n > 0;
}

// The two calls on arrays the caller already holds.
void BM_AnnivAll10k(benchmark::State& state)
{
    InitNlInfo();
    fillContacts(10000);
    // Made once outside the loop, so later passes write into arrays that already hold results.
    AnnivArrays a = MakeAnnivArrays();
    for (auto _ : state) {
        GetGlDatesAll(2024, a);
        GetNlDatesAll(2024, a);
        benchmark::DoNotOptimize(a);
    }
    // The station from g() outlives the benchmark; without this its contacts would stay for
    // whatever runs next.
    g().gBirth.clear();
    g().gBirthHave = false;
}
BENCHMARK(BM_AnnivAll10k)->Unit(benchmark::kMillisecond);

// The same with fresh arrays every time, as the reminder loop makes them.
void BM_AnnivAll10kFreshArrays(benchmark::State& state)
{
    InitNlInfo();
    fillContacts(10000);
    for (auto _ : state) {
        // Built and destroyed inside the timed loop, so the difference from BM_AnnivAll10k is the
        // cost of the arrays themselves.
        AnnivArrays a = MakeAnnivArrays();
        GetGlDatesAll(2024, a);
        GetNlDatesAll(2024, a);
        benchmark::DoNotOptimize(a);
    }
    g().gBirth.clear();
    g().gBirthHave = false;
}
BENCHMARK(BM_AnnivAll10kFreshArrays)->Unit(benchmark::kMillisecond);

}  // namespace
