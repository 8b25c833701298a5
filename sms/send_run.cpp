#include "send_run.h"

#include "history.h"
#include "queue.h"
#include "relay.h"
#include "routes.h"

#include "core/database.h"
#include "core/schema_upgrade.h"
#include "core/station.h"

#include "platform/db.h"
#include "platform/services.h"

#include <algorithm>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

DxRun*& currentRun()
{
    static DxRun* run = nullptr;
    return run;
}

// The marks files this process looked at: a later run reads its file again
// only when the last run on it did not land.
QSet<QString>& marksLookedAt()
{
    static QSet<QString> paths;
    return paths;
}

QString tag(const QString& kind) { return QLatin1Char('[') + kind + QLatin1Char(']'); }

const QString kRecordsRead = QStringLiteral("短信发送记录读取失败");
const QString kRecordsSaved = QStringLiteral("短信发送记录保存失败");

qint64 dayValue(const QDate& day) { return day.isValid() ? day.toString(QStringLiteral("yyyyMMdd")).toLongLong() : 0; }

QDate dayOf(qint64 value) { return QDate::fromString(QString::number(value), QStringLiteral("yyyyMMdd")); }

// The rows the database holds under DxHandingKey, as its index finds them.
const QString kHandingRows =
    QStringLiteral(" FROM DxSendJournal WHERE strKey >= ? COLLATE NOCASE AND strKey < ? COLLATE NOCASE");

QVariantList handingRange()
{
    const QString from = DxHandingKey(QString());
    QString to = from;
    to.back() = QChar(to.back().unicode() + 1);
    return {from, to};
}

// The DxHandingKey of a composer's SMS.
QString handingKey(const DxSmsNote& n) { return DxKeyFound(DxHandingKey(n.keys.value(0))); }

bool saveHist(const DxSmsNote& n, const QString& status, const QString& reason, int units)
{
    const DxGatewaySms& m = n.sms;
    return SaveDxHist(m.strComputer, m.strType, m.SrId, m.JsId, m.StartDate, m.Time, m.strBirthType, m.strTitle,
                      m.strTel, m.intTelNum, n.segs.join(QString()), units, n.strDxUser, m.strYyDate, status, reason);
}

}  // namespace

bool DxPutRunRow(Db& db, DxRunRow row, qint64 value)
{
    return db.exec(QStringLiteral("INSERT OR REPLACE INTO DxSendRun (Id, lngRun) VALUES (?, ?)"), {int(row), value});
}

bool DxRequestDone(Db& db, qint64 request)
{
    return db.exec(QStringLiteral("DELETE FROM CS_jsdx WHERE Id = ?"), {request}) &&
           SendJournal({DxRequestKey(request)}, {}).settle(db);
}

bool DxHandRequestsOvertaken(Db& db, const QList<DxRecipient>& booked, const QSet<qint64>& spare)
{
    if (booked.isEmpty())
        return true;
    QSet<QString> keys;
    for (const DxRecipient& r : booked)
        keys.insert(DxKeyFound(r.key()));
    std::vector<DxRelayRequest> all;
    if (!DxReadRequests(db, all))
        return false;
    std::vector<DxRelayRequest> rows;
    for (const DxRelayRequest& r : all)
        if (!spare.contains(r.Id) && DxRequestByHand(r.strType, r.Flag))
            rows.push_back(r);
    const QString account = g().gDxSetup.DxUser.trimmed();
    for (const DxRelayRequest& w : rows) {
        const QString kind = w.strType.trimmed();
        auto named = [&](const QString& title, const QString& tel) {
            return DxRecipientsOf(db, kind, w.strComputer.trimmed(), w.SrId, w.JsId, w.StartDate, w.Time.trimmed(),
                                  title, tel);
        };
        auto overtaken = [&](const QList<DxRecipient>& rs) {
            return !rs.isEmpty() && std::all_of(rs.begin(), rs.end(), [&keys](const DxRecipient& r) {
                return keys.contains(DxKeyFound(r.key()));
            });
        };
        auto cancel = [&](const QString& title, const QString& tel, int telNum) {
            return SaveDxHist(w.strComputer, w.strType, w.SrId, w.JsId, w.StartDate, w.Time, w.strBirthType, title,
                              tel, telNum, w.strContent, 0, account, w.strYyDate, DxStatusCancelled(),
                              DxReasonSentMeanwhile());
        };
        const QList<DxRecipient> all = named(w.strTitle, w.strTel);
        if (all.isEmpty() || std::none_of(all.begin(), all.end(), [&keys](const DxRecipient& r) {
                return keys.contains(DxKeyFound(r.key()));
            }))
            continue;
        {
            // What is left of one begun goes to whom its first parts went.
            Query q(db, QStringLiteral("SELECT strParts FROM DxSendJournal WHERE strKey = ? COLLATE NOCASE"),
                    {DxRequestKey(w.Id)});
            bool begun = false;
            while (q.next())
                begun = begun || q.textOrEmpty(0).count(QChar(DxPart::Missing)) < q.textOrEmpty(0).size();
            if (!q.ok())
                return false;
            if (begun)
                continue;
        }
        if (overtaken(all)) {
            if (!cancel(w.strTitle, w.strTel, w.intTelNum) || !DxRequestDone(db, w.Id))
                return false;
            continue;
        }
        // Several numbers, some of them sent to meanwhile.
        const QStringList tels = w.strTel.split(QLatin1Char(',')), names = w.strTitle.split(QLatin1Char(','));
        QStringList sentTels, sentNames, restTels, restNames;
        for (qsizetype i = 0; i < tels.size(); ++i) {
            const QString tel = tels.at(i).trimmed(), name = names.value(i).trimmed();
            if (tel.isEmpty())
                continue;
            const bool sent = overtaken(named(name, tel));
            (sent ? sentTels : restTels) << tel;
            (sent ? sentNames : restNames) << name;
        }
        if (sentTels.isEmpty() || restTels.isEmpty())
            continue;
        if (!cancel(sentNames.join(QLatin1Char(',')), sentTels.join(QLatin1Char(',')), int(sentTels.size())) ||
            !db.exec(QStringLiteral("UPDATE CS_jsdx SET strTitle = ?, strTel = ?, intTelNum = ? WHERE Id = ?"),
                     {restNames.join(QLatin1Char(',')), restTels.join(QLatin1Char(',')), int(restTels.size()),
                      w.Id}))
            return false;
    }
    return true;
}

