#pragma once
// This year's dates to remember of every cached contact, by month, in six
// lists (birthdays, wedding days, 满月, 百天, 半岁, extra dates), and the
// export of one list to a workbook or a TAB-separated text file.
#include "core/text_sink.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

struct BirthRec;

constexpr int kQueryTabs = 6;

// One list row: a month row ("M" + month, the month text in the first cell)
// or an entry row (first cell empty).
struct QueryRow {
    QString key;
    QStringList cells;
};

struct QueryTab {
    QString caption;       // 生日提醒, ...
    QStringList columns;   // column titles, also the sheet's column names
    std::vector<QueryRow> rows;
    int count = 0;         // entry rows (month rows not counted)
};

// One date of a contact in the year.
struct QueryItem {
    const BirthRec* rec = nullptr;
    QString origin;  // the stored date the occasion counts from
    QDate date;      // its day this year
    int years = -1;  // age or anniversary, -1 where none is shown
    int fj = -1;     // extra date 0..7 in the extra-date list
    // "公历YYYY年 MM月DD日", then a blank and the years where shown.
    QString occurrence() const;
};

// Date order (the last of equal dates first), then by category in tab order
// (tabs 1..7, "其他" excepted), everything else after, each group in date order.
void SortQueryItems(std::vector<QueryItem>& items);

// The six lists of solar year `year` from the contact cache; the child
// occasions' lists stay empty unless they are switched on.
using QueryTabs = std::array<QueryTab, kQueryTabs>;
QueryTabs BuildQueryTabs(int year);

// What the main window's panel 1 says once the lists of the window captioned
// `caption` are built: done, unless the contacts could not be read from a
// damaged database, which the lists then lack.
QString QueryDoneText(const QString& caption);

// "公历" + year + "年_" + caption: the sheet of an exported list.
QString QuerySheetName(int year, const QString& caption);

// Every row of the list, month rows included: to a workbook when the path
// ends with "xlsx" (in any case), otherwise to a text file. True on success.
bool ExportQueryTab(const QueryTab& tab, int year, const QString& path, const TextSink& status);
