#include "modem_driver.h"

#include "history.h"
#include "routes.h"

#include "core/station.h"
#include "platform/services.h"

namespace modem {

QStringList SplitSms(const QString& text, const QString& signature)
{
    QStringList parts = SmsPieces(text, 70 - signature.size());
    if (parts.isEmpty())
        parts << QString();
    for (QString& p : parts)
        p += signature;
    return parts;
}

void ModemDriver::tmrSjDxStack()
{
    if (g().gSjExit)
        return;
    // A second after the file was met held by another station the
    // dispatcher leaves it alone.
    if (svc().clock->msecs() < restUntil_)
        return;
    FileTurn turn(*this);
    bookKept();
    store_->SaveCounts();
    const DxSetupRec& s = g().gDxSetup;
    for (int i = 0; i < cardCount(); ++i) {
        SjCardState& c = card(i);
        const QDateTime now = svc().clock->now();
        if (c.Job != 0 || SecsSince(c.TimeJob) < 4)
            continue;
        SjDxStackRow row;
        if (!store_->GetSjDxStackFromMdb(row)) {
            if (c.SjType.trimmed() == QLatin1String("0") && SecsSince(c.TimeInbox) >= 30) {
                c.Job = 3;
                c.Step = 0;
                c.TimeJob = now;
                appOn(i);
            }
            continue;
        }
        SendJournal j;
        if (!store_->PartsOf(row, SplitSms(row.strContent.trimmed(), DxSignature()), j))
            continue;
        // A part handed over by a card that stopped: recorded as of unknown
        // outcome, the row goes (unless a card sends that SMS right now).
        if (j.has(DxPart::InFlight)) {
            if (!sending(j))
                bookUnknown(row, j.segs(), j, DxReasonBroken(), s.DxUser.trimmed(), -1);
            continue;
        }
        if (j.has(DxPart::Unknown)) {  // its own outcome is unknown: it never goes again
            store_->DelSjDxStackFromMdb(row);
            continue;
        }
        // Hour boundaries passed since the day the row was queued began. A
        // row whose every part went (its booking lost with the program, or
        // kept for a held file) is booked as sent whatever its age.
        const QDateTime dayStart(row.datSendTime.date(), QTime(0, 0));
        if (!j.complete() && SecsBetween(dayStart, now) / 3600 > qint64(s.intSjStackKeep) * 24) {
            DxHist h = hist(row);
            h.strContent = row.strContent.trimmed();
            h.strDxUser = s.DxUser.trimmed();
            h.strStatus = QStringLiteral("取消发送");
            h.strFor = QStringLiteral("手机短信发送时间过期");
            store_->SaveDxHist(h);
            store_->DelSjDxStackFromMdb(row);
            continue;
        }
        // Parts acknowledged before stay out.
        if (s.intSjDayLim - store_->GetSjDxHaveSend(i, now.date()) < j.missing().size())
            continue;
        // The taken flag is what keeps other cards off the row: no flag, no send.
        if (!store_->SetSjDxStackSendFlag(row, 1))
            continue;
        takeRow(i, row, j);
    }
}

bool ModemDriver::sending(const SendJournal& j)
{
    for (const SjCardState& c : gSjCard)
        if (c.Job == 2 && c.Parts && c.Parts->keys() == j.keys())
            return true;
    return false;
}

void ModemDriver::takeRow(int i, const SjDxStackRow& row, const SendJournal& j)
{
    SjCardState& c = card(i);
    const QDateTime now = svc().clock->now();
    c.Stack = row;
    c.Seg = j.segs();  // a journal continued goes on with its own texts
    c.SegLast = int16_t(c.Seg.size() - 1);
    c.Parts = j;
    const int first = j.firstMissing();
    c.SegCur = int16_t(first < 0 ? c.Seg.size() : first);
    c.PduQueued = 0;
    c.Job = 2;
    c.Step = 0;
    c.TimeSend = now;
    c.TimeJob = now;
    appOn(i);
}

}  // namespace modem
