#include "relay_waiting.h"

#include "gateway_send.h"
#include "history.h"
#include "queue.h"
#include "routes.h"
#include "send_journal.h"
#include "send_run.h"
#include "side_file.h"

#include "core/database.h"
#include "core/db_files.h"
#include "core/schema_upgrade.h"
#include "core/station.h"

#include "platform/db.h"
#include "platform/files.h"
#include "platform/services.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QUuid>

#include <algorithm>
#include <vector>

namespace {

const QString kQueued = QStringLiteral("SjDxStack");

struct Waiting {
    qint64 id = 0;
    QString token;  // its own: marks it handed over in the master's file
    DxWaitingRequest r;
};

bool prepare(Db& w)
{
    // Each request kept is on the disk when the call returns (the
    // connection's commits sync the folder too).
    return w.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS DxWaiting (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                 "datWritten TEXT, strComputer TEXT, strType TEXT, strBirthType TEXT, strTitle TEXT, "
                                 "strTel TEXT, intTelNum INTEGER, strContent TEXT, strYyDate TEXT, JsId INTEGER, "
                                 "SrId INTEGER, StartDate TEXT, Time TEXT, Flag TEXT, strToken TEXT, strTable TEXT)")) &&
           AddMissingColumns(w, QStringLiteral("DxWaiting"), {QStringLiteral("strToken TEXT"), QStringLiteral("strTable TEXT")});
}

QString waitingPath() { return DxRelayWaitingPath(g().gCnLocal.path()); }

// The file of the station's database on its waiting connection. Without
// `create` a missing file stays missing (false); one that cannot be read is
// left as it is, for what it keeps.
bool open(Db& w, bool create)
{
    return OpenSideFile(w, waitingPath(), create, 1024, prepare, false);
}

// The requests the file holds, as the station's own file counts them
// (DxSendRun), so that a file removed, emptied or damaged is told with what
// it held. The count follows a request kept and goes down before a request
// handed over leaves the file: cut in between, it counts one too few, never
// one the master's file took.
// The value of `row` of DxSendRun in the station's own file: 1 read, 0 no
// such row, -1 unreadable.
int ownRunRow(DxRunRow row, qint64& value)
{
    Query q(g().gCnLocal, QStringLiteral("SELECT lngRun FROM DxSendRun WHERE Id = ?"), {int(row)});
    if (q.next()) {
        value = q.integer(0);
        return 1;
    }
    return q.ok() ? 0 : -1;
}

int keptCount()
{
    qint64 n = 0;
    return ownRunRow(DxRunRow::KeptBeside, n) == 1 ? int(n) : 0;
}

void countKept(int n)
{
    DxPutRunRow(g().gCnLocal, DxRunRow::KeptBeside, n);
}

QString notSent(int n)
{
    return (n > 0 ? QStringLiteral("其中%1条").arg(n) : QStringLiteral("其中")) +
           QStringLiteral("待转交主站的短信请求未发送,请核对后重新发送");
}

// The file is gone though the station's own file says it held requests:
// they are lost, and the user hears it once.
void tellIfGone(const QString& file)
{
    const int n = keptCount();
    if (n <= 0)
        return;
    WarnOnPanel1(QStringLiteral("短信请求文件") + file + QStringLiteral("已不在:") + notSent(n));
    countKept(0);
}

// The file holds `n` requests, fewer than the station's own file counts in
// it: the others are lost, and the user hears it once.
void tellIfFewer(const QString& file, int n)
{
    const int kept = keptCount();
    if (n >= kept)
        return;
    WarnOnPanel1(QStringLiteral("短信请求文件") + file +
                 (n == 0 ? QStringLiteral("已被清空:") : QStringLiteral("内容不全:")) + notSent(kept - n));
    countKept(n);
}

// A file that exists and cannot be read as one of this program's (damaged,
// or of another key): nothing it holds can be told handed over or not.
bool unreadable(Db& w)
{
    return w.metDamage() || std::any_of(w.errors().cbegin(), w.errors().cend(),
                                        [](const DbError& e) { return DbIsNotADatabase(e.code); });
}