QString DxSmsNote::toText() const
{
    QJsonArray recipientKeys;
    for (const DxRecipient& r : sms.recipients)
        recipientKeys << r.key();
    QJsonArray namedKeys;
    for (const DxRecipient& r : sms.named)
        namedKeys << r.key();
    const QJsonObject o{{QStringLiteral("computer"), sms.strComputer},
                        {QStringLiteral("type"), sms.strType},
                        {QStringLiteral("srId"), sms.SrId},
                        {QStringLiteral("jsId"), sms.JsId},
                        {QStringLiteral("startDate"), DbDateText(sms.StartDate)},
                        {QStringLiteral("time"), sms.Time},
                        {QStringLiteral("birthType"), sms.strBirthType},
                        {QStringLiteral("title"), sms.strTitle},
                        {QStringLiteral("tel"), sms.strTel},
                        {QStringLiteral("telNum"), sms.intTelNum},
                        {QStringLiteral("content"), sms.strContent},
                        {QStringLiteral("yyDate"), sms.strYyDate},
                        {QStringLiteral("recipients"), recipientKeys},
                        {QStringLiteral("request"), sms.request},
                        {QStringLiteral("byHand"), sms.byHand},
                        {QStringLiteral("named"), namedKeys},
                        {QStringLiteral("once"), sms.once},
                        {QStringLiteral("dxUser"), strDxUser},
                        {QStringLiteral("segs"), QJsonArray::fromStringList(segs)},
                        {QStringLiteral("keys"), QJsonArray::fromStringList(keys)}};
    QJsonObject text = o;
    if (place > 0)
        text.insert(QStringLiteral("place"), place);
    return QString::fromUtf8(QJsonDocument(text).toJson(QJsonDocument::Compact));
}

QString DxSmsEnd::toText() const
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{status, reason, panel}).toJson(QJsonDocument::Compact));
}

DxSmsEnd DxSmsEnd::fromText(const QString& text)
{
    const QJsonArray a = QJsonDocument::fromJson(text.toUtf8()).array();
    return {a.at(0).toString(), a.at(1).toString(), a.at(2).toString()};
}

DxSmsNote DxSmsNote::fromText(const QString& text)
{
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    auto value = [&o](const char* name) { return o.value(QLatin1String(name)); };
    auto list = [&](const char* name) {
        QStringList out;
        for (const QJsonValue& v : value(name).toArray())
            out << v.toString();
        return out;
    };
    DxSmsNote n;
    DxGatewaySms& m = n.sms;
    m.strComputer = value("computer").toString();
    m.strType = value("type").toString();
    m.SrId = value("srId").toInt(-1);
    m.JsId = value("jsId").toInt(-1);
    m.StartDate = DbParseDate(value("startDate").toString());
    m.Time = value("time").toString();
    m.strBirthType = value("birthType").toString();
    m.strTitle = value("title").toString();
    m.strTel = value("tel").toString();
    m.intTelNum = value("telNum").toInt(1);
    m.strContent = value("content").toString();
    m.strYyDate = value("yyDate").toString();
    for (const QString& k : list("recipients")) {
        DxRecipient r;
        if (DxRecipient::fromKey(k, r))
            m.recipients << r;
    }
    for (const QString& k : list("named")) {
        DxRecipient r;
        if (DxRecipient::fromKey(k, r))
            m.named << r;
    }
    m.request = qint64(value("request").toDouble());
    m.byHand = value("byHand").toBool();
    m.once = value("once").toBool();
    n.strDxUser = value("dxUser").toString();
    n.segs = list("segs");
    n.keys = list("keys");
    n.place = qint64(value("place").toDouble());
    return n;
}

// ---------------------------------------------------------------------------

DxRun::DxRun(Db& db) : db_(db), outer_(currentRun())
{
    // Inside a run on the same file, that run keeps the bookkeeping, or it
    // could not begin and nothing is tried again until it ends.
    const DxRun* around = outer_;
    while (around && &around->db_ != &db)
        around = around->outer_;
    if (around) {
        whyNot_ = around->whyNot_;
    } else if (!db_.inTransaction()) {
        own_ = db_.begin();
        if (!own_)
            whyNot_ = UpgradeFailure(db_.errors());
    }
    currentRun() = this;
}

