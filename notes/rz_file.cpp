/*
 * Formats a work-log entry as one text line and parses such a line back. ParseRzLine accepts only
 * lines with a tab after the date.
 */
#include "rz_file.h"

#include "js_date_texts.h"

#include "core/helpers.h"
#include "core/text_file.h"

QString RzFileLine(const QDate& day, const QString& text, bool plain)
{
    QString line = ShortDateText(day);
    if (plain) {
        line += QLatin1Char(' ');
        AppendOneLine(line, QString(text).remove(QStringLiteral(">>")));
    } else {
        line += QLatin1Char('\t');
        AppendOneLine(line, text);
    }
    return line;
}

bool ParseRzLine(const QString& line, QString& dateText, QString& text)
{
    QString l = line;
    l.remove(QLatin1Char('\r'));
    l.remove(QLatin1Char('\n'));
    // The added tab closes the last field, so a text without a tab after it is still found whole.
    l += QLatin1Char('\t');
    if (l.size() <= 1)
        return false;
    const qsizetype tab = l.indexOf(QLatin1Char('\t'));
    const QString date = TrimBlanks(l.left(tab));
    if (date.isEmpty() || !IsFileDay(ReadShortDate(date)))
        return false;
    const QString rest = l.mid(tab + 1);
    // One character here is just the added tab, meaning no text follows the date.
    if (rest.size() < 2)
        return false;
    const QString t = TrimBlanks(rest.left(rest.indexOf(QLatin1Char('\t'))));
    if (t.isEmpty())
        return false;
    dateText = date;
    text = t;
    return true;
}
