/*
 * Builds date texts with a weekday and reads them back, and does the same for short numeric dates;
 * lunar texts go through their solar form before they become a QDate.
 */
#include "js_date_texts.h"

#include "core/date_text.h"
#include "core/lunar.h"

#include <QRegularExpression>

QString JsDateWeekText(const QDate& day, bool lunar, bool blank)
{
    const QString text = lunar ? GlToNl(day) : GlDateText(day);
    return text + (blank ? QStringLiteral(" (") : QStringLiteral("(")) + WeekdayName(day) + QLatin1Char(')');
}

QDate JsTextDay(const QString& text)
{
    const QString d = text.left(14);
    if (IsNlDateText(d))
        return GlTextToDate(NlToGl(d));
    return GlTextToDate(d.mid(2));
}

QString ShortDateText(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

QDate ReadShortDate(const QString& text)
{
    // The \2 demands the first separator again, so 2024-5/3 fails; 2024-2-30 matches here but
    // gives an invalid QDate below.
    static const QRegularExpression re(QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
}

bool IsFileDay(const QDate& day)
{
    return day.isValid() && day >= QDate(1901, 3, 1) && day <= QDate(2100, 12, 31);
}
