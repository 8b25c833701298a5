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

const QString kKind = QStringLiteral("记事短信");

// Days before yesterday a note SMS that no pass handed over is looked for:
// a station closed or cut off from the master's file for longer tells only
// those of the last month.
constexpr int kToldDays = 31;

// One recipient of an occurrence and the text the note sends them (empty:
// the note's text filled to nothing).
struct NoteSms {
    int32_t SrId;
    QString name, type, tel, text;
};

std::vector<NoteSms> smsOf(const JsTxOccRec& o)
{
    const QStringList names = items(o.strCaption), ids = items(o.strSrId), types = items(o.strType),
                      nicks = items(o.strNichen), chenhus = items(o.strChenhu), tels = items(o.strTel);
    std::vector<NoteSms> out;
    for (qsizetype r = 0; r < names.size(); ++r) {
        const QString name = item(names, r);
        out.push_back({leadingNumber(item(ids, r)), name, item(types, r), item(tels, r),
                       FillTemplate(o.strContent.trimmed(), {{QStringLiteral("{姓名}"), name},
                                                             {QStringLiteral("{昵称}"), item(nicks, r)},
                                                             {QStringLiteral("{称谓}"), item(chenhus, r)}})});
    }
    return out;
}

QDateTime timeOf(const JsTxOccRec& o)
{
    const QTime t = QTime::fromString(o.strTime.trimmed(), QStringLiteral("HH:mm"));
    return QDateTime(o.OccDate, t.isValid() ? t : QTime(0, 0));
}

// Its occasion: the note's day and time for this recipient, as every route
// books it.
DxRecipient occasionOf(const JsTxOccRec& o, const NoteSms& n)
{
    return DxRecipient::note(g().gComputer, o.Id, o.OccDate, o.strTime, n.SrId, n.tel);
}

// Whether an occasion went to a route: booked as sent, kept by a journal,
// in the history (sent, refused, cancelled or told), or waiting in the
// modems' queue or as a relay request. 1, 0 not, -1 unreadable.
int handedOver(Db& db, const DxRecipient& r)
{
    const int booked = DxBooked(r);
    if (booked != 0)
        return booked;
    SendJournal j;
    const int kept = DxJournalOf(db, r.key(), j);
    if (kept != 0)
        return kept < 0 ? -1 : int(!j.untouched());
    const QVariantList occasion{r.kind, r.station, r.SrId, r.JsId, DbDateText(r.StartDate), r.Time};
    Query q(db,
            QStringLiteral("SELECT 1 FROM dxhistory WHERE strType = ? AND strComputer = ? COLLATE NOCASE AND BirthId = ? "
                           "AND CzId = ? AND date(StartDate) = date(?) AND Time = ? "
                           "UNION ALL SELECT 1 FROM SjDxStack WHERE strType = ? AND strComputer = ? COLLATE NOCASE "
                           "AND BirthId = ? AND CzDxId = ? AND date(StartDate) = date(?) AND Time = ? "
                           "UNION ALL SELECT 1 FROM CS_jsdx WHERE strType = ? AND strComputer = ? COLLATE NOCASE "
                           "AND SrId = ? AND JsId = ? AND date(StartDate) = date(?) AND Time = ? LIMIT 1"),
            occasion + occasion + occasion);
    const bool found = q.next();
    return q.ok() ? int(found) : -1;
}

