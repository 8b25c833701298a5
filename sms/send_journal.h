#pragma once
// What became of each part of an SMS handed to a modem or the gateway, so
// that no part goes out twice and no SMS is booked as sent unless every part
// was acknowledged. One character per part:
//   '0' not handed over, or refused: still to go out;
//   '?' handed over, its answer not noted (found so after a crash: unknown);
//   '1' acknowledged by the modem or accepted by the gateway;
//   'u' its outcome is unknown: never sent again by itself.
// A part's mark of leaving is on the disk before it goes, its answer right
// after it: the modem route writes them here, a run on the master's gateway
// route to its marks file first (send_run.h).
//
// The outcome of a greeting or a note SMS belongs to whom it greets and for
// which occasion (DxRecipient), not to its text nor to the batch it went in.
// The database keeps what a later call needs (DxSendJournal): one row per
// recipient and occasion, or per request or queue row that a later call
// continues, with the states of the parts and their texts.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class Db;

namespace DxPart {
constexpr char16_t Missing = u'0';
constexpr char16_t InFlight = u'?';
constexpr char16_t Accepted = u'1';
constexpr char16_t Unknown = u'u';
}  // namespace DxPart

// The kinds composed again until they are sent (the greetings and the note
// SMS): their outcome is kept per recipient and occasion.
bool DxRecomposed(const QString& strType);

// Whom a greeting or note SMS greets, for which occasion: its kind, the
// contact, which date of the contact (an extra date's number, a growth day;
// for a note the note, its day and time and the station it belongs to) and
// the number. A yearly greeting's key names no year: which year is told by
// when its journal began (DxJournalCounts).
struct DxRecipient {
    QString kind;
    int32_t SrId = -1;
    int32_t JsId = -1;
    QString tel;
    QString station;  // notes only
    QDate StartDate;  // notes only
    QString Time;     // notes only
    // A yearly greeting's date this year as its composer greets it; not
    // part of its key (invalid where the greeting is not composed).
    QDate due;

    // The one making of a recipient, whatever carried its values (a composer,
    // a queue row, a relay request, a history row, a key): each text as the
    // narrowest row that carries it keeps it, so that every route and station
    // names the same occasion, its journal and its note mark alike.
    static DxRecipient greeting(const QString& kind, int32_t SrId, int32_t JsId, const QString& tel);
    static DxRecipient note(const QString& station, int32_t JsId, const QDate& day, const QString& time,
                            int32_t SrId, const QString& tel);
    // The journal key, and back; false for a key that names no recipient.
    QString key() const;
    static bool fromKey(const QString& key, DxRecipient& r);
};

// The recipients an SMS names as a history row or a relay request holds it:
// for a greeting its contact, for a batch (SrId -1) the contact of each of its
// numbers (by name where several share it; a number no contact holds with
// SrId -1); for a note its recipient. None for the other kinds. Read on `db`.
QList<DxRecipient> DxRecipientsOf(Db& db, const QString& strType, const QString& strComputer, int32_t SrId,
                                  int32_t JsId, const QDate& StartDate, const QString& Time, const QString& strTitle,
                                  const QString& strTel);

// What a key is found by: keys compare without regard to case, as the
// station's name in a note's key is one station however spelt (the station
// table keeps names in capitals; an earlier version's rows hold them cut).
// As SQLite's NOCASE compares, which every statement on the keys uses.
QString DxKeyFound(const QString& key);

// The journal keys of an SMS carried by a relay request or a queue row.
QString DxRequestKey(qint64 request);
QString DxQueueRowKey(int32_t StackId);

// Days a journal of a yearly greeting speaks for its occasion after it
// began: the longest span over which one occasion can be sent, and a day. A
// birthday goes from 14 days ahead to 7 days late; a growth SMS from 14 days
// ahead through the gateway to 14 days late through the modems, should the
// channel change in between.
constexpr int DxJournalDays = 29;

// Whether what is kept under `key`, begun at `first` (by the clock of the
// station that wrote it), speaks for the occasion judged at `at` (the
// judging station's now, or the time of the row it continues or resends):
// a yearly greeting's (birthday, wedding day, extra date), and the marks
// about one, for DxJournalDays after `first`, and whenever `first` lies
// ahead of `at` (it cannot be told from a judge whose clock is behind) by no
// more than DxClockAheadDays, further as DxJournalBegun dates it; what
// names its occasion or thing alone (a note's day, a child's greeting, a
// growth day, a request, a queue row, a hand-over) always. No station's clock
// removes anything kept: only its booking does.
bool DxJournalCounts(const QString& key, const QDateTime& first, const QDateTime& at);