DxRun::~DxRun()
{
    finish();
    currentRun() = outer_;
}

DxRun* DxRun::keeper(Db& db)
{
    for (DxRun* r = currentRun(); r; r = r->outer_)
        if (&r->db_ == &db && r->own_)
            return r;
    return nullptr;
}

bool DxRun::replayPending(Db& db)
{
    if (&db != &g().gCnLocal || marksLookedAt().contains(db.path()) || !QFileInfo::exists(DxMarksPath(db.path())))
        return true;
    DxRun run(db);
    return run.own_ && run.marksOn() && run.finish();
}

void DxRun::checkpoint(Db& db)
{
    if (!keeper(db) || !db.inTransaction())
        return;
    if (!db.commit())
        db.rollback();
}

bool DxRun::later(Db& db, std::function<bool()> writes, qint64 mark)
{
    if (DxRun* r = keeper(db)) {
        r->later_.push_back({std::move(writes), mark, r->recovering_});
        return true;
    }
    return DxAtomically(db, writes);
}

bool DxRun::marksOn()
{
    if (!own_ || &db_ != &g().gCnLocal)
        return false;
    if (!loaded_) {
        loaded_ = true;
        marksOk_ = load();
    }
    return marksOk_;
}

bool DxRun::load()
{
    bool read = false;
    qint64 begun = 0, requestsUpTo = 0;
    bool composed = false;
    QDate composedDay;
    qint64 composedContacts = 0, recorded = 0;
    {
        Query q(db_, QStringLiteral("SELECT Id, lngRun FROM DxSendRun"));
        while (q.next()) {
            const qint64 v = q.integer(1);
            switch (DxRunRow(q.integer(0))) {
            case DxRunRow::Landed:
                committedRun_ = v;
                break;
            case DxRunRow::Begun:
                begun = v;
                break;
            case DxRunRow::RequestsUpTo:
                requestsUpTo = v;
                break;
            case DxRunRow::BegunComposed:
                composed = v != 0;
                composedDay = dayOf(v);
                break;
            case DxRunRow::HeldBackDay:
                heldBackDay_ = dayOf(v);
                break;
            case DxRunRow::HeldBackRunDay:
                heldBackRunDay_ = dayOf(v);
                break;
            case DxRunRow::BegunContactsUpTo:
                composedContacts = v;
                break;
            case DxRunRow::HeldBackContactsUpTo:
                heldBackContactsUpTo_ = v;
                break;
            case DxRunRow::BegunRecorded:
                recorded = v;
                break;
            default:
                break;
            }
        }
        read = q.ok();
    }
    if (!read) {
        tellDamage(kRecordsRead);
        return false;  // without the number no mark can be told booked or not
    }
    QList<DxSmsMark> marks;
    QList<DxOldMark> old;
    // Read before the file is opened in this process.
    const Db& open = g().gCnDxMarks;
    const bool logDamaged =
        !(open.isOpen() && open.path() == DxMarksPath(db_.path())) && DxMarksLogDamaged(db_.path());
    if (!DxMarksLoad(g().gCnDxMarks, db_.path(), committedRun_, marks, old, lastRun_))
        return false;
    // A run began after the last one that landed, and its marks are not all
    // there: the marks file or its log was removed or damaged meanwhile, or
    // the count beside it does not show them whole (it counts fewer than the
    // log holds, or none of that run: removed, emptied, cut, damaged). The
    // marks of a later run are no sign of its own: that run may have found
    // it lost and handed over more before its booking could land.
    const DxMarksCount count =
        begun > committedRun_ ? DxMarksCounted(g().gCnDxMarks, db_.path(), begun) : DxMarksCount{};
    const bool lost = begun > committedRun_ &&
                      (logDamaged || count.state != DxMarksCount::Whole ||
                       std::none_of(marks.cbegin(), marks.cend(), [begun](const DxSmsMark& m) { return m.run == begun; }));
    marksLookedAt().insert(db_.path());
    lastRun_ = qMax(lastRun_, committedRun_);
    if (!old.isEmpty()) {
        // An earlier version's marks: every SMS they name is of unknown
        // outcome, booked at once with the number of their last run.
        const bool retired = DxAtomically(db_, [&] {
            for (const DxOldMark& m : old)
                if (!retire(m))
                    return false;
            return DxPutRunRow(db_, DxRunRow::Landed, lastRun_);
        });
        if (!retired) {
            tellDamage(kRecordsSaved);
            return false;
        }
        marked_ = true;
        table_.clear();
        tableRead_ = 0;  // read again with what they left
    }
    lastRun_ = qMax(lastRun_, begun);  // a lost run's number is not given again
    Held held;  // booked of unknown outcome for the loss
    // The composers' SMS of the runs not landed are held in the database
    // before their first part went: each on its own (the row holds the
    // run's number), or together before the run's first part went, each in
    // its place in the order the run hands them over (the number negated),
    // the count telling how far it got; not so when an earlier version began
    // the run (the row then holds the number of an earlier one, or none).
    const bool planned = begun > 0 && recorded == -begun;
    const bool handingHeld = recorded == begun || planned;
    if (lost) {
        QSet<qint64> marked;  // the requests of the marks that are there
        QSet<QString> handed;  // their composers' SMS
        for (const DxSmsMark& m : marks) {
            const DxSmsNote note = DxSmsNote::fromText(m.note);
            marked.insert(note.sms.request);
            if (DxComposed(note.sms))
                handed.insert(handingKey(note));
        }
        const qint64 reached = planned && count.state != DxMarksCount::Unproven ? count.reached : -1;
        if (!bookLost(requestsUpTo, composed, handingHeld, reached, composedDay, composedContacts, marked, handed,
                      held))
            return false;
        lostBegun_ = begun;
    }
    // The marks there of the run whose marks were lost, or of the one whose
    // log fell short, may have lost their later states.
    for (const DxSmsMark& m : marks)
        replay(m, lost && (m.run == begun || (count.run > committedRun_ && m.run == count.run)), held);
    if (lost)
        tellLost(held, composed && !handingHeld);
    return true;
}

