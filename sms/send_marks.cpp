#include "send_marks.h"

#include "send_journal.h"
#include "side_file.h"

#include "core/db_files.h"
#include "core/station.h"

#include "platform/db.h"
#include "platform/files.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <unistd.h>

namespace {

bool hasTable(Db& marks, const QString& table, bool& has)
{
    Query q(marks, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {table});
    has = q.next();
    return q.ok();
}

bool prepare(Db& marks)
{
    // The file is this program's alone: a write-ahead log without shared
    // memory (exclusive lock) writes each mark's pages once, and a mark waits
    // for one flush of the log. The log is copied into the file only when
    // the marks of a run are dropped. Dropped marks are not overwritten with
    // zeros: what they hold is in the history of the database anyway.
    return marks.exec(QStringLiteral("PRAGMA synchronous = FULL")) &&
           marks.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")) &&
           marks.exec(QStringLiteral("PRAGMA journal_mode = WAL")) &&
           marks.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0")) &&
           marks.exec(QStringLiteral("PRAGMA secure_delete = OFF")) &&
           marks.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS DxSms (Id INTEGER PRIMARY KEY, lngRun INTEGER NOT NULL, "
                                     "datFirst TEXT, strParts TEXT, strNote TEXT, strEnd TEXT, lngLeaving INTEGER)")) &&
           // A file of an earlier version gets the columns it lacks.
           AddMissingColumns(marks, QStringLiteral("DxSms"),
                             {QStringLiteral("strEnd TEXT"), QStringLiteral("lngLeaving INTEGER")});
}

// Opens the marks file of `mainPath` on `marks` (kept open; reopened when
// the path changes). Without `create` a missing file stays missing (false);
// one that cannot be read is discarded.
bool open(Db& marks, const QString& mainPath, bool create)
{
    return OpenSideFile(marks, DxMarksPath(mainPath), create, kDxMarksPageSize, prepare, true);
}

// The pending marks of an earlier version, one per SMS (its last states and
// its history note).
bool loadOld(Db& marks, qint64 after, QList<DxOldMark>& old, qint64& lastRun)
{
    bool has = false;
    if (!hasTable(marks, QStringLiteral("DxMark"), has))
        return false;
    if (!has)
        return true;
    QHash<QString, qsizetype> at;
    Query q(marks, QStringLiteral("SELECT lngRun, strKey, strParts, strHist FROM DxMark WHERE lngRun > ? ORDER BY Id"),
            {after});
    while (q.next()) {
        const QString key = q.textOrEmpty(1);
        const qsizetype n = at.value(key, old.size());
        if (n == old.size()) {
            at.insert(key, n);
            old.append({0, key, QString(), QString()});
        }
        DxOldMark& m = old[n];
        m.run = qMax(m.run, q.integer(0));
        m.parts = q.textOrEmpty(2);
        if (!q.textOrEmpty(3).isEmpty())
            m.hist = q.textOrEmpty(3);
        lastRun = qMax(lastRun, m.run);
    }
    return q.ok();
}

// How far the log reached: the run and the number of its last mark that
// said a part was leaving, and the place of the last composers' SMS held in
// the database in its run's order a part of which left (DxMarkPut), written
// beside the file and synced once that mark is on the disk, before the part
// goes. SQLite reads a log only up to a damaged frame or where it was cut (a
// disk error, a copy taken while the program ran), and the marks after that
// point cannot tell themselves missing; the count can, and tells how far the
// run got should the marks be lost. Synced, it is never behind the log but
// when something else harmed it. A check word tells a count this program
// wrote whole; an earlier version's has no place nor check (16 bytes).
struct Reach {
    bool read = false;
    qint64 run = 0, leaving = 0, reached = -1;  // reached -1: not told
};

constexpr qint64 kReachCheck = 0x4e4154555335434eLL;
constexpr qint64 kEarlierReachSize = 16, kReachSize = 32;

Reach readReach(const QString& countPath)
{
    QFile f(countPath);
    Reach r;
    if (!f.open(QIODevice::ReadOnly))
        return r;
    const QByteArray b = f.read(kReachSize + 1);
    if (b.size() != kReachSize && b.size() != kEarlierReachSize)
        return r;
    const auto* p = reinterpret_cast<const uchar*>(b.constData());
    r.run = qFromLittleEndian<qint64>(p);
    r.leaving = qFromLittleEndian<qint64>(p + 8);
    if (b.size() == kReachSize) {
        r.reached = qFromLittleEndian<qint64>(p + 16);
        if ((r.run ^ r.leaving ^ r.reached ^ kReachCheck) != qFromLittleEndian<qint64>(p + 24) || r.reached < 0)
            return {};
    }
    if (r.run <= 0 || r.leaving < (b.size() == kReachSize ? 0 : 1) || r.leaving > (qint64(1) << 62))
        return {};  // no count this program wrote
    r.read = true;
    return r;
}

