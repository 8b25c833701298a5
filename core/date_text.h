#pragma once
// Date texts. Every stored date is 14 characters that name the calendar:
//   公历2024年 05月03日   solar
//   农历2023年闰02月01日  lunar, "闰" in place of the blank for a leap month
// An empty text (or blanks only) means no date. While importing and choosing
// lunar dates the intermediate form "2023-05-01" / "2023-闰02-01" is used.
#include <QDate>
#include <QString>
#include <QStringList>

// The stored solar text of a date; "" for a null date or a year outside 1..9999.
QString GlDateText(const QDate& date);
// The stored lunar text; "" when a field does not fit (year 1..9999, month
// 1..99, day 1..99).
QString NlDateText(int year, int month, bool leap, int day);

// The calendar a text names, by its first two characters.
bool IsGlDateText(const QString& text);
bool IsNlDateText(const QString& text);
// True for an empty text or one of blanks only: no date set.
bool IsDateTextBlank(const QString& text);

// The fields of a stored text read by their positions (year 3-6, month 9-10,
// day 12-13, leap = character 8 is "闰"). False when the text is shorter than
// 13 characters or a field is not a number.
struct DateTextParts {
    int year = 0;
    int month = 0;
    int day = 0;
    bool leap = false;
};
bool ReadDateText(const QString& text, DateTextParts& parts);

// A solar date text read as a date: "公历2024年 05月03日", with or without "公历",
// the blank or the final "日", one- or two-digit month and day. Null when it
// is not such a text (a lunar text included).
QDate GlTextToDate(const QString& text);

// The display form without the blank: 公历2024年05月03日.
QString DateTextNoBlank(const QString& text);

// "星期日" .. "星期六".
QString WeekdayName(const QDate& day);
// The seven names, Sunday first.
const QStringList& WeekdayNames();

// The stored lunar text of an intermediate form "2023-05-01" or "2023-闰02-01"
// (an optional leading "农历" is skipped); "" when the form is not followed.
QString NlMidToText(const QString& mid);

// Checks a typed or imported lunar date "YYYY-M-D" (month "闰M" for a leap
// month, one or two digits, blanks anywhere). True when it is a lunar date of
// 1901..2100 (month 1 of 1901 and month 12 of 2100 excluded); result is then
// the normalised "YYYY-MM-DD" / "YYYY-闰MM-DD". False leaves result untouched.
bool ChkNlDateStr(const QString& text, QString& result);
// The same check giving the date it reads; false leaves `date` untouched.
struct NlDate;
bool ReadNlDateStr(QStringView text, NlDate& date);
// The normalised text of a lunar date after `prefix`: "YYYY-MM-DD" or
// "YYYY-闰MM-DD" (a year of four digits, month and day of two).
QString NlDateMidText(const NlDate& date, QStringView prefix = {});
// The same written at `out`, which has room for the prefix and 11 units; the
// number of units written.
qsizetype WriteNlDateMidText(const NlDate& date, QStringView prefix, char16_t* out);
