#pragma once
// The record list both import previews show: its ticks and their counters,
// sorting by a column, and the legend of its duplicate marks.
#include <QString>

class QLabel;
class QTreeWidget;

// The word as rich text in the colour of the rows with that duplicate mark.
QString MarkWord(const QString& word, int mark);

// Writes the number of rows and of ticked rows into the two counters;
// returns the ticked count.
int ShowTickCounts(const QTreeWidget* list, QLabel* all, QLabel* ticked);

// Ticks every row, or none, in one pass: the list emits no itemChanged, so
// the caller recounts once after.
void TickAll(QTreeWidget* list, bool on);

// Sorts ascending by the column and shows the sort mark on its title.
void SortByColumn(QTreeWidget* list, int column);

// Sets a status panel's text and, at most every tenth of a second, paints it
// at once: an import runs to its end without yielding to the event loop, and
// its progress would otherwise show only when it is over.
void SetPanelNow(QLabel* panel, const QString& text);
