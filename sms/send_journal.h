#pragma once
// What the gateway has been handed of one SMS, so that neither a killed
// program nor a failed bookkeeping write makes the gateway get a part twice.
// One row per SMS while it is not settled (DxSendJournal on the master's
// file): one character per part, '0' refused or not yet handed over, '?'
// handed over with no answer recorded (counted as accepted, since the program
// may have died after the gateway took it) and not yet in a history row, '1'
// accepted and recorded in a history row.
//
// Inside a run (DxRun) the states go to the marks file before each gateway
// call (send_marks.h) and to the database with the run's bookkeeping.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class Db;
class DxRun;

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
    // Part k is about to be handed over / was refused: noted where a killed
    // program finds it.
    void handing(int k);
    void refused(int k);
    // The unrecorded parts are now in a history row (inside the caller's transaction).
    bool recorded();
    // The SMS is settled: its row goes (inside the caller's transaction).
    bool settle();
    // Writes the states as they are (the unrecorded parts stay unrecorded).
    bool keep();
    // The SMS's bookkeeping waits for the end of the run: later calls for the
    // same SMS in the run see it as written (settled or recorded).
    void afterRun(bool settled);

private:
    friend class DxRun;
    QList<int> with(QChar state) const;
    bool write();
    void note();
    Db* db_;
    QString key_;
    QString states_;
    QDateTime first_;
    bool inDb_ = false;  // a row of the key may be in the database
};

// The identity of one SMS for its journal.
QString SendJournalKey(const QVariantList& fields);

// Runs `writes` as one unit: all of them or none (a savepoint inside a
// transaction, else a transaction of its own). Its result, false when rolled back.
bool DxAtomically(Db& db, const std::function<bool()>& writes);

// One composer run, relay pass or note run on a connection. Its plain writes
// go in one transaction (ended before the first gateway call); the bookkeeping of the SMS handed to the gateway
// (DxRun::later) is written at its end, in one transaction with the journal
// states of the run, so the database waits for the disk once per run. No
// lock is held while the gateway is called.
//
// The runs that mark parts are numbered; the database keeps the number of the
// last run whose bookkeeping landed (DxSendRun), so the marks of later runs
// are replayed and those of earlier ones dropped.
class DxRun {
public:
    explicit DxRun(Db& db);
    ~DxRun();
    DxRun(const DxRun&) = delete;
    DxRun& operator=(const DxRun&) = delete;
    // Ends the transaction before a gateway call; the bookkeeping at the end
    // begins its own.
    static void checkpoint(Db& db);
    // Runs `writes` (in order) at the end of the run that keeps the
    // bookkeeping of `db`, or now when none does. False only when run now
    // and it failed. `writes` must own what it uses.
    static bool later(Db& db, std::function<bool()> writes);
    // The run that keeps the bookkeeping of `db`; null when none.
    static DxRun* keeper(Db& db);
    // This run keeps the bookkeeping of its connection (it is the outermost).
    bool keeps() const { return own_; }
    // Writes the bookkeeping now; false when it did not land.
    bool finish();

private:
    friend class SendJournal;
    struct Entry {
        QString states;
        QDateTime first;
        bool inDb = false;
    };
    bool loadMarks();
    bool mark(const QString& key, const Entry& e);
    bool marksOn();

    Db& db_;
    bool own_ = false;
    DxRun* outer_ = nullptr;
    bool loaded_ = false;
    bool marksBroken_ = false;
    qint64 committedRun_ = 0;  // the database's DxSendRun when loaded
    qint64 lastRun_ = 0;       // the highest run number in the marks file
    qint64 run_ = 0;           // this run's number once it marked a part
    QHash<QString, Entry> entries_;   // the journals this run knows better than the database
    QList<QString> replayed_;         // keys whose marks came from an earlier run
    std::vector<std::function<bool()>> later_;
};
