#include "relay.h"

#include "gateway_send.h"
#include "greeting_frame.h"
#include "history.h"
#include "routes.h"

#include "send_run.h"

#include "core/database.h"
#include "core/station.h"

#include "platform/db.h"
#include "platform/services.h"

#include <algorithm>
#include <vector>

bool DxReadRequests(Db& db, std::vector<DxRelayRequest>& out, qint64 upTo)
{
    Query q(db,
            QStringLiteral("SELECT Id, strComputer, datSendTime, strType, strBirthType, strTitle, strTel, intTelNum, "
                           "strContent, strYyDate, JsId, SrId, StartDate, Time, Flag FROM CS_jsdx") +
                QLatin1String(upTo > 0 ? " WHERE Id <= ? ORDER BY Id" : " ORDER BY Id"),
            upTo > 0 ? QVariantList{upTo} : QVariantList{});
    while (q.next()) {
        DxRelayRequest r;
        r.Id = q.integer("Id");
        r.strComputer = q.textOrEmpty("strComputer");
        r.datSendTime = DbParseDateTime(q.textOrEmpty("datSendTime"));
        r.strType = q.textOrEmpty("strType");
        r.strBirthType = q.textOrEmpty("strBirthType");
        r.strTitle = q.textOrEmpty("strTitle");
        r.strTel = q.textOrEmpty("strTel");
        r.intTelNum = q.isNull("intTelNum") ? 0 : int(q.integer("intTelNum"));
        r.strContent = q.textOrEmpty("strContent");
        r.strYyDate = q.textOrEmpty("strYyDate");
        r.JsId = q.isNull("JsId") ? -1 : int32_t(q.integer("JsId"));
        r.SrId = q.isNull("SrId") ? -1 : int32_t(q.integer("SrId"));
        r.StartDate = DbParseDate(q.textOrEmpty("StartDate"));
        r.Time = q.textOrEmpty("Time");
        r.Flag = q.textOrEmpty("Flag");
        if (!q.ok())
            return false;
        out.push_back(r);
    }
    return q.ok();
}

bool DxRelayed(const QString& kind)
{
    return DxRecomposed(kind) || kind == QStringLiteral("群发短信") || kind == QStringLiteral("积分短信") ||
           kind == QStringLiteral("储值短信");
}

DxGatewaySms DxRequestSms(const DxRelayRequest& r, const QString& yy, QList<DxRecipient> recipients)
{
    const QString kind = r.strType.trimmed();
    return {r.strComputer, r.strType,  r.SrId,     r.JsId,       r.StartDate, r.Time,
            r.strBirthType, r.strTitle, r.strTel,   r.intTelNum,  r.strContent, yy,
            std::move(recipients), r.Id, DxRequestByHand(kind, r.Flag), kind != QStringLiteral("记事短信")};
}