bool DxRun::bookLost(qint64 requestsUpTo, bool composed, bool recorded, qint64 reached, const QDate& composedDay,
                     qint64 composedContacts, const QSet<qint64>& marked, const QSet<QString>& markedHanding,
                     Held& held)
{
    // The relay requests the lost run could hand over that wait still, and
    // the composers' SMS it held: read whole before anything is booked.
    std::vector<DxSmsNote> notes;
    std::vector<std::pair<DxSmsNote, SendJournal>> composedNotes;
    if (recorded) {
        Query q(db_, QStringLiteral("SELECT strKey, datFirst, strParts, strSegs") + kHandingRows, handingRange());
        while (q.next()) {
            if (markedHanding.contains(DxKeyFound(q.textOrEmpty(0))))
                continue;  // its marks tell
            const DxSmsNote n = DxSmsNote::fromText(q.textOrEmpty(3));
            if (reached >= 0 && n.place > reached)
                continue;  // the run never came to it: it goes as ever
            SendJournal j(n.keys, n.segs);
            if (j.continueFrom(q.textOrEmpty(2), n.segs, DbParseDateTime(q.textOrEmpty(1))))
                composedNotes.emplace_back(n, j);
        }
        if (!q.ok()) {
            if (!DbIsHeld(db_.errors()))
                tellDamage(kRecordsRead);
            return false;
        }
    }
    if (requestsUpTo > 0) {
        const QString signature = DxSignature();
        const qint64 heldBefore = db_.heldCount();
        std::vector<DxRelayRequest> rows;
        const bool read = DxReadRequests(db_, rows, requestsUpTo);
        if (!read)
            rows.clear();
        for (const DxRelayRequest& r : rows) {
            const QString kind = r.strType.trimmed();
            // What no pass hands over (another kind, nothing to send) or
            // the marks that are there tell.
            if (!DxRelayed(kind) || r.strContent.trimmed().isEmpty() || marked.contains(r.Id))
                continue;
            const DxGatewaySms m = DxRequestSms(
                r, r.strYyDate,
                DxRecipientsOf(db_, kind, r.strComputer, r.SrId, r.JsId, r.StartDate, r.Time, r.strTitle, r.strTel));
            const QStringList segs = DxParts(m.strContent, signature);
            notes.push_back({m, g().gDxSetup.DxUser.trimmed(), segs, DxJournalKeys(m)});
        }
        if (!read || db_.heldCount() != heldBefore) {
            if (!DbIsHeld(db_.errors()))
                tellDamage(kRecordsRead);
            return false;
        }
    }
    recovering_ = true;
    const DxSmsEnd end{DxStatusUnknown(), DxReasonMarksLost(), DxStatusUnknown()};
    for (const DxSmsNote& n : notes) {
        SendJournal j(n.keys, n.segs);
        j.continueFrom(QString(n.segs.size(), QChar(DxPart::Unknown)), n.segs, svc().clock->now());
        replayedRequests_.insert(n.sms.request);
        ended(db_, n, j, end, 0);
    }
    // Each part it had not seen accepted may have gone.
    for (auto& [n, j] : composedNotes) {
        for (int k : j.missing())
            j.set(k, DxPart::Unknown);
        j.unknownNow();
        ended(db_, n, j, end, 0);
    }
    if (composed && !recorded) {
        // What the composers would send today, and on the day that run
        // composed for: a clock wrong when this is found, or put right
        // since, composes that day's again.
        heldBackDay_ = svc().clock->now().date();
        heldBackRunDay_ = composedDay;
        heldBackContactsUpTo_ = composedContacts;
        heldBackTold_ = true;  // told below
        const qint64 day = dayValue(heldBackDay_), runDay = dayValue(composedDay);
        later(db_, [this, day, runDay, composedContacts] {
            return DxPutRunRow(db_, DxRunRow::HeldBackDay, day) &&
                   DxPutRunRow(db_, DxRunRow::HeldBackRunDay, runDay) &&
                   DxPutRunRow(db_, DxRunRow::HeldBackContactsUpTo, composedContacts);
        });
    }
    recovering_ = false;
    lostRequestsUpTo_ = requestsUpTo;
    lostComposed_ = composed;
    lostComposedDay_ = composedDay;
    lostContactsUpTo_ = composedContacts;
    lostRecorded_ = recorded;
    marked_ = true;
    held.requests += int(notes.size());
    held.composed += int(composedNotes.size());
    return true;
}