// Keeps an unreadable file under a name of its own beside it, its journal
// with it, so that nothing it holds is lost nor taken for sent, and a new
// file takes what comes; told with what it held. False when it could not
// be moved (it stays as it is).
bool setAside(Db& w, const QString& file)
{
    w.close();
    const QFileInfo f(file);
    const QString stem = f.absolutePath() + QLatin1Char('/') + f.completeBaseName() + QStringLiteral("_damaged_") +
                         svc().clock->now().toString(QStringLiteral("yyyyMMddHHmmss"));
    QString aside = stem + QStringLiteral(".db");
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo::exists(aside + QStringLiteral("-journal")); ++n)
        aside = stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".db");
    const QString journal = file + QStringLiteral("-journal");
    if (!QFile::rename(file, aside))
        return false;
    // A journal left at the old name would be played into the new file.
    if (QFileInfo::exists(journal) && !QFile::rename(journal, aside + QStringLiteral("-journal"))) {
        QFile::rename(aside, file);
        return false;
    }
    SyncFile(f.absolutePath());
    // What matters first, so that panel 1 shows it whole: the file by its
    // name, that it is damaged and what was not sent; where it is kept last.
    WarnOnPanel1(QStringLiteral("短信请求文件") + f.fileName() + QStringLiteral("已损坏:") + notSent(keptCount()) +
                 QStringLiteral("(已改名保存为") + aside + QLatin1Char(')'));
    countKept(0);
    return true;
}

// Opens the file; one that exists and cannot be read is set aside, and with
// `create` a new one made in its place.
bool openOrSetAside(Db& w, bool create)
{
    if (open(w, create))
        return true;
    const QString file = waitingPath();
    return QFileInfo::exists(file) && unreadable(w) && setAside(w, file) && create && open(w, true);
}

QString newToken() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Writes the request to the master's file: 1, or the code of the failure.
int write(const DxWaitingRequest& r)
{
    if (!r.queued)
        return AddCsJsdxToMdbAt(r.written, r.strComputer, r.strType, r.strBirthType, r.strTitle, r.strTel,
                                r.intTelNum, r.strContent, r.strYyDate, r.JsId, r.SrId, r.StartDate, r.Time, r.Flag);
    return AddSjDxStackToMdb(r.SrId, r.JsId, r.strComputer, DxToSecond(r.written), r.strType, r.StartDate, r.Time,
                             r.strBirthType, r.strTitle, r.strTel, r.strContent, -1)
               ? 1
               : AdoErrorCode(*g().gCnWork);
}

// Writes a kept request to the master's file with the mark of its token, in
// one: 1 written now or before, or the code of the failure.
int handOver(const Waiting& x)
{
    Db& master = *g().gCnWork;
    int code = -1;
    const bool done = DxAtomically(master, [&] {
        const int marked = DxMarkedDone(master, DxHandedKey(x.token));
        if (marked != 0)
            return (code = marked) == 1;
        code = write(x.r);
        return code == 1 && DxMarkDone(master, DxHandedKey(x.token));
    });
    if (done)
        return 1;
    return code == 1 ? AdoErrorCode(master) : code;
}

bool keep(const DxWaitingRequest& r, QString* why)
{
    Db& w = g().gCnRelayWaiting;
    auto insert = [&] {
        return w.exec(QStringLiteral("INSERT INTO DxWaiting (datWritten, strComputer, strType, strBirthType, strTitle, "
                                     "strTel, intTelNum, strContent, strYyDate, JsId, SrId, StartDate, Time, Flag, "
                                     "strToken, strTable) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {r.written, r.strComputer, r.strType, r.strBirthType, r.strTitle, r.strTel, r.intTelNum,
                       r.strContent, r.strYyDate, r.JsId, r.SrId, r.StartDate, r.Time, r.Flag, newToken(),
                       r.queued ? kQueued : QString()});
    };
    bool kept = openOrSetAside(w, true) && insert();
    // A damaged page met by the write itself.
    if (!kept && w.isOpen() && unreadable(w))
        kept = setAside(w, waitingPath()) && open(w, true) && insert();
    if (!kept) {
        if (why)
            *why = QFileInfo(waitingPath()).fileName() + QLatin1Char(':') + UpgradeFailure(w.errors());
        return false;
    }
    Query q(w, QStringLiteral("SELECT count(*) FROM DxWaiting"));
    if (q.next())
        countKept(int(q.integer(0)));
    return true;
}

}  // namespace

