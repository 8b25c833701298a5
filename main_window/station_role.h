#pragma once
// The station's role and its master: checking a chosen master file, and the
// re-binding after the settings were saved with a new role or master.
#include <QString>

class MainLogic;
class MainPort;

enum class MasterChoice { Ok, TooLong, OwnFile, CannotOpen, ReadFailed, NotMaster };

// Opens the chosen file with the database key, reads its role and closes it.
// A path longer than the master path setting holds, and this station's own
// database or its backup copy, are refused unopened.
MasterChoice CheckMasterFile(const QString& path);
// The status bar's text for the outcome (also the box's text of a refusal).
QString MasterChoiceMessage(MasterChoice choice, const QString& path);

// A master that becomes a slave has its shared data replaced by the master's:
// asked before anything is saved.
bool TurnsMasterIntoSlave(const QString& oldRole, const QString& newRole);
QString MasterIntoSlaveQuestion();

enum class RoleChange { NewMaster, BecameMaster, Unchanged };
// Run after the settings were saved: connects to a new master (closing the old
// one first) and copies its data, or goes back to the local file, and re-binds
// through ProcInit; otherwise shows the common category tab again.
RoleChange ApplyRoleChange(const QString& oldRole, const QString& oldServer, MainLogic& logic, MainPort& port);