void DxRun::tellLost(const Held& held, bool wholeDay)
{
    const QString file = QStringLiteral("短信发送标记文件") + DxMarksPath(db_.path()) +
                         QStringLiteral("丢失或损坏,程序中断时交给短信网关的短信无法核对");
    QStringList what;
    if (held.requests > 0)
        what << QStringLiteral("%1条转交的短信").arg(held.requests);
    if (held.composed > 0)
        what << QStringLiteral("%1条自动发送的短信").arg(held.composed);
    else if (wholeDay)
        what << QStringLiteral("今天自动发送的短信");
    if (what.isEmpty())
        WarnOnPanel1(file + QStringLiteral(",可能未记入短信记录,请在短信记录中核对"));
    else
        WarnOnPanel1(file + QLatin1Char(':') + what.join(QStringLiteral("和")) +
                     QStringLiteral("记为发送结果未知,请在短信记录中核对,需要时手工重发"));
}

bool DxRun::holdsBack(const DxGatewaySms& sms)
{
    marksOn();
    const QDate today = svc().clock->now().date();
    if ((heldBackDay_ != today && heldBackRunDay_ != today) || !DxComposed(sms))
        return false;
    // A contact added after the lost run began was not greeted by it.
    if (heldBackContactsUpTo_ > 0 &&
        std::none_of(sms.recipients.cbegin(), sms.recipients.cend(),
                     [this](const DxRecipient& r) { return r.SrId <= heldBackContactsUpTo_; }))
        return false;
    if (!heldBackTold_) {
        heldBackTold_ = true;
        tellLost({}, true);
    }
    return true;
}

qint64 DxRun::composedValue() const
{
    if (!composed_ && !lostComposed_)
        return 0;
    const QDate day = lostComposedDay_.isValid() ? lostComposedDay_ : composedDay_;
    return day.isValid() ? dayValue(day) : 1;
}

qint64 DxRun::begunValue() const { return lostBegun_ != 0 ? lostBegun_ : run_; }

bool DxRun::putBegun(qint64 begun, bool planned)
{
    return DxPutRunRow(db_, DxRunRow::Begun, begun) &&
           DxPutRunRow(db_, DxRunRow::RequestsUpTo, qMax(requestsUpTo_, lostRequestsUpTo_)) &&
           DxPutRunRow(db_, DxRunRow::BegunComposed, composedValue()) &&
           DxPutRunRow(db_, DxRunRow::BegunContactsUpTo, contactsValue()) &&
           DxPutRunRow(db_, DxRunRow::BegunRecorded, lostComposed_ && !lostRecorded_ ? 0 : planned ? -begun : begun);
}

qint64 DxRun::contactsValue() const
{
    const bool own = composedDay_.isValid();
    if (own && lostComposed_)
        return contactsUpTo_ > 0 && lostContactsUpTo_ > 0 ? qMax(contactsUpTo_, lostContactsUpTo_) : 0;
    return own ? contactsUpTo_ : lostContactsUpTo_;
}

bool DxRun::durably(const std::function<bool()>& writes)
{
    // A file another station held is not waited for again in this run:
    // what is left waits for the next.
    if (!heldOut_.isEmpty()) {
        beginFailure_ = heldOut_;
        return false;
    }
    // No transaction of the run is open meanwhile: it ends before each
    // gateway call.
    bool ok = !db_.inTransaction() || db_.commit();
    ok = ok && DxAtomically(db_, writes);
    beginFailure_ = ok ? QString() : UpgradeFailure(db_.errors());
    if (!ok && DbIsHeld(db_.errors()))
        heldOut_ = beginFailure_;
    if (!ok && db_.inTransaction())
        db_.rollback();
    return ok;
}

bool DxRun::keepHanding(const SendJournal& j, const DxSmsNote& note)
{
    // Its states and first time as its journal goes on from them, what it is
    // as its mark tells it.
    const QString key = DxHandingKey(note.keys.value(0));
    return db_.exec(QStringLiteral("DELETE FROM DxSendJournal WHERE strKey = ? COLLATE NOCASE"), {key}) &&
           db_.exec(QStringLiteral("INSERT INTO DxSendJournal (strKey, datFirst, strParts, strSegs) "
                                   "VALUES (?, ?, ?, ?)"),
                    {key, j.first(), j.states(), note.toText()});
}

bool DxRun::dropHanding(const QList<qint64>& failed)
{
    QSet<QString> kept;
    for (const qint64 id : failed)
        if (handing_.contains(id))
            kept.insert(handing_.value(id));
    if (kept.isEmpty())
        return db_.exec(QStringLiteral("DELETE") + kHandingRows, handingRange());
    QList<qint64> ids;
    {
        Query q(db_, QStringLiteral("SELECT Id, strKey") + kHandingRows, handingRange());
        while (q.next())
            if (!kept.contains(DxKeyFound(q.textOrEmpty(1))))
                ids << q.integer(0);
        if (!q.ok())
            return false;
    }
    return std::all_of(ids.cbegin(), ids.cend(), [this](qint64 id) {
        return db_.exec(QStringLiteral("DELETE FROM DxSendJournal WHERE Id = ?"), {id});
    });
}

