#include "note_sms.h"

#include "gateway_send.h"
#include "hand_send.h"
#include "greeting_frame.h"
#include "history.h"
#include "queue.h"
#include "routes.h"

#include "core/helpers.h"
#include "send_run.h"

#include "core/station.h"
#include "notes/notes_services.h"

#include <optional>

#include "platform/db.h"
#include "platform/services.h"

namespace {

QStringList items(const QString& list)
{
    QString t = list.trimmed();
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    QStringList parts;
    SplitBlank(t, parts);
    return parts;
}

QString item(const QStringList& list, qsizetype i) { return i < list.size() ? list.at(i) : QString(); }

// The numeric value of a text as far as it reads as a number; 0 otherwise.
int32_t leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    const bool minus = i < t.size() && t.at(i) == QLatin1Char('-');
    if (minus || (i < t.size() && t.at(i) == QLatin1Char('+')))
        ++i;
    qint64 v = 0;
    for (; i < t.size() && t.at(i).unicode() >= '0' && t.at(i).unicode() <= '9' && v < 0x7fffffff; ++i)
        v = v * 10 + (t.at(i).unicode() - '0');
    v = qMin<qint64>(v, 0x7fffffff);
    return int32_t(minus ? -v : v);
}

}  // namespace

void SendJsDx(bool isMaster)
{
    Station& s = g();
    // A slave's pass runs every minute on the main window's thread: while
    // another station holds the master's file it is not waited for, and what
    // could not be handed over is handed over by a later pass.
    std::optional<ShortBusyWait> quick;
    if (!isMaster)
        quick.emplace(*s.gCnWork);
    std::vector<JsTxOccRec> occs;
    if (!notesServices().GetJsTxDx(occs))
        occs.clear();
    const QString kind = QStringLiteral("记事短信");
    const bool modem = IsModemMode();
    // The modems take an occurrence once its time has come. One whose time
    // came after the day's last pass (the master's passes run every third
    // minute; a slave's may meet a held file) is queued by the next pass, on
    // the next day too: the day before's occurrences are looked at as well.
    const QDate yesterday = svc().clock->now().date().addDays(-1);
    if (modem) {
        std::vector<JsTxOccRec> late;
        if (notesServices().GetJsTxDue(yesterday, yesterday, late) != 0)
            occs.insert(occs.begin(), late.begin(), late.end());
    }
    if (occs.empty())
        return;
    std::optional<DxRun> run;  // begun with the first write
    for (const JsTxOccRec& o : occs) {
        if (o.strOpt.trimmed() != QStringLiteral("是"))
            continue;
        const QStringList names = items(o.strCaption), ids = items(o.strSrId), types = items(o.strType),
                          nicks = items(o.strNichen), chenhus = items(o.strChenhu), tels = items(o.strTel);
        const QTime t = QTime::fromString(o.strTime.trimmed(), QStringLiteral("HH:mm"));
        const QDateTime T(o.OccDate, t.isValid() ? t : QTime(0, 0));
        for (qsizetype r = 0; r < names.size(); ++r) {
            const int32_t SrId = leadingNumber(item(ids, r));
            const QString name = item(names, r), type = item(types, r), tel = item(tels, r);
            // Its occasion: the note's day and time for this recipient, as
            // every route books it.
            const DxRecipient whom = DxRecipient::note(s.gComputer, o.Id, o.OccDate, o.strTime, SrId, tel);
            if (MyJsTxFlagHave(whom.station, whom.JsId, whom.StartDate, whom.Time, whom.SrId) != 0)
                continue;
            const QString text = FillTemplate(o.strContent.trimmed(), {{QStringLiteral("{姓名}"), name},
                                                                        {QStringLiteral("{昵称}"), item(nicks, r)},
                                                                        {QStringLiteral("{称谓}"), item(chenhus, r)}});
            if (text.isEmpty())
                continue;
            const QDateTime now = svc().clock->now();
            if (!run)
                run.emplace(*s.gCnWork);
            // A request for the master's file is written in one with the
            // look at whether its occasion is booked, sent or waits: a
            // booking lands before it and is seen, or after it and the
            // request then goes to nobody (the relay cancels it, the booking
            // removes a queued row).
            if (modem) {
                if (o.OccDate >= yesterday && MinutesBetween(T, now) >= 0)
                    DxHandOnUnbooked({whom}, {}, [&] {
                        return DxMayQueue(whom) && PutSjDxStack(SrId, o.Id, s.gComputer, kind, o.OccDate, o.strTime,
                                                                type, name, tel, text, -1);
                    });
                continue;
            }
            const QString yy = MinutesBetween(now, T) < 17 ? QString() : YyDateText(T);
            if (isMaster) {
                SendWlDxAs({s.gComputer, kind, SrId, o.Id, o.OccDate, o.strTime, type, name, tel, 1, text, yy, {whom},
                            0, false});
            } else {
                DxHandOnUnbooked({whom}, {}, [&] {
                    return DxMaySend(DxOccasionOf(*s.gCnWork, whom)) &&
                           MyCsJsdxHave(s.gComputer, kind, type, name, tel, 1, text, o.Id, SrId, o.OccDate,
                                        o.strTime) == 0 &&
                           AddCsJsdxToMdb(s.gComputer, kind, type, name, tel, 1, text, yy, o.Id, SrId, o.OccDate,
                                          o.strTime, QStringLiteral("0")) == 1;
                });
            }
        }
    }
}
