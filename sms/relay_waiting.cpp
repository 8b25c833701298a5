#include "relay_waiting.h"

#include "routes.h"

#include "core/db_files.h"
#include "core/station.h"

#include "platform/db.h"
#include "platform/files.h"
#include "platform/services.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

struct Waiting {
    qint64 id = 0;
    DxWaitingRequest r;
};

// Opens the file of the station's database on its waiting connection (kept
// open; reopened when the path changes). Without `create` a missing file
// stays missing (false).
bool open(Db& w, bool create)
{
    const QString file = DxRelayWaitingPath(g().gCnLocal.path());
    if (w.isOpen() && w.path() == file)
        return true;
    w.close();
    const bool exists = QFileInfo::exists(file);
    if (!exists && !create)
        return false;
    if (!w.open(file, g().dbKey, !exists, 1024))
        return false;
    // Each request kept is on the disk when the call returns.
    if (!w.exec(QStringLiteral("PRAGMA synchronous = FULL")) ||
        !w.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS DxWaiting (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "datWritten TEXT, strComputer TEXT, strType TEXT, strBirthType TEXT, strTitle TEXT, "
                               "strTel TEXT, intTelNum INTEGER, strContent TEXT, strYyDate TEXT, JsId INTEGER, "
                               "SrId INTEGER, StartDate TEXT, Time TEXT, Flag TEXT)"))) {
        w.close();
        return false;
    }
    if (!exists)
        SyncFile(QFileInfo(file).absolutePath());  // the new name itself on the disk
    return true;
}

int handOver(const DxWaitingRequest& r)
{
    return AddCsJsdxToMdbAt(r.written, r.strComputer, r.strType, r.strBirthType, r.strTitle, r.strTel, r.intTelNum,
                            r.strContent, r.strYyDate, r.JsId, r.SrId, r.StartDate, r.Time, r.Flag);
}

bool keep(const DxWaitingRequest& r)
{
    Db& w = g().gCnRelayWaiting;
    return open(w, true) &&
           w.exec(QStringLiteral("INSERT INTO DxWaiting (datWritten, strComputer, strType, strBirthType, strTitle, "
                                 "strTel, intTelNum, strContent, strYyDate, JsId, SrId, StartDate, Time, Flag) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {r.written, r.strComputer, r.strType, r.strBirthType, r.strTitle, r.strTel, r.intTelNum,
                   r.strContent, r.strYyDate, r.JsId, r.SrId, r.StartDate, r.Time, r.Flag});
}

}  // namespace

QString DxRelayWaitingPath(const QString& localPath) { return DbRelayWaitingPath(localPath); }

int DxRelayWaiting()
{
    Station& s = g();
    Db& w = s.gCnRelayWaiting;
    if (!s.gOnLine || s.gCnWork == &s.gCnLocal || !QFileInfo::exists(DxRelayWaitingPath(s.gCnLocal.path())))
        return 0;
    if (!open(w, false))
        return -1;
    std::vector<Waiting> rows;
    {
        Query q(w, QStringLiteral("SELECT Id, datWritten, strComputer, strType, strBirthType, strTitle, strTel, "
                                  "intTelNum, strContent, strYyDate, JsId, SrId, StartDate, Time, Flag "
                                  "FROM DxWaiting ORDER BY Id"));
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
            rows.push_back(x);
        }
        if (!q.ok())
            return -1;
    }
    Db& master = *s.gCnWork;
    int left = int(rows.size());
    for (const Waiting& x : rows) {
        if (handOver(x.r) != 1) {
            if (DbIsHeld(master.errors()))
                break;  // the rest would wait for the same hold
            continue;   // tried again later; the others go meanwhile
        }
        if (w.exec(QStringLiteral("DELETE FROM DxWaiting WHERE Id = ?"), {x.id})) {
            --left;
            continue;
        }
        // Kept still: the master's copy goes again, else it would go twice.
        if (!master.exec(QStringLiteral("DELETE FROM CS_jsdx WHERE Id = ?"), {master.lastInsertId()}))
            --left;  // in the master's file now, however
        break;
    }
    if (left == 0) {
        const QString file = w.path();
        w.close();
        QFile::remove(file);
        QFile::remove(file + QStringLiteral("-journal"));
    }
    return left;
}

bool DxRelayOrKeep(const DxWaitingRequest& request)
{
    DxWaitingRequest r = request;
    if (!r.written.isValid())
        r.written = svc().clock->now();
    // While any waits, this one waits behind it for the minute's pass (which
    // keeps their order), not to meet the same hold again.
    if (!QFileInfo::exists(DxRelayWaitingPath(g().gCnLocal.path())) && handOver(r) == 1)
        return true;
    return keep(r);
}
