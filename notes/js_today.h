#pragma once
// Today's note lists (today's occurrences and the note-SMS list) and the note
// reminder built from them.
#include "notes/notes_services.h"

#include <QString>

// Rebuilds today's occurrences (gJsTxToday), sorted.
void GetJsTxToday();
// Rebuilds the occurrences from today to today + the note-SMS look-ahead (gJsTxDx).
void GetJsDxList();
// Rebuilds the ticker text (gJsNotify) and today's day-list text (gJsToday);
// pops up the floating window and plays the note music when a note has newly
// come due or a status note has newly appeared. Rebuilds today's lists first
// when the date has changed since they were built (from 00:01 on).
void ProcJsNotify();

// The day-list item of an occurrence is its WnlJsLine, its ticker item its
// WnlJsTitle (core/js_line.h).
// Is a note processed on or after `day`? A processed-date text that is empty
// or does not read as a date counts as not processed.
bool JsProcessedOn(const QString& strProcDate, const QDate& day);
