#include "modem_driver.h"

#include "core/station.h"
#include "platform/services.h"

namespace modem {

QStringList SplitSms(const QString& text, const QString& signature)
{
    const int p = 70 - int(signature.size());
    QStringList parts;
    int at = 0;
    do {
        int n = qMin(p, int(text.size()) - at);
        if (n > 1 && at + n < text.size() && text.at(at + n - 1).isHighSurrogate())
            --n;  // keep the pair together in the next part
        parts << text.mid(at, n) + signature;
        at += n;
    } while (at < text.size());
    return parts;
}

void ModemDriver::tmrSjDxStack()
{
    if (g().gSjExit)
        return;
    const DxSetupRec& s = g().gDxSetup;
    for (int i = 0; i < cardCount(); ++i) {
        SjCardState& c = card(i);
        const QDateTime now = svc().clock->now();
        if (c.Job != 0 || SecsBetween(c.TimeJob, now) < 4)
            continue;
        SjDxStackRow row;
        if (!store_->GetSjDxStackFromMdb(row)) {
            if (c.SjType.trimmed() == QLatin1String("0") && SecsBetween(c.TimeInbox, now) >= 30) {
                c.Job = 3;
                c.Step = 0;
                c.TimeJob = now;
                appOn(i);
            }
            continue;
        }
        // Hour boundaries passed since the day the row was queued began.
        const QDateTime dayStart(row.datSendTime.date(), QTime(0, 0));
        if (SecsBetween(dayStart, now) / 3600 > qint64(s.intSjStackKeep) * 24) {
            DxHist h = hist(row);
            h.strContent = row.strContent.trimmed();
            h.strDxUser = s.DxUser.trimmed();
            h.strStatus = QStringLiteral("取消发送");
            h.strFor = QStringLiteral("手机短信发送时间过期");
            store_->SaveDxHist(h);
            store_->DelSjDxStackFromMdb(row);
            continue;
        }
        const QString tail = s.DxTail.trimmed();
        const QString signature = tail.isEmpty() ? QString() : QStringLiteral("【") + tail + QStringLiteral("】");
        const QStringList parts = SplitSms(row.strContent.trimmed(), signature);
        const int first = row.CsId >= 0 ? row.CsId + 1 : 0;  // parts that went out before stay out
        const int remaining = qMax(0, int(parts.size()) - first);
        if (s.intSjDayLim - store_->GetSjDxHaveSend(i, now.date()) < remaining)
            continue;
        // The taken flag is what keeps other cards off the row: no flag, no send.
        if (!store_->SetSjDxStackSendFlag(row, 1))
            continue;
        takeRow(i, row, parts);
    }
}

void ModemDriver::takeRow(int i, const SjDxStackRow& row, const QStringList& parts)
{
    SjCardState& c = card(i);
    const QDateTime now = svc().clock->now();
    c.Stack = row;
    c.Seg = parts;
    c.SegLast = int16_t(parts.size() - 1);
    c.SegCur = int16_t(row.CsId >= 0 ? row.CsId + 1 : 0);
    c.Job = 2;
    c.Step = 0;
    c.TimeSend = now;
    c.TimeJob = now;
    appOn(i);
}

}  // namespace modem
