// The send job of a card: one queued SMS part by part, then the success
// with its history row and the bookkeeping of its kind.
#include "modem_driver.h"

#include "history.h"

#include "core/database.h"
#include "core/station.h"
#include "pdu.h"
#include "platform/db.h"
#include "platform/services.h"
#include "serial_comm.h"

namespace modem {

namespace {

const QString kPrompt = QStringLiteral("\r\n> ");
// How long a card leaves the file alone after it met it held.
constexpr int kHeldRestMs = 1000;

}  // namespace

// The parts, each trimmed, joined without separator.
QString ModemDriver::histText(int i)
{
    const SjCardState& c = card(i);
    QString text;
    for (int k = 0; k <= c.SegLast && k < c.Seg.size(); ++k)
        text += c.Seg.at(k).trimmed();
    return text;
}

void ModemDriver::sendStep(int i)
{
    SjCardState& c = card(i);
    if (svc().clock->msecs() < c.RestUntil)
        return;
    const QString histText = this->histText(i);

    switch (c.Step) {
    case 0: {
        if (!c.InitDone || !c.hCom) {
            c.Job = 1;
            c.Step = 0;
            c.ResumeSend = true;
            c.TimeInit = svc().clock->now();
            return;
        }
        if (c.SegCur > c.SegLast) {  // every part went out before: only the bookkeeping is left
            recordSuccess(i, histText);
            return;
        }
        SubmitPdu pdu;
        if (!BuildSubmitPdu(c.Stack.strTel, c.Seg.value(c.SegCur).trimmed(), c.SjType, pdu)) {
            failSend(i, histText);  // a number no modem can take
            return;
        }
        if (!command(i, QStringLiteral("AT+CMGS=") + QString::number(pdu.cmgsLength) + QLatin1Char('\r'), 1, 3000)) {
            CloseComm(i);
            ProcComInterrupt(i);
        }
        return;
    }
    case 1:
        switch (answer(i, kPrompt)) {
        case Answer::Wait: return;
        case Answer::Ok: c.Step = 2; return;
        default:
            c.Step = 0;
            ProcDxSendOverTime(i, histText);
            return;
        }
    case 2: {
        SubmitPdu pdu;
        BuildSubmitPdu(c.Stack.strTel, c.Seg.value(c.SegCur).trimmed(), c.SjType, pdu);
        // The part is noted as handed over before it goes out, so that neither
        // a crash nor a lost answer makes it go out twice.
        const qint64 held = g().gCnLocal.heldCount();
        if (!store_->PartHanding(c.Stack, *c.Parts, c.SegCur)) {
            c.Step = 0;
            if (g().gCnLocal.heldCount() != held) {
                // Another station holds the file: the modem's prompt is
                // cancelled (ESC) and the part tried again a moment later,
                // the card's time for the send starting anew.
                WriteSjCardComm(i, QString(QChar(27)));
                c.RestUntil = svc().clock->msecs() + kHeldRestMs;
                c.TimeSend = svc().clock->now();
                return;
            }
            ProcDxSendOverTime(i, histText);
            return;
        }
        if (!command(i, pdu.pdu + QChar(26), 3, 8000)) {
            partRefused(i);  // the line took none of it
            CloseComm(i);
            ProcComInterrupt(i);
            return;
        }
        c.PduQueued = c.hCom ? c.hCom->bytesToWrite() : 0;
        return;
    }
    case 3:
        switch (answer(i, kAtOk)) {
        case Answer::Wait: return;
        case Answer::Ok: partAcknowledged(i); return;
        case Answer::Error:
            // Refused: the part did not go out and may be tried again.
            partRefused(i);
            c.Step = 0;
            ProcDxSendOverTime(i, histText);
            return;
        case Answer::TimedOut:
            pduLeft(i);
            if (c.PduQueued > 0) {  // it never reached the device
                partRefused(i);
                c.Step = 0;
                ProcDxSendOverTime(i, histText);
                return;
            }
            // The modem took the PDU and never answered: it may have gone
            // out, so it is not sent again, nor booked as sent.
            unknownSend(i, DxReasonNoAnswer());
            return;
        }
        return;
    default: return;
    }
}

// Some of the PDU was handed to the device: it left.
void ModemDriver::pduLeft(int i)
{
    SjCardState& c = card(i);
    if (c.PduQueued > 0 && c.hCom && c.hCom->bytesToWrite() < c.PduQueued)
        c.PduQueued = 0;
}

// The part did not go out: noted, so that a later try of the row hands it over.
void ModemDriver::partRefused(int i)
{
    SjCardState& c = card(i);
    bool counted = true;
    store_->PartAnswered(i, *c.Parts, c.SegCur, false, counted);
}

void ModemDriver::partAcknowledged(int i)
{
    SjCardState& c = card(i);
    bool counted = true;
    // Not noted, the part counts as handed over without answer should the
    // program stop before the SMS is booked: it never goes again.
    store_->PartAnswered(i, *c.Parts, c.SegCur, true, counted);
    if (!counted)
        notices_ << QStringLiteral("更新生日数据库手机短信已发送条数失败 ") + AdoErrorList(g().gCnLocal);
    c.PduQueued = 0;
    ++c.SegCur;
    while (c.SegCur <= c.SegLast && c.Parts->states().at(c.SegCur) != QChar(DxPart::Missing))
        ++c.SegCur;
    if (c.SegCur <= c.SegLast) {
        c.Step = 0;
        return;
    }
    recordSuccess(i, histText(i));
}

DxHist ModemDriver::hist(const SjDxStackRow& row) const
{
    DxHist h;
    h.strComputer = row.strComputer.trimmed();
    h.strType = row.strType.trimmed();
    h.BirthId = row.BirthId;
    h.CzId = row.CzDxId;
    h.StartDate = row.StartDate;
    h.Time = row.Time.trimmed();
    h.strBirthType = row.strBirthType.trimmed();
    h.strTitle = row.strTitle.trimmed();
    h.strTel = row.strTel.trimmed();
    h.intTelNum = 1;
    return h;
}

void ModemDriver::recordSuccess(int i, const QString& histText)
{
    SjCardState& c = card(i);
    DxHist h = hist(c.Stack);
    h.strContent = histText;
    h.intDxNum = c.SegLast + 1;
    h.strDxUser = c.Card.trimmed();
    h.strStatus = QStringLiteral("发送成功");
    const QString panel =
        QStringLiteral("[卡") + QString::number(i + 1) + QLatin1Char(']') + c.Stack.strType.trimmed() + QStringLiteral("发送成功");

    bookOrKeep(c.Stack, [this, h, panel, row = c.Stack, parts = *c.Parts] {
        Db& db = g().gCnLocal;
        const qint64 held = db.heldCount();
        const bool inTransaction = db.begin();
        if (!inTransaction && db.heldCount() != held)
            return false;
        bool histOk = store_->SaveDxHist(h);
        SetPanel(3, panel);
        // Its journal first: the booking may keep its occasion's.
        bool settled = parts.settle(db);
        // Also marks the cached contact.
        bool flagOk = store_->SetSentFlag(row);
        bool delOk = store_->DelSjDxStackFromMdb(row);
        if (inTransaction) {
            if (!(flagOk && delOk && settled && db.commit())) {
                db.rollback();
                if (db.heldCount() != held)
                    return false;  // nothing landed: booked whole later
                histOk = flagOk = delOk = settled = false;
            }
        }
        // The SMS went out: whatever did not land in the transaction is
        // written on its own, so the history says so and the SMS is not
        // queued again.
        if (!histOk)
            store_->SaveDxHist(h);
        if (!settled)
            parts.settle(db);
        if (!flagOk)
            store_->SetSentFlag(row);
        if (!delOk)
            store_->DelSjDxStackFromMdb(row);
        return true;
    });
    endSend(i);
}

void ModemDriver::endSend(int i)
{
    SjCardState& c = card(i);
    c.Stack = SjDxStackRow();
    c.Seg.clear();
    c.SegLast = 0;
    c.SegCur = 0;
    c.Parts.reset();
    c.PduQueued = 0;
    c.Job = 0;
    c.Step = 0;
    appOff(i);
}

}  // namespace modem
