#pragma once
// Lunar calendar engine: the lunar year table of the lunar years 1901 to 2100
// and the conversions between solar (公历) and lunar (农历) dates.
//
// Range: solar dates 1901-02-19 .. 2100-12-31 and lunar years 1901 .. 2100.
// Outside it no routine reads the table: texts come back empty, dates null,
// counts and sizes 0, and the boolean routines answer false.
#include <QDate>
#include <QString>

#include <array>
#include <cstdint>

constexpr int kNlFirstYear = 1901;
constexpr int kNlLastYear = 2100;

// One entry per lunar year, index = year - 1901. A common year is a 12-bit mask
// of its month sizes (bit 11 = month 1, set = 30 days, clear = 29 days). A leap
// year is L * 65536 + a 13-bit mask over its 13 months in calendar order, L
// being the month that the leap month 闰L follows. Entries above 4094 are leap
// years. Constant for the whole run.
extern const std::array<int32_t, 200> gNlInfo;

// Prepares what the routines derive from gNlInfo once (the first day of every
// lunar year and month, the solar-term dates). Start-up calls it first; the
// routines below also prepare the tables on their first use.
void InitNlInfo();

// The leap month of a lunar year: 2..11, or 0 for a common year.
int GetNlLeapMonth(int year);
// The number of month positions of a lunar year: 12, or 13 in a leap year.
int GetNlMonthCount(int year);
// Days (29 or 30) of the 0-based month position of a lunar year. In a leap
// year with leap month L, position L is 闰L and the positions above it are the
// months L + 1 .. 12.
int GetNlMonthDays(int year, int pos);

// The position of month `month` of a lunar year: the leap month when `leap` is
// set and the year's leap month is `month`, else the regular month (a leap flag
// on any other month is ignored). -1 for a month outside 1..12.
int GetNlMonthPos(int year, int month, bool leap);
// The month and leap flag at a position of a lunar year; false when outside.
bool GetNlPosMonth(int year, int pos, int& month, bool& leap);

// A lunar date as numbers.
struct NlDate {
    int year = 0;
    int month = 0;  // 1..12
    bool leap = false;
    int day = 0;    // 1..30
};

// The bare conversion of a solar day to its lunar date; false outside the range.
bool GlToNlDate(const QDate& date, NlDate& nl);
// The solar day of a lunar date. The day is not compared with the month's
// size: day 30 of a 29-day month is the first day of the next month. A null
// date for a year outside 1901..2100, a month outside 1..12 or a day outside
// 1..30.
QDate NlToGlDate(int year, int month, bool leap, int day);

// The lunar date text of a solar day, "农历2024年 05月03日" ("闰" in place of the
// blank for a leap month). Also writes, by reference:
//  - sx: the zodiac text, 农历2024年(龙) 05月03日 (always written);
//  - dayName: the lunar day name 初一..三十 (always written);
//  - term: the solar term of the day; left as passed on other days, and set to
//    empty on 清明 (which is given as the festival 清明节);
//  - monthSize: on the first day of a lunar month the month and its size, such
//    as 5月大 or 闰2月小; left as passed on other days;
//  - festivals: every festival of the day appended, each followed by "\r\n".
// Callers that reuse their variables empty term, monthSize and festivals first.
// Outside the range: an empty text, sx and dayName emptied, the rest untouched.
QString GlToNl(const QDate& date, QString& sx, QString& dayName, QString& term, QString& monthSize,
               QString& festivals);
// The lunar date text alone.
QString GlToNl(const QDate& date);
// The title of a day in the day lists and the calendar: the solar date without
// its blank, the weekday, and the zodiac text without blanks:
// 公历2014年03月05日(星期三) 农历2014年(马)02月05日.
QString DayTitle(const QDate& day);

// The solar date text "公历2024年 03月10日" of a lunar date text (year from
// characters 3-6, month 9-10, day 12-13, leap when character 8 is "闰"). The
// month is read as NlToGlDate does; an empty text when the text is too short,
// not numeric there, or out of range.
QString NlToGl(const QString& nlText);