QString DxRelayWaitingPath(const QString& localPath) { return DbRelayWaitingPath(localPath); }

int DxRelayWaiting()
{
    Station& s = g();
    Db& w = s.gCnRelayWaiting;
    const QString file = waitingPath();
    if (!QFileInfo::exists(file)) {
        tellIfGone(file);
        return 0;
    }
    if (!s.gOnLine || s.gCnWork == &s.gCnLocal)
        return 0;
    if (!openOrSetAside(w, false))
        return QFileInfo::exists(file) ? -1 : 0;
    std::vector<Waiting> rows;
    bool damaged = false;
    {
        Query q(w, QStringLiteral("SELECT Id, datWritten, strComputer, strType, strBirthType, strTitle, strTel, "
                                  "intTelNum, strContent, strYyDate, JsId, SrId, StartDate, Time, Flag, strToken, "
                                  "strTable FROM DxWaiting ORDER BY Id"));
        while (q.next()) {
            Waiting x;
            x.id = q.integer(0);
            DxWaitingRequest& r = x.r;
            r.written = DbParseDateTime(q.textOrEmpty(1));
            r.strComputer = q.textOrEmpty(2);
            r.strType = q.textOrEmpty(3);
            r.strBirthType = q.textOrEmpty(4);
            r.strTitle = q.textOrEmpty(5);
            r.strTel = q.textOrEmpty(6);
            r.intTelNum = q.isNull(7) ? 1 : int(q.integer(7));
            r.strContent = q.textOrEmpty(8);
            r.strYyDate = q.textOrEmpty(9);
            r.JsId = q.isNull(10) ? -1 : int32_t(q.integer(10));
            r.SrId = q.isNull(11) ? -1 : int32_t(q.integer(11));
            r.StartDate = DbParseDate(q.textOrEmpty(12));
            r.Time = q.textOrEmpty(13);
            r.Flag = q.textOrEmpty(14);
            x.token = q.textOrEmpty(15);
            r.queued = q.textOrEmpty(16) == kQueued;
            rows.push_back(x);
        }
        if (!q.ok() && !(damaged = unreadable(w)))
            return -1;
    }
    if (damaged)
        return setAside(w, file) ? 0 : -1;
    tellIfFewer(file, int(rows.size()));
    Db& master = *s.gCnWork;
    int left = int(rows.size());
    for (Waiting& x : rows) {
        // A request kept by an earlier version of this file gets its token
        // before it is first handed over.
        if (x.token.isEmpty()) {
            x.token = newToken();
            if (!w.exec(QStringLiteral("UPDATE DxWaiting SET strToken = ? WHERE Id = ?"), {x.token, x.id}))
                break;
        }
        if (handOver(x) != 1) {
            if (DbIsHeld(master.errors()))
                break;  // the rest would wait for the same hold
            continue;   // tried again later; the others go meanwhile
        }
        // Kept still, it is known by its mark at the next pass.
        countKept(left - 1);
        if (!w.exec(QStringLiteral("DELETE FROM DxWaiting WHERE Id = ?"), {x.id}))
            break;
        --left;
    }
    countKept(left);
    if (left == 0)
        DropSideFile(w, w.path());
    return left;
}

bool DxRelayOrKeep(const DxWaitingRequest& request, QString* why)
{
    DxWaitingRequest r = request;
    if (!r.written.isValid())
        r.written = svc().clock->now();
    const QString file = waitingPath();
    // A file gone is told before a new one counts what it keeps; one that
    // cannot be read holds back nothing: it is set aside.
    Db& w = g().gCnRelayWaiting;
    if (!QFileInfo::exists(file)) {
        tellIfGone(file);
    } else if (openOrSetAside(w, false)) {
        Query q(w, QStringLiteral("SELECT count(*) FROM DxWaiting"));
        if (q.next())
            tellIfFewer(file, int(q.integer(0)));
    }
    // While any waits, this one waits behind it for the minute's pass (which
    // keeps their order), not to meet the same hold again.
    if (!QFileInfo::exists(file) && write(r) == 1)
        return true;
    return keep(r, why);
}

