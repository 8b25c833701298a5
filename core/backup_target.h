#pragma once
// Backup targets chosen in the settings are text files: one that names a
// database file of this station would replace the database with text.
#include <QString>

// True when `path` names this station's database, its backup or its temporary
// file, or the master's database of a slave.
bool IsDatabaseFile(const QString& path);
// The refusal of such a target where one is chosen.
QString DatabaseTargetMessage();
