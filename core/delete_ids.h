#pragma once
// Deleting the rows of a table by their IDs, all or none.
#include "platform/db.h"

#include <QString>
#include <cstdint>
#include <vector>

// Deletes the rows of `table` (a name written in the code, never one read
// from elsewhere) whose ID is listed. Long lists go in pieces below SQLite's
// limit of parameters, inside one transaction. True when every row went (or
// none was listed), false when none did.
bool DeleteByIds(Db& connection, const QString& table, const std::vector<int32_t>& ids);
