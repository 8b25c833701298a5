#include "send_marks.h"

#include "core/station.h"

#include "platform/db.h"
#include "platform/files.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool prepare(Db& marks)
{
    // The file is this program's alone: a write-ahead log without shared
    // memory (exclusive lock) writes each mark's page once, and a synced
    // mark waits for one flush of the log.
    // The log is copied into the file only once its marks are dropped, and
    // then with the disk waited for (an automatic copy after an unsynced
    // mark would let the log restart over marks the disk never got).
    if (!(marks.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")) &&
          marks.exec(QStringLiteral("PRAGMA journal_mode = WAL")) &&
          marks.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0")) &&
          marks.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS DxMark (Id INTEGER PRIMARY KEY, "
                                    "lngRun INTEGER NOT NULL, strKey TEXT NOT NULL, datFirst TEXT, strParts TEXT, "
                                    "strHist TEXT)"))))
        return false;
    // A file of an earlier version gets the columns it lacks.
    QStringList have;
    {
        Query q(marks, QStringLiteral("PRAGMA table_info(DxMark)"));
        while (q.next())
            have << q.textOrEmpty("name").toLower();
        if (!q.ok())
            return false;
    }
    for (const char* column : {"strHist TEXT", "intIntent INTEGER", "strBoot TEXT"}) {
        const QString c = QString::fromLatin1(column);
        if (!have.contains(c.section(QLatin1Char(' '), 0, 0).toLower()) &&
            !marks.exec(QStringLiteral("ALTER TABLE DxMark ADD COLUMN ") + c))
            return false;
    }
    return true;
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

QString DxMarksPath(const QString& mainPath)
{
    const QFileInfo f(mainPath);
    return f.absolutePath() + QLatin1Char('/') + f.completeBaseName() + QStringLiteral("_dxmarks.db");
}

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
    if (marks.open(file, key, true) && prepare(marks)) {
        SyncFile(QFileInfo(file).absolutePath());  // the new name itself on the disk
        return true;
    }
    discard(marks, file);
    return false;
}

void DxMarksLoad(Db& marks, const QString& mainPath, QList<DxMark>& out, qint64& lastRun)
{
    out.clear();
    lastRun = 0;
    if (!DxMarksOpen(marks, mainPath, false))
        return;
    Query q(marks, QStringLiteral("SELECT lngRun, strKey, datFirst, strParts, strHist, intIntent, strBoot FROM DxMark "
                                  "ORDER BY Id"));
    while (q.next()) {
        DxMark m;
        m.run = q.integer(0);
        m.key = q.textOrEmpty(1);
        m.first = DbParseDateTime(q.textOrEmpty(2));
        m.parts = q.textOrEmpty(3);
        m.hist = q.textOrEmpty(4);
        m.intent = !q.isNull(5) && q.integer(5) != 0;
        m.boot = q.textOrEmpty(6);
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

bool DxMarksPut(Db& marks, const QString& mainPath, const QList<DxMark>& m, bool durable)
{
    if (!DxMarksOpen(marks, mainPath, true))
        return false;
    // In a write-ahead log FULL flushes the log at each commit; OFF leaves
    // the write to the system.
    if (!marks.exec(durable ? QStringLiteral("PRAGMA synchronous = FULL") : QStringLiteral("PRAGMA synchronous = OFF")))
        return false;
    auto put = [&] {
        for (const DxMark& k : m)
            if (!marks.exec(QStringLiteral("INSERT INTO DxMark (lngRun, strKey, datFirst, strParts, strHist, intIntent, "
                                           "strBoot) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                            {k.run, k.key, k.first, k.parts, k.hist, k.intent ? 1 : 0, k.boot}))
                return false;
        return true;
    };
    if (m.size() == 1)
        return put();
    if (!marks.begin())
        return false;
    if (put() && marks.commit())
        return true;
    marks.rollback();
    return false;
}

void DxMarksDrop(Db& marks, qint64 run)
{
    if (!marks.isOpen())
        return;
    marks.exec(QStringLiteral("DELETE FROM DxMark WHERE lngRun <= ?"), {run});
    marks.exec(QStringLiteral("PRAGMA synchronous = FULL"));
    Query q(marks, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    q.next();
}
