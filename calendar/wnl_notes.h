#pragma once
// Notes and work-log mode of the perpetual calendar without widgets: each
// day's note occurrences and work log, and what a double-click stores.
#include "notes/notes_services.h"

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// The cell of a day of the shown month (the month's first day in the cell of
// its weekday, Sunday first).
int WnlCellOf(const QDate& day);

// Spreads the month's sorted occurrences over the cells: the note lines of
// each day joined by CR LF, and their count ("0" for none). Occurrences of
// other months are left out.
void WnlFillJs(int year, int month, const std::vector<JsTxOccRec>& sorted, std::array<QString, 42>& js,
               std::array<QString, 42>& jsNum);

// gWnlJs and gWnlJsNum of the station for the month, from the notes' occurrences.
// The warning of the damaged database that kept the notes from being read,
// else the empty text.
QString GetandDispWnlJsTx(int year, int month);
// gWnlRz and gWnlRzId of the station for the month, from Gzrz on the local
// connection. A read error ends the reading silently, keeping the cells read.
void GetandDispWnlRz(int year, int month);

// The note editor's preset for a new note on a day.
JsTxEditRec WnlNewNotePreset(const QDate& day);
// Stores the note the editor returned; on success today's note lists and
// reminders are rebuilt (the note-SMS list too on a master or an online slave)
// and the notes are backed up. The new ID, or a negative result.
int32_t WnlStoreNewNote(const JsTxEditRec& e);

// The day's work log after the editor's OK: a cell holding a log row (rowId
// not 0) edits that row, else a row is added for the day; on success the work
// log is backed up. False on failure, with the message's text and title.
bool WnlStoreRz(int32_t rowId, const QString& gRzEditStart, const QString& gRzEditContent, QString& failText,
                QString& failTitle);
