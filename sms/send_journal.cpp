#include "send_journal.h"

#include "history.h"
#include "modem_driver.h"
#include "queue.h"
#include "routes.h"
#include "send_run.h"
#include "sent_flags.h"
#include "sms_engine.h"

#include "core/fixed_text.h"
#include "core/housekeeping.h"
#include "core/stations.h"
#include "core/station.h"

#include "platform/db.h"
#include "platform/files.h"
#include "platform/services.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <tuple>

namespace {

const QChar kSep(0x1f);
const QString kNote = QStringLiteral("记事短信");

QString segsText(const QStringList& segs)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(segs)).toJson(QJsonDocument::Compact));
}

QStringList segsOf(const QString& text)
{
    QStringList segs;
    for (const QJsonValue& v : QJsonDocument::fromJson(text.toUtf8()).array())
        segs << v.toString();
    return segs;
}

// A text of a key as every row that carries it keeps it, whichever route and
// station wrote it: cut to the width of the narrowest such column (the queue
// row's station, kind and number; the note mark's time), then trimmed.
QString keyText(const QString& s, int width) { return CutToWidth(s.trimmed(), width).trimmed(); }
constexpr int kStationWidth = decltype(SjDxStackRow::strComputer)::width;
constexpr int kKindWidth = decltype(SjDxStackRow::strType)::width;
constexpr int kTelWidth = decltype(SjDxStackRow::strTel)::width;
constexpr int kNoteTimeWidth = 5;  // JsTxFlag.Time

// Whether a contact holds the sent flag of a greeting's recipient (a note's
// mark needs none): 1, 0 none (a number no contact holds, a contact deleted
// since), -1 unreadable.
int heldByContact(Db& db, const DxRecipient& r)
{
    if (r.kind == kNote)
        return 1;
    if (r.SrId < 0)
        return 0;
    Query q(db, QStringLiteral("SELECT 1 FROM birthday WHERE Id = ?"), {r.SrId});
    const bool found = q.next();
    return q.ok() ? int(found) : -1;
}

const QString kResentPrefix = QStringLiteral("DxResent") + kSep;
const QString kHandedPrefix = QStringLiteral("DxHanded") + kSep;
const QString kHandingPrefix = QStringLiteral("DxHanding") + kSep;
// Where the journal of a yearly greeting waits that the gateway was given for
// a day years ahead (a clock gone wrong for a start): apart from the
// occasions greeted before that day comes near (DxRedateAhead).
const QString kHeldPrefix = QStringLiteral("DxHeld") + kSep;
// Since when this master has seen journals or note marks that a clock gone
// ahead dated (DxRedateAhead).
const QString kAheadSeenKey = QStringLiteral("DxAheadSeen");

// The greetings sent once a year (their sent flags put back after the date).
const QStringList& yearlyKinds()
{
    static const QStringList kinds{QStringLiteral("生日短信"), QStringLiteral("婚日短信"), QStringLiteral("附加短信")};
    return kinds;
}

// The key of the occasion a key, or a mark about one, names.
QString occasionKey(const QString& key)
{
    return key.startsWith(kResentPrefix, Qt::CaseInsensitive) ? key.mid(kResentPrefix.size()) : key;
}

bool yearlyKey(const QString& key) { return yearlyKinds().contains(occasionKey(key).section(kSep, 0, 0)); }

}  // namespace

QDateTime DxJournalBegun(const QString& key, const QDateTime& first, const QDate& today)
{
    if (!first.isValid() || !yearlyKey(key))
        return first;
    return QDateTime(DxDayOfNearYear(first.date(), today), first.time());
}

bool DxJournalCounts(const QString& key, const QDateTime& first, const QDateTime& at)
{
    if (!yearlyKey(key))
        return true;
    const QDateTime judged = at.isValid() ? at : svc().clock->now();
    const QDateTime begun = DxJournalBegun(key, first, judged.date());
    return begun.isValid() && begun.daysTo(judged) <= DxJournalDays;
}

bool DxRecomposed(const QString& strType)
{
    static const QSet<QString> kinds{QStringLiteral("生日短信"), QStringLiteral("婚日短信"), QStringLiteral("满月短信"),
                                     QStringLiteral("百天短信"), QStringLiteral("半岁短信"), QStringLiteral("成长短信"),
                                     QStringLiteral("附加短信"), kNote};
    return kinds.contains(strType.trimmed());
}

DxRecipient DxRecipient::greeting(const QString& kind, int32_t SrId, int32_t JsId, const QString& tel)
{
    DxRecipient r;
    r.kind = keyText(kind, kKindWidth);
    r.SrId = SrId;
    r.JsId = JsId;
    r.tel = keyText(tel, kTelWidth);
    return r;
}

