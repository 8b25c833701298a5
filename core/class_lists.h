#pragma once
// The shared pick lists kept in the working database: the departments / types
// of each category (its class table) and the salutations (`Chenhu`).
#include <QString>
#include <QStringList>

// The `Class` values of category k (1..8) in stored order; false on error or
// when the tab's table is none of the eight fixed ones (`out` then unchanged).
bool ReadClassList(int k, QStringList& out);
// The `Chenhu`.`Name` values in stored order; false on error (`out` unchanged).
bool ReadChenhuList(QStringList& out);
