#pragma once
// The rows of the today list (frmHappen) and of the day list (frmContent).
#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// One row of the today list: "n " + the entry's text, and the contact's Id
// (-1 for a festival or an empty entry).
struct TodayRow {
    QString text;
    int32_t id = -1;
};
// The entries of gTxToday, one per blank-separated piece (so an empty text
// gives the single row "1 ").
std::vector<TodayRow> TodayRows(const QString& txToday);

// One row of the day list: key "R" + n, followed by "|" + the contact's Id
// when the row belongs to a contact; the cells for columns 1, 2, ...
struct DayRow {
    QString key;
    QStringList cells;
};
// The rows of a day-list text (rows end with CR LF, cells separated by TAB,
// the first cell "text|Id" for a contact). Text after the last CR LF is
// ignored.
std::vector<DayRow> DayRows(const QString& list);
// The contact Id of a day-list row key, -1 without "|" (or a bad number).
int32_t DayRowId(const QString& key);
