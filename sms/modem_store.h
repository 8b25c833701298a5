#pragma once
// What the card driver reads and writes in the database: the queue rows, the
// cards' day counts, the history, the sent flags and received SMS. All on the
// local connection of the master. Virtual so tests can make one call fail.
#include "modem_records.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace modem {

struct DxHist {
    QString strComputer, strType;
    int32_t BirthId = -1, CzId = -1;
    QDate StartDate;
    QString Time, strBirthType, strTitle, strTel;
    int intTelNum = 1;
    QString strContent;
    int intDxNum = 0;
    QString strDxUser, strYyDate, strStatus, strFor;
};

class ModemStore {
public:
    virtual ~ModemStore() = default;
    // The oldest waiting row that no card holds; false when none waits or on
    // error. Read once the journals count what a run that died left and what
    // an earlier version kept (DxJournalsReady), which may drop rows.
    virtual bool GetSjDxStackFromMdb(SjDxStackRow& row);
    // Taking a row (1) is noted here only: the rows only this program takes
    // are all waiting again at its next start, so the mark need not wait for
    // the disk. The row says it is taken once its first part goes out.
    // Giving it back (0) is written at once.
    virtual bool SetSjDxStackSendFlag(const SjDxStackRow& row, int flag);
    // What became of each part of the row's SMS (`parts` its parts as cut
    // now): kept under its recipient's occasion for a composer's greeting or
    // note SMS (composed again until sent; of unknown outcome, the row never
    // goes), else under the row: a row a person asked for (DxQueuedByHand) is
    // an SMS of its own. False when it cannot be read now (the row waits).
    virtual bool PartsOf(const SjDxStackRow& row, const QStringList& parts, SendJournal& j);
    // Part `part` is about to be handed to a modem: noted on the disk, the row
    // marked taken; false when that failed or when the connection is inside a
    // transaction, where the mark could not reach the disk first (the part
    // must not go out).
    virtual bool PartHanding(const SjDxStackRow& row, SendJournal& j, int part);
    // The modem answered part `part` (`accepted`: it counts one more for card
    // `card` today): noted on the disk. False when the answer was not noted;
    // `counted` false when the day count was not written. A count the file
    // did not take (held by another station) is kept and written with the
    // next one of the card that day; the day counts read include it.
    virtual bool PartAnswered(int card, SendJournal& j, int part, bool accepted, bool& counted);
    // Writes the day counts kept for a held file; those of a past day go.
    void SaveCounts();
    virtual bool DelSjDxStackFromMdb(const SjDxStackRow& row);
    virtual int32_t GetSjDxHaveSend(int card, const QDate& day);
    // One more part for the card on `day`; false on failure (no message box).
    virtual bool AddSjDxHaveSend(int card, const QDate& day);
    // Updates the earlier unsuccessful row of the same SMS or adds one.
    virtual bool SaveDxHist(const DxHist& h);
    // The database call of the row's kind (sent flag, also in the cached
    // contact, or note mark, and its occasion's journal goes); true for kinds
    // without one.
    virtual bool SetSentFlag(const SjDxStackRow& row);
    // 1 found, 0 none, -1 failed.
    virtual int GetTypeAboutByTel(const QString& tel, QString& type, QString& about);
    virtual bool AddDxRcvToMdb(const QDateTime& when, const QString& type, const QString& about, const QString& tel,
                               const QString& content, const QString& dxUser);

    // The cards are made anew: they hold no row.
    void forgetTaken() { held_.clear(); }

    // The recipient and occasion a row of a greeting or note SMS is for;
    // false for the other kinds, and for a greeting of no contact.
    static bool RecipientOf(const SjDxStackRow& row, DxRecipient& r);

private:
    QSet<int32_t> held_;  // rows the cards took
    struct Unsaved {
        QDate day;
        int parts = 0;
    };
    QHash<int, Unsaved> unsaved_;  // parts counted by card, not yet written
};

}  // namespace modem
