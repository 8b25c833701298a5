#pragma once
// One composer run, relay pass, note run or hand send on a connection. Its
// plain writes go in one transaction, ended before each gateway call so that
// no lock is held meanwhile. The bookkeeping of each SMS it hands to the
// gateway (history, sent flags, requests, journals) is a unit of its own
// written at its end, together with the number of the run (DxSendRun), in
// one commit.
//
// Each part of such an SMS is marked in the marks file (send_marks.h) before
// it goes and after its answer, each mark on the disk when it returns. When a
// run dies, or the power goes, before its bookkeeping lands, the next run
// finds the marks of the runs after the number the database holds and books
// them: what was accepted whole as sent, what was handed over without answer
// as of unknown outcome; the rest waits for its sender's next call. A unit
// that fails is booked again by the next run from its marks; the others stay.
//
// Before the first part of a run goes, after its first mark, the database
// holds that the run began (DxRunRow), and the composers' SMS the run hands
// over from then on, together, each in its place in their order
// (DxHandingKey); a composer's SMS sent on its own is held so before its
// first part goes. They stay until the run's bookkeeping lands; the count
// beside the marks tells how far the run got. Should the marks of that run
// be lost (the marks file or its log removed or damaged after it died, its
// log short of the marks counted beside it, or that count not there whole,
// DxMarksCounted), what it may have handed over is booked of unknown
// outcome, never sent again by itself: each SMS whose marks are there and do
// not read accepted whole, the relay requests it could hand over, and the
// composers' SMS the database holds whose marks are not there and which the
// count shows reached, all of them without a count (for a run an earlier
// version began, every SMS the composers would send the day this is found).
// What it never reached goes as ever. Panel 1 tells how many.
#include "gateway_send.h"
#include "send_journal.h"
#include "send_marks.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Db;

// The rows of the table DxSendRun (Id, lngRun). On the master's file: the
// last run whose bookkeeping landed; the last run that began to hand SMS to
// the gateway, with the highest relay request it could hand over and, when a
// composer's SMS (DxComposed) were its own, the day (yyyymmdd) they were
// composed for by the clock then (1: a day not told), the highest contact
// Id when it began, and its number once more when the composers' SMS of the
// runs not landed are held in the database before they go (DxHandingKey;
// negated when those of the run are held together, in their places; not so
// when an earlier version began it); the days (yyyymmdd) on which
// the composers' SMS are booked of unknown outcome instead of going, the
// marks of such a run (an earlier version's) having been lost: the day that
// was found, and the day that run composed for, and the highest contact Id
// that run could greet (0: not told). On a slave's
// own file: the requests kept beside it for the master, and the last row of
// the master's history looked at for its requests the master cancelled
// (relay_waiting.h). Each row keeps its own number whatever the station's
// role, as a file changes roles with its station.
enum class DxRunRow {
    Landed = 1,
    Begun = 2,
    RequestsUpTo = 3,
    KeptBeside = 4,
    BegunComposed = 5,
    HeldBackDay = 6,
    HeldBackRunDay = 7,
    BegunContactsUpTo = 8,
    HeldBackContactsUpTo = 9,
    CancelsToldUpTo = 10,
    BegunRecorded = 11
};
// Writes `value` into the row `row` of DxSendRun.
bool DxPutRunRow(Db& db, DxRunRow row, qint64 value);

// What a marks row tells of its SMS: the SMS as its sender handed it over,
// the account, its parts as they go out, and the keys its journal is kept
// under (none: nobody continues it).
struct DxSmsNote {
    DxGatewaySms sms;
    QString strDxUser;
    QStringList segs;
    QStringList keys;
    // Held in the database together with the other composers' SMS of its run
    // before the first of them went: its place in the order the run hands
    // them over (1 the first; 0 held on its own, or not held).
    qint64 place = 0;

    QString toText() const;
    static DxSmsNote fromText(const QString& text);
};

// How an SMS ended, for its bookkeeping.
struct DxSmsEnd {
    QString status, reason;
    QString panel;  // status panel 3 after "[" + kind + "]"

    QString toText() const;
    static DxSmsEnd fromText(const QString& text);
};

// A relay request is done with: its row goes, and what was kept under it.
bool DxRequestDone(Db& db, qint64 request);

// Once `booked` went out whole, the relay requests a person asked for that
// wait for any of them (but those in `spare`) were written before: none of
// them goes, nobody having been asked. A request whose every recipient is
// among them is done with, booked not sent ("已经发送成功") in the history;
// one of several numbers goes on to the others, those booked so. A request
// of which a part went before is left as it is. False when a write failed.
bool DxHandRequestsOvertaken(Db& db, const QList<DxRecipient>& booked, const QSet<qint64>& spare);

