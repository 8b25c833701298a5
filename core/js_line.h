#pragma once
// The texts of one note occurrence, shared by the perpetual calendar's cells
// and the notes' own day lists and ticker.
#include "core/records.h"

#include <QString>

// "processed date|Id" followed by its WnlJsTitle: an occurrence's line in a
// calendar cell and in the notes' day lists.
QString WnlJsLine(const JsTxOccRec& occ);
// "[HH:MM]title(names)", the names only for a note that notifies contacts by
// SMS; also the notes' ticker item.
QString WnlJsTitle(const JsTxOccRec& occ);