DxRecipient DxRecipient::note(const QString& station, int32_t JsId, const QDate& day, const QString& time,
                              int32_t SrId, const QString& tel)
{
    DxRecipient r = greeting(kNote, SrId, JsId, tel);
    r.station = keyText(station, kStationWidth);
    r.StartDate = day;
    r.Time = keyText(time, kNoteTimeWidth);
    return r;
}

QString DxRecipient::key() const
{
    QString k = kind + kSep + QString::number(SrId) + kSep + QString::number(JsId) + kSep + tel;
    if (kind == kNote)
        k += kSep + station + kSep + DbDateText(StartDate) + kSep + Time;
    return k;
}

bool DxRecipient::fromKey(const QString& key, DxRecipient& r)
{
    const QStringList f = key.split(kSep);
    if (f.size() < 4 || !DxRecomposed(f.at(0)) || (f.at(0) == kNote) != (f.size() == 7))
        return false;
    bool ok1 = false, ok2 = false;
    const int32_t SrId = f.at(1).toInt(&ok1), JsId = f.at(2).toInt(&ok2);
    r = f.size() == 7 ? note(f.at(4), JsId, DbParseDate(f.at(5)), f.at(6), SrId, f.at(3))
                      : greeting(f.at(0), SrId, JsId, f.at(3));
    return ok1 && ok2;
}

QList<DxRecipient> DxRecipientsOf(Db& db, const QString& strType, const QString& strComputer, int32_t SrId,
                                  int32_t JsId, const QDate& StartDate, const QString& Time, const QString& strTitle,
                                  const QString& strTel)
{
    const QString kind = strType.trimmed();
    if (!DxRecomposed(kind))
        return {};
    if (kind == kNote)
        return {DxRecipient::note(strComputer, JsId, StartDate, Time, SrId, strTel)};
    if (SrId >= 0)
        return {DxRecipient::greeting(kind, SrId, JsId, strTel)};
    // A batch: the contact of each number, by its name where several have it;
    // a number no contact holds is a recipient of its own (no contact).
    const QStringList tels = strTel.split(QLatin1Char(','));
    const QStringList names = strTitle.split(QLatin1Char(','));
    QList<DxRecipient> out;
    for (qsizetype i = 0; i < tels.size(); ++i) {
        const QString tel = tels.at(i).trimmed();
        if (tel.isEmpty())
            continue;
        Query q(db, QStringLiteral("SELECT Id, About FROM birthday WHERE Tel = ? ORDER BY Id"), {tel});
        QList<QPair<int32_t, QString>> found;
        while (q.next())
            found.append({int32_t(q.integer(0)), q.textOrEmpty(1).trimmed()});
        if (!q.ok())
            continue;
        int32_t id = found.isEmpty() ? -1 : found.first().first;
        for (const auto& [fid, about] : found)
            if (i < names.size() && about == names.at(i).trimmed()) {
                id = fid;
                break;
            }
        out << DxRecipient::greeting(kind, id, JsId, tel);
    }
    return out;
}

QString DxKeyFound(const QString& key)
{
    QString k = key;
    for (QChar& c : k)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return k;
}

QString DxRequestKey(qint64 request) { return QStringLiteral("CS_jsdx") + kSep + QString::number(request); }

QString DxQueueRowKey(int32_t StackId) { return QStringLiteral("SjDxStack") + kSep + QString::number(StackId); }

// ---------------------------------------------------------------------------

SendJournal::SendJournal(QStringList keys, QStringList segs)
    : keys_(std::move(keys)), states_(segs.size(), QChar(DxPart::Missing)), segs_(std::move(segs)),
      first_(svc().clock->now())
{
}

QList<int> SendJournal::missing() const
{
    QList<int> out;
    for (int k = 0; k < states_.size(); ++k)
        if (states_.at(k) == QChar(DxPart::Missing))
            out << k;
    return out;
}

bool SendJournal::complete() const
{
    for (QChar c : states_)
        if (c != QChar(DxPart::Accepted))
            return false;
    return !states_.isEmpty();
}

bool SendJournal::continued() const
{
    return !keys_.isEmpty() && !keys_.first().startsWith(QStringLiteral("SjDxStack") + kSep);
}

bool SendJournal::untouched() const
{
    for (QChar c : states_)
        if (c != QChar(DxPart::Missing))
            return false;
    return true;
}

bool SendJournal::continueFrom(const QString& states, const QStringList& segs, const QDateTime& first)
{
    if (states.isEmpty() || states.size() != segs.size())
        return false;
    states_ = states;
    segs_ = segs;
    first_ = first;
    return true;
}

