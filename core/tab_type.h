#pragma once
// The eight category tabs (TabType) and gTabType: gTabType[1][n] is the
// caption of tab n, gTabType[2][n] the name of its class table, n = 1..8.
#include <QString>
#include <array>

class Db;

// The table as gTabType holds it.
using TabTable = std::array<std::array<QString, 9>, 3>;

// The fixed class-table name that `name` stands for (compared without regard
// to case, trailing blanks and NULs ignored), or "" when it is none of the
// eight. Every table name read from the database goes through this before it
// enters a statement.
QString ClassTableName(const QString& name);
// The eight fixed class-table names, in tab order.
extern const char* const kClassTables[8];

// Reads TabType through gCnWork into g().gTabType and lowers this station's
// flag 0 (master or online slave). 1, -2 network fault, -1 other error; on
// failure the rows already read stay and the flag is kept.
int GetTabTypeFromMdb();
// The warning of the damaged database that kept the tabs from being read,
// for a window that shows them without captions; empty when they were read.
QString TabTypeUnreadWarning();
// Reads every row of TabType on `cn` into `tabs` by its Id (rows outside 1..8
// name no tab), touching nothing else. False on error, with the rows read so
// far written.
bool ReadTabTypeRows(Db& cn, TabTable& tabs);
// Reads TabType again (leaving gTabType alone): the tab 1..8 whose caption
// equals `caption` exactly, 9 when none does, -1 on any error.
int GetTypeIndexFromMdb(const QString& caption);
// The first tab 1..8 of gTabType whose caption equals `caption` exactly; 8
// (the category of last resort) when none does.
int GetTypeIndex(const QString& caption);