bool DxRun::writeBegun(const SendJournal& j, const DxSmsNote& note)
{
    if (begunWritten_)
        return true;
    const bool composed = DxComposed(note.sms);
    composed_ = composed || lostComposed_;
    composedDay_ = composed ? svc().clock->now().date() : QDate();
    if (composed) {
        // The contacts it may greet: none added after it began.
        Query q(db_, QStringLiteral("SELECT max(Id) FROM birthday"));
        contactsUpTo_ = q.next() && q.ok() && !q.isNull(0) ? q.integer(0) : 0;
    }
    // The composers' SMS of the run that go from this one on, in their
    // order: held together with the begin, each in its place (counted
    // beside the marks as its part leaves).
    std::vector<std::pair<SendJournal, DxSmsNote>> held;
    if (composed && sendingComposed_ && sending_ < toSend_.size()) {
        for (size_t i = sending_; i < toSend_.size(); ++i) {
            SendJournal pj = j;
            DxSmsNote pn = note;
            if (i != sending_ && !DxHandsOver(toSend_[i].sms, pj, pn))
                continue;
            pn.place = qint64(held.size()) + 1;
            held.emplace_back(pj, pn);
        }
    }
    // On the disk before the first part goes, with that part's SMS.
    begunWritten_ = durably([&] {
        if (!putBegun(begunValue(), !held.empty()))
            return false;
        if (held.empty())
            return !composed || keepHanding(j, note);
        for (const auto& [pj, pn] : held)
            if (!keepHanding(pj, pn))
                return false;
        return true;
    });
    if (begunWritten_)
        for (const auto& [pj, pn] : held)
            places_.insert(handingKey(pn), pn.place);
    return begunWritten_;
}

// The history row of an SMS an earlier version marked, as of unknown
// outcome, and its journal in the journals of its recipients. The requests
// that carried it are done with, as a replayed SMS's are.
bool DxRun::retire(const DxOldMark& m)
{
    const QJsonArray h = QJsonDocument::fromJson(m.hist.toUtf8()).array();
    if (h.size() >= 13 &&
        !SaveDxHist(h[0].toString(), h[1].toString(), h[2].toInt(), h[3].toInt(), DbParseDate(h[4].toString()),
                    h[5].toString(), h[6].toString(), h[7].toString(), h[8].toString(), h[9].toInt(),
                    h[10].toString(), 0, h[11].toString(), h[12].toString(), DxStatusUnknown(), DxReasonBroken()))
        return false;
    QList<qint64> requests;
    if (!DxOldJournal(db_, m.key, QString(qMax<qsizetype>(m.parts.size(), 1), QChar(DxPart::Unknown)),
                      svc().clock->now(), requests))
        return false;
    for (const qint64 request : requests) {
        if (!DxRequestDone(db_, request))
            return false;
        replayedRequests_.insert(request);
    }
    return true;
}

// An SMS of a run whose bookkeeping never landed: what was accepted whole is
// booked as sent, what was handed over without answer as of unknown outcome;
// what a later call continues waits for it, an SMS of its own is recorded
// as failed. When the run's later marks were lost (`lost`), a part that does
// not read accepted may have gone: the SMS is of unknown outcome, counted in
// `held`.
void DxRun::replay(const DxSmsMark& m, bool lost, Held& held)
{
    const DxSmsNote note = DxSmsNote::fromText(m.note);
    // The gateway refused it (a part, or the balance before any): it ends so,
    // as its sender would have booked it, and is not handed over again.
    const DxSmsEnd refused = m.end.isEmpty() ? DxSmsEnd{} : DxSmsEnd::fromText(m.end);
    SendJournal j(note.keys, note.segs);
    if (!j.continueFrom(m.parts, note.segs, m.first))
        return;
    const bool doubtful = lost && refused.status.isEmpty() && !j.complete();
    if (j.untouched() && !doubtful && refused.status.isEmpty())
        return;  // nothing went out: its sender sends it
    marked_ = true;
    const bool composed = DxComposed(note.sms);
    if (composed)
        handing_.insert(m.id, handingKey(note));
    DxSmsEnd end;
    if (doubtful) {
        for (int k : j.missing())
            j.set(k, DxPart::Unknown);
        j.unknownNow();
        end = {DxStatusUnknown(), DxReasonMarksLost(), DxStatusUnknown()};
    } else if (j.has(DxPart::InFlight)) {
        j.unknownNow();
        end = {DxStatusUnknown(), DxReasonBroken(), DxStatusUnknown()};
    } else if (j.complete()) {
        end = {DxStatusOk(), QString(), QStringLiteral("发送成功")};
    } else if (!refused.status.isEmpty()) {
        end = refused;
    } else if (!j.continued()) {
        end = {DxStatusFailed(), DxReasonBroken(), QStringLiteral("发送失败:") + DxReasonBroken()};
    }
    if (note.sms.request != 0 &&
        (j.has(DxPart::Unknown) || j.complete() || (note.sms.once && !end.status.isEmpty())))
        replayedRequests_.insert(note.sms.request);
    ended(db_, note, j, end, m.id);
    if (doubtful) {
        held.requests += note.sms.request != 0 ? 1 : 0;
        held.composed += composed ? 1 : 0;
    }
}

