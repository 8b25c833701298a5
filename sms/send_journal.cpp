#include "send_journal.h"

#include "core/station.h"

#include "platform/db.h"
#include "platform/services.h"

namespace {

// Greetings retry for at most 14 days ahead plus 7 make-up days.
constexpr int kKeepDays = 21;

bool ensureTable(Db& db)
{
    return db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS DxSendJournal (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                  "strKey TEXT NOT NULL, datFirst TEXT, strParts TEXT)")) &&
           db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS DxSendJournalKey ON DxSendJournal (strKey)"));
}

DxRun*& currentRun()
{
    static DxRun* run = nullptr;
    return run;
}

}  // namespace

QString SendJournalKey(const QVariantList& fields)
{
    QStringList parts;
    for (const QVariant& v : fields)
        parts << (v.typeId() == QMetaType::QDate ? DbDateText(v.toDate()) : v.toString());
    return parts.join(QChar(0x1f));
}

SendJournal::SendJournal(Db& db, const QString& key, int parts) : db_(db), key_(key), states_(parts, QLatin1Char('0'))
{
    Query q(db_, QStringLiteral("SELECT Id, datFirst, strParts FROM DxSendJournal WHERE strKey = ? LIMIT 1"), {key_});
    if (!q.next())
        return;
    const qint64 id = q.integer(0);
    const QDateTime first = DbParseDateTime(q.textOrEmpty(1));
    const QString states = q.textOrEmpty(2);
    if (!q.ok())
        return;
    id_ = id;
    if (states.size() == parts && first.isValid() && first.daysTo(svc().clock->now()) <= kKeepDays)
        states_ = states;
    else
        restart_ = true;  // a journal of another text or too old: begins anew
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
    if (unrecorded().isEmpty())
        return true;
    states_.replace(QLatin1Char('?'), QLatin1Char('1'));
    return write();
}

void SendJournal::handing(int k)
{
    states_[k] = QLatin1Char('?');
    write();
    DxRun::checkpoint(db_);
}

void SendJournal::refused(int k)
{
    states_[k] = QLatin1Char('0');
    write();
    DxRun::checkpoint(db_);
}

bool SendJournal::write()
{
    if (id_ != 0 && restart_) {
        restart_ = !db_.exec(QStringLiteral("UPDATE DxSendJournal SET strParts = ?, datFirst = ? WHERE Id = ?"),
                             {states_, svc().clock->now(), id_});
        return !restart_;
    }
    if (id_ != 0)
        return db_.exec(QStringLiteral("UPDATE DxSendJournal SET strParts = ? WHERE Id = ?"), {states_, id_});
    const QVariantList p{key_, svc().clock->now(), states_};
    const QString insert = QStringLiteral("INSERT INTO DxSendJournal (strKey, datFirst, strParts) VALUES (?, ?, ?)");
    if (!db_.exec(insert, p) && !(ensureTable(db_) && db_.exec(insert, p)))
        return false;
    id_ = db_.lastInsertId();
    // Journals of SMS given up long ago go with the first of a new one.
    db_.exec(QStringLiteral("DELETE FROM DxSendJournal WHERE datFirst < ?"),
             {svc().clock->now().addDays(-kKeepDays - 1)});
    return true;
}

bool SendJournal::settle()
{
    if (id_ == 0)
        return true;
    return db_.exec(QStringLiteral("DELETE FROM DxSendJournal WHERE Id = ?"), {id_});
}

// ---------------------------------------------------------------------------

DxRun::DxRun(Db& db) : db_(db), outer_(currentRun())
{
    own_ = !db_.inTransaction() && db_.begin();
    currentRun() = this;
}

DxRun::~DxRun()
{
    currentRun() = outer_;
    if (own_ && db_.inTransaction() && !db_.commit())
        db_.rollback();
}

void DxRun::checkpoint(Db& db)
{
    DxRun* r = currentRun();
    if (!r || &r->db_ != &db || !r->own_ || !db.inTransaction())
        return;
    if (!db.commit())
        db.rollback();
    r->suspended_ = true;
}

void DxRun::resume(Db& db)
{
    DxRun* r = currentRun();
    if (!r || &r->db_ != &db || !r->suspended_)
        return;
    r->suspended_ = false;
    if (!db.inTransaction())
        db.begin();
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
