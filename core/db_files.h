#pragma once
// The database files in the data folder and the key they are made with when
// natus5.ini names none.
#include <QString>

inline QString DbFileName() { return QStringLiteral("natus5.db"); }
inline QString DbBakFileName() { return QStringLiteral("natus5_bak.db"); }
inline QString DbTmpFileName() { return QStringLiteral("natus5_tmp.db"); }
inline QString DbDefaultKey() { return QStringLiteral("913748"); }
