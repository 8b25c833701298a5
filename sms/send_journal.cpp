#include "send_journal.h"

#include "send_marks.h"

#include "core/station.h"

#include "platform/db.h"
#include "platform/services.h"

namespace {

// Greetings retry for at most 14 days ahead plus 7 make-up days.
constexpr int kKeepDays = 21;

bool ensureTables(Db& db)
{
    return db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS DxSendJournal (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                  "strKey TEXT NOT NULL, datFirst TEXT, strParts TEXT)")) &&
           db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS DxSendJournalKey ON DxSendJournal (strKey)")) &&
           db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS DxSendRun (Id INTEGER PRIMARY KEY, lngRun INTEGER NOT NULL)"));
}

// A statement on a journal table, which older files lack until the first write.
bool execJournal(Db& db, const QString& sql, const QVariantList& params)
{
    return db.exec(sql, params) || (ensureTables(db) && db.exec(sql, params));
}

DxRun*& currentRun()
{
    static DxRun* run = nullptr;
    return run;
}

// A journal continued by a new call: of the same text, not too old.
bool continues(const QString& states, const QDateTime& first, int parts)
{
    return states.size() == parts && first.isValid() && first.daysTo(svc().clock->now()) <= kKeepDays;
}

}  // namespace

QString SendJournalKey(const QVariantList& fields)
{
    QStringList parts;
    for (const QVariant& v : fields)
        parts << (v.typeId() == QMetaType::QDate ? DbDateText(v.toDate()) : v.toString());
    return parts.join(QChar(0x1f));
}

SendJournal::SendJournal(Db& db, const QString& key, int parts)
    : db_(&db), key_(key), states_(parts, QLatin1Char('0')), first_(svc().clock->now())
{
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
    Query q(db, QStringLiteral("SELECT datFirst, strParts FROM DxSendJournal WHERE strKey = ? LIMIT 1"), {key_});
    if (!q.next())
        return;  // none, or no table yet
    const QDateTime first = DbParseDateTime(q.textOrEmpty(0));
    const QString states = q.textOrEmpty(1);
    if (!q.ok())
        return;
    inDb_ = true;
    if (continues(states, first, parts)) {
        states_ = states;
        first_ = first;
    }
}

QList<int> SendJournal::with(QChar state) const
{
    QList<int> r;
    for (int k = 0; k < states_.size(); ++k)
        if (states_.at(k) == state)
            r << k;
    return r;
}

bool SendJournal::recorded()
{
    states_.replace(QLatin1Char('?'), QLatin1Char('1'));
    return write();
}

bool SendJournal::settle()
{
    states_.fill(QLatin1Char('0'));
    return write();
}

bool SendJournal::keep() { return write(); }

void SendJournal::afterRun(bool settled)
{
    DxRun* run = DxRun::keeper(*db_);
    if (!run || !run->marksOn())
        return;
    QString s = states_;
    if (settled)
        s.fill(QLatin1Char('0'));
    else
        s.replace(QLatin1Char('?'), QLatin1Char('1'));
    run->entries_.insert(key_, {s, first_, true});
}

void SendJournal::handing(int k)
{
    states_[k] = QLatin1Char('?');
    note();
}

void SendJournal::refused(int k)
{
    states_[k] = QLatin1Char('0');
    note();
}

void SendJournal::note()
{
    // Outside a run that marks, the state goes to the database before the call.
    DxRun* run = DxRun::keeper(*db_);
    if (!(run && run->marksOn() && run->mark(key_, {states_, first_, inDb_})))
        write();
    DxRun::checkpoint(*db_);
}

bool SendJournal::write()
{
    Db& db = *db_;
    if (inDb_ && !execJournal(db, QStringLiteral("DELETE FROM DxSendJournal WHERE strKey = ?"), {key_}))
        return false;
    inDb_ = false;
    if (!states_.contains(QLatin1Char('1')) && !states_.contains(QLatin1Char('?')))
        return true;  // nothing went out: nothing to remember
    if (!execJournal(db, QStringLiteral("INSERT INTO DxSendJournal (strKey, datFirst, strParts) VALUES (?, ?, ?)"),
                     {key_, first_, states_}))
        return false;
    inDb_ = true;
    // Journals of SMS given up long ago go with the first of a new one.
    db.exec(QStringLiteral("DELETE FROM DxSendJournal WHERE datFirst < ?"), {svc().clock->now().addDays(-kKeepDays - 1)});
    return true;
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
            // No table yet is no run yet; an unreachable file is no answer.
            for (const DbError& e : db_.errors())
                if (DbIsUnreachable(e.code))
                    return false;
        }
    }
    QList<DxMark> marks;
    DxMarksLoad(g().gCnDxMarks, db_.path(), marks, lastRun_);
    lastRun_ = qMax(lastRun_, committedRun_);
    for (const DxMark& m : marks) {
        if (m.run <= committedRun_)
            continue;  // its run's bookkeeping landed
        if (!entries_.contains(m.key))
            replayed_ << m.key;
        entries_.insert(m.key, {m.parts, m.first, true});
    }
    return true;
}

bool DxRun::mark(const QString& key, const Entry& e)
{
    if (run_ == 0)
        run_ = lastRun_ + 1;
    if (!DxMarksPut(g().gCnDxMarks, db_.path(), {run_, key, e.first, e.states}))
        return false;
    entries_.insert(key, e);
    return true;
}

void DxRun::checkpoint(Db& db)
{
    if (!keeper(db) || !db.inTransaction())
        return;
    if (!db.commit())
        db.rollback();
}

bool DxRun::finish()
{
    if (!own_)
        return true;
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
        const Entry& e = entries_[key];
        SendJournal j(db_, key, int(e.states.size()));
        j.states_ = e.states;
        j.first_ = e.first;
        j.inDb_ = true;
        ok = j.write();
    }
    for (auto& w : later_)
        ok = ok && w();
    const qint64 upTo = qMax(run_, lastRun_);
    if (ok && marked)
        ok = execJournal(db_, QStringLiteral("INSERT OR REPLACE INTO DxSendRun (Id, lngRun) VALUES (1, ?)"), {upTo});
    ok = ok && db_.commit();
    if (!ok)
        db_.rollback();
    else if (marked)
        DxMarksDrop(g().gCnDxMarks, upTo);
    later_.clear();
    replayed_.clear();
    entries_.clear();
    return ok;
}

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
    const bool ok = writes();
    if (!ok)
        db.exec(QStringLiteral("ROLLBACK TO dxunit"));
    db.exec(QStringLiteral("RELEASE dxunit"));
    return ok;
}
