#pragma once
// The day list of due notes and the processed mark, without widgets.
#include <QDate>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>

// Splits a day-list item "公历2024年01月05日|12[08:00]title(names)": procDate the
// text before "|" without its first two characters (or ""), Id the digits after
// "|" up to "[", row the text from "[" on.
void myJsItemProc(const QString& item, QString& procDate, int32_t& Id, QString& row);

// The day a header (DayTitle) shows (its characters 3 to 13); null when it does not read.
QDate JsHeaderDay(const QString& header);

// Fills the row arrays (gJsProcDate, gJsProcId, gJsProcItem) from the items.
void JsLoadRows(const QStringList& items);
// The rows as the list draws them: "1 √[08:00]title" ("　" when not processed
// on or after `day`).
QStringList DispJsRows(const QDate& day);

// The processed-mark dialog.
enum class JsProcMode { Today, Past, Later };
JsProcMode JsProcModeOf(const QDate& day, const QDate& today);
// The stored processed date of a row as the dialog's field shows it
// ("公历2024年 01月05日"), "" when the row has none.
QString JsProcFieldText(const QString& rowProcDate);
// May a picked processed date be taken? It must lie from the day shown to today.
bool JsProcDateAllowed(const QDate& picked, const QDate& day, const QDate& today);
// Stores the processed date of row gJsProcIdx ("" clears it), updates the row
// and refreshes today's reminders. False when the store failed.
bool JsProcStore(const QString& procText);

// Where the day list opened from the calendar stands (twips): centred over the
// area the calendar window takes in the screen's bottom right corner, above
// the taskbar.
QPoint JsCalendarListPos(const QSize& screenTw, int taskbarPx, const QSize& listTw, int wnlWidth, int wnlHeight);
