/*
 * Opens a small keyed database beside the station's own, creating or replacing it as the caller
 * allows, and brings older tables up to date. A file counts as open only once prepare has
 * succeeded on it.
 */
#include "side_file.h"

#include "core/station.h"

#include "platform/db.h"
#include "platform/files.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

bool OpenSideFile(Db& db, const QString& file, bool create, int pageSize, const std::function<bool(Db&)>& prepare,
                  bool discardUnreadable)
{
    // prepare does not run again on a connection already open on this path.
    if (db.isOpen() && db.path() == file)
        return true;
    db.close();
    const bool exists = QFileInfo::exists(file);
    if (!exists && !create)
        return false;
    const QString& key = g().dbKey;
    if (exists) {
        if (db.open(file, key, false, pageSize) && prepare(db))
            return true;
        db.close();
        if (!discardUnreadable)
            return false;
        // After this the path is free and control goes on to the creation below.
        DropSideFile(db, file);
        if (!create)
            return false;
    }
    // A journal or log left without its file would be played into the new one.
    if (!exists)
        DropSideFile(db, file);
    if (db.open(file, key, true, pageSize) && prepare(db)) {
        SyncFile(QFileInfo(file).absolutePath());  // the new name itself on the disk
        return true;
    }
    // A half-made file left here would be taken for an existing one at the next call.
    DropSideFile(db, file);  // nothing in it yet
    return false;
}

void DropSideFile(Db& db, const QString& file)
{
    db.close();
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(file + QLatin1String(suffix));
}

bool AddMissingColumns(Db& db, const QString& table, const QStringList& columns)
{
    QSet<QString> has;
    {
        // The inner scope ends this query before the table is altered. Names are compared in lower
        // case, as SQLite ignores case in column names.
        Query q(db, QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (q.next())
            has.insert(q.textOrEmpty(1).toLower());
        if (!q.ok())
            return false;
    }
    for (const QString& c : columns)
        if (!has.contains(c.section(QLatin1Char(' '), 0, 0).toLower()) &&
            !db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, c)))
            return false;
    return true;
}
