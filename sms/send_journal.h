#pragma once
// What the gateway has been handed of one SMS, kept on the master's file so
// that neither a killed program nor a failed bookkeeping write makes the
// gateway get a part twice. One row per SMS while it is not settled: one
// character per part, '1' accepted, '0' refused or not yet handed over, '?'
// handed over with no answer recorded (counted as accepted, since the program
// may have died after the gateway took it) and not yet in a history row, '1'
// accepted and recorded in a history row.
#include <QString>
#include <QVariant>

#include <functional>

class Db;

class SendJournal {
public:
    // The journal of one SMS on `db`; `key` tells the SMS apart, `parts` is
    // its number of parts. A journal older than the longest retry window is
    // not continued.
    SendJournal(Db& db, const QString& key, int parts);
    // Parts still to hand over (0-based), in order.
    QList<int> missing() const { return with(QLatin1Char('0')); }
    // Parts handed over that no history row names yet.
    QList<int> unrecorded() const { return with(QLatin1Char('?')); }
    bool complete() const { return missing().isEmpty(); }
    // Part k is about to be handed over / was refused.
    void handing(int k);
    void refused(int k);
    // The unrecorded parts are now in a history row (inside the caller's transaction).
    bool recorded();
    // The SMS is settled: its row goes (inside the caller's transaction).
    bool settle();

private:
    QList<int> with(QChar state) const;
    bool write();
    Db& db_;
    QString key_;
    QString states_;
    qint64 id_ = 0;
    bool restart_ = false;
};

// The identity of one SMS for its journal.
QString SendJournalKey(const QVariantList& fields);

// Runs `writes` as one unit: all of them or none (a savepoint inside a
// transaction, else a transaction of its own). Its result, false when rolled back.
bool DxAtomically(Db& db, const std::function<bool()>& writes);

// One composer run, relay pass or note run on a connection: its writes go in
// one transaction, committed whenever a part is handed to the gateway (so that
// what was handed over is on the disk before the gateway answers) and at the
// end. No lock is held while the gateway is called.
class DxRun {
public:
    explicit DxRun(Db& db);
    ~DxRun();
    DxRun(const DxRun&) = delete;
    DxRun& operator=(const DxRun&) = delete;
    // Makes the writes so far durable before a gateway call (or a refusal's record).
    static void checkpoint(Db& db);
    // Goes on in a transaction after the gateway calls.
    static void resume(Db& db);

private:
    Db& db_;
    bool own_ = false;
    bool suspended_ = false;
    DxRun* outer_ = nullptr;
};
