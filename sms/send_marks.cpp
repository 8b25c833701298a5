#include "send_marks.h"

#include "core/db_files.h"
#include "core/station.h"

#include "platform/db.h"
#include "platform/files.h"
#include "platform/vfs_file.h"

#include <QFile>
#include <QHash>
#include <QtEndian>
#include <QFileInfo>

namespace {

// The synchronous mode of the marks connection, set only when it changes.
bool& fullSync(const Db& marks)
{
    static QHash<const Db*, bool> modes;
    return modes[&marks];
}

bool syncMode(Db& marks, bool full)
{
    bool& now = fullSync(marks);
    if (now == full)
        return true;
    if (!marks.exec(full ? QStringLiteral("PRAGMA synchronous = FULL") : QStringLiteral("PRAGMA synchronous = OFF")))
        return false;
    now = full;
    return true;
}

bool prepare(Db& marks)
{
    // The file is this program's alone: a write-ahead log without shared
    // memory (exclusive lock) writes each mark's page once, and a synced
    // mark waits for one flush of the log.
    // The log is copied into the file only once its marks are dropped, and
    // then with the disk waited for (an automatic copy after an unsynced
    // mark would let the log restart over marks the disk never got).
    // Dropped marks are not overwritten with zeros (the library's default):
    // what they hold, the history notes, stays in the history of the
    // database anyway, and zeroing would write every page of every run twice.
    fullSync(marks) = true;
    if (!(marks.exec(QStringLiteral("PRAGMA synchronous = FULL")) &&
          marks.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")) &&
          marks.exec(QStringLiteral("PRAGMA journal_mode = WAL")) &&
          marks.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0")) &&
          marks.exec(QStringLiteral("PRAGMA secure_delete = OFF")) &&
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

// The log: fixed records of run, intent row, part and state, each with a
// check, so that one damaged by a power cut ends the reading.
constexpr int kRecord = 24;

quint32 check(const char* p, int n)
{
    quint32 h = 0x811c9dc5u ^ 0x44584d4bu;
    for (int i = 0; i < n; ++i)
        h = (h ^ quint8(p[i])) * 16777619u;
    return h;
}

QByteArray encode(const DxPartMark& m)
{
    QByteArray r(kRecord, 0);
    char* p = r.data();
    qToLittleEndian<qint64>(m.run, p);
    qToLittleEndian<qint64>(m.intent, p + 8);
    qToLittleEndian<quint16>(quint16(m.part), p + 16);
    qToLittleEndian<quint16>(quint16(m.state), p + 18);
    qToLittleEndian<quint32>(check(p, 20), p + 20);
    return r;
}

bool decode(const char* p, DxPartMark& m)
{
    if (qFromLittleEndian<quint32>(p + 20) != check(p, 20))
        return false;
    m.run = qFromLittleEndian<qint64>(p);
    m.intent = qFromLittleEndian<qint64>(p + 8);
    m.part = qFromLittleEndian<quint16>(p + 16);
    m.state = char16_t(qFromLittleEndian<quint16>(p + 18));
    return m.run > 0;
}

// The log of the one marks file in use, open, with where its next record goes.
struct Log {
    VfsFile file;
    qint64 end = 0;
};

Log& theLog()
{
    static Log log;
    return log;
}

// The sound records of the open log, up to the first damaged one; `end`
// after the last of them.
bool readLog(Log& log, QList<DxPartMark>& out, qint64& end)
{
    out.clear();
    end = 0;
    QByteArray all;
    if (!log.file.read(0, log.file.size(), all))
        return false;
    for (qint64 at = 0; at + kRecord <= all.size(); at += kRecord) {
        DxPartMark m;
        if (!decode(all.constData() + at, m))
            break;
        out << m;
        end = at + kRecord;
    }
    return true;
}

// Opens the log (made when missing); a damaged tail is cut away.
Log* openLog(const QString& mainPath)
{
    Log& log = theLog();
    const QString path = DxMarksLogPath(mainPath);
    if (log.file.isOpen() && log.file.path() == path)
        return &log;
    log.file.close();
    log.end = 0;
    const bool existed = QFileInfo::exists(path);
    if (!log.file.open(path))
        return nullptr;
    if (!existed)
        SyncFile(QFileInfo(path).absolutePath());  // the new name itself on the disk
    QList<DxPartMark> records;
    if (!readLog(log, records, log.end)) {
        log.file.close();
        return nullptr;
    }
    if (log.end < log.file.size())
        log.file.truncate(log.end);
    return &log;
}

void discard(Db& marks, const QString& file)
{
    marks.close();
    // The log's records name rows of this file.
    const QString log = file.left(file.size() - 3) + QStringLiteral(".log");
    if (theLog().file.path() == log)
        theLog().file.close();
    QFile::remove(log);
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-journal"));
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
}

}  // namespace

QString DxMarksPath(const QString& mainPath) { return DbMarksPath(mainPath); }

QString DxMarksLogPath(const QString& mainPath)
{
    const QFileInfo f(mainPath);
    return f.absolutePath() + QLatin1Char('/') + f.completeBaseName() + QStringLiteral("_dxmarks.log");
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
    if (exists && marks.open(file, key, false, kDxMarksPageSize) && prepare(marks))
        return true;
    if (exists)
        discard(marks, file);
    if (!create)
        return false;
    if (marks.open(file, key, true, kDxMarksPageSize) && prepare(marks)) {
        SyncFile(QFileInfo(file).absolutePath());  // the new name itself on the disk
        return true;
    }
    discard(marks, file);
    return false;
}

void DxMarksLoad(Db& marks, const QString& mainPath, QList<DxMark>& out, QList<qint64>& ids,
                 QList<DxPartMark>& log, qint64& lastRun)
{
    out.clear();
    ids.clear();
    log.clear();
    lastRun = 0;
    if (!DxMarksOpen(marks, mainPath, false))
        return;
    Query q(marks, QStringLiteral("SELECT lngRun, strKey, datFirst, strParts, strHist, intIntent, strBoot, Id "
                                  "FROM DxMark ORDER BY Id"));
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
        ids << q.integer(7);
    }
    if (!q.ok()) {
        // Unreadable: nothing of it can be trusted.
        out.clear();
        ids.clear();
        lastRun = 0;
        discard(marks, DxMarksPath(mainPath));
        return;
    }
    qint64 end = 0;
    if (Log* l = openLog(mainPath))
        readLog(*l, log, end);
}

bool DxMarksPut(Db& marks, const QString& mainPath, const QList<DxMark>& m, bool durable, QList<qint64>* ids)
{
    if (!DxMarksOpen(marks, mainPath, true))
        return false;
    if (ids)
        ids->clear();
    // The log's records written before these rows reach the disk first.
    if (durable) {
        Log* log = openLog(mainPath);
        if (!log || !log->file.sync())
            return false;
    }
    // In a write-ahead log FULL flushes the log at each commit; OFF leaves
    // the write to the system.
    if (!syncMode(marks, durable))
        return false;
    auto put = [&] {
        for (const DxMark& k : m) {
            if (!marks.exec(QStringLiteral("INSERT INTO DxMark (lngRun, strKey, datFirst, strParts, strHist, "
                                           "intIntent, strBoot) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                            {k.run, k.key, k.first, k.parts, k.hist, k.intent ? 1 : 0, k.boot}))
                return false;
            if (ids)
                *ids << marks.lastInsertId();
        }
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

bool DxPartMarkPut(const QString& mainPath, const DxPartMark& m)
{
    Log* log = openLog(mainPath);
    if (!log || !log->file.write(log->end, encode(m)))
        return false;
    log->end += kRecord;
    return true;
}

void DxMarksDrop(Db& marks, const QString& mainPath, qint64 run)
{
    if (!marks.isOpen())
        return;
    // Mostly every row goes: the table is then emptied whole, which frees its
    // pages instead of writing each of them again without its rows.
    bool later = true;
    {
        Query q(marks, QStringLiteral("SELECT 1 FROM DxMark WHERE lngRun > ? LIMIT 1"), {run});
        later = q.next() || !q.ok();
    }
    if (later)
        marks.exec(QStringLiteral("DELETE FROM DxMark WHERE lngRun <= ?"), {run});
    else
        marks.exec(QStringLiteral("DELETE FROM DxMark"));
    syncMode(marks, true);
    Query q(marks, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    q.next();
    // The log's records name their run: those of runs whose rows are gone
    // are never read again, whether or not the disk keeps this.
    Log* log = openLog(mainPath);
    bool keep = false;
    if (log) {
        Query later(marks, QStringLiteral("SELECT 1 FROM DxMark LIMIT 1"));
        keep = later.next() || !later.ok();
    }
    if (log && !keep && log->file.truncate(0))
        log->end = 0;
}
