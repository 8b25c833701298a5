#pragma once
// The dated occurrences of the station's notes inside a window of days.
#include "notes/notes_services.h"

#include <QDate>
#include <vector>

// Every occurrence from `from` to `to` (both included), note after note, each
// note's in date order. True when there is at least one; false when there is
// none or the notes could not be read (the error is shown).
bool GetJsTxDue(const QDate& from, const QDate& to, std::vector<JsTxOccRec>& list);