bool SendJournal::keep(Db& db) const
{
    if (untouched())
        return settle(db);
    const QString segs = segsText(segs_);
    for (const QString& key : keys_) {
        if (!db.exec(QStringLiteral("UPDATE DxSendJournal SET datFirst = ?, strParts = ?, strSegs = ? "
                                    "WHERE strKey = ? COLLATE NOCASE"),
                     {first_, states_, segs, key}))
            return false;
        if (db.changes() > 0)
            continue;
        if (!db.exec(QStringLiteral("INSERT INTO DxSendJournal (strKey, datFirst, strParts, strSegs) VALUES (?, ?, ?, ?)"),
                     {key, first_, states_, segs}))
            return false;
    }
    return true;
}

bool SendJournal::settle(Db& db) const
{
    for (const QString& key : keys_)
        if (!db.exec(QStringLiteral("DELETE FROM DxSendJournal WHERE strKey = ? COLLATE NOCASE"), {key}))
            return false;
    return true;
}

int DxJournalOf(Db& db, const QString& key, SendJournal& j, const QDateTime& at)
{
    if (DxRun* run = DxRun::keeper(db))
        return run->journalOf(key, j, at);
    if (!DxJournalsReady(db))
        return -1;
    return DxJournalRead(db, key, j, at);
}

int DxJournalRead(Db& db, const QString& key, SendJournal& j, const QDateTime& at)
{
    Query q(db, QStringLiteral("SELECT datFirst, strParts, strSegs FROM DxSendJournal "
                               "WHERE strKey = ? COLLATE NOCASE LIMIT 1"), {key});
    if (!q.next())
        return q.ok() ? 0 : -1;
    const QDateTime first =
        DxJournalBegun(key, DbParseDateTime(q.textOrEmpty(0)), (at.isValid() ? at : svc().clock->now()).date());
    const QString states = q.textOrEmpty(1);
    const QStringList segs = segsOf(q.textOrEmpty(2));
    if (!q.ok())
        return -1;
    SendJournal found({key}, segs);
    if (!DxJournalCounts(key, first, at) || !found.continueFrom(states, segs, first))
        return 0;
    j = found;
    return 1;
}

bool DxJournalsReady(Db& db) { return DxRun::replayPending(db); }

int DxJournalRows(Db& db, QHash<QString, SendJournal>& out)
{
    // A yearly greeting's, and a mark about one, that began before the
    // span over which it counts now (DxJournalCounts) is left unread: the
    // occasions greeted in the years before, one for each.
    QString yearlyKeys;
    const QDate today = svc().clock->now().date();
    QVariantList params{kHandedPrefix, kHandingPrefix, DbDateText(today.addDays(-DxJournalDays))};
    for (const QString& kind : yearlyKinds()) {
        yearlyKeys += QLatin1String(yearlyKeys.isEmpty() ? "" : " OR ") +
                      QStringLiteral("strKey LIKE ? || '%' OR strKey LIKE ? || '%'");
        params << QString(kind + kSep) << QString(kResentPrefix + kind + kSep);
    }
    Query q(db,
            QStringLiteral("SELECT strKey, datFirst, strParts, strSegs FROM DxSendJournal WHERE strKey NOT LIKE ? || "
                           "'%' AND strKey NOT LIKE ? || '%' AND NOT (coalesce(datFirst, '') < ? AND (") +
                yearlyKeys + QStringLiteral("))"),
            params);
    while (q.next()) {
        const QString key = q.textOrEmpty(0);
        const QStringList segs = segsOf(q.textOrEmpty(3));
        const QDateTime first = DxJournalBegun(key, DbParseDateTime(q.textOrEmpty(1)), today);
        SendJournal j({key}, segs);
        if (j.continueFrom(q.textOrEmpty(2), segs, first))
            out.insert(DxKeyFound(key), j);
    }
    return q.ok() ? 1 : -1;
}