// When what is kept under `key`, begun at `first`, began as a station whose
// today is `today` judges it: a yearly greeting's (and a mark about one)
// begun more than DxClockAheadDays ahead of `today` began by a clock gone
// wrong, on the day a clock put right reads: it speaks for the occasion of
// the year nearest `today` (DxDayOfNearYear), not for the one of the clock's
// year. Anything else as it is.
QDateTime DxJournalBegun(const QString& key, const QDateTime& first, const QDate& today);
// On the master's file: the journals that began that far ahead of today,
// and the note marks of occurrences that far ahead, are dated so for good
// (DxJournalBegun, DxDayOfNearYear) while they are still seen ahead, so that
// the occasion of the wrong clock's year is greeted when its day comes. Only
// once this clock has seen them ahead for DxJournalDays, and not those whose
// SMS was given to the gateway for a day that far ahead (as the schedule
// DxBook kept with it tells, else the history): it goes on that day, and is
// the greeting of that day's occasion, not of this year's. Such a yearly
// greeting's journal is kept apart at once and the sent flag its booking set
// put back, so that this year's occasion is greeted, unless the history
// shows this clock behind instead (the rows written before that SMS's, of a
// time before it, lie ahead of now too): a start with its clock put back
// leaves it as it is. Once its day is no longer that far ahead it holds its
// occasion under its key again. False when a read or a write failed.
bool DxRedateAhead(Db& db);

// The parts of one SMS and what became of them, kept under its keys: the
// recipients' occasions, or the request or queue row that carries it; none
// for an SMS nobody continues.
class SendJournal {
public:
    SendJournal() = default;
    SendJournal(QStringList keys, QStringList segs);

    const QStringList& keys() const { return keys_; }
    const QString& states() const { return states_; }
    // The parts' texts as they go out (a continued journal's own).
    const QStringList& segs() const { return segs_; }
    const QDateTime& first() const { return first_; }

    // Parts still to hand over (0-based), in order.
    QList<int> missing() const;
    int firstMissing() const { return int(states_.indexOf(QChar(DxPart::Missing))); }
    bool has(char16_t state) const { return states_.contains(QChar(state)); }
    // Every part acknowledged.
    bool complete() const;
    // Nothing of it went out.
    bool untouched() const;
    void set(int part, char16_t state) { states_[part] = QChar(state); }
    // The parts handed over without answer count as unknown from now on.
    void unknownNow() { states_.replace(QChar(DxPart::InFlight), QChar(DxPart::Unknown)); }

    // Continues the states `states` of the parts `segs`, first handed over
    // at `first`; false (nothing taken) when they do not match.
    bool continueFrom(const QString& states, const QStringList& segs, const QDateTime& first);
    // Later calls continue it: it is kept under its recipients' occasions or
    // the request that carries it, not under a queue row nor under nothing.
    bool continued() const;

    // Writes the states under every key (plain statements: the caller's
    // transaction, if any); nothing is kept of a journal of which nothing
    // went out. What is kept under other keys stays, whatever its age.
    bool keep(Db& db) const;
    // Removes what is kept under its keys.
    bool settle(Db& db) const;

private:
    QStringList keys_;
    QString states_;
    QStringList segs_;
    QDateTime first_;
};

// The journal kept under `key` on `db` that counts at `at` (invalid: now;
// DxJournalCounts), through the run that keeps `db`, so that its own and
// replayed SMS count; outside a run once the marks of a run that died are
// booked: 1 found (in `j`, with its parts' texts), 0 none, -1 unreadable.
int DxJournalOf(Db& db, const QString& key, SendJournal& j, const QDateTime& at = {});
// The same read from the file itself, whatever a run knows.
int DxJournalRead(Db& db, const QString& key, SendJournal& j, const QDateTime& at);
// Before journals are read outside a run: the marks of a run on this
// station's file that died are booked (DxRun::replayPending). False when
// that failed.
bool DxJournalsReady(Db& db);
// Every journal the database keeps that counts now for a run (not the marks
// of hand-overs, nor the SMS a run holds there, DxHandingKey), by key
// (DxKeyFound; read once by a run): 1, or -1 when the table cannot be read.
int DxJournalRows(Db& db, QHash<QString, SendJournal>& out);

// Journals an earlier version kept under the identity of a text (rows
// without the parts' texts) become the journals of their recipients, or of
// the request or queue row that carries them: once, by the schema's step to
// version 5, before any station reads them (SetSmsJournalUpgrade). False
// when it failed.
bool DxJournalUpgrade(Db& db);
// One such journal, of the SMS an earlier version knew by `key`, with the
// states of its parts and when it was first handed over; `requests` gets the
// relay requests that carry that SMS. False when a write failed.
bool DxOldJournal(Db& db, const QString& key, const QString& states, const QDateTime& first,
                  QList<qint64>& requests);

// Whether `j`, kept under the key of `r`, is of the occasion `r` greets: a
// yearly greeting booked whole (a flag put back since by a clock gone ahead
// and back must not bring it again) is of an occasion due when it began, a
// date edited since greets another; any other journal is.
bool DxOfOccasion(const SendJournal& j, const DxRecipient& r);

