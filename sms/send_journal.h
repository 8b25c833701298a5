#pragma once
// What became of each part of one SMS handed to a modem or the gateway, so
// that no part goes out twice and no SMS is booked as sent unless every part
// was acknowledged. One row per SMS while it is not settled (DxSendJournal on
// the master's file), one character per part:
//   '0' not handed over, or refused: still to go out;
//   '?' handed over, no answer noted: found so by a later run (the program
//       died or the line broke meanwhile), its outcome is unknown;
//   '1' acknowledged by the modem or accepted by the gateway;
//   'u' outcome unknown, and the history says so;
//   'r' every part accepted and the success in the history, the sender's own
//       bookkeeping (its sent flag, its request row) still to do.
// What prevents a resend reaches the disk before the request leaves.
//
// Inside a run (DxRun) the states go to the marks file (send_marks.h) and to
// the database with the run's bookkeeping; before a part goes, a synced
// intent in the marks file covers it (with the parts of the SMS the run
// expects next, so that one sync serves many parts).
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <vector>

class Db;
class DxRun;

namespace DxPart {
constexpr char16_t Missing = u'0';
constexpr char16_t InFlight = u'?';
constexpr char16_t Accepted = u'1';
constexpr char16_t Unknown = u'u';
constexpr char16_t Recorded = u'r';
// Marks file only: an intent's part that may go from now on.
constexpr char16_t Intended = u'i';
}  // namespace DxPart

// What a later run needs to write the history row of an SMS whose run died
// (the row SendWlDx would have written), and whether anyone continues it.
struct DxHistNote {
    QString strComputer, strType;
    int32_t SrId = -1, JsId = -1;
    QDate StartDate;
    QString Time, strBirthType, strTitle, strTel;
    int intTelNum = 1;
    QString strContent;  // the whole text as it goes out
    QString strDxUser, strYyDate;
    bool continued = false;  // a later call of the same SMS may come
    QString toText() const;
    static DxHistNote fromText(const QString& text);
};

class SendJournal {
public:
    // The journal of one SMS on `db`; `key` tells the SMS apart, `parts` is
    // its number of parts. A journal of another number of parts or older
    // than the longest retry window is not continued. Without `lookUp` the
    // key is new: nothing is read.
    SendJournal(Db& db, const QString& key, int parts, bool lookUp = true);

    const QString& states() const { return states_; }
    // Parts still to hand over (0-based), in order.
    QList<int> missing() const { return with(DxPart::Missing); }
    int firstMissing() const { return int(states_.indexOf(QChar(DxPart::Missing))); }
    bool has(char16_t state) const { return states_.contains(QChar(state)); }
    // Every part accepted (its success in the history or not).
    bool complete() const;

    void setHistNote(const DxHistNote& note)
    {
        hist_ = note;
        histText_.clear();
    }
    // Nothing of the SMS went out and nothing of it is stored: nothing to write.
    bool untouched() const;

    // Part k is about to be handed over: false when that could not be noted
    // (then it must not go out). What prevents its resend is on the disk.
    bool handing(int k);
    // Part k was refused, or never left (noted; a power cut may turn it into
    // an unknown outcome).
    bool refused(int k);
    // Part k was acknowledged (noted; a power cut may turn it into an
    // unknown outcome).
    bool accepted(int k);
    // The handed-over parts without answer count as unknown from now on.
    void unknownNow();
    // The states as they are; a journal with nothing handed over goes.
    bool keep();
    // The SMS is settled: its row goes.
    bool settle();
    // The SMS's bookkeeping waits for the end of the run: later calls for the
    // same SMS in the run see it as written (settled, or kept as it is).
    void afterRun(bool settled);

private:
    friend class DxRun;
    QList<int> with(char16_t state) const;
    bool write();
    // Part `part` changed state; `leaving`: it is handed over now.
    bool note(int part, bool leaving);
    const QString& histText();
    Db* db_;
    QString key_;
    QString states_;
    QDateTime first_;
    DxHistNote hist_;
    QString histText_;  // hist_ as the marks hold it, once needed
    bool inDb_ = false;  // a row of the key may be in the database
};

// The identity of one SMS for its journal.
QString SendJournalKey(const QVariantList& fields);

// The kinds whose senders compose the same SMS again until it is marked as
// sent (greetings and note SMS): their parts are remembered across calls.
bool DxRecomposed(const QString& strType);

// Runs `writes` as one unit: all of them or none (a savepoint inside a
// transaction, else a transaction of its own). Its result, false when rolled back.
bool DxAtomically(Db& db, const std::function<bool()>& writes);

// The last commit on `db` is on the disk when it returns. A commit syncs the
// file, but the removal of its rollback journal is on the disk only with its
// folder: before that a power cut would roll the commit back.
void DxCommitOnDisk(Db& db);

// One composer run, relay pass or note run on a connection. Its plain writes
// go in one transaction (ended before the first gateway call); the bookkeeping
// of the SMS handed to the gateway (DxRun::later) is written at its end, in
// one transaction with the journal states of the run. No lock is held while
// the gateway is called.
//
// The runs that mark parts are numbered; the database keeps the number of the
// last run whose bookkeeping landed (DxSendRun), so the marks of later runs
// are replayed (their SMS recorded as sent or as of unknown outcome) and those
// of earlier ones dropped.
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

    // The SMS `key` of `parts` parts is to be handed to the gateway in this
    // run after those expected before it; `hist` its history note
    // (DxHistNote::toText). A chunk's intent covers it with the parts before.
    void expect(const QString& key, int parts, const QString& hist);
    // Parts one intent covers at least (the SMS handed over now, then the
    // expected ones in order, whole, up to this count).
    static constexpr int kIntentChunk = 64;

private:
    friend class SendJournal;
    struct Entry {
        QString states;
        QDateTime first;
        bool inDb = false;
        QString hist;
    };
    struct Expected {
        QString key;
        int parts = 0;
        QString hist;
    };
    bool loadMarks();
    bool mark(const QString& key, const Entry& e, int part);
    // Part k of the SMS (its states as they are, its history note from
    // `hist`) is covered by a synced intent: now or by an earlier chunk.
    bool cover(const QString& key, int k, const Entry& e, const std::function<QString()>& hist);
    bool marksOn();
    bool replay(const QString& key, const Entry& e);
    bool runLater();
    // The database's journal row of `key`, as it stood when the run first asked.
    bool dbJournal(const QString& key, QString& states, QDateTime& first);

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
    std::deque<Expected> expected_;   // to be handed over, not covered yet, in order
    QHash<QString, QList<int>> covered_;  // parts an intent covers and not handed over since
    QHash<QString, qint64> intentOf_;     // the row of each key's latest intent of the run
    QHash<QString, Entry> journals_;      // the database's journal rows
    bool journalsRead_ = false;
    bool journalsOk_ = false;
};