bool DxRedateAhead(Db& db)
{
    const QDateTime now = svc().clock->now();
    const QDate today = now.date();
    const QDate far = today.addDays(DxClockAheadDays + 1);
    const QString from = DbDateText(far);
    // A greeting or note the gateway was given to send on a day that far
    // ahead goes on that day: what is kept of it stands for that occasion.
    const QString scheduledFrom = HistYyDate(far.toString(QStringLiteral("yyyy年MM月dd日00时00分")));
    int scheduledRead = 1;
    auto scheduled = [&](const QString& where, const QVariantList& params) {
        Query q(db, QStringLiteral("SELECT 1 FROM dxhistory WHERE datSdDate >= ? AND strYyDate >= ? AND ") + where +
                        QStringLiteral(" LIMIT 1"),
                QVariantList{from, scheduledFrom} + params);
        const bool found = q.next();
        if (!q.ok())
            scheduledRead = -1;
        return found;
    };
    // Whether a recipient's booking that far ahead is left as it is: this
    // year's occasion of the recipient has gone already (the history holds a
    // row of it sent, or of unknown outcome, written within the longest span
    // of one occasion from now), or the history shows this clock behind rather
    // than the one that wrote the recipient's rows that far ahead, by the
    // rows' own order: rows a clock gone ahead wrote follow rows of days
    // before theirs that lie no further than now; rows written by clocks that
    // were right follow rows of their own days, and those of a time before
    // lie ahead of a clock put back too. No rows of days before them (a new
    // database, whose first rows that start wrote): nothing tells it.
    const QString recipientRows = QStringLiteral("CzId = ? AND strType = ? AND (BirthId = ? OR (BirthId = -1 AND "
                                                 "instr(',' || strTel || ',', ',' || ? || ',') > 0))");
    auto recipient = [](const DxRecipient& r) { return QVariantList{r.JsId, r.kind, r.SrId, r.tel}; };
    auto leftAsItIs = [&](const DxRecipient& r) {
        Query gone(db,
                   QStringLiteral("SELECT 1 FROM dxhistory WHERE datSdDate >= ? AND datSdDate <= ? AND strStatus IN "
                                  "(?, ?) AND ") +
                       recipientRows + QStringLiteral(" LIMIT 1"),
                   QVariantList{DbDateTimeText(now.addDays(-DxJournalDays)), DbDateTimeText(now.addDays(DxJournalDays)),
                                DxStatusOk(), DxStatusUnknown()} +
                       recipient(r));
        const bool greeted = gone.next();
        if (!gone.ok())
            scheduledRead = -1;
        if (greeted)
            return true;
        Query last(db,
                   QStringLiteral("SELECT ID, datSdDate FROM dxhistory WHERE datSdDate >= ? AND ") + recipientRows +
                       QStringLiteral(" ORDER BY ID DESC LIMIT 1"),
                   QVariantList{from} + recipient(r));
        const bool found = last.next();
        const qint64 row = found ? last.integer(0) : 0;
        const QDateTime written = found ? DbParseDateTime(last.textOrEmpty(1)) : QDateTime();
        if (!last.ok())
            scheduledRead = -1;
        if (!found || !written.isValid())
            return false;
        // The rows the same start wrote before it are no rows of days before.
        Query any(db, QStringLiteral("SELECT 1 FROM dxhistory WHERE ID < ? AND datSdDate < ? LIMIT 1"),
                  {row, DbDateTimeText(written.addDays(-1))});
        const bool earlier = any.next();
        Query before(db, QStringLiteral("SELECT datSdDate FROM dxhistory WHERE ID < ? AND datSdDate < ? "
                                        "ORDER BY ID DESC LIMIT 1"),
                     {row, DbDateTimeText(written.addDays(-DxClockAheadDays))});
        const bool other = before.next();
        const bool behind = earlier && (!other || DbParseDateTime(before.textOrEmpty(0)) > now.addDays(1));
        if (!any.ok() || !before.ok())
            scheduledRead = -1;
        return behind;
    };
    QList<QPair<qint64, QDateTime>> journals;
    QList<QPair<qint64, DxRecipient>> held;  // kept apart from this year's occasion
    QList<std::tuple<qint64, QString, QDateTime>> near;  // held ones whose occasion is near now
    {
        struct Row {
            qint64 id;
            QString key;
            QDateTime first;
            QString parts, text;
        };
        QList<Row> ahead;
        // Begun that far ahead, or booked whole for a schedule that far ahead,
        // or held. DxBook keeps the schedule text as the one part's: those of
        // days from `far` on sort from its start to the first letter.
        const QString scheduleFrom = segsText({far.toString(QStringLiteral("yyyy年MM月dd日"))}).chopped(2);
        Query q(db,
                QStringLiteral("SELECT Id, strKey, datFirst, strParts, strSegs FROM DxSendJournal WHERE datFirst >= ? "
                               "OR (strParts = ? AND strSegs >= ? AND strSegs < ?) OR strKey LIKE ? || '%'"),
                {from, QString(QChar(DxPart::Accepted)), scheduleFrom, QStringLiteral("[\"A"), kHeldPrefix});
        while (q.next())
            ahead.append({q.integer(0), q.textOrEmpty(1), DbParseDateTime(q.textOrEmpty(2)), q.textOrEmpty(3),
                          segsOf(q.textOrEmpty(4)).value(0)});
        if (!q.ok())
            return false;
        for (const Row& row : ahead) {
            const QDateTime schedule = YyDateTime(row.text);
            if (row.key.startsWith(kHeldPrefix, Qt::CaseInsensitive)) {
                const QDateTime goes = schedule.isValid() ? schedule : row.first;
                if (goes.isValid() && goes.date() < far)
                    near.append({row.id, row.key.mid(kHeldPrefix.size()), goes});
                continue;
            }
            DxRecipient r;
            // The occasion's own journal, booked whole (not a mark about it).
            const bool booked = row.parts == QString(QChar(DxPart::Accepted)) && yearlyKey(row.key) &&
                                !row.key.startsWith(kResentPrefix, Qt::CaseInsensitive) &&
                                DxRecipient::fromKey(row.key, r);
            if (booked && schedule.isValid() && schedule.date() >= far) {
                if (!leftAsItIs(r))
                    held.append({row.id, r});
                continue;
            }
            const QDateTime begun = DxJournalBegun(row.key, row.first, today);
            if (begun == row.first || !DxRecipient::fromKey(occasionKey(row.key), r))
                continue;
            // Booked before its schedule was kept with it: as the history tells.
            if (scheduled(recipientRows, recipient(r))) {
                if (booked && row.text.isEmpty() && !leftAsItIs(r))
                    held.append({row.id, r});
                continue;
            }
            journals.append({row.id, begun});
        }
    }
    if (scheduledRead < 0)
        return false;
    // The flag that booking set spoke for the occasion of that year: this
    // year's is greeted on its day, and that year's journal is kept apart
    // until its day comes near; then it holds that occasion under its key
    // again, once nothing kept there counts any more (last year's occasion).
    QList<std::tuple<qint64, QString, QDateTime>> back;
    for (const auto& [id, key, goes] : near) {
        SendJournal kept;
        const int found = DxJournalRead(db, key, kept, now);
        if (found < 0)
            return false;
        if (found == 0)
            back.append({id, key, goes});
    }
    auto moveHeld = [&] {
        for (const auto& [id, r] : held)
            if (!db.exec(QStringLiteral("UPDATE DxSendJournal SET strKey = ? WHERE Id = ?"),
                         {QString(kHeldPrefix + r.key()), id}) ||
                !UnbookDxSend(r.kind, r.SrId, r.JsId))
                return false;
        for (const auto& [id, key, goes] : back)
            if (!db.exec(QStringLiteral("DELETE FROM DxSendJournal WHERE strKey = ? COLLATE NOCASE"), {key}) ||
                !db.exec(QStringLiteral("UPDATE DxSendJournal SET strKey = ?, datFirst = ? WHERE Id = ?"),
                         {key, goes, id}))
                return false;
        return true;
    };
    if ((!held.isEmpty() || !back.isEmpty()) && !DxAtomically(db, moveHeld))
        return false;
    QList<QPair<qint64, QDate>> marks;
    {
        QList<std::tuple<qint64, QString, int32_t, QDate, QString, int32_t>> ahead;
        Query q(db, QStringLiteral("SELECT rowid, strComputer, JsId, StartDate, Time, SrId FROM JsTxFlag "
                                   "WHERE StartDate >= ?"),
                {from});
        while (q.next())
            ahead.append({q.integer(0), q.textOrEmpty(1), int32_t(q.integer(2)), DbParseDate(q.textOrEmpty(3)),
                          q.textOrEmpty(4), int32_t(q.integer(5))});
        if (!q.ok())
            return false;
        for (const auto& [row, station, JsId, day, time, SrId] : ahead) {
            if (!day.isValid())
                continue;
            const int given = DxNoteGivenFar(db, station, JsId, day, time, SrId, today);
            if (given < 0)
                return false;
            if (given == 0)
                marks.append({row, DxDayOfNearYear(day, today)});
        }
    }
    if (scheduledRead < 0)
        return false;
    SendJournal seen;
    const int found = DxJournalRead(db, kAheadSeenKey, seen, now);
    if (found < 0)
        return false;
    if (journals.isEmpty() && marks.isEmpty())
        return found == 0 || seen.settle(db);
    // Dated for good only once this clock has run DxJournalDays since it saw
    // them ahead: a clock behind for a start (a year typed wrong) would date
    // back what a clock put right greets by, and send it again.
    if (found == 0 || seen.first() > now)
        return DxMarkDone(db, kAheadSeenKey);
    if (seen.first().daysTo(now) < DxJournalDays)
        return true;
    return DxAtomically(db, [&] {
        for (const auto& [id, begun] : journals)
            if (!db.exec(QStringLiteral("UPDATE DxSendJournal SET datFirst = ? WHERE Id = ?"), {begun, id}))
                return false;
        for (const auto& [row, day] : marks)
            if (!db.exec(QStringLiteral("UPDATE JsTxFlag SET StartDate = ? WHERE rowid = ?"), {DbDateText(day), row}))
                return false;
        return seen.settle(db);
    });
}

