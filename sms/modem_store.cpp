#include "modem_store.h"

#include "history.h"
#include "queue.h"
#include "sent_flags.h"

#include "core/station.h"
#include "platform/db.h"

namespace modem {

namespace {

Db& local() { return g().gCnLocal; }

// The queue's routines find a row by its StackId alone.
::SjDxStackRow queueRow(const SjDxStackRow& row)
{
    ::SjDxStackRow r;
    r.StackId = row.StackId;
    return r;
}

}  // namespace

bool ModemStore::GetSjDxStackFromMdb(SjDxStackRow& row)
{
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
    return ::SetSjDxStackSendFlag(queueRow(row), flag);
}

SendJournal ModemStore::PartsOf(const SjDxStackRow& row, int parts, const QString& signature)
{
    const QString type = row.strType.trimmed();
    QString key = SendJournalKey({QStringLiteral("SjDxStack"), row.BirthId, row.CzDxId, row.strComputer.trimmed(), type,
                                  row.StartDate, row.Time.trimmed(), row.strBirthType.trimmed(), row.strTitle.trimmed(),
                                  row.strTel.trimmed(), row.strContent.trimmed(), signature});
    // A greeting or note for no contact was queued by hand: an SMS of its own.
    if (!DxRecomposed(type) || row.BirthId < 0)
        key += QChar(0x1f) + QString::number(row.StackId);
    SendJournal j(local(), key, parts);
    // A row from before the journal: the part it names was handed over with
    // no answer noted, those before it were acknowledged.
    if (row.CsId >= 0 && row.CsId < parts && !j.has(DxPart::Accepted) && !j.has(DxPart::InFlight) &&
        !j.has(DxPart::Unknown)) {
        for (int k = 0; k < row.CsId; ++k)
            j.accepted(k);
        j.handing(row.CsId);
    }
    return j;
}

bool ModemStore::PartHanding(const SjDxStackRow& row, SendJournal& j, int part)
{
    // A row cleared from the queue meanwhile is no error: the card finishes.
    const SendJournal before = j;
    if (DxAtomically(local(), [&] {
            return j.handing(part) &&
                   local().exec(QStringLiteral("UPDATE SjDxStack SET intSendFlag = 1 WHERE StackId = ?"),
                                {row.StackId});
        })) {
        if (!local().inTransaction())
            DxCommitOnDisk(local());  // the mark before the PDU
        return true;
    }
    j = before;
    return false;
}

bool ModemStore::DelSjDxStackFromMdb(const SjDxStackRow& row)
{
    if (!::DelSjDxStackFromMdb(queueRow(row)))
        return false;
    held_.remove(row.StackId);
    return true;
}

int32_t ModemStore::GetSjDxHaveSend(int card, const QDate& day)
{
    Query q(local(), QStringLiteral("SELECT datDay, lngNums FROM SjDxHaveSend WHERE Id = ?"), {card});
    if (!q.next())
        return 0;
    if (DbParseDate(q.textOrEmpty(0)) != day || q.isNull(1))
        return 0;
    return int32_t(q.integer(1));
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
    // The note mark goes in on gCnLocal like the rest of the success, so it
    // stays inside the driver's transaction.
    if (row.strType.trimmed() == QStringLiteral("记事短信"))
        return local().exec(QStringLiteral("INSERT INTO JsTxFlag (strComputer, JsId, StartDate, Time, SrId) "
                                           "VALUES (?, ?, ?, ?, ?)"),
                            {row.strComputer.trimmed(), row.CzDxId, DbDateText(row.StartDate), row.Time.trimmed(),
                             row.BirthId});
    return SetDxSendOfRow(row.strType, row.BirthId, row.CzDxId);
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
