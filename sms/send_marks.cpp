#include "send_marks.h"

#include "core/db_files.h"
#include "core/station.h"

#include "platform/db.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool prepare(Db& marks)
{
    // Only a killed program has to be survived: no waiting for the disk. The
    // file is this program's alone: a write-ahead log without shared memory
    // (exclusive lock) writes each mark's page once.
    return marks.exec(QStringLiteral("PRAGMA synchronous = OFF")) &&
           marks.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")) &&
           marks.exec(QStringLiteral("PRAGMA journal_mode = WAL")) &&
           marks.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS DxMark (Id INTEGER PRIMARY KEY, "
                                     "lngRun INTEGER NOT NULL, strKey TEXT NOT NULL, datFirst TEXT, strParts TEXT)"));
}

void discard(Db& marks, const QString& file)
{
    marks.close();
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-journal"));
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
}

}  // namespace

QString DxMarksPath(const QString& mainPath) { return DbMarksPath(mainPath); }

bool DxMarksOpen(Db& marks, const QString& mainPath, bool create)
{
    const QString file = DxMarksPath(mainPath);
    if (marks.isOpen() && marks.path() == file)
        return true;
    marks.close();
    const bool exists = QFileInfo::exists(file);
    if (!exists && !create)
        return false;
    const QString& key = g().dbKey;
    if (exists && marks.open(file, key) && prepare(marks))
        return true;
    if (exists)
        discard(marks, file);
    if (!create)
        return false;
    if (marks.open(file, key, true) && prepare(marks))
        return true;
    discard(marks, file);
    return false;
}

void DxMarksLoad(Db& marks, const QString& mainPath, QList<DxMark>& out, qint64& lastRun)
{
    out.clear();
    lastRun = 0;
    if (!DxMarksOpen(marks, mainPath, false))
        return;
    Query q(marks, QStringLiteral("SELECT lngRun, strKey, datFirst, strParts FROM DxMark ORDER BY Id"));
    while (q.next()) {
        DxMark m;
        m.run = q.integer(0);
        m.key = q.textOrEmpty(1);
        m.first = DbParseDateTime(q.textOrEmpty(2));
        m.parts = q.textOrEmpty(3);
        lastRun = qMax(lastRun, m.run);
        out << m;
    }
    if (q.ok())
        return;
    // Unreadable: nothing of it can be trusted.
    out.clear();
    lastRun = 0;
    discard(marks, DxMarksPath(mainPath));
}

bool DxMarksPut(Db& marks, const QString& mainPath, const DxMark& m)
{
    if (!DxMarksOpen(marks, mainPath, true))
        return false;
    return marks.exec(QStringLiteral("INSERT INTO DxMark (lngRun, strKey, datFirst, strParts) VALUES (?, ?, ?, ?)"),
                      {m.run, m.key, m.first, m.parts});
}

void DxMarksDrop(Db& marks, qint64 run)
{
    if (marks.isOpen())
        marks.exec(QStringLiteral("DELETE FROM DxMark WHERE lngRun <= ?"), {run});
}
