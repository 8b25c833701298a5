#pragma once
// Writes the contacts text file: the settings block when asked for, the title
// line and one 50-field line per contact (ordered by category and class).
#include "core/text_sink.h"

#include <QString>
#include <array>
#include <functional>

struct BirthRow;

// Hands `each` the contacts an export writes, ordered by category and class:
// every contact (all), or those whose category IsFileOutType accepts for
// `tabs`. Stops at the first false from `each`; false then, or when the
// database could not be read.
bool ForEachOutContact(bool all, const std::array<bool, 8>& tabs, const std::function<bool(const BirthRow&)>& each);

// all: every contact, with the backup wording of the texts; otherwise the
// contacts whose category IsFileOutType accepts for `tabs`. True when the file
// was written completely, or for an empty path (nothing done).
bool OutBirthToTxt(bool all, bool settings, const std::array<bool, 8>& tabs, const TextSink& status,
                   const QString& path);