bool writeReach(const QString& countPath, const Reach& r)
{
    QByteArray b(kReachSize, '\0');
    qToLittleEndian<qint64>(r.run, b.data());
    qToLittleEndian<qint64>(r.leaving, b.data() + 8);
    qToLittleEndian<qint64>(r.reached, b.data() + 16);
    qToLittleEndian<qint64>(r.run ^ r.leaving ^ r.reached ^ kReachCheck, b.data() + 24);
    QFile f(countPath);
    return f.open(QIODevice::ReadWrite) && f.write(b) == b.size() && f.flush() && f.resize(kReachSize) &&
           ::fdatasync(f.handle()) == 0;
}

bool leaving(const QString& parts) { return parts.contains(QChar(DxPart::InFlight)); }

// The count after one more mark of run `run` that says a part of the SMS of
// place `place` (0: none) is leaving.
Reach nextReach(Db& marks, qint64 run, qint64 place)
{
    const Reach r = readReach(DbMarksCountPathOf(marks.path()));
    const bool same = r.read && r.run == run;
    return {true, run, (same ? r.leaving : 0) + 1, qMax(same ? qMax<qint64>(r.reached, 0) : 0, place)};
}

quint32 word(const uchar* p, bool bigEndian)
{
    return bigEndian ? quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]
                     : quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
}

// The running checksum of the log over `n` bytes (a multiple of 8).
void sum(const uchar* p, qsizetype n, bool bigEndian, quint32& s1, quint32& s2)
{
    for (qsizetype i = 0; i + 8 <= n; i += 8) {
        s1 += word(p + i, bigEndian) + s2;
        s2 += word(p + i + 4, bigEndian) + s1;
    }
}

}  // namespace

QString DxMarksPath(const QString& mainPath) { return DbMarksPath(mainPath); }