bool DxRun::sentHere(const QString& key) const { return sentHere_.contains(DxKeyFound(key)); }

bool DxRun::replayed(qint64 request)
{
    marksOn();
    return replayedRequests_.contains(request);
}

int DxRun::journalOf(const QString& key, SendJournal& j, const QDateTime& at)
{
    marksOn();  // the replayed SMS first
    const auto a = after_.constFind(DxKeyFound(key));
    if (a != after_.constEnd()) {
        if (a->states().isEmpty())
            return 0;
        j = *a;
        return 1;
    }
    if (tableRead_ == 0) {
        tableRead_ = DxJournalRows(db_, table_);
        if (tableRead_ < 0)
            tellDamage(QStringLiteral("短信发送状态读取失败"));
    }
    if (tableRead_ < 0)
        return -1;
    // As of an earlier time than the table was read for: from the file.
    if (at.isValid() && at.date() < svc().clock->now().date())
        return DxJournalRead(db_, key, j, at);
    const auto t = table_.constFind(DxKeyFound(key));
    if (t == table_.constEnd() || !DxJournalCounts(key, t->first(), at))
        return 0;
    j = *t;
    return 1;
}

void DxRun::after(const SendJournal& j, bool sent, const QList<DxRecipient>& recipients)
{
    // Sent: its recipients count as sent until the run's bookkeeping books them.
    QStringList keys = j.keys();
    if (sent)
        for (const DxRecipient& r : recipients)
            keys << r.key();
    for (const QString& key : keys) {
        SendJournal left({key}, sent ? QStringList(j.segs().size(), QString()) : j.segs());
        if (sent)
            left.continueFrom(QString(j.segs().size(), QChar(DxPart::Accepted)), left.segs(), j.first());
        else if (j.continued() && !j.untouched())
            left.continueFrom(j.states(), j.segs(), j.first());
        else
            left = SendJournal({key}, {});  // nothing kept
        after_.insert(DxKeyFound(key), left);
    }
}

bool DxRun::mark(qint64& row, const SendJournal& j, const DxSmsNote& note, const DxSmsEnd& refused)
{
    Db& marks = g().gCnDxMarks;
    beginFailure_.clear();
    // A mark inside a transaction of the marks file would not be on the disk.
    if (!marksOn() || marks.inTransaction())
        return false;
    if (run_ == 0)
        run_ = lastRun_ + 1;
    marked_ = true;
    const QString end = refused.status.isEmpty() ? QString() : refused.toText();
    const bool composed = DxComposed(note.sms);
    // Its place among the composers' SMS held together (0: none).
    const qint64 place = composed ? places_.value(handingKey(note)) : 0;
    if (row != 0)
        return DxMarkParts(marks, row, j.states(), end, place);
    // A composer's SMS is held in the database before its first part goes:
    // should the marks be lost, what the composers send is of unknown
    // outcome only where it is held (and the count shows it reached).
    if (begunWritten_) {
        if (composed && place == 0 && !durably([&] { return keepHanding(j, note); }))
            return false;
        DxSmsMark m{0, run_, j.first(), j.states(), note.toText(), end};
        if (!DxMarkPut(marks, db_.path(), m, place))
            return false;
        row = m.id;
        if (composed)
            handing_.insert(row, handingKey(note));
        return true;
    }
    // The run's first mark: the row first says nothing went, then the
    // database holds that the run began (and the SMS), then the part is
    // marked leaving.
    // Cut anywhere in between, the next run finds the run's marks, and no
    // part taken for leaving that never left.
    QString none = j.states();
    none.replace(QChar(DxPart::InFlight), QChar(DxPart::Missing));
    DxSmsMark m{0, run_, j.first(), none, note.toText(), end};
    if (!DxMarkPut(marks, db_.path(), m))
        return false;
    row = m.id;
    if (composed)
        handing_.insert(row, handingKey(note));
    // The count beside the marks counts this run once the database holds
    // that it began: until then it is that of the run before (and one is
    // there should it be the first).
    return DxMarksCountFrom(marks, run_, true) && writeBegun(j, note) && DxMarksCountFrom(marks, run_) &&
           (none == j.states() || DxMarkParts(marks, row, j.states(), end, places_.value(handingKey(note))));
}

