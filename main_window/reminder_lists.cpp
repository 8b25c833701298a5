/*
 * Splits the two reminder texts into display rows and recovers a contact's id from a row key. Both
 * parsers treat the piece after the last separator as no entry. DayRows carries the id inside the
 * key, where DayRowId finds it again.
 */
#include "reminder_lists.h"

std::vector<TodayRow> TodayRows(const QString& txToday)
{
    std::vector<TodayRow> rows;
    // "12|A 7|B" with the added blank splits into three pieces, giving the rows "1 A" with id 12
    // and "2 B" with id 7.
    const QStringList entries = QString(txToday + QLatin1Char(' ')).split(QLatin1Char(' '));
    // The blank appended ends the last entry; the piece after it is no entry.
    for (qsizetype n = 0; n + 1 < entries.size(); ++n) {
        const QString& e = entries[n];
        TodayRow row;
        const qsizetype bar = e.indexOf(QLatin1Char('|'));
        QString text = e;
        if (bar >= 0) {
            bool ok = false;
            const int32_t id = e.left(bar).trimmed().toInt(&ok);
            // An unreadable number gives 0, distinct from the -1 of an entry without a bar.
            row.id = ok ? id : 0;
            text = e.mid(bar + 1);
        }
        row.text = QString::number(n + 1) + QLatin1Char(' ') + text;
        rows.push_back(row);
    }
    return rows;
}

std::vector<DayRow> DayRows(const QString& list)
{
    std::vector<DayRow> rows;
    const QStringList pieces = list.split(QStringLiteral("\r\n"));
    for (qsizetype n = 0; n + 1 < pieces.size(); ++n) {
        QStringList cells = QString(pieces[n] + QLatin1Char('\t')).split(QLatin1Char('\t'));
        cells.removeLast();
        DayRow row;
        row.key = QStringLiteral("R%1").arg(n + 1);
        // The Id comes last: an extra date's name in the text may hold "|".
        QString first = cells.isEmpty() ? QString() : cells.takeFirst();
        const qsizetype bar = first.lastIndexOf(QLatin1Char('|'));
        if (bar >= 0) {
            // The bar moves along with the id: a first row "Tea|5" gets the key "R1|5" and the
            // cell "Tea".
            row.key += first.mid(bar);
            first = first.left(bar);
        }
        row.cells << first << cells;
        rows.push_back(row);
    }
    return rows;
}

int32_t DayRowId(const QString& key)
{
    const qsizetype bar = key.lastIndexOf(QLatin1Char('|'));
    if (bar < 0)
        return -1;
    bool ok = false;
    const int32_t id = key.mid(bar + 1).toInt(&ok);
    return ok ? id : -1;
}