// A composer's SMS: sent in its turn by the run that keeps the master's
// file (DxRun::sendComposed, at the latest when that run finishes), else
// now. `done` (when given) learns how it went.
void DxCompose(const DxGatewaySms& sms, std::function<void(DxSent)> done = {});

class DxRun {
    friend void DxCompose(const DxGatewaySms& sms, std::function<void(DxSent)> done);

public:
    explicit DxRun(Db& db);
    ~DxRun();
    DxRun(const DxRun&) = delete;
    DxRun& operator=(const DxRun&) = delete;

    // The run that keeps the bookkeeping of `db`; null when none.
    static DxRun* keeper(Db& db);
    // Books the marks of a run on this station's file that died before its
    // bookkeeping landed, when no run has looked for them yet in this
    // process: what a journal says outside a run counts them. False when
    // such marks are there and could not be booked.
    static bool replayPending(Db& db);
    // Ends the transaction before a gateway call; the bookkeeping at the end
    // begins its own.
    static void checkpoint(Db& db);
    // Runs `writes` as one unit at the end of the run that keeps `db`, or now
    // when none does (false only when run now and it failed). `mark`: the
    // marks row of the SMS it books, booked again by the next run when the
    // unit fails. `writes` must own what it uses.
    static bool later(Db& db, std::function<bool()> writes, qint64 mark = 0);
    // This run keeps the bookkeeping of its connection (it is the outermost).
    bool keeps() const { return own_; }
    // Why no run keeps it, in words, when a begin failed (the file held by
    // another station, ...): this run's, or that of a run around it.
    const QString& whyNot() const { return whyNot_; }
    // Why the database could not hold that this run began, in words; empty
    // when it did, or was not asked.
    const QString& beginFailure() const { return beginFailure_; }
    // Sends the composers' SMS composed in this run so far (DxCompose), in
    // their order. Once the first part of any of them goes, the database
    // holds every one that goes from then on, together (DxHandsOver).
    void sendComposed();
    // Writes the bookkeeping now (the composed SMS sent first); false when
    // it did not land.
    bool finish();

    // The journal of `key` as this run knows it: its own SMS and those it
    // replayed first, then the database's that counts at `at` (invalid: now).
    // 1 found, 0 none, -1 unreadable.
    int journalOf(const QString& key, SendJournal& j, const QDateTime& at = {});
    // A relay request whose SMS the replay of an earlier run booked (accepted
    // whole, or of unknown outcome): its row goes with the run's bookkeeping.
    bool replayed(qint64 request);

    // The relay pass handles request `request` in this run: the booking of
    // what this run sent leaves it to the pass (DxHandRequestsOvertaken).
    void handling(qint64 request) { handled_.insert(request); }
    // This run sent the occasion of `key` whole, to be booked at its end.
    bool sentHere(const QString& key) const;

    // A relay pass tells the highest request it may hand over.
    void handlesRequestsUpTo(qint64 request) { requestsUpTo_ = qMax(requestsUpTo_, request); }
    // A composer's SMS (DxComposed) that is booked of unknown outcome instead
    // of going: the marks of a composers' run an earlier version began were
    // lost, found today, and it greets a contact that run could greet. Panel
    // 1 tells it, once a run.
    bool holdsBack(const DxGatewaySms& sms);

    // Marks the parts' states of the SMS of marks row `row` (0: the row is
    // made first, with `note`), and how it ends once the gateway refused it
    // (`refused`, else none); false when the mark is not on the disk, or the
    // database could not hold that the run began or, for a composer's SMS,
    // that SMS (why: beginFailure()).
    bool mark(qint64& row, const SendJournal& j, const DxSmsNote& note, const DxSmsEnd& refused = {});

