#pragma once
// The shared pick lists kept in the working database: the departments / types
// of each category (its class table) and the salutations (`Chenhu`), read and
// written at once through gCnWork.
#include <QString>
#include <QStringList>

// The `Class` values of category k (1..8) in stored order; false on error or
// when the tab's table is none of the eight fixed ones (`out` then unchanged).
bool ReadClassList(int k, QStringList& out);
// What a failed ReadClassList(k) says: the warning of a damaged database
// that kept the tab's table (or the tabs) from being read, else `otherwise`.
QString ClassListFailure(int k, const QString& otherwise);
// The `Chenhu`.`Name` values in stored order; false on error (`out` unchanged).
bool ReadChenhuList(QStringList& out);
// What a failed ReadChenhuList says: the warning of the damaged page it met,
// else `otherwise`.
QString ChenhuListFailure(const QString& otherwise);
// flag 1 inserts `text` into category k's class table; any other flag deletes
// the rows holding it. False on any error, a duplicate included.
bool AddDelClassToMdb(int flag, int k, const QString& text);
bool AddDelChenhuToMdb(int flag, const QString& text);
