#pragma once
// Backup and export targets chosen by the user are written over: one that
// names a file the program keeps beside a database would destroy it.
#include <QString>

// True when `path` names one of the files the program keeps beside this
// station's database or a slave's master database: the database, its
// backup, its temporary and its new file, the marks file of the gateway
// sending and the log of an earlier version's, the journal (or -wal, -shm
// file) of any of them; or the settings file natus5.ini beside the program.
bool IsDatabaseFile(const QString& path);
// The refusal of such a target where one is chosen.
QString DatabaseTargetMessage();