bool DxOfOccasion(const SendJournal& j, const DxRecipient& r)
{
    if (!r.due.isValid() || !j.complete() || !yearlyKinds().contains(r.kind) || !j.first().isValid())
        return true;
    // Sent from the most days ahead a composer greets (14, through the
    // gateway) to the most days late it makes up for (7), and a day.
    const qint64 ahead = j.first().date().daysTo(r.due);
    return ahead >= -8 && ahead <= 15;
}

DxOccasion DxOccasionOf(Db& db, const DxRecipient& r)
{
    SendJournal j;
    int found = DxJournalOf(db, r.key(), j);
    if (found == 1 && !DxOfOccasion(j, r))
        found = 0;
    if (found == 0 || (found == 1 && j.untouched()))
        return DxOccasion::Free;
    if (found == 1 && j.has(DxPart::Unknown))
        return DxOccasion::Unknown;
    if (found < 0 || j.has(DxPart::InFlight) || j.complete())
        return DxOccasion::Busy;
    return DxOccasion::Partial;
}

int DxResentOccasions(Db& db, const QList<DxRecipient>& recipients, QList<DxRecipient>& out)
{
    out.clear();
    for (const DxRecipient& r : recipients) {
        SendJournal j;
        const int found = DxJournalOf(db, r.key(), j);
        if (found < 0)
            return -1;
        if (found == 1 && j.has(DxPart::Unknown)) {
            out << r;
            continue;
        }
        if (found == 1 && !j.untouched())
            continue;
        // Nothing kept yet: booked only when nothing else books it.
        const int held = heldByContact(db, r);
        if (held < 0)
            return -1;
        if (held == 0)
            out << r;
    }
    return 1;
}

