/*
 * Composes the line for today and the hover text of a day from texts the caller has already worked
 * out.
 */
#include "wnl_texts.h"

#include "core/lunar.h"

QString WnlTodayText(const QDate& today) { return QStringLiteral("今天:") + DayTitle(today); }

QString WnlTodayLine(const QDate& today, const QString& unread)
{
    return unread.isEmpty() ? WnlTodayText(today) : unread;
}

QString WnlTipText(const QString& sx, const QString& term, const QString& festivals, const QString& details)
{
    QString tip = QString(sx).remove(QLatin1Char(' ')) + QLatin1Char(' ') + term + QStringLiteral("\r\n") +
                  festivals + details;
    // Removes exactly one CR LF: the last festival's or event's, or the one after the term when
    // there is neither.
    tip.chop(2);
    return tip;
}
