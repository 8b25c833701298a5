#pragma once
// A small database of this program's alone beside a station's own (the marks
// of the gateway sending, the requests a slave keeps for the master), with
// the station's key, on a connection kept open.
#include <QString>

#include <functional>

class Db;

// Opens `file` on `db` (kept open; reopened when the path changes) and makes
// it ready with `prepare`. Without `create` a missing file stays missing
// (false). A file that cannot be opened or made ready is left as it is
// (false), or, with `discardUnreadable`, removed and made anew when `create`.
// A file made anew takes no journal or log that its missing file left.
bool OpenSideFile(Db& db, const QString& file, bool create, int pageSize, const std::function<bool(Db&)>& prepare,
                  bool discardUnreadable);
// Closes `file` and removes it with its journals.
void DropSideFile(Db& db, const QString& file);
// Adds the columns ("name TYPE") a table of an earlier file lacks.
bool AddMissingColumns(Db& db, const QString& table, const QStringList& columns);
