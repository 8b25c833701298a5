#include "js_date_texts.h"

#include "core/date_text.h"
#include "core/lunar.h"

QString JsWeekdayName(const QDate& day)
{
    static const char16_t* const names[] = {u"星期日", u"星期一", u"星期二", u"星期三",
                                            u"星期四", u"星期五", u"星期六"};
    return QString::fromUtf16(names[day.dayOfWeek() % 7]);
}

QString JsDateWeekText(const QDate& day, bool lunar, bool blank)
{
    const QString text = lunar ? GlToNl(day) : GlDateText(day);
    return text + (blank ? QStringLiteral(" (") : QStringLiteral("(")) + JsWeekdayName(day) + QLatin1Char(')');
}

QDate JsTextDay(const QString& text)
{
    const QString d = text.left(14);
    if (IsNlDateText(d))
        return GlTextToDate(NlToGl(d));
    return GlTextToDate(d.mid(2));
}
