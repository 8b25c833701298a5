#include "modem_driver.h"

#include "core/contact_cache.h"
#include "core/database.h"
#include "core/station.h"
#include "pdu.h"
#include "platform/db.h"
#include "platform/services.h"
#include "serial_comm.h"

namespace modem {

namespace {

const QString kOk = QStringLiteral("\r\nOK\r\n");
const QString kPrompt = QStringLiteral("\r\n> ");

QDateTime Now() { return svc().clock->now(); }
qint64 Tick() { return svc().clock->msecs(); }

bool IsDigits(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return true;
}

}  // namespace

ModemDriver::Answer ModemDriver::answer(int i, const QString& expected) const
{
    const QString& r = gSjRcv[size_t(i)];
    if (r.contains(expected))
        return Answer::Ok;
    // A modem reports a refused SMS command as +CMS ERROR, a refused
    // equipment command as +CME ERROR.
    if (r.contains(QLatin1String("\r\nERROR\r\n")) || r.contains(QLatin1String("\r\n+CMS ERROR")) ||
        r.contains(QLatin1String("\r\n+CME ERROR")))
        return Answer::Error;
    if (Tick() < gSjCard[size_t(i)].ReplyDeadline)
        return Answer::Wait;
    return Answer::TimedOut;
}

bool ModemDriver::command(int i, const QString& text, int answerStep, int limitMs)
{
    SjCardState& c = card(i);
    PurgeCommBuffer(c.hCom.get(), true, false);
    PurgeCommBuffer(c.hCom.get(), false, true);
    rcv(i).clear();
    if (WriteSjCardComm(i, text)) {
        c.Step = int16_t(answerStep);
        c.ReplyDeadline = Tick() + limitMs;
        return true;
    }
    return false;
}

void ModemDriver::TimerMainApp(int i)
{
    SjCardState& c = card(i);
    if (c.Broken) {
        ProcComInterrupt(i);
        return;
    }
    switch (c.Job) {
    case 1: initStep(i); break;
    case 2: sendStep(i); break;
    case 3: inboxStep(i); break;
    default: break;
    }
}

// ---- init ----------------------------------------------------------------

QString ModemDriver::callForward() const
{
    const QString number = g().gDxSetup.DxTxContent[21].trimmed();
    if (number.isEmpty())
        return QStringLiteral("AT+CCFC=0,4");
    return QStringLiteral("AT+CCFC=0,3,\"") + number + QStringLiteral("\",129");
}

void ModemDriver::initStep(int i)
{
    SjCardState& c = card(i);
    auto run = [&](const QString& cmd, int limit) {
        if (!command(i, cmd + QLatin1Char('\r'), c.Step + 1, limit)) {
            CloseComm(i);
            ProcComInterrupt(i);
        }
    };
    auto wait = [&](int next, bool errorIsOk) {
        const int again = c.Step - 1;
        switch (answer(i, kOk)) {
        case Answer::Wait: return;
        case Answer::Ok: c.Step = int16_t(next); break;
        case Answer::Error:
            if (errorIsOk) {
                c.Step = int16_t(next);
                break;
            }
            [[fallthrough]];
        case Answer::TimedOut:
            c.Step = int16_t(again);
            ProcComOverTimeOrOpenFailure(i, 1);
            return;
        }
        if (next == 12)
            initDone(i);
    };
    switch (c.Step) {
    case 0:
        if (!c.hCom) {
            c.hCom = OpenComm(c.Com);
            if (!c.hCom) {
                ProcComOverTimeOrOpenFailure(i, 0);
                return;
            }
            c.Pending = {false, false};
            c.commOn = true;
            // A first write refused right after the open is tried again next tick.
            command(i, QStringLiteral("AT\r"), 1, 3000);
            return;
        }
        run(QStringLiteral("AT"), 3000);
        break;
    case 2: run(QStringLiteral("ATE0"), 3000); break;
    case 4: run(QStringLiteral("AT+CMGF=0"), 3000); break;
    case 6: run(QStringLiteral("AT+CLIP=0"), 3000); break;
    case 8: {
        const QString number = g().gDxSetup.DxTxContent[21].trimmed();
        if (!IsDigits(number)) {  // only digits go into the command
            c.Step = 10;
            break;
        }
        run(callForward(), 5000);
        break;
    }
    case 10: run(QStringLiteral("AT+CNMI=0,0,0,0,0"), 3000); break;
    case 1: wait(2, false); break;
    case 3: wait(4, false); break;
    case 5: wait(6, false); break;
    case 7: wait(8, false); break;
    case 9: wait(10, false); break;
    case 11: wait(12, true); break;
    default: break;
    }
}

void ModemDriver::initDone(int i)
{
    SjCardState& c = card(i);
    c.InitDone = true;
    if (c.ResumeSend) {
        c.ResumeSend = false;
        c.Job = 2;
        c.Step = 0;
        c.TimeSend = Now();
    } else {
        c.Job = 0;
        c.Step = 0;
        appOff(i);
    }
    SetSjCardOverTime(i, 0);
}

// ---- send ----------------------------------------------------------------

void ModemDriver::sendStep(int i)
{
    SjCardState& c = card(i);
    QString histText;
    for (int k = 0; k <= c.SegLast && k < c.Seg.size(); ++k)
        histText += c.Seg.at(k).trimmed();

    switch (c.Step) {
    case 0: {
        if (!c.InitDone || !c.hCom) {
            c.Job = 1;
            c.Step = 0;
            c.ResumeSend = true;
            c.TimeInit = Now();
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
        // The row notes the part before it goes out, so that neither a crash
        // nor a lost answer makes it go out twice.
        if (!store_->SetSjDxStackPartOut(c.Stack, c.SegCur)) {
            c.Step = 0;
            ProcDxSendOverTime(i, histText);
            return;
        }
        c.Stack.CsId = c.SegCur;
        if (!command(i, pdu.pdu + QChar(26), 3, 8000)) {
            CloseComm(i);
            ProcComInterrupt(i);
        }
        return;
    }
    case 3:
        switch (answer(i, kOk)) {
        case Answer::Wait: return;
        case Answer::Ok: partAcknowledged(i); return;
        case Answer::Error:
            // Refused: the part did not go out and may be tried again.
            if (store_->SetSjDxStackPartOut(c.Stack, c.SegCur - 1))
                c.Stack.CsId = c.SegCur - 1;
            c.Step = 0;
            ProcDxSendOverTime(i, histText);
            return;
        case Answer::TimedOut:
            // No answer to a PDU the modem took: it may have gone out, so it
            // is not sent again.
            failSend(i, histText);
            return;
        }
        return;
    default: return;
    }
}

void ModemDriver::partAcknowledged(int i)
{
    SjCardState& c = card(i);
    if (!store_->AddSjDxHaveSend(i, Now().date()))
        notices_ << QStringLiteral("更新生日数据库手机短信已发送条数失败 ") + AdoErrorList(g().gCnLocal);
    if (c.SegCur < c.SegLast) {
        ++c.SegCur;
        c.Step = 0;
        return;
    }
    QString histText;
    for (int k = 0; k <= c.SegLast && k < c.Seg.size(); ++k)
        histText += c.Seg.at(k).trimmed();
    recordSuccess(i, histText);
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
    Db& db = g().gCnLocal;
    DxHist h = hist(c.Stack);
    h.strContent = histText;
    h.intDxNum = c.SegLast + 1;
    h.strDxUser = c.Card.trimmed();
    h.strStatus = QStringLiteral("发送成功");

    const QString kind = c.Stack.strType.trimmed();
    const bool inTransaction = db.begin();
    bool histOk = store_->SaveDxHist(h);
    SetPanel(3, QStringLiteral("[卡") + QString::number(i + 1) + QLatin1Char(']') + kind + QStringLiteral("发送成功"));

    const int at = GetBirthIndexById(c.Stack.BirthId);
    if (at >= 0) {
        BirthRec& b = g().gBirth[size_t(at)];
        const int16_t cz = int16_t(c.Stack.CzDxId);
        if (kind == QStringLiteral("生日短信"))
            b.DxSend = "1";
        else if (kind == QStringLiteral("婚日短信"))
            b.DxSendHr = "1";
        else if (kind == QStringLiteral("满月短信"))
            b.DxSendMy = "1";
        else if (kind == QStringLiteral("百天短信"))
            b.DxSend100 = "1";
        else if (kind == QStringLiteral("半岁短信"))
            b.DxSendBs = "1";
        else if (kind == QStringLiteral("成长短信"))
            b.DxSendCz = cz;
        else if (kind == QStringLiteral("附加短信") && cz >= 1 && cz <= 8)
            b.DxSendFj[size_t(cz - 1)] = "1";
    }
    bool flagOk = store_->SetSentFlag(c.Stack);
    bool delOk = store_->DelSjDxStackFromMdb(c.Stack);
    if (inTransaction) {
        if (!(flagOk && delOk && db.commit())) {
            db.rollback();
            histOk = flagOk = delOk = false;
        }
    }
    // The SMS went out: whatever did not land in the transaction is written
    // on its own, so the history says so and the SMS is not queued again.
    if (!histOk)
        store_->SaveDxHist(h);
    if (!flagOk)
        store_->SetSentFlag(c.Stack);
    if (!delOk)
        store_->DelSjDxStackFromMdb(c.Stack);
    endSend(i);
}

void ModemDriver::endSend(int i)
{
    SjCardState& c = card(i);
    c.Stack = SjDxStackRow();
    c.Seg.clear();
    c.SegLast = 0;
    c.SegCur = 0;
    c.Job = 0;
    c.Step = 0;
    appOff(i);
}

// ---- inbox ----------------------------------------------------------------

void ModemDriver::inboxStep(int i)
{
    SjCardState& c = card(i);
    switch (c.Step) {
    case 0:
        if (!c.InitDone || !c.hCom) {
            c.Job = 1;
            c.Step = 0;
            c.ResumeSend = false;
            c.TimeInit = Now();
            return;
        }
        if (!command(i, QStringLiteral("AT+CMGL=4\r"), 1, 8000)) {
            CloseComm(i);
            ProcComInterrupt(i);
        }
        return;
    case 1:
        switch (answer(i, kOk)) {
        case Answer::Wait: return;
        case Answer::Ok:
            c.TimeInbox = Now();
            storeInbox(i);
            if (c.toDelete.isEmpty())
                endInbox(i);
            else
                c.Step = 2;
            return;
        default: endInbox(i); return;
        }
    case 2:
        if (c.toDelete.isEmpty()) {
            endInbox(i);
            return;
        }
        if (!command(i, QStringLiteral("AT+CMGD=") + QString::number(c.toDelete.first().first) + QLatin1Char('\r'), 3,
                     8000)) {
            CloseComm(i);
            ProcComInterrupt(i);
        }
        return;
    case 3: {
        const Answer a = answer(i, kOk);
        if (a == Answer::Wait)
            return;
        const QString pdu = c.toDelete.takeFirst().second;
        if (a == Answer::Ok)
            c.storedNotDeleted.removeAll(pdu);
        if (c.toDelete.isEmpty())
            endInbox(i);
        else
            c.Step = 2;
        return;
    }
    default: return;
    }
}

// Stores every listed message that passed the checks; only those are
// deleted from the device afterwards, by their own index.
void ModemDriver::storeInbox(int i)
{
    SjCardState& c = card(i);
    const QList<ListedSms> entries = ParseCmglListing(rcv(i));
    QStringList listed;
    c.toDelete.clear();
    for (const ListedSms& e : entries) {
        listed << e.pdu;
        if (c.storedNotDeleted.contains(e.pdu)) {  // stored before, its deletion failed
            c.toDelete.append({e.index, e.pdu});
            continue;
        }
        QString type, about;
        store_->GetTypeAboutByTel(e.number, type, about);
        QDateTime when = DbParseDateTime(e.dateText);
        if (!when.isValid())
            when = Now();
        if (!store_->AddDxRcvToMdb(when, type, about, e.number, e.text, g().gDxSetup.DxUser.trimmed()))
            continue;
        c.storedNotDeleted << e.pdu;
        c.toDelete.append({e.index, e.pdu});
        newSmOn = true;
        svc().music->play(g().dataDir() + QStringLiteral("短信铃声.mp3"));
    }
    for (int k = c.storedNotDeleted.size() - 1; k >= 0; --k)
        if (!listed.contains(c.storedNotDeleted.at(k)))
            c.storedNotDeleted.removeAt(k);
}

void ModemDriver::endInbox(int i)
{
    SjCardState& c = card(i);
    c.TimeInbox = Now();
    c.toDelete.clear();
    c.Job = 0;
    c.Step = 0;
    appOff(i);
}

}  // namespace modem