bool DxRun::ended(Db& db, const DxSmsNote& note, const SendJournal& j, const DxSmsEnd& end, qint64 mark)
{
    const bool sent = end.status == DxStatusOk();
    const bool unknown = j.has(DxPart::Unknown);
    DxRun* run = keeper(db);
    if (run) {
        run->after(j, sent, note.sms.recipients);
        if (sent)
            for (const QList<DxRecipient>* rs : {&note.sms.recipients, &note.sms.named})
                for (const DxRecipient& r : *rs)
                    run->sentHere_.insert(DxKeyFound(r.key()));
    }
    const int units = sent ? int(j.segs().size()) * note.sms.intTelNum : 0;
    const QString panel = end.panel.isEmpty() ? QString() : tag(note.sms.strType) + end.panel;
    return later(
        db,
        [&db, run, note, j, end, sent, unknown, units, panel] {
            bool ok = end.status.isEmpty() || saveHist(note, end.status, end.reason, units);
            if (sent) {
                // Requests by hand for the same occasions that wait were
                // written before it went: they go to nobody again. Those the
                // relay pass handles in this run are its own business.
                QSet<qint64> spare = run ? run->handled_ : QSet<qint64>();
                spare.insert(note.sms.request);
                QList<DxRecipient> booked = note.sms.recipients;
                booked << note.sms.named;
                ok = ok && j.settle(db) && DxBook(note.sms.recipients, note.sms.strYyDate) &&
                     DxBookResent(db, note.sms.named) && DxHandRequestsOvertaken(db, booked, spare);
            }
            else
                ok = ok && (!j.continued() || j.keep(db));
            // A composer's row queued for an occasion now of unknown outcome
            // (before the channel changed) must not go either.
            if (unknown && !note.sms.byHand)
                for (const DxRecipient& r : note.sms.recipients)
                    ok = ok && DelSjDxStackOf(db, r, true);
            // A request tried once goes with its history row, whatever the answer.
            if ((sent || unknown || (note.sms.once && !end.status.isEmpty())) && note.sms.request != 0)
                ok = ok && DxRequestDone(db, note.sms.request);
            // Over what the history writer may have put there.
            if (!panel.isEmpty())
                SetPanel(3, panel);
            return ok;
        },
        mark);
}

void DxCompose(const DxGatewaySms& sms, std::function<void(DxSent)> done)
{
    if (DxRun* run = DxRun::keeper(g().gCnLocal)) {
        run->toSend_.push_back({sms, std::move(done)});
        return;
    }
    const DxSent sent = SendWlDxAs(sms);
    if (done)
        done(sent);
}

void DxRun::sendComposed()
{
    if (sendingComposed_)
        return;
    sendingComposed_ = true;
    for (sending_ = 0; sending_ < toSend_.size(); ++sending_) {
        const DxSent sent = SendWlDxAs(toSend_[sending_].sms);
        if (toSend_[sending_].done)
            toSend_[sending_].done(sent);
    }
    toSend_.clear();
    sending_ = 0;
    sendingComposed_ = false;
}

bool DxRun::finish()
{
    if (!own_)
        return true;
    sendComposed();
    // The first run of a file in this process looks for marks of a run that died.
    if (!loaded_ && &db_ == &g().gCnLocal && !marksLookedAt().contains(db_.path()) &&
        QFileInfo::exists(DxMarksPath(db_.path())))
        marksOn();
    own_ = false;
    if (later_.empty() && !marked_) {
        if (db_.inTransaction() && !db_.commit())
            db_.rollback();
        return true;
    }
    // Each unit lands whole or not at all; the marks of one that failed are
    // booked again by the next run.
    bool ok = db_.inTransaction() || db_.begin();
    QList<qint64> failed;
    for (const Unit& u : later_) {
        if (!ok)
            break;
        if (DxAtomically(db_, u.writes))
            continue;
        // Another station holds the file: none of the rest would land
        // either, and the marks book them all by the next run.
        if (DbIsHeld(db_.errors())) {
            ok = false;
            break;
        }
        tellDamage(kRecordsSaved);
        // What lost marks left lands whole, else the next run books it again.
        if (u.lost) {
            ok = false;
            break;
        }
        ok = db_.inTransaction();  // else an error rolled everything back
        if (u.mark != 0)
            failed << u.mark;
    }
    const qint64 upTo = qMax(run_, lastRun_);
    // The marks of a unit that failed belong to a later run, which the
    // database holds began (and their composers' SMS), should they be lost
    // before it books them.
    if (ok && marked_)
        ok = DxMarksMove(g().gCnDxMarks, failed, upTo + 1) && DxPutRunRow(db_, DxRunRow::Landed, upTo) &&
             (failed.isEmpty() || putBegun(upTo + 1, false)) && dropHanding(failed);
    ok = ok && db_.commit();
    if (!ok) {
        tellDamage(kRecordsSaved);
        db_.rollback();
        marksLookedAt().remove(db_.path());
    } else if (marked_) {
        DxCommitOnDisk(db_);
        DxMarksDrop(g().gCnDxMarks, db_.path(), upTo);
    }
    later_.clear();
    after_.clear();
    table_.clear();
    tableRead_ = 0;
    replayedRequests_.clear();
    handled_.clear();
    sentHere_.clear();
    handing_.clear();
    places_.clear();
    damageTold_ = false;
    begunWritten_ = composed_ = lostComposed_ = lostRecorded_ = recovering_ = false;
    composedDay_ = lostComposedDay_ = QDate();
    contactsUpTo_ = lostContactsUpTo_ = 0;
    beginFailure_.clear();
    heldOut_.clear();
    requestsUpTo_ = lostRequestsUpTo_ = lostBegun_ = 0;
    return ok;
}

void DxRun::tellDamage(const QString& failed)
{
    if (!damageTold_)
        damageTold_ = !TellDamage(db_, failed).isEmpty();
}
