#pragma once
// Writes the contacts text file: the settings block when asked for, the title
// line and one 50-field line per contact (ordered by category and class).
#include "core/text_sink.h"

#include <QString>
#include <array>

// all: every contact, with the backup wording of the texts; otherwise the
// contacts whose category IsFileOutType accepts for `tabs`. True when the file
// was written completely, or for an empty path (nothing done).
bool OutBirthToTxt(bool all, bool settings, const std::array<bool, 8>& tabs, const TextSink& status,
                   const QString& path);
