#pragma once
// Date texts of the notes windows: a 14-character date text followed by its
// weekday in parentheses; and the short dates of the note and work-log files.
#include <QDate>
#include <QString>

// The solar ("公历2024年 05月03日") or lunar text of a day with "(星期五)"
// after it, directly or after one blank.
QString JsDateWeekText(const QDate& day, bool lunar, bool blank);
// The solar day of a date text that may carry a weekday: its characters 3 to
// 14 for a solar text, the solar day of the lunar date for a lunar one.
QDate JsTextDay(const QString& text);

// A day in the system's short date format, yyyy-MM-dd.
QString ShortDateText(const QDate& day);
// A short date as the files hold it: year, then month and day of one or two
// digits, separated by "-", "/" or "." (the same one twice), blanks around
// allowed. Null when the text is not such a date.
QDate ReadShortDate(const QString& text);
// Days the note and work-log files may name: 1901-03-01 to 2100-12-31.
bool IsFileDay(const QDate& day);
