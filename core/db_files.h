#pragma once
// The database files in the data folder and its lock file, the key the
// database is made with when natus5.ini names none, and that settings file.
#include <QFileInfo>
#include <QString>

inline QString DbFileName() { return QStringLiteral("natus5.db"); }
inline QString DbBakFileName() { return QStringLiteral("natus5_bak.db"); }
inline QString DbTmpFileName() { return QStringLiteral("natus5_tmp.db"); }
// Held by the running program, so that one program at a time works on the folder.
inline QString LockFileName() { return QStringLiteral("natus5.lock"); }
inline QString DbDefaultKey() { return QStringLiteral("913748"); }
// The settings of the installation beside the program (the database key).
inline QString SettingsFileName() { return QStringLiteral("natus5.ini"); }

// The marks file of the gateway sending beside a database (`dbPath`'s folder,
// its base name followed by "_dxmarks.db"), and the log an earlier version
// kept beside it ("_dxmarks.log").
inline QString DbMarksPath(const QString& dbPath)
{
    const QFileInfo f(dbPath);
    return f.absolutePath() + QLatin1Char('/') + f.completeBaseName() + QStringLiteral("_dxmarks.db");
}
// How far the log of the marks file `marksPath` reached, beside it
// ("_dxmarks.cnt"); and that of the marks file of a database.
inline QString DbMarksCountPathOf(const QString& marksPath)
{
    const QFileInfo f(marksPath);
    return f.absolutePath() + QLatin1Char('/') + f.completeBaseName() + QStringLiteral(".cnt");
}
inline QString DbMarksCountPath(const QString& dbPath) { return DbMarksCountPathOf(DbMarksPath(dbPath)); }
// The requests a slave keeps for the master until its file takes them,
// beside the slave's own database ("_relay.db").
inline QString DbRelayWaitingPath(const QString& dbPath)
{
    const QFileInfo f(dbPath);
    return f.absolutePath() + QLatin1Char('/') + f.completeBaseName() + QStringLiteral("_relay.db");
}
inline QString DbMarksLogPath(const QString& dbPath)
{
    const QFileInfo f(dbPath);
    return f.absolutePath() + QLatin1Char('/') + f.completeBaseName() + QStringLiteral("_dxmarks.log");
}
