#include "modem_store.h"

#include "history.h"
#include "queue.h"

#include "core/station.h"
#include "platform/db.h"
#include "platform/services.h"

#include <algorithm>

namespace modem {

namespace {

Db& local() { return g().gCnLocal; }

}  // namespace

bool ModemStore::GetSjDxStackFromMdb(SjDxStackRow& row)
{
    if (!DxJournalsReady(local()))
        return false;
    // The rows the cards hold come first among the waiting ones at most.
    Query q(local(),
            QStringLiteral("SELECT StackId, BirthId, CzDxId, strComputer, datSendTime, strType, StartDate, Time, "
                           "strBirthType, strTitle, strTel, strContent, CsId FROM SjDxStack "
                           "WHERE intSendFlag = 0 ORDER BY StackId LIMIT ?"),
            {held_.size() + 1});
    while (q.next()) {
        const int32_t id = int32_t(q.integer(0));
        if (held_.contains(id))
            continue;
        row.StackId = id;
        row.BirthId = q.isNull(1) ? -1 : int32_t(q.integer(1));
        row.CzDxId = q.isNull(2) ? -1 : int32_t(q.integer(2));
        row.strComputer = q.textOrEmpty(3);
        row.datSendTime = DbParseDateTime(q.textOrEmpty(4));
        row.strType = q.textOrEmpty(5);
        row.StartDate = DbParseDate(q.textOrEmpty(6));
        row.Time = q.textOrEmpty(7);
        row.strBirthType = q.textOrEmpty(8);
        row.strTitle = q.textOrEmpty(9);
        row.strTel = q.textOrEmpty(10);
        row.strContent = q.textOrEmpty(11);
        row.CsId = q.isNull(12) ? -1 : int32_t(q.integer(12));
        return q.ok();
    }
    return false;
}

bool ModemStore::SetSjDxStackSendFlag(const SjDxStackRow& row, int flag)
{
    if (flag == 1) {
        held_.insert(row.StackId);
        return true;
    }
    held_.remove(row.StackId);
    return ::SetSjDxStackSendFlag(row, flag);
}

bool ModemStore::RecipientOf(const SjDxStackRow& row, DxRecipient& r)
{
    const QString kind = row.strType.trimmed();
    if (kind == QStringLiteral("记事短信")) {
        r = DxRecipient::note(row.strComputer.trimmed(), row.CzDxId, row.StartDate, row.Time.trimmed(), row.BirthId,
                              row.strTel.trimmed());
        return true;
    }
    if (!DxRecomposed(kind) || row.BirthId < 0)
        return false;
    r = DxRecipient::greeting(kind, row.BirthId, row.CzDxId, row.strTel.trimmed());
    return true;
}

bool ModemStore::PartsOf(const SjDxStackRow& row, const QStringList& parts, SendJournal& j)
{
    // A composer's row under its recipient's occasion (of unknown outcome it
    // never goes); a row a person asked for, and an SMS of no occasion, under
    // the row.
    QString key = DxQueueRowKey(row.StackId);
    DxRecipient r;
    if (row.CsId != DxQueuedByHand && RecipientOf(row, r))
        key = r.key();
    // What went of it counts as of the time it was queued, or of now when
    // the clock went back since: a clock gone ahead since takes nothing of it
    // for an earlier year's, and a card that handed it over after the clock
    // went back left what counts.
    const QDateTime now = svc().clock->now();
    const int found = DxJournalOf(local(), key, j,
                                  row.datSendTime.isValid() && row.datSendTime < now ? row.datSendTime : now);
    // An occasion booked whole (a booking keeps no parts' texts, a card
    // sending the row does) is one its composer saw as another when it
    // queued the row (it queues none it sees booked, and a booking takes
    // the rows queued for its occasion): the row is new, whatever the
    // clock said at either time.
    const bool earlier = found == 1 && j.complete() &&
                         std::all_of(j.segs().cbegin(), j.segs().cend(), [](const QString& s) { return s.isEmpty(); });
    if (found != 0 && !earlier)
        return found == 1;
    j = SendJournal({key}, parts);
    // A row of an earlier version of the program: the part it names was
    // handed over with no answer noted, those before it were acknowledged.
    if (row.CsId >= 0 && row.CsId < parts.size()) {
        for (int k = 0; k < row.CsId; ++k)
            j.set(k, DxPart::Accepted);
        j.set(row.CsId, DxPart::InFlight);
    }
    return true;
}

bool ModemStore::PartHanding(const SjDxStackRow& row, SendJournal& j, int part)
{
    if (local().inTransaction())
        return false;
    // A row cleared from the queue meanwhile is no error: the card finishes.
    j.set(part, DxPart::InFlight);
    if (DxAtomically(local(), [&] {
            return j.keep(local()) &&
                   local().exec(QStringLiteral("UPDATE SjDxStack SET intSendFlag = 1 WHERE StackId = ?"),
                                {row.StackId});
        })) {
        DxCommitOnDisk(local());  // the mark before the PDU
        return true;
    }
    j.set(part, DxPart::Missing);
    return false;
}

bool ModemStore::PartAnswered(int card, SendJournal& j, int part, bool accepted, bool& counted)
{
    counted = true;
    j.set(part, accepted ? DxPart::Accepted : DxPart::Missing);
    const QDate today = ClockToday();
    Unsaved& unsaved = unsaved_[card];
    if (unsaved.day != today)
        unsaved = {today, 0};
    if (accepted)
        ++unsaved.parts;
    if (local().inTransaction())
        return false;
    const bool noted = DxAtomically(local(), [&] {
        for (int k = 0; k < unsaved.parts && counted; ++k)
            counted = AddSjDxHaveSend(card, today);
        return j.keep(local());
    });
    if (noted) {
        DxCommitOnDisk(local());
        unsaved.parts = 0;  // written, or told as not written
    } else if (!counted) {
        unsaved.parts = 0;  // told
    }
    return noted;
}

void ModemStore::SaveCounts()
{
    const QDate today = ClockToday();
    for (auto it = unsaved_.begin(); it != unsaved_.end(); ++it) {
        Unsaved& u = it.value();
        if (u.day != today)
            u.parts = 0;
        if (u.parts == 0 || local().inTransaction())
            continue;
        const qint64 held = local().heldCount();
        const bool saved = DxAtomically(local(), [&] {
            bool counted = true;
            for (int k = 0; k < u.parts && counted; ++k)
                counted = AddSjDxHaveSend(it.key(), today);
            return counted;
        });
        if (saved || local().heldCount() == held)
            u.parts = 0;  // written, or never will be
    }
}

bool ModemStore::DelSjDxStackFromMdb(const SjDxStackRow& row)
{
    if (!::DelSjDxStackFromMdb(row))
        return false;
    held_.remove(row.StackId);
    return true;
}

int32_t ModemStore::GetSjDxHaveSend(int card, const QDate& day)
{
    const auto u = unsaved_.constFind(card);
    const int32_t unsaved = u != unsaved_.constEnd() && u->day == day ? u->parts : 0;
    Query q(local(), QStringLiteral("SELECT datDay, lngNums FROM SjDxHaveSend WHERE Id = ?"), {card});
    if (!q.next())
        return unsaved;
    if (DbParseDate(q.textOrEmpty(0)) != day || q.isNull(1))
        return unsaved;
    return int32_t(q.integer(1)) + unsaved;
}

bool ModemStore::AddSjDxHaveSend(int card, const QDate& day)
{
    const QString d = DbDateText(day);
    return local().exec(QStringLiteral("UPDATE SjDxHaveSend SET lngNums = CASE WHEN datDay = ? THEN lngNums + 1 "
                                       "ELSE 1 END, datDay = ? WHERE Id = ?"),
                        {d, d, card}) &&
           local().changes() == 1;
}

bool ModemStore::SaveDxHist(const DxHist& h)
{
    return ::SaveDxHist(h.strComputer, h.strType, h.BirthId, h.CzId, h.StartDate, h.Time, h.strBirthType, h.strTitle,
                        h.strTel, h.intTelNum, h.strContent, h.intDxNum, h.strDxUser, h.strYyDate, h.strStatus,
                        h.strFor);
}

bool ModemStore::SetSentFlag(const SjDxStackRow& row)
{
    // On gCnLocal like the rest of the success, so it stays inside the
    // driver's transaction. A row a person asked for books whom it names as
    // the other routes do (a batch's member by the number), when the
    // occasion's outcome is unknown.
    if (row.CsId == DxQueuedByHand) {
        const QList<DxRecipient> named =
            DxRecipientsOf(local(), row.strType, row.strComputer.trimmed(), row.BirthId, row.CzDxId, row.StartDate,
                           row.Time.trimmed(), row.strTitle.trimmed(), row.strTel.trimmed());
        QList<DxRecipient> resent;
        return DxResentOccasions(local(), named, resent) == 1 && DxBook(resent) && DxBookResent(local(), named);
    }
    DxRecipient r;
    return !RecipientOf(row, r) || DxBook({r});
}

int ModemStore::GetTypeAboutByTel(const QString& tel, QString& type, QString& about)
{
    type.clear();
    about.clear();
    return ::GetTypeAboutByTel(tel, type, about);
}

bool ModemStore::AddDxRcvToMdb(const QDateTime& when, const QString& type, const QString& about, const QString& tel,
                               const QString& content, const QString& dxUser)
{
    return ::AddDxRcvToMdb(when, type, about, tel, content, dxUser);
}

}  // namespace modem