// Tells the note SMS of this station due from after `since` to before
// `until` that no pass handed over: a history row each, never booked as
// sent, and panel 3. False when a look or a write failed.
bool tellMissed(const QDateTime& since, const QDateTime& until)
{
    Station& s = g();
    Db& db = *s.gCnWork;
    std::vector<JsTxOccRec> occs;
    notesServices().GetJsTxDue(since.date(), until.date().addDays(-1), occs);
    int told = 0;
    for (const JsTxOccRec& o : occs) {
        const QDateTime T = timeOf(o);
        if (o.strOpt.trimmed() != QStringLiteral("是") || T <= since || T >= until)
            continue;
        for (const NoteSms& n : smsOf(o)) {
            if (n.text.isEmpty())
                continue;
            const int handed = handedOver(db, occasionOf(o, n));
            if (handed < 0)
                return false;
            if (handed == 1)
                continue;
            if (!SaveDxHist(s.gComputer, kKind, n.SrId, o.Id, o.OccDate, o.strTime, n.type, n.name, n.tel, 1, n.text,
                            0, s.gDxSetup.DxUser.trimmed(), QString(), DxStatusCancelled(), DxReasonTimePassed()))
                return false;
            ++told;
        }
    }
    if (told > 0)
        SetPanel(3, DxCancelledPanel(kKind, DxReasonTimePassed(), told));
    return true;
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
    const QDateTime passAt = svc().clock->now();
    std::vector<JsTxOccRec> occs;
    if (!notesServices().GetJsTxDx(occs))
        occs.clear();
    // An occurrence whose time came after the day's last pass (the master's
    // passes run every third minute; a slave's may meet a held file; the
    // program closed) is sent by the next pass, on the next day too: the day
    // before's occurrences are looked at as well.
    const QDate yesterday = passAt.date().addDays(-1);
    {
        std::vector<JsTxOccRec> late;
        if (notesServices().GetJsTxDue(yesterday, yesterday, late) != 0)
            occs.insert(occs.begin(), late.begin(), late.end());
    }
    const bool modem = IsModemMode();
    // Every SMS whose time came went to its route.
    bool handed = true;
    {
        std::optional<DxRun> run;  // begun with the first write
        for (const JsTxOccRec& o : occs) {
            if (o.strOpt.trimmed() != QStringLiteral("是"))
                continue;
            const QDateTime T = timeOf(o);
            for (const NoteSms& n : smsOf(o)) {
                const DxRecipient whom = occasionOf(o, n);
                const QDateTime now = svc().clock->now();
                const bool due = MinutesBetween(T, now) >= 0;
                const int marked = MyJsTxFlagHave(whom.station, whom.JsId, whom.StartDate, whom.Time, whom.SrId);
                if (marked != 0) {
                    handed = (marked == 1 || !due) && handed;
                    continue;
                }
                if (n.text.isEmpty())
                    continue;
                if (!run)
                    run.emplace(*s.gCnWork);
                // A request for the master's file is written in one with the
                // look at whether its occasion is booked, sent or waits: a
                // booking lands before it and is seen, or after it and the
                // request then goes to nobody (the relay cancels it, the
                // booking removes a queued row).
                bool waits = false;  // its occasion waits already, or may not go by itself
                auto went = [&waits](DxHandOn on) {
                    return on == DxHandOn::Written || on == DxHandOn::Booked || (on == DxHandOn::NotTaken && waits);
                };
                if (modem) {
                    if (o.OccDate >= yesterday && due)
                        handed = went(DxHandOnUnbooked({whom}, {}, [&] {
                                     waits = !DxMayQueue(whom);
                                     return !waits && PutSjDxStack(n.SrId, o.Id, s.gComputer, kKind, o.OccDate,
                                                                   o.strTime, n.type, n.name, n.tel, n.text, -1);
                                 })) && handed;
                    continue;
                }
                const QString yy = MinutesBetween(now, T) < 17 ? QString() : YyDateText(T);
                if (isMaster) {
                    // Sent in turn once the pass has looked at every one (the
                    // run's end, below).
                    DxCompose({s.gComputer, kKind, n.SrId, o.Id, o.OccDate, o.strTime, n.type, n.name, n.tel, 1,
                               n.text, yy, {whom}, 0, false},
                              [&handed, due](DxSent sent) { handed = (sent != DxSent::NotYet || !due) && handed; });
                } else {
                    const DxHandOn on = DxHandOnUnbooked({whom}, {}, [&] {
                        const int asked = MyCsJsdxHave(s.gComputer, kKind, n.type, n.name, n.tel, 1, n.text, o.Id,
                                                       n.SrId, o.OccDate, o.strTime);
                        waits = !DxMaySend(DxOccasionOf(*s.gCnWork, whom)) || asked == 1;
                        return !waits && asked == 0 &&
                               AddCsJsdxToMdb(s.gComputer, kKind, n.type, n.name, n.tel, 1, n.text, yy, o.Id,
                                              n.SrId, o.OccDate, o.strTime, QStringLiteral("0")) == 1;
                    });
                    handed = (went(on) || !due) && handed;
                }
            }
        }
    }
    // What no pass handed over and is older than the span made up above is
    // told. It is looked for from the first pass of the last day on which a
    // pass handed everything due over (the later passes of that day are not
    // kept: what came due after it is looked at, and what they handed over
    // is found so), never further back than kToldDays. A station's first
    // pass knows of nothing missed.
    if (!handed)
        return;
    Db& db = *s.gCnWork;
    const QString key = DxNotePassKey(s.gComputer);
    SendJournal last;
    const int found = DxJournalRead(db, key, last, passAt);
    if (found < 0 || (found == 1 && last.first().date() == passAt.date()))
        return;
    // Kept with the pass: the latest time the master's file shows had come
    // by then (its newest history row, the passes of the stations). A pass
    // whose clock was behind came no earlier than that.
    QDateTime came;
    {
        const QString passes = DxNotePassKey(QString());
        Query q(db,
                QStringLiteral("SELECT (SELECT datSdDate FROM dxhistory ORDER BY ID DESC LIMIT 1), (SELECT "
                               "max(datFirst) FROM DxSendJournal WHERE strKey >= ? COLLATE NOCASE AND strKey < ? "
                               "COLLATE NOCASE)"),
                QVariantList{passes, QString(passes + QChar(0xffff))});
        if (!q.next() || !q.ok())
            return;
        came = qMax(DbParseDateTime(q.textOrEmpty(0)), DbParseDateTime(q.textOrEmpty(1)));
    }
    const QDateTime until(yesterday, QTime(0, 0));
    const QDateTime since =
        found == 1 ? qMax(qMax(last.first(), DbParseDateTime(last.segs().value(0))), until.addDays(-kToldDays)) : until;
    if (since < until && !tellMissed(since, until))
        return;
    DxMarkDone(db, key, came.isValid() ? DbDateTimeText(came) : QString(), passAt);
}