bool DxMarksLogDamaged(const QString& mainPath)
{
    QFile f(DxMarksPath(mainPath) + QStringLiteral("-wal"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(32);
    if (head.size() < 32)
        return false;
    const auto* h = reinterpret_cast<const uchar*>(head.constData());
    const quint32 magic = word(h, true);
    const quint32 pageSize = word(h + 8, true);
    if ((magic & ~1u) != 0x377f0682u || pageSize < 512 || pageSize > 65536)
        return false;  // a log no one reads: every mark in it is missing, and missed so
    const bool bigEndian = magic & 1u;
    quint32 s1 = 0, s2 = 0;
    sum(h, 24, bigEndian, s1, s2);
    if (s1 != word(h + 24, true) || s2 != word(h + 28, true))
        return false;
    // Each frame is checked from the sums its predecessor holds, so that one
    // damaged frame leaves the later ones to be checked.
    bool failed = false;
    for (QByteArray frame; (frame = f.read(24 + pageSize)).size() == qsizetype(24 + pageSize);) {
        const auto* fr = reinterpret_cast<const uchar*>(frame.constData());
        quint32 c1 = s1, c2 = s2;
        sum(fr, 8, bigEndian, c1, c2);
        sum(fr + 24, pageSize, bigEndian, c1, c2);
        const bool whole = word(fr + 8, true) == word(h + 16, true) && word(fr + 12, true) == word(h + 20, true) &&
                           c1 == word(fr + 16, true) && c2 == word(fr + 20, true);
        if (!whole)
            failed = true;
        else if (failed && word(fr + 4, true) != 0)
            return true;  // a commit after a damaged frame: what lay between is lost
        s1 = word(fr + 16, true);
        s2 = word(fr + 20, true);
    }
    return false;
}

QString DxMarksLogPath(const QString& mainPath) { return DbMarksLogPath(mainPath); }

bool DxMarksLoad(Db& marks, const QString& mainPath, qint64 after, QList<DxSmsMark>& out, QList<DxOldMark>& old,
                 qint64& lastRun)
{
    out.clear();
    old.clear();
    lastRun = 0;
    if (!QFileInfo::exists(DxMarksPath(mainPath)))
        return true;
    if (!open(marks, mainPath, false))
        return open(marks, mainPath, true);  // unreadable: discarded, made anew
    Query q(marks, QStringLiteral("SELECT Id, lngRun, datFirst, strParts, strNote, strEnd FROM DxSms ORDER BY Id"));
    while (q.next()) {
        const DxSmsMark m{q.integer(0), q.integer(1), DbParseDateTime(q.textOrEmpty(2)), q.textOrEmpty(3),
                          q.textOrEmpty(4), q.textOrEmpty(5)};
        lastRun = qMax(lastRun, m.run);
        if (m.run > after)
            out << m;
    }
    if (!q.ok() || !loadOld(marks, after, old, lastRun)) {
        // Unreadable: nothing of it can be trusted.
        out.clear();
        old.clear();
        lastRun = 0;
        DropSideFile(marks, DxMarksPath(mainPath));
        return open(marks, mainPath, true);
    }
    return true;
}

bool DxMarkPut(Db& marks, const QString& mainPath, DxSmsMark& m, qint64 place)
{
    if (!open(marks, mainPath, true))
        return false;
    const Reach n = leaving(m.parts) ? nextReach(marks, m.run, place) : Reach{};
    if (!marks.exec(QStringLiteral("INSERT INTO DxSms (lngRun, datFirst, strParts, strNote, strEnd, lngLeaving) "
                                   "VALUES (?, ?, ?, ?, ?, ?)"),
                    {m.run, m.first, m.parts, m.note, m.end, n.leaving}))
        return false;
    m.id = marks.lastInsertId();
    return !n.read || writeReach(DbMarksCountPathOf(marks.path()), n);
}

bool DxMarkParts(Db& marks, qint64 id, const QString& parts, const QString& end, qint64 place)
{
    if (!marks.isOpen())
        return false;
    if (!leaving(parts))
        return marks.exec(QStringLiteral("UPDATE DxSms SET strParts = ?, strEnd = ? WHERE Id = ?"), {parts, end, id}) &&
               marks.changes() == 1;
    qint64 run = 0;
    {
        Query q(marks, QStringLiteral("SELECT lngRun FROM DxSms WHERE Id = ?"), {id});
        if (!q.next() || !q.ok())
            return false;
        run = q.integer(0);
    }
    const Reach n = nextReach(marks, run, place);
    return marks.exec(QStringLiteral("UPDATE DxSms SET strParts = ?, strEnd = ?, lngLeaving = ? WHERE Id = ?"),
                      {parts, end, n.leaving, id}) &&
           marks.changes() == 1 && writeReach(DbMarksCountPathOf(marks.path()), n);
}

bool DxMarksCountFrom(Db& marks, qint64 run, bool onlyWhenNone)
{
    const QString path = DbMarksCountPathOf(marks.path());
    return (onlyWhenNone && QFileInfo::exists(path)) || writeReach(path, {true, run, 0, 0});
}

DxMarksCount DxMarksCounted(Db& marks, const QString& mainPath, qint64 run)
{
    const Reach r = readReach(DbMarksCountPath(mainPath));
    DxMarksCount c;
    c.run = r.run;
    if (!r.read || r.run > run)
        return c;  // nothing tells how far the run got
    // The highest number of the run's marks that said a part was leaving.
    qint64 inLog = 0;
    if ((marks.isOpen() && marks.path() == DxMarksPath(mainPath)) || open(marks, mainPath, false)) {
        Query q(marks, QStringLiteral("SELECT max(lngLeaving) FROM DxSms WHERE lngRun = ?"), {run});
        if (!q.next() || !q.ok())
            return c;
        inLog = q.isNull(0) ? 0 : q.integer(0);
    }
    if (r.run < run) {
        // Counted up to an earlier run: none of this run's marks said a part
        // was leaving, or the count lost them.
        if (inLog == 0) {
            c.state = DxMarksCount::Whole;
            c.reached = 0;
        }
        return c;
    }
    if (inLog > r.leaving)
        return c;  // the count behind the log it counts: harmed
    c.state = inLog == r.leaving ? DxMarksCount::Whole : DxMarksCount::Short;
    c.reached = r.reached;
    return c;
}

bool DxMarksMove(Db& marks, const QList<qint64>& ids, qint64 run)
{
    if (ids.isEmpty())
        return true;
    if (!marks.isOpen() || !marks.begin())
        return false;
    // None of them is one of that run's marks that said a part was leaving.
    for (qint64 id : ids)
        if (!marks.exec(QStringLiteral("UPDATE DxSms SET lngRun = ?, lngLeaving = 0 WHERE Id = ?"), {run, id})) {
            marks.rollback();
            return false;
        }
    if (marks.commit())
        return true;
    marks.rollback();
    return false;
}

void DxMarksDrop(Db& marks, const QString& mainPath, qint64 run)
{
    if (!marks.isOpen() && !open(marks, mainPath, false))
        return;
    // Mostly every row goes: the table is then emptied whole, which frees its
    // pages instead of writing each of them again without its rows.
    bool later = true;
    {
        Query q(marks, QStringLiteral("SELECT 1 FROM DxSms WHERE lngRun > ? LIMIT 1"), {run});
        later = q.next() || !q.ok();
    }
    marks.exec(later ? QStringLiteral("DELETE FROM DxSms WHERE lngRun <= ?") : QStringLiteral("DELETE FROM DxSms"),
               later ? QVariantList{run} : QVariantList{});
    // What an earlier version left: its marks were read once.
    marks.exec(QStringLiteral("DROP TABLE IF EXISTS DxMark"));
    QFile::remove(DxMarksLogPath(mainPath));
    Query q(marks, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    q.next();
}