void ProcCsJsdx()
{
    Station& s = g();
    // What went out of a request before cannot be read until the file is
    // upgraded: the requests wait for it, as the composers do.
    if (!s.gSchemaWait.isEmpty())
        return;
    Db& db = s.gCnLocal;
    // Every 4 seconds on the main window's thread: a file another station
    // holds is tried again at the next pass, not waited for. What went out
    // and could not be booked meanwhile is booked from its marks by the next run.
    ShortBusyWait quick(db);
    std::vector<DxRelayRequest> rows;
    if (!DxReadRequests(db, rows)) {
        TellDamage(db, QStringLiteral("短信队列读取失败"));
        return;
    }
    const QString account = s.gDxSetup.DxUser.trimmed();

    DxRun run(db);
    if (!run.keeps())
        return;  // nothing goes that could not be marked
    for (const DxRelayRequest& r : rows)
        run.handlesRequestsUpTo(r.Id);
    // The schedule a request goes with; none when it is cancelled.
    auto schedule = [](const DxRelayRequest& r, const QDateTime& now, QString& yy) {
        if (r.strYyDate.trimmed().isEmpty()) {
            yy.clear();
            return HoursBetween(r.datSendTime, now) < 13;
        }
        const QDateTime when = YyDateTime(r.strYyDate);
        const qint64 ahead = when.isValid() ? MinutesBetween(now, when) : -1;
        yy = ahead <= 15 ? QString() : r.strYyDate;
        return ahead >= 0;
    };
    for (const DxRelayRequest& r : rows) {
        const QString kind = r.strType.trimmed();
        const bool note = kind == QStringLiteral("记事短信");
        // A person asked for it (a note's composer asks for nothing whose
        // outcome is unknown).
        const bool byHand = DxRequestByHand(kind, r.Flag);
        if (!DxRelayed(kind))
            continue;
        if (run.replayed(r.Id))
            continue;  // booked by this run with what an earlier one left
        const qint64 heldBefore = db.heldCount();
        const QList<DxRecipient> recipients =
            DxRecipientsOf(db, kind, r.strComputer, r.SrId, r.JsId, r.StartDate, r.Time, r.strTitle, r.strTel);
        // A number whose contact could not be looked up, for a file another
        // station holds, would go unbooked: the rest waits for the next pass.
        if (db.heldCount() != heldBefore)
            return;
        // A request by hand for an occasion this pass sent meanwhile: the
        // booking at the end of the pass tells it, and the next pass sends
        // what remains of it.
        if (byHand && std::any_of(recipients.begin(), recipients.end(),
                                  [&run](const DxRecipient& rc) { return run.sentHere(rc.key()); }))
            continue;
        const QDateTime now = svc().clock->now();
        // The pass's writes land at its end, with the bookkeeping of what went out.
        const qint64 id = r.Id;
        auto send = [&](const QString& yy) {
            // Nothing to send: done with, unrecorded (a note waits out its hours).
            if (!note && r.strContent.trimmed().isEmpty()) {
                run.handling(id);
                return DxRun::later(db, [&db, id] { return DxRequestDone(db, id); });
            }
            // One try only, the outcome is in the history; a note is tried
            // again unless its outcome is unknown. The sending does with the
            // request what its outcome says; one whose journal could not be
            // read stays for a later pass.
            const DxSent sent = SendWlDxAs(DxRequestSms(r, yy, recipients));
            // Done with by this pass (else it waits, and what this pass sent
            // may overtake it).
            if (sent == DxSent::Accepted || sent == DxSent::Unknown || (sent == DxSent::NotSent && !note))
                run.handling(id);
            return true;
        };
        auto cancel = [&](const QString& yy, const QString& reason) {
            run.handling(id);
            return DxRun::later(db, [&db, r, yy, reason, account] {
                return SaveDxHist(r.strComputer, r.strType, r.SrId, r.JsId, r.StartDate, r.Time, r.strBirthType,
                                  r.strTitle, r.strTel, r.intTelNum, r.strContent, 0, account, yy,
                                  DxStatusCancelled(), reason) &&
                       DxRequestDone(db, r.Id);
            });
        };

        QString yy;
        bool ok = true;
        if (schedule(r, now, yy)) {
            // A note's occasion booked since the slave asked (another
            // request of it went, or a resend by hand): it goes to nobody
            // again, and the history says why.
            const int booked = note && !byHand && !recipients.isEmpty() ? DxBooked(recipients.first()) : 0;
            if (booked < 0)
                return;  // the rest waits for the next pass
            ok = booked == 1 ? cancel(r.strYyDate, DxReasonSentMeanwhile()) : send(yy);
        } else if (r.strYyDate.trimmed().isEmpty()) {
            ok = cancel(QString(), QStringLiteral("12小时前的短信不处理"));
        } else {
            ok = cancel(r.strYyDate, QStringLiteral("预约时间过期"));
        }
        if (!ok)
            return;  // the rest waits for the next pass
    }
}
