#include "relay_waiting.h"

#include "queue.h"
#include "routes.h"
#include "send_journal.h"
#include "side_file.h"

#include "core/database.h"
#include "core/db_files.h"
#include "core/station.h"

#include "platform/db.h"
#include "platform/services.h"

#include <QFileInfo>
#include <QUuid>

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

// The file of the station's database on its waiting connection. Without
// `create` a missing file stays missing (false); one that cannot be read is
// left as it is, for what it keeps.
bool open(Db& w, bool create)
{
    return OpenSideFile(w, DxRelayWaitingPath(g().gCnLocal.path()), create, 1024, prepare, false);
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

bool keep(const DxWaitingRequest& r)
{
    Db& w = g().gCnRelayWaiting;
    return open(w, true) &&
           w.exec(QStringLiteral("INSERT INTO DxWaiting (datWritten, strComputer, strType, strBirthType, strTitle, "
                                 "strTel, intTelNum, strContent, strYyDate, JsId, SrId, StartDate, Time, Flag, "
                                 "strToken, strTable) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {r.written, r.strComputer, r.strType, r.strBirthType, r.strTitle, r.strTel, r.intTelNum,
                   r.strContent, r.strYyDate, r.JsId, r.SrId, r.StartDate, r.Time, r.Flag, newToken(),
                   r.queued ? kQueued : QString()});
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
        if (!q.ok())
            return -1;
    }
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
        if (!w.exec(QStringLiteral("DELETE FROM DxWaiting WHERE Id = ?"), {x.id}))
            break;
        --left;
    }
    if (left == 0)
        DropSideFile(w, w.path());
    return left;
}

bool DxRelayOrKeep(const DxWaitingRequest& request)
{
    DxWaitingRequest r = request;
    if (!r.written.isValid())
        r.written = svc().clock->now();
    // While any waits, this one waits behind it for the minute's pass (which
    // keeps their order), not to meet the same hold again.
    if (!QFileInfo::exists(DxRelayWaitingPath(g().gCnLocal.path())) && write(r) == 1)
        return true;
    return keep(r);
}
