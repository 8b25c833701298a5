#pragma once
// Files made by earlier versions of the program are brought to the schema a
// new file gets, one numbered step at a time (steps in schema_upgrade.cpp).
#include "platform/db.h"

#include <QList>
#include <QString>

// The version a database made by this build holds (resources/schema.sql).
int LatestSchemaVersion();
// The version an open database holds; 0 when it cannot be read.
int SchemaVersion(Db& db);
// Runs every step above the file's version, each in its own transaction
// together with the new version number, so a failed step leaves the file
// whole at the last version reached. A file of a newer version is left as
// it is. True when the file ends at the latest version or above; else
// `cause` (when given) says why, as the user is told it.
bool UpgradeSchema(Db& db, QString* cause = nullptr);

// The step to version 5 reads the SMS journals an earlier version kept into
// the form the SMS engine keeps, with the routine the engine installs here
// (false when it failed). Without it a file that holds such journals stays
// at version 4.
void SetSmsJournalUpgrade(bool (*upgrade)(Db& db));

// Why an upgrade failed with `errors` (those of its failing statement; none
// when a step found what it cannot convert), in words: the file busy, the
// disk full, the file read-only, damaged or failing to be read or written, or
// data it could not convert; SQLite's code only for a failure of no such kind.
QString UpgradeFailure(const QList<DbError>& errors);
// The words of UpgradeFailure for a file another station holds.
inline QString HeldFileCause() { return QStringLiteral("数据库文件正被其他站点占用"); }