// What a composer may do for one recipient and occasion.
enum class DxOccasion {
    Free,     // nothing kept: compose and send
    Partial,  // some parts acknowledged, the rest refused: send the rest, alone
    Unknown,  // its outcome is unknown: only a send by hand
    Busy,     // in flight, sent, or not readable: send nothing
};
DxOccasion DxOccasionOf(Db& db, const DxRecipient& r);
// A composer may send it (Free or Partial).
inline bool DxMaySend(DxOccasion o) { return o == DxOccasion::Free || o == DxOccasion::Partial; }

// What a send by hand books once it is accepted whole (`out`): of the
// recipients it names, those whose occasion's outcome is unknown, the
// occasion of the row resent (its journal lives as long as that occasion),
// and those no contact holds whose occasion keeps nothing (no composer greets
// them: their resend is what is booked). Any other occasion stays as it is:
// one that has not begun (the row resent was of an earlier year) or was sent
// meanwhile. 1, or -1 when a journal could not be read.
int DxResentOccasions(Db& db, const QList<DxRecipient>& recipients, QList<DxRecipient>& out);
// The occasions of the sends by hand that wait: rows a person queued for the
// modems (waiting or taken by a card) and relay requests a person asked for
// (DxRequestByHand), each named as DxRecipientsOf names it. 1 with their
// keys, -1 unreadable. On `db`, the master's file.
int DxHandSendsWaiting(Db& db, QSet<QString>& keys);
// Whether a recipient's occasion is booked as sent (a send by hand of it went
// out whole, the kind's sent flag of the contact, the note's sent mark, for
// one no contact holds its journal kept whole), on gCnWork: 1 booked, 0 not,
// -1 unreadable. A yearly greeting's send by hand and journal count as the
// journals do at `at` (invalid: now): a resend of a history row asks at the
// row's time, so that a resend acknowledged after the row was written is
// asked about whenever the row is resent again. A send by hand booked after
// the history row `row` (its ID; 0 none) was written counts however far
// apart the clocks that wrote the two were.
int DxBooked(const DxRecipient& r, const QDateTime& at = {}, qint64 row = 0);

// The key a send by hand to a recipient is booked under once it went out
// whole, whatever became of its occasion: a later send by hand asks first.
// Kept as a journal is (DxJournalCounts), apart from the occasion's own, so
// no composer reads it: a row resent from an earlier year holds back no
// greeting of this one.
QString DxResentKey(const DxRecipient& r);
// Books the recipients a send by hand named as resent (on `db`, the
// caller's transaction), with the last key the history has given, so that
// the rows it answers are told by their own order (DxBooked). False when a
// read or a write failed.
bool DxBookResent(Db& db, const QList<DxRecipient>& named);

// A mark that what `key` names is done with, kept as a journal is (with
// `text` as its one part's, begun at `when`, invalid: now) and read as one
// at `at` (DxJournalCounts): 1 marked, 0 not, -1 unreadable.
bool DxMarkDone(Db& db, const QString& key, const QString& text = QString(), const QDateTime& when = {});
int DxMarkedDone(Db& db, const QString& key, const QDateTime& at = {});
// The key of a request a slave kept for the master (`token`, its own): the
// master's file takes the request and this mark in one, so that a copy the
// slave still holds (killed before it removed it) is not handed over twice.
QString DxHandedKey(const QString& token);
// The key of the last note pass of a station that handed every note SMS due
// to its route (the mark's time is the pass's, by that station's clock).
QString DxNotePassKey(const QString& station);
// The key under which a run on the gateway route keeps, until its
// bookkeeping lands, a composer's SMS it hands over, named by its first
// journal key (`key`): not a journal, no composer reads it (send_run.h).
QString DxHandingKey(const QString& key);

// Books what went out whole: each recipient's sent flag (also in the cached
// contact) or the note's sent mark, and removes any row queued for it; its
// journal goes, but a yearly greeting's, and one no contact holds, is kept as
// accepted whole instead, its one part's text the schedule text `strYyDate`
// it went with (empty: at once), which tells the occasion it went for. On
// gCnLocal, after the journal of what went was settled. False when a write
// failed.
bool DxBook(const QList<DxRecipient>& recipients, const QString& strYyDate = QString());

// Runs `writes` as one unit: all of them or none (a savepoint inside a
// transaction, else a transaction of its own). Its result, false when rolled
// back: the connection's errors are then those of the failure.
bool DxAtomically(Db& db, const std::function<bool()>& writes);

// The last commit on `db` is on the disk when it returns. A commit syncs the
// file, but the removal of its rollback journal is on the disk only with its
// folder: before that a power cut would roll the commit back.
void DxCommitOnDisk(Db& db);
