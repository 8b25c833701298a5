#include "send_journal.h"

#include "history.h"
#include "send_marks.h"

#include "core/station.h"

#include "platform/db.h"
#include "platform/files.h"
#include "platform/services.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace {

// Greetings retry for at most 14 days ahead plus 7 make-up days.
constexpr int kKeepDays = 21;

DxRun*& currentRun()
{
    static DxRun* run = nullptr;
    return run;
}

// The connection whose run writes its bookkeeping units together, and
// whether one of them failed.
Db*& batching()
{
    static Db* db = nullptr;
    return db;
}

bool& unitFailed()
{
    static bool failed = false;
    return failed;
}

// A journal continued by a new call: of the same text, not too old.
bool continues(const QString& states, const QDateTime& first, int parts)
{
    return states.size() == parts && first.isValid() && first.daysTo(svc().clock->now()) <= kKeepDays;
}

// The journal row of `key` in the database: false when there is none (or
// it cannot be read).
bool readJournal(Db& db, const QString& key, QString& states, QDateTime& first)
{
    Query q(db, QStringLiteral("SELECT datFirst, strParts FROM DxSendJournal WHERE strKey = ? LIMIT 1"), {key});
    if (!q.next())
        return false;
    first = DbParseDateTime(q.textOrEmpty(0));
    states = q.textOrEmpty(1);
    return q.ok();
}

// The marks files of this process's runs that may hold marks of a run whose
// bookkeeping did not land (every file may, until its first run looked).
QSet<QString>& marksLookedAt()
{
    static QSet<QString> paths;
    return paths;
}

}  // namespace

// The note is a JSON array, written here as QJsonDocument writes it in its
// compact form (which costs a send pass more than its database writes).
QString DxHistNote::toText() const
{
    QString out;
    out.reserve(64 + strComputer.size() + strType.size() + Time.size() + strBirthType.size() + strTitle.size() +
                strTel.size() + 2 * strContent.size() + strDxUser.size() + strYyDate.size());
    auto text = [&out](QStringView v) {
        out += u'"';
        qsizetype from = 0;
        for (qsizetype i = 0; i < v.size(); ++i) {
            const char16_t c = v[i].unicode();
            if (c >= 0x20 && c != u'"' && c != u'\\')
                continue;
            out += v.sliced(from, i - from);
            from = i + 1;
            switch (c) {
            case u'"': out += u"\\\""; break;
            case u'\\': out += u"\\\\"; break;
            case u'\b': out += u"\\b"; break;
            case u'\f': out += u"\\f"; break;
            case u'\n': out += u"\\n"; break;
            case u'\r': out += u"\\r"; break;
            case u'\t': out += u"\\t"; break;
            default: {
                static const char16_t kHex[] = u"0123456789abcdef";
                const char16_t escaped[] = {u'\\', u'u', u'0', u'0', kHex[c >> 4], kHex[c & 0xf]};
                out += QStringView(escaped, 6);
            }
            }
        }
        out += v.sliced(from);
        out += u"\",";
    };
    auto number = [&out](int n) {
        out += QString::number(n);
        out += u',';
    };
    // Each value followed by its comma, the last one closing the array.
    out += u'[';
    text(strComputer);
    text(strType);
    number(SrId);
    number(JsId);
    text(DbDateText(StartDate));
    text(Time);
    text(strBirthType);
    text(strTitle);
    text(strTel);
    number(intTelNum);
    text(strContent);
    text(strDxUser);
    text(strYyDate);
    out += continued ? u"true]" : u"false]";
    return out;
}