int DxHandSendsWaiting(Db& db, QSet<QString>& keys)
{
    struct Waiting {
        QString strType, strComputer;
        int32_t SrId, JsId;
        QDate StartDate;
        QString Time, strTitle, strTel;
    };
    QList<Waiting> rows;
    auto read = [&rows](Query& q, bool queued) {
        while (q.next()) {
            if (!queued && !DxRequestByHand(q.textOrEmpty(0), q.textOrEmpty(8)))
                continue;
            rows.append({q.textOrEmpty(0), q.textOrEmpty(1).trimmed(), q.isNull(2) ? -1 : int32_t(q.integer(2)),
                         q.isNull(3) ? -1 : int32_t(q.integer(3)), DbParseDate(q.textOrEmpty(4)),
                         q.textOrEmpty(5).trimmed(), q.textOrEmpty(6).trimmed(), q.textOrEmpty(7).trimmed()});
        }
        return q.ok();
    };
    {
        Query q(db,
                QStringLiteral("SELECT strType, strComputer, BirthId, CzDxId, StartDate, Time, strTitle, strTel "
                               "FROM SjDxStack WHERE CsId = ?"),
                {DxQueuedByHand});
        if (!read(q, true))
            return -1;
    }
    {
        Query q(db, QStringLiteral("SELECT strType, strComputer, SrId, JsId, StartDate, Time, strTitle, strTel, Flag "
                                   "FROM CS_jsdx"));
        if (!read(q, false))
            return -1;
    }
    for (const Waiting& w : rows)
        for (const DxRecipient& r :
             DxRecipientsOf(db, w.strType, w.strComputer, w.SrId, w.JsId, w.StartDate, w.Time, w.strTitle, w.strTel))
            keys.insert(r.key());
    return 1;
}

QString DxResentKey(const DxRecipient& r) { return QStringLiteral("DxResent") + kSep + r.key(); }

