#pragma once
// Anniversaries of every cached contact in a year and the next, and the child
// occasions of a birth: 满月 (full month), 百天 (hundredth day), 半岁 (half year).
// All dates are solar dates; a null QDate (and age 0) means "no such date".
#include <QDate>
#include <QString>

#include <array>
#include <cstddef>
#include <vector>

// Per contact, entry i belongs to gBirth[i]. Fill it first with the solar
// routine for the solar year of interest, then with the lunar routine for the
// lunar year of the same day: each writes only the dates stored in its own
// calendar.
struct AnnivArrays {
    std::vector<QDate> SrThis, SrNext;  // birthday in Y and Y + 1
    std::vector<int> SrAgeThis, SrAgeNext;
    std::vector<QDate> HrThis, HrNext;  // wedding anniversary in Y and Y + 1
    std::vector<int> HrAgeThis, HrAgeNext;
    // Extra date j: FjDates[2j][i] in Y, FjDates[2j + 1][i] in Y + 1.
    std::array<std::vector<QDate>, 16> FjDates;
    std::array<std::vector<int>, 16> FjAges;

    AnnivArrays() = default;
    explicit AnnivArrays(std::size_t n) { reset(n); }
    // n contacts, every entry empty.
    void reset(std::size_t n);
    std::size_t size() const { return SrThis.size(); }
};

// Arrays sized to the contact cache.
AnnivArrays MakeAnnivArrays();

// Solar dates of the cache: birthday, wedding day and (All) the extra dates in
// solar year Y and Y + 1. Nothing is written after 2100. Arrays smaller than the
// cache are enlarged first.
void GetGlDatesAll(int year, AnnivArrays& a);
void GetGlDatesSrHr(int year, AnnivArrays& a);
// The same for the lunar dates; Y is a lunar year, the dates written are solar.
void GetNlDatesAll(int year, AnnivArrays& a);
void GetNlDatesSrHr(int year, AnnivArrays& a);
// The same for one kind only (the others' entries are left as they are), for
// callers that read no other.
enum class AnnivOnly { Birthday, Wedding, Extra };
void GetGlDatesOf(int year, AnnivArrays& a, AnnivOnly only);
void GetNlDatesOf(int year, AnnivArrays& a, AnnivOnly only);
// GetGlDatesOf(glYear) and GetNlDatesOf(nlYear) in one pass over the cache.
void GetDatesOf(int glYear, int nlYear, AnnivArrays& a, AnnivOnly only);
// GetGlDatesAll(glYear) and GetNlDatesAll(nlYear) in one pass over the cache.
void GetDatesAll(int glYear, int nlYear, AnnivArrays& a);

// One solar (lunar) date text's anniversary in solar (lunar) year Y with the age
// Y - the date's year. False when the text is empty or of the other calendar,
// when Y is before the date's year or after 2100.
bool GetGlBirthDate(int year, const QString& text, QDate& date, int& age);
bool GetNlBirthDate(int year, const QString& text, QDate& date, int& age);

// 满月: a solar birth plus one calendar month (the month's last day when the
// next month is shorter); a lunar birth: the same day of the next lunar month,
// day 30 becoming 29 in a 29-day month. Null for a text that is not a date of
// its calendar, and for a birth in the last month of lunar 2100.
QDate GetMyDate(bool solar, const QString& birth);
// 百天 and 半岁 of a solar birth date text: plus 99 and 179 days; null for
// a text that is not a solar date.
QDate Get100Date(const QString& solarBirth);
QDate GetBsDate(const QString& solarBirth);