DxHistNote DxHistNote::fromText(const QString& text)
{
    const QJsonArray a = QJsonDocument::fromJson(text.toUtf8()).array();
    DxHistNote n;
    if (a.size() < 14)
        return n;
    n.strComputer = a[0].toString();
    n.strType = a[1].toString();
    n.SrId = a[2].toInt();
    n.JsId = a[3].toInt();
    n.StartDate = DbParseDate(a[4].toString());
    n.Time = a[5].toString();
    n.strBirthType = a[6].toString();
    n.strTitle = a[7].toString();
    n.strTel = a[8].toString();
    n.intTelNum = a[9].toInt();
    n.strContent = a[10].toString();
    n.strDxUser = a[11].toString();
    n.strYyDate = a[12].toString();
    n.continued = a[13].toBool();
    return n;
}

QString SendJournalKey(const QVariantList& fields)
{
    QString key;
    key.reserve(160);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            key += QChar(0x1f);
        const QVariant& v = fields.at(i);
        switch (v.typeId()) {
        case QMetaType::QString:
            key += *static_cast<const QString*>(v.constData());
            break;
        case QMetaType::Int:
            key += QString::number(*static_cast<const int*>(v.constData()));
            break;
        case QMetaType::QDate:
            key += DbDateText(*static_cast<const QDate*>(v.constData()));
            break;
        default:
            key += v.toString();
            break;
        }
    }
    return key;
}

bool DxRecomposed(const QString& strType)
{
    static const QSet<QString> kinds{QStringLiteral("生日短信"), QStringLiteral("婚日短信"), QStringLiteral("满月短信"),
                                     QStringLiteral("百天短信"), QStringLiteral("半岁短信"), QStringLiteral("成长短信"),
                                     QStringLiteral("附加短信"), QStringLiteral("记事短信")};
    return kinds.contains(strType.trimmed());
}

SendJournal::SendJournal(Db& db, const QString& key, int parts, bool lookUp)
    : db_(&db), key_(key), states_(parts, QChar(DxPart::Missing)), first_(svc().clock->now())
{
    if (!lookUp)
        return;
    DxRun* run = DxRun::keeper(db);
    if (run && run->marksOn()) {
        const auto it = run->entries_.constFind(key_);
        if (it != run->entries_.constEnd()) {
            inDb_ = it->inDb;
            if (continues(it->states, it->first, parts)) {
                states_ = it->states;
                first_ = it->first;
            }
            return;
        }
    }
    QString states;
    QDateTime first;
    if (!(run && run->marksOn() ? run->dbJournal(key_, states, first) : readJournal(db, key_, states, first)))
        return;
    inDb_ = true;
    if (continues(states, first, parts)) {
        states_ = states;
        first_ = first;
    }
}

QList<int> SendJournal::with(char16_t state) const
{
    QList<int> r;
    for (int k = 0; k < states_.size(); ++k)
        if (states_.at(k) == QChar(state))
            r << k;
    return r;
}

bool SendJournal::untouched() const { return !inDb_ && with(DxPart::Missing).size() == states_.size(); }

bool SendJournal::complete() const
{
    for (QChar c : states_)
        if (c != QChar(DxPart::Accepted) && c != QChar(DxPart::Recorded))
            return false;
    return true;
}

bool SendJournal::handing(int k)
{
    const QChar before = states_.at(k);
    states_[k] = QChar(DxPart::InFlight);
    if (note(k, true))
        return true;
    states_[k] = before;  // it does not go out
    return false;
}

bool SendJournal::refused(int k)
{
    states_[k] = QChar(DxPart::Missing);
    return note(k, false);
}

bool SendJournal::accepted(int k)
{
    states_[k] = QChar(DxPart::Accepted);
    return note(k, false);
}

void SendJournal::unknownNow() { states_.replace(QChar(DxPart::InFlight), QChar(DxPart::Unknown)); }

bool SendJournal::keep() { return write(); }

bool SendJournal::settle()
{
    states_.fill(QChar(DxPart::Missing));
    return write();
}

void SendJournal::afterRun(bool settled)
{
    DxRun* run = DxRun::keeper(*db_);
    if (!run || !run->marksOn())
        return;
    QString s = states_;
    if (settled)
        s.fill(QChar(DxPart::Missing));
    run->entries_.insert(key_, {s, first_, true, QString()});
}