bool DxBookResent(Db& db, const QList<DxRecipient>& named)
{
    // The history rows written before it, the row resent among them, by the
    // key the file gave last (a row deleted since included).
    Query q(db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'dxhistory'"));
    const qint64 top = q.next() ? q.integer(0) : 0;
    if (!q.ok())
        return false;
    return std::all_of(named.begin(), named.end(), [&](const DxRecipient& r) {
        return DxMarkDone(db, DxResentKey(r), QString::number(top));
    });
}

bool DxMarkDone(Db& db, const QString& key, const QString& text, const QDateTime& when)
{
    SendJournal whole({key}, {text});
    whole.set(0, DxPart::Accepted);
    if (when.isValid())
        whole.continueFrom(whole.states(), whole.segs(), when);
    return whole.keep(db);
}

int DxMarkedDone(Db& db, const QString& key, const QDateTime& at)
{
    SendJournal j;
    const int found = DxJournalOf(db, key, j, at);
    return found < 0 ? -1 : int(found == 1 && j.complete());
}

QString DxHandedKey(const QString& token) { return kHandedPrefix + token; }

QString DxNotePassKey(const QString& station)
{
    return QStringLiteral("DxNotePass") + kSep + keyText(station, kStationWidth);
}
QString DxHandingKey(const QString& key) { return kHandingPrefix + key; }

int DxBooked(const DxRecipient& r, const QDateTime& at, qint64 row)
{
    Db& db = *g().gCnWork;
    {
        // Its journal kept or not, an occasion resent by hand went.
        const int resent = DxMarkedDone(db, DxResentKey(r), at);
        if (resent != 0)
            return resent;
    }
    if (row > 0) {
        // Resent after the row was written, by the rows' order whatever the
        // clocks of the station that wrote it and of the one that booked.
        Query q(db, QStringLiteral("SELECT strParts, strSegs FROM DxSendJournal WHERE strKey = ? COLLATE NOCASE"),
                {DxResentKey(r)});
        bool after = false;
        while (q.next()) {
            bool number = false;
            const qint64 top = segsOf(q.textOrEmpty(1)).value(0).toLongLong(&number);
            after = after || (q.textOrEmpty(0) == QString(QChar(DxPart::Accepted)) && number && top >= row);
        }
        if (!q.ok())
            return -1;
        if (after)
            return 1;
    }
    if (r.kind == kNote)
        return MyJsTxFlagHave(r.station, r.JsId, r.StartDate, r.Time, r.SrId);
    const int flag = DxSendBooked(db, r.kind, r.SrId, r.JsId);
    if (flag != 0)
        return flag;
    const int held = heldByContact(db, r);
    if (held != 0)
        return held < 0 ? -1 : 0;
    SendJournal j;
    const int found = DxJournalOf(db, r.key(), j, at);
    return found < 0 ? -1 : int(found == 1 && j.complete());
}

bool DxBook(const QList<DxRecipient>& recipients, const QString& strYyDate)
{
    Db& db = g().gCnLocal;
    for (const DxRecipient& r : recipients) {
        const int held = heldByContact(db, r);
        if (held < 0)
            return false;
        SendJournal whole({r.key()}, {strYyDate.trimmed()});
        whole.set(0, DxPart::Accepted);
        if (held == 0) {
            // No flag to take: its occasion is kept as accepted whole, as
            // long as its journal counts.
            if (!whole.keep(db))
                return false;
            continue;
        }
        const bool booked =
            r.kind == kNote
                ? db.exec(QStringLiteral("INSERT INTO JsTxFlag (strComputer, JsId, StartDate, Time, SrId) "
                                         "VALUES (?, ?, ?, ?, ?)"),
                          {r.station, r.JsId, DbDateText(r.StartDate), r.Time, r.SrId})
                : BookDxSend(r.kind, r.SrId, r.JsId);
        // A yearly greeting's occasion is kept as accepted whole besides its
        // flag: a flag put back by a clock gone ahead (a clerk looking at
        // next month) brings no second greeting once the clock is back.
        const bool kept = yearlyKinds().contains(r.kind)
                              ? whole.keep(db)
                              : db.exec(QStringLiteral("DELETE FROM DxSendJournal WHERE strKey = ? COLLATE NOCASE"),
                                        {r.key()});
        // A row still queued for it (queued before the channel changed)
        // would send it again.
        if (!booked || !kept || !DelSjDxStackOf(db, r))
            return false;
    }
    return true;
}

void DxCommitOnDisk(Db& db) { SyncFile(QFileInfo(db.path()).absolutePath()); }

bool DxAtomically(Db& db, const std::function<bool()>& writes)
{
    if (!db.inTransaction()) {
        if (!db.begin())
            return false;
        if (writes() && db.commit())
            return true;
        db.rollback();
        return false;
    }
    if (!db.exec(QStringLiteral("SAVEPOINT dxunit")))
        return false;
    if (writes()) {
        db.exec(QStringLiteral("RELEASE dxunit"));
        return true;
    }
    // The errors of the failure stay for the caller's message.
    const QList<DbError> failure = db.errors();
    db.exec(QStringLiteral("ROLLBACK TO dxunit"));
    db.exec(QStringLiteral("RELEASE dxunit"));
    db.clearErrors();
    for (const DbError& e : failure)
        db.recordError(e.code, e.message);
    return false;
}

// ---------------------------------------------------------------------------

bool DxOldJournal(Db& db, const QString& key, const QString& oldStates, const QDateTime& first,
                  QList<qint64>& requests)
{
    // Gateway: computer, kind, SrId, JsId, day, time, category, title,
    // numbers, count, text, signature[, carrier]; a queue row's:
    // "SjDxStack", BirthId, CzDxId, computer, kind, day, time, category,
    // title, number, text, signature[, StackId].
    QStringList f = key.split(kSep);
    const bool modem = f.value(0) == QLatin1String("SjDxStack");
    if (modem)
        f = QStringList{f.value(3), f.value(4), f.value(1), f.value(2), f.value(5), f.value(6), f.value(7),
                        f.value(8), f.value(9), QStringLiteral("1"), f.value(10), f.value(11), f.value(12)};
    if (f.size() < 12)
        return true;  // names no SMS
    const QString kind = f.at(1).trimmed(), content = f.at(10), signature = f.at(11), carrier = f.value(12);
    const int32_t SrId = f.at(2).toInt(), JsId = f.at(3).toInt();
    const QDate day = DbParseDate(f.at(4));
    QStringList keys;
    if (carrier.startsWith(QLatin1String("CS_jsdx "))) {
        requests << carrier.mid(8).toLongLong();
        keys << DxRequestKey(requests.last());
    } else if (modem && !carrier.isEmpty()) {
        keys << DxQueueRowKey(carrier.toInt());
    } else if (!modem && kind == kNote) {
        // That version relayed a note without naming its request: the
        // requests that hold the same SMS.
        Query q(db,
                QStringLiteral("SELECT Id FROM CS_jsdx WHERE strComputer = ? AND strType = ? AND SrId = ? AND "
                               "JsId = ? AND date(StartDate) = date(?) AND Time = ? AND strTel = ? AND "
                               "strContent = ?"),
                {f.at(0), kind, SrId, JsId, day, f.at(5), f.at(8), content});
        while (q.next())
            requests << q.integer(0);
        if (!q.ok())
            return false;
    }
    // A note's station as this version names it, where its queue row cut it.
    // That version kept nothing for a number no contact held.
    QList<DxRecipient> rs =
        DxRecipientsOf(db, kind, StationOfCutName(db, f.at(0)), SrId, JsId, day, f.at(5), f.at(7), f.at(8));
    rs.removeIf([](const DxRecipient& r) { return r.kind != kNote && r.SrId < 0; });
    const bool byOccasion = keys.isEmpty();
    if (byOccasion) {
        if (!carrier.isEmpty())
            return true;  // an SMS of its own: nobody continues it
        for (const DxRecipient& r : rs)
            keys << r.key();
    }
    // 'r': accepted whole and recorded, its sender's bookkeeping not done:
    // sent, never again.
    QString states = QString(oldStates).replace(QLatin1Char('r'), QChar(DxPart::Accepted));
    const QStringList segs = modem ? modem::SplitSms(content.trimmed(), signature) : DxParts(content, signature);
    if (states.size() != segs.size() && states.count(QChar(DxPart::Missing)) < states.size())
        states = QString(segs.size(), QChar(DxPart::Unknown));  // parts that no longer match: in doubt
    SendJournal j(keys, segs);
    if (!DxJournalCounts(keys.value(0), first, {}) || !j.continueFrom(states, segs, first))
        return true;
    if (!j.keep(db))
        return false;
    // That version's composers queued a greeting of unknown outcome again
    // (its rows queued by hand named no contact nor note): such a row never
    // goes.
    if (byOccasion && j.has(DxPart::Unknown))
        for (const DxRecipient& r : rs)
            if (!DelSjDxStackOf(db, r))
                return false;
    return true;
}

bool DxJournalUpgrade(Db& db)
{
    struct Old {
        QString key, states;
        QDateTime first;
    };
    QList<Old> old;
    {
        Query q(db, QStringLiteral("SELECT strKey, strParts, datFirst FROM DxSendJournal WHERE strSegs IS NULL"));
        while (q.next())
            old.append({q.textOrEmpty(0), q.textOrEmpty(1), DbParseDateTime(q.textOrEmpty(2))});
        if (!q.ok())
            return false;
    }
    return old.isEmpty() || DxAtomically(db, [&] {
        for (const Old& o : old) {
            QList<qint64> requests;  // a later pass over them continues what they carry
            if (!db.exec(QStringLiteral("DELETE FROM DxSendJournal WHERE strKey = ? AND strSegs IS NULL"), {o.key}) ||
                !DxOldJournal(db, o.key, o.states, o.first, requests))
                return false;
        }
        return true;
    });
}
