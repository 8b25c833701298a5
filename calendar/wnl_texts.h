#pragma once
// The day texts of the perpetual calendar.
#include <QDate>
#include <QString>

// lblToday: "今天:" and the title of today (DayTitle).
QString WnlTodayText(const QDate& today);
// What the line of today says: today's text, or the warning of a damaged
// database that kept what the calendar shows (the contacts, the notes) from
// being read.
QString WnlTodayLine(const QDate& today, const QString& unread);
// The hover text of a day: the zodiac text without blanks, a blank, the solar
// term, then the festival lines and the detail lines (each ending with CR LF);
// the final CR LF removed. It holds a CR LF exactly when the day has a
// festival or an event.
QString WnlTipText(const QString& sx, const QString& term, const QString& festivals, const QString& details);