bool SendJournal::note(int part, bool leaving)
{
    // Inside a run that marks, the state goes to the marks file, a part about
    // to leave covered by a synced intent first; else to the database at once.
    DxRun* run = DxRun::keeper(*db_);
    const bool marks = run && run->marksOn();
    bool ok = false;
    if (marks) {
        DxRun::Entry e{states_, first_, inDb_, QString()};
        ok = !leaving || run->cover(key_, part, e, [this] { return histText(); });
        // An intent of the run holds the history note; else the mark does.
        if (ok && !run->intentOf_.contains(key_))
            e.hist = histText();
        ok = ok && run->mark(key_, e, part);
    }
    if (!ok) {
        ok = write();
        if (ok && marks)  // later lookups of the run see what the database holds
            run->entries_.insert(key_, {states_, first_, true, QString()});
    }
    DxRun::checkpoint(*db_);
    return ok;
}

const QString& SendJournal::histText()
{
    if (histText_.isEmpty() && !hist_.strType.isEmpty())
        histText_ = hist_.toText();
    return histText_;
}

bool SendJournal::write()
{
    Db& db = *db_;
    bool remember = false;
    for (QChar c : states_)
        remember = remember || c != QChar(DxPart::Missing);
    if (!remember) {  // nothing went out: nothing to remember
        if (!db.exec(QStringLiteral("DELETE FROM DxSendJournal WHERE strKey = ?"), {key_}))
            return false;
        inDb_ = false;
        return true;
    }
    if (inDb_) {
        if (!db.exec(QStringLiteral("UPDATE DxSendJournal SET datFirst = ?, strParts = ? WHERE strKey = ?"),
                     {first_, states_, key_}))
            return false;
        if (db.changes() > 0)
            return true;
    }
    // A new row (in place of any a rolled-back write left); journals of SMS
    // given up long ago go with it.
    const bool ok = DxAtomically(db, [&] {
        return db.exec(QStringLiteral("DELETE FROM DxSendJournal WHERE strKey = ?"), {key_}) &&
               db.exec(QStringLiteral("INSERT INTO DxSendJournal (strKey, datFirst, strParts) VALUES (?, ?, ?)"),
                       {key_, first_, states_}) &&
               db.exec(QStringLiteral("DELETE FROM DxSendJournal WHERE datFirst < ?"),
                       {svc().clock->now().addDays(-kKeepDays - 1)});
    });
    inDb_ = inDb_ || ok;
    return ok;
}

// ---------------------------------------------------------------------------