    // Books an SMS that ended: its history row, and when it was accepted
    // whole its recipients, its journal and its request; else its journal as
    // it stands, and its request when tried once. Then panel 3. At the end of the run, or now when none keeps `db`.
    static bool ended(Db& db, const DxSmsNote& note, const SendJournal& j, const DxSmsEnd& end, qint64 mark);

private:
    struct Unit {
        std::function<bool()> writes;
        qint64 mark = 0;
        bool lost = false;  // books what lost marks left: without it nothing of the run lands
    };
    // The SMS booked of unknown outcome for lost marks: relay requests,
    // composers' SMS.
    struct Held {
        int requests = 0, composed = 0;
    };
    bool marksOn();
    bool load();
    void replay(const DxSmsMark& m, bool lost, Held& held);
    // The database holds that this run hands SMS over (DxRunRow), and the
    // SMS `note` of its first part when a composer's, on the disk when it
    // returns.
    bool writeBegun(const SendJournal& j, const DxSmsNote& note);
    // `writes` on the disk when it returns; false (why: beginFailure_) when not.
    bool durably(const std::function<bool()>& writes);
    // Holds a composer's SMS about to go in the database (the run's plain writes).
    bool keepHanding(const SendJournal& j, const DxSmsNote& note);
    // Drops what the database holds of the composers' SMS handed over, but
    // those of the marks rows `failed`.
    bool dropHanding(const QList<qint64>& failed);
    // Books what a run whose marks were lost may have handed over: the relay
    // requests up to `requestsUpTo` and, when it held them (`recorded`), the
    // composers' SMS the database holds, but those whose marks are there
    // (`marked`, `markedHanding`: their requests, DxHandingKey); a
    // composers' run that did not, every SMS they send today.
    bool bookLost(qint64 requestsUpTo, bool composed, bool recorded, qint64 reached, const QDate& composedDay,
                  qint64 composedContacts, const QSet<qint64>& marked, const QSet<QString>& markedHanding,
                  Held& held);
    // Panel 1 tells that the marks of a run were lost, and how many relay
    // requests and composers' SMS are booked so (`wholeDay`: every SMS the
    // composers send today).
    void tellLost(const Held& held, bool wholeDay);
    // The values of Begun and BegunComposed for what this run hands over:
    // while the booking of a run whose marks were lost has not landed, that
    // run's number (its loss is found again should this run's booking not
    // land either) and, when it composed, its day.
    qint64 begunValue() const;
    qint64 composedValue() const;
    // The highest contact Id the composers' SMS of this run and of a run
    // whose marks were lost may greet (0: not told).
    qint64 contactsValue() const;
    // Writes the begin rows of run `begun`: its number, the highest request
    // it may hand over, what it composed, and how its composers' SMS are held
    // (`planned`: together, in their places).
    bool putBegun(qint64 begun, bool planned);
    bool retire(const DxOldMark& m);
    // A failure of the run's reads or writes that met a damaged page of the
    // file: its warning on panel 1, the first of the run only.
    void tellDamage(const QString& failed);
    // What the bookkeeping of `j` leaves: the run's later lookups see it.
    void after(const SendJournal& j, bool sent, const QList<DxRecipient>& recipients);

    Db& db_;
    bool own_ = false;
    QString whyNot_;
    DxRun* outer_ = nullptr;
    bool loaded_ = false;
    bool marksOk_ = false;
    bool marked_ = false;      // marks of its own, replayed or retired: the marks file is dropped after it
    qint64 committedRun_ = 0;  // the database's DxSendRun when loaded
    qint64 lastRun_ = 0;       // the highest run number in the marks file
    qint64 run_ = 0;           // this run's number once it marked a part
    bool begunWritten_ = false;
    QString beginFailure_;
    QString heldOut_;  // why a write before a part met a held file: the rest of the run waits
    bool composed_ = false;  // its SMS are a composer's
    qint64 requestsUpTo_ = 0;
    qint64 lostRequestsUpTo_ = 0;  // of a run whose marks were lost, until its booking lands
    qint64 lostBegun_ = 0;         // that run's number, until its booking lands
    bool lostComposed_ = false;
    bool lostRecorded_ = false;  // that run held its composers' SMS in the database
    QDate composedDay_, lostComposedDay_;  // the days they were composed for
    bool recovering_ = false;      // units made now book what lost marks left
    QDate heldBackDay_, heldBackRunDay_;
    qint64 contactsUpTo_ = 0, lostContactsUpTo_ = 0;  // the highest contact Id when they began (0: not told)
    qint64 heldBackContactsUpTo_ = 0;
    bool heldBackTold_ = false;
    std::vector<Unit> later_;
    QHash<QString, SendJournal> after_;  // journals as the bookkeeping leaves them (no states: none)
    QHash<QString, SendJournal> table_;  // the database's journals, read once
    int tableRead_ = 0;                  // 0 not read, 1 read, -1 unreadable
    QSet<qint64> replayedRequests_;
    QSet<qint64> handled_;
    QSet<QString> sentHere_;  // occasions this run sent whole, by hand too (DxKeyFound)
    QHash<qint64, QString> handing_;  // marks row -> DxHandingKey of its composer's SMS
    QHash<QString, qint64> places_;   // DxHandingKey -> place, of the composers' SMS held together
    struct ToSend {
        DxGatewaySms sms;
        std::function<void(DxSent)> done;
    };
    std::vector<ToSend> toSend_;  // composed, to go in this order
    size_t sending_ = 0;          // the one going while sendComposed runs
    bool sendingComposed_ = false;
    bool damageTold_ = false;
};
