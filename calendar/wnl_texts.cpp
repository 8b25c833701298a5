#include "wnl_texts.h"

#include "core/date_text.h"
#include "core/lunar.h"

QString WnlWeekName(const QDate& day)
{
    static const char16_t* const names[] = {u"星期日", u"星期一", u"星期二", u"星期三",
                                            u"星期四", u"星期五", u"星期六"};
    return QString::fromUtf16(names[day.dayOfWeek() % 7]);
}

QString WnlDayText(const QDate& day)
{
    QString sx, dayName, term, monthSize, festivals;
    GlToNl(day, sx, dayName, term, monthSize, festivals);
    return DateTextNoBlank(GlDateText(day)) + QLatin1Char('(') + WnlWeekName(day) + QStringLiteral(") ") +
           sx.remove(QLatin1Char(' '));
}

QString WnlTodayText(const QDate& today) { return QStringLiteral("今天:") + WnlDayText(today); }

QString WnlTipText(const QString& sx, const QString& term, const QString& festivals, const QString& details)
{
    QString tip = QString(sx).remove(QLatin1Char(' ')) + QLatin1Char(' ') + term + QStringLiteral("\r\n") +
                  festivals + details;
    tip.chop(2);
    return tip;
}