namespace {

// A row of the master's history of this station's that SaveDxHist may turn
// into a cancellation later (the same SMS asked for again, a note tried
// until its time ran out): what it said when last looked at.
using Watched = Station::WatchedDxRow;

bool cancelledForItsTime(const QString& status, const QString& why)
{
    return status == DxStatusCancelled() &&
           (why == QStringLiteral("12小时前的短信不处理") || why == QStringLiteral("预约时间过期") ||
            why == QStringLiteral("手机短信发送时间过期"));
}

bool mayBecomeCancelled(const QString& status)
{
    return status != DxStatusOk() && status != DxStatusUnknown();
}

}  // namespace

void DxTellCancelledRequests()
{
    Station& s = g();
    if (!s.gOnLine || s.gCnWork == &s.gCnLocal)
        return;
    Db& master = *s.gCnWork;
    // Per master's file, the newest rows at most.
    QMap<qint64, Watched>& watched = s.gDxRowsWatched[master.path()];
    qint64 upTo = -1;
    if (ownRunRow(DxRunRow::CancelsToldUpTo, upTo) < 0)
        return;
    qint64 top = 0;
    {
        Query q(master, QStringLiteral("SELECT max(ID) FROM dxhistory"));
        if (!q.next())
            return;
        top = q.isNull(0) ? 0 : q.integer(0);
    }
    // The first look, or one at another master's history: what is there is
    // no news, though its recent rows may still turn into cancellations.
    const bool first = upTo < 0 || upTo > top;
    const QString columns = QStringLiteral("SELECT ID, datSdDate, strType, strStatus, strFor FROM dxhistory WHERE ");
    const QString me = s.gComputer.trimmed();
    QMap<qint64, Watched> next = watched;
    // Each kind with each reason told, in the order first found, and how many.
    QList<std::pair<QString, QString>> told;
    QList<int> counts;
    auto read = [&](Query& q, bool isNew) {
        while (q.next()) {
            const qint64 id = q.integer(0);
            const Watched w{q.textOrEmpty(1), q.textOrEmpty(3).trimmed(), q.textOrEmpty(4).trimmed()};
            const auto before = next.constFind(id);
            const bool changed = isNew || (before != next.constEnd() && (before->when != w.when ||
                                                                         before->status != w.status ||
                                                                         before->why != w.why));
            if (!first && changed && cancelledForItsTime(w.status, w.why)) {
                const std::pair<QString, QString> what{q.textOrEmpty(2).trimmed(), w.why};
                const qsizetype at = told.indexOf(what);
                if (at < 0) {
                    told << what;
                    counts << 1;
                } else {
                    ++counts[at];
                }
            }
            if (mayBecomeCancelled(w.status))
                next.insert(id, w);
            else
                next.remove(id);
        }
        return q.ok();
    };
    if (!watched.isEmpty()) {
        QStringList marks;
        QVariantList ids;
        for (auto it = watched.constBegin(); it != watched.constEnd(); ++it) {
            marks << QStringLiteral("?");
            ids << it.key();
        }
        Query q(master, columns + QStringLiteral("ID IN (") + marks.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY ID"),
                ids);
        if (!read(q, false))
            return;
    }
    {
        const qint64 from = first ? qMax<qint64>(0, top - 1000) : upTo;
        Query q(master, columns + QStringLiteral("ID > ? AND ID <= ? AND strComputer = ? ORDER BY ID"), {from, top, me});
        if (!read(q, !first))
            return;
    }
    while (next.size() > 256)
        next.erase(next.begin());
    watched = next;
    if (!told.isEmpty()) {
        QStringList texts;
        for (qsizetype i = 0; i < told.size(); ++i)
            texts << DxCancelledPanel(told[i].first, told[i].second, counts[i]);
        SetPanel(3, texts.join(QStringLiteral("；")) + QStringLiteral(",请核对本站与主站的日期时间"));
    }
    // Should this fail, they are told again by the next look.
    DxPutRunRow(s.gCnLocal, DxRunRow::CancelsToldUpTo, top);
}