DxRun::DxRun(Db& db) : db_(db), outer_(currentRun())
{
    own_ = !keeper(db) && !db_.inTransaction() && db_.begin();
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

bool DxRun::later(Db& db, std::function<bool()> writes)
{
    if (DxRun* r = keeper(db)) {
        r->later_.push_back(std::move(writes));
        return true;
    }
    return writes();
}

bool DxRun::marksOn()
{
    if (!own_ || &db_ != &g().gCnLocal)
        return false;
    if (!loaded_) {
        loaded_ = true;
        marksBroken_ = !loadMarks();
    }
    return !marksBroken_;
}

bool DxRun::loadMarks()
{
    {
        Query q(db_, QStringLiteral("SELECT lngRun FROM DxSendRun WHERE Id = 1"));
        if (q.next()) {
            committedRun_ = q.integer(0);
            if (!q.ok())
                return false;
        } else if (!q.ok()) {
            return false;  // without the number no mark can be told replayed or not
        }
    }
    QList<DxMark> marks;
    QList<qint64> ids;
    QList<DxPartMark> log;
    DxMarksLoad(g().gCnDxMarks, db_.path(), marks, ids, log, lastRun_);
    marksLookedAt().insert(db_.path());
    lastRun_ = qMax(lastRun_, committedRun_);

    struct Intent {
        qint64 run = 0;
        QString key;
        QString parts;
        QDateTime first;
        bool doubtful = false;  // written in another boot of the system
    };
    QHash<qint64, Intent> intents;
    QHash<QString, QString> hists;  // the history notes the intents hold
    const QString boot = svc().system->bootId();
    // The entry of a key the marks change, from what was known before.
    auto entry = [&](const QString& key, const Intent* i) -> Entry& {
        auto it = entries_.find(key);
        if (it != entries_.end())
            return *it;
        replayed_ << key;
        Entry e{QString(), QDateTime(), true, hists.value(key)};
        if (i && !i->parts.contains(QChar(DxPart::Missing)) && !i->parts.contains(QChar(DxPart::Accepted)) &&
            !i->parts.contains(QChar(DxPart::InFlight))) {
            // Known only as expected: as the database has it.
            e.states = QString(i->parts.size(), QChar(DxPart::Missing));
            e.first = i->first;
            QString states;
            QDateTime first;
            if (readJournal(db_, key, states, first) && continues(states, first, int(e.states.size()))) {
                e.states = states;
                e.first = first;
            }
        } else if (i) {
            e.states = i->parts;
            e.states.replace(QChar(DxPart::Intended), QChar(DxPart::Missing));
            e.first = i->first;
        }
        return *entries_.insert(key, e);
    };
    for (qsizetype n = 0; n < marks.size(); ++n) {
        const DxMark& m = marks.at(n);
        if (m.run <= committedRun_)
            continue;  // its run's bookkeeping landed
        if (m.intent) {
            if (!m.hist.isEmpty())
                hists.insert(m.key, m.hist);
            intents.insert(ids.at(n), {m.run, m.key, m.parts, m.first, boot.isEmpty() || m.boot != boot});
            continue;
        }
        if (!entries_.contains(m.key))
            replayed_ << m.key;
        entries_.insert(m.key, {m.parts, m.first, true, m.hist.isEmpty() ? hists.value(m.key) : m.hist});
    }
    // The parts' marks, in the order written: each names the intent that
    // covered its part.
    QSet<QPair<qint64, int>> left;  // parts handed over after their intent
    for (const DxPartMark& r : log) {
        const auto i = intents.constFind(r.intent);
        if (i == intents.constEnd() || i->run != r.run)
            continue;  // of a run whose bookkeeping landed
        Entry& e = entry(i->key, &*i);
        if (r.part < 0 || r.part >= e.states.size())
            continue;
        e.states[r.part] = QChar(r.state);
        if (r.state != DxPart::Missing)
            left.insert({r.intent, r.part});
    }
    // An intent of another boot: the marks of its parts' leaving may have
    // been lost with the power, so a part no mark shows handed over may have
    // gone.
    for (auto i = intents.constBegin(); i != intents.constEnd(); ++i) {
        if (!i->doubtful)
            continue;
        for (int k = 0; k < i->parts.size(); ++k) {
            if (i->parts.at(k) != QChar(DxPart::Intended) || left.contains({i.key(), k}))
                continue;
            Entry& e = entry(i->key, &*i);
            if (k < e.states.size() && e.states.at(k) == QChar(DxPart::Missing))
                e.states[k] = QChar(DxPart::InFlight);
        }
    }
    for (const QString& key : replayed_) {
        Entry& e = entries_[key];
        if (e.hist.isEmpty())
            e.hist = hists.value(key);
    }
    return true;
}

bool DxRun::dbJournal(const QString& key, QString& states, QDateTime& first)
{
    // The run reads the table once: what it writes meanwhile it knows itself.
    if (!journalsRead_) {
        journalsRead_ = true;
        Query q(db_, QStringLiteral("SELECT strKey, datFirst, strParts FROM DxSendJournal"));
        while (q.next()) {
            const QString k = q.textOrEmpty(0);
            if (!journals_.contains(k))
                journals_.insert(k, {q.textOrEmpty(2), DbParseDateTime(q.textOrEmpty(1)), true, QString()});
        }
        journalsOk_ = q.ok();
        if (!journalsOk_)
            journals_.clear();
    }
    if (!journalsOk_)
        return readJournal(db_, key, states, first);
    const auto it = journals_.constFind(key);
    if (it == journals_.constEnd())
        return false;
    states = it->states;
    first = it->first;
    return true;
}

bool DxRun::mark(const QString& key, const Entry& e, int part)
{
    if (run_ == 0)
        run_ = lastRun_ + 1;
    // Covered by an intent of the run: a record of numbers in the log; else
    // a row with the states and the history note.
    const auto i = intentOf_.constFind(key);
    const bool ok = i != intentOf_.constEnd()
                        ? DxPartMarkPut(db_.path(), {run_, *i, part, e.states.at(part).unicode()})
                        : DxMarksPut(g().gCnDxMarks, db_.path(), {{run_, key, e.first, e.states, e.hist, false, QString()}},
                                     false);
    if (!ok)
        return false;
    entries_.insert(key, e);
    return true;
}

void DxRun::expect(const QString& key, int parts, const QString& hist)
{
    if (marksOn())
        expected_.push_back({key, parts, hist});
}

bool DxRun::cover(const QString& key, int k, const Entry& e, const std::function<QString()>& hist)
{
    auto c = covered_.find(key);
    if (c != covered_.end() && c->removeOne(k))
        return true;
    // A new chunk: the parts of this SMS that may go in this call, then the
    // SMS expected next, whole, while the chunk has room.
    const QString boot = svc().system->bootId();
    const QDateTime now = svc().clock->now();
    QList<DxMark> intents;
    QHash<QString, QList<int>> cover;
    QString parts = e.states;
    QList<int>& own = cover[key];
    for (int p = 0; p < parts.size(); ++p) {
        if (p == k || (p > k && parts.at(p) == QChar(DxPart::Missing))) {
            parts[p] = QChar(DxPart::Intended);
            own << p;
        }
    }
    int size = int(own.size());
    if (run_ == 0)
        run_ = lastRun_ + 1;
    intents.push_back({run_, key, e.first, parts, hist(), true, boot});
    while (size < kIntentChunk && !expected_.empty()) {
        const Expected x = expected_.front();
        expected_.pop_front();
        if (cover.contains(x.key) || intentOf_.contains(x.key))
            continue;  // the SMS going now, or one covered already
        QList<int>& all = cover[x.key];
        for (int p = 0; p < x.parts; ++p)
            all << p;
        size += x.parts;
        intents.push_back({run_, x.key, now, QString(x.parts, QChar(DxPart::Intended)), x.hist, true, boot});
    }
    QList<qint64> ids;
    if (!DxMarksPut(g().gCnDxMarks, db_.path(), intents, true, &ids) || ids.size() != intents.size())
        return false;
    for (qsizetype n = 0; n < intents.size(); ++n)
        intentOf_.insert(intents.at(n).key, ids.at(n));
    for (auto it = cover.begin(); it != cover.end(); ++it)
        covered_.insert(it.key(), it.value());
    covered_[key].removeOne(k);
    return true;
}

void DxRun::checkpoint(Db& db)
{
    if (!keeper(db) || !db.inTransaction())
        return;
    if (!db.commit())
        db.rollback();
}

// The journal of an SMS from a run that died before its bookkeeping: what was
// accepted in full is recorded as sent, what was handed over without answer
// as of unknown outcome; the rest waits for its sender's next call.
bool DxRun::replay(const QString& key, const Entry& e)
{
    SendJournal j(db_, key, int(e.states.size()), false);
    j.states_ = e.states;
    j.first_ = e.first;
    j.inDb_ = true;
    const DxHistNote h = DxHistNote::fromText(e.hist);
    const bool known = !h.strType.isEmpty();
    auto record = [&](const QString& status, const QString& reason, int units) {
        return SaveDxHist(h.strComputer, h.strType, h.SrId, h.JsId, h.StartDate, h.Time, h.strBirthType, h.strTitle,
                          h.strTel, h.intTelNum, h.strContent, units, h.strDxUser, h.strYyDate, status, reason);
    };
    if (j.has(DxPart::InFlight)) {
        if (known && !record(DxStatusUnknown(), DxReasonBroken(), 0))
            return false;
        j.unknownNow();
    } else if (known && j.complete() && !j.has(DxPart::Recorded)) {
        if (!record(DxStatusOk(), QString(), int(e.states.size()) * h.intTelNum))
            return false;
        j.states_.fill(QChar(DxPart::Recorded));
    }
    if (known && !h.continued)
        return j.settle();  // nobody calls for it again
    return j.write();
}

bool DxRun::finish()
{
    if (!own_)
        return true;
    // The first run of a file in this process looks for marks of a run that
    // died; later ones only when they marked or their file's last run failed.
    if (!loaded_ && &db_ == &g().gCnLocal && !marksLookedAt().contains(db_.path()) &&
        QFileInfo::exists(DxMarksPath(db_.path())))
        marksOn();
    own_ = false;
    const bool marked = run_ != 0 || !replayed_.isEmpty();
    if (later_.empty() && !marked) {
        if (db_.inTransaction() && !db_.commit())
            db_.rollback();
        return true;
    }
    // The bookkeeping lands whole or not at all: when it does not, the marks
    // stay and the next run replays them.
    bool ok = db_.inTransaction() || db_.begin();
    for (const QString& key : replayed_) {
        if (!ok)
            break;
        ok = replay(key, entries_[key]);
    }
    ok = ok && runLater();
    const qint64 upTo = qMax(run_, lastRun_);
    if (ok && marked)
        ok = db_.exec(QStringLiteral("INSERT OR REPLACE INTO DxSendRun (Id, lngRun) VALUES (1, ?)"), {upTo});
    ok = ok && db_.commit();
    if (!ok) {
        db_.rollback();
        marksLookedAt().remove(db_.path());
    } else if (marked) {
        DxCommitOnDisk(db_);
        DxMarksDrop(g().gCnDxMarks, db_.path(), upTo);
    }
    later_.clear();
    replayed_.clear();
    entries_.clear();
    expected_.clear();
    covered_.clear();
    intentOf_.clear();
    journals_.clear();
    journalsRead_ = false;
    return ok;
}

// The bookkeeping of a run, unit after unit. Each unit (DxAtomically) lands
// whole or not at all; as a savepoint of its own costs a copy of every page
// it changes, the units first go together under one savepoint, and only when
// one fails are they done again one savepoint each.
bool DxRun::runLater()
{
    auto all = [&] {
        bool ok = true;
        for (auto& w : later_)
            ok = ok && w();
        return ok;
    };
    if (later_.size() < 2 || !db_.exec(QStringLiteral("SAVEPOINT dxbatch")))
        return all();
    batching() = &db_;
    unitFailed() = false;
    const bool ok = all();
    batching() = nullptr;
    if (ok && !unitFailed())
        return db_.exec(QStringLiteral("RELEASE dxbatch"));
    if (!db_.inTransaction())
        return false;  // rolled back whole by an error: nothing is left to redo
    db_.exec(QStringLiteral("ROLLBACK TO dxbatch"));
    db_.exec(QStringLiteral("RELEASE dxbatch"));
    return all();
}

void DxCommitOnDisk(Db& db) { SyncFile(QFileInfo(db.path()).absolutePath()); }

bool DxAtomically(Db& db, const std::function<bool()>& writes)
{
    if (batching() == &db) {  // the batch is undone and done unit by unit
        if (writes())
            return true;
        unitFailed() = true;
        return false;
    }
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
    const bool ok = writes();
    if (!ok)
        db.exec(QStringLiteral("ROLLBACK TO dxunit"));
    db.exec(QStringLiteral("RELEASE dxunit"));
    return ok;
}
