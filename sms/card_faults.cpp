#include "modem_driver.h"

#include "core/station.h"
#include "platform/services.h"

namespace modem {

namespace {

QString CardTag(int i) { return QStringLiteral("[卡") + QString::number(i + 1) + QLatin1Char(']'); }
const QString kNoteEnd = QStringLiteral("手机/短信猫故障>");

}  // namespace

void ModemDriver::giveRowBack(int i)
{
    SjCardState& c = card(i);
    if (c.Stack.StackId != 0)
        store_->SetSjDxStackSendFlag(c.Stack, 0);
}

void ModemDriver::resetCard(int i)
{
    SjCardState& c = card(i);
    c.Job = 0;
    c.Step = 0;
    c.Stack = SjDxStackRow();
    c.Seg.clear();
    c.SegLast = 0;
    c.SegCur = 0;
    c.ResumeSend = false;
    c.TimeJob = svc().clock->now();
    c.InitDone = false;
    appOff(i);
}

void ModemDriver::ProcComOverTimeOrOpenFailure(int i, int kind)
{
    SjCardState& c = card(i);
    if (kind == 1 && SecsBetween(c.TimeInit, svc().clock->now()) < 10)
        return;
    SetPanel(3, CardTag(i) + QStringLiteral("启动失败,手机/短信猫故障"));
    giveRowBack(i);
    resetCard(i);
    SetSjCardOverTime(i, 1);
}

void ModemDriver::ProcComInterrupt(int i)
{
    SjCardState& c = card(i);
    if (c.hCom)
        CloseComm(i);
    SetPanel(3, CardTag(i) + QStringLiteral("通讯中断,手机/短信猫故障"));
    giveRowBack(i);
    resetCard(i);
    c.Broken = false;
    SetSjCardOverTime(i, 1);
}

void ModemDriver::ProcDxSendOverTime(int i, const QString& histText)
{
    if (SecsBetween(card(i).TimeSend, svc().clock->now()) < 40)
        return;
    failSend(i, histText);
}

// Gives up the row: it leaves the queue and the history says it failed. When
// a part went out already the kind's sent flag is set, so that the composer
// does not queue the whole SMS again; the history counts the parts that were
// acknowledged.
void ModemDriver::failSend(int i, const QString& histText)
{
    SjCardState& c = card(i);
    store_->DelSjDxStackFromMdb(c.Stack);
    SetPanel(3, CardTag(i) + c.Stack.strType.trimmed() + QStringLiteral("发送失败，短信发送异常"));
    DxHist h = hist(c.Stack);
    h.strContent = histText;
    h.intDxNum = c.SegCur;
    h.strDxUser = c.Card.trimmed();
    h.strStatus = QStringLiteral("发送失败");
    h.strFor = QStringLiteral("短信发送异常");
    store_->SaveDxHist(h);
    if (c.Stack.CsId >= 0)
        store_->SetSentFlag(c.Stack);
    endSend(i);
}

void ModemDriver::SetSjCardOverTime(int i, int kind)
{
    QString& note = g().gTxStatus[0];
    const int n = i + 1;
    const QString item = QStringLiteral("卡") + QString::number(n);
    if (note.isEmpty()) {
        if (kind == 1)
            note = QLatin1Char('<') + item + kNoteEnd;
        return;
    }
    QStringList items = note.left(note.size() - kNoteEnd.size()).mid(1).split(QLatin1Char(','));
    const bool listed = items.contains(item);
    if (kind == 1) {
        if (listed)
            return;
        int at = 0;
        while (at < items.size() && items.at(at).mid(1).toInt() < n)
            ++at;
        items.insert(at, item);
    } else {
        if (!listed)
            return;
        items.removeAll(item);
    }
    note = items.isEmpty() ? QString() : QLatin1Char('<') + items.join(QLatin1Char(',')) + kNoteEnd;
}

void ModemDriver::Timer3()
{
    bool busy = false;
    for (const SjCardState& c : gSjCard)
        busy = busy || c.Job != 0;
    if (open_ && busy) {
        timer3Step = (timer3Step + 1) % 8;
        SetPanel(2, QString(timer3Step, QLatin1Char('>')));
    } else {
        SetPanel(2, QString());
        timer3Step = 0;
    }
}

void ModemDriver::TimerDxNewSm()
{
    newSmBlink = !newSmBlink;
    if (onNewSmBlink)
        onNewSmBlink(newSmBlink);
}

void ModemDriver::stopNewSmBlink()
{
    newSmOn = false;
    newSmBlink = false;
    if (onNewSmStop)
        onNewSmStop();
}

void ModemDriver::TimerExit()
{
    bool waiting = false;
    for (int i = 0; i < cardCount(); ++i) {
        SjCardState& c = card(i);
        if (c.Job == 0 && c.hCom) {
            if (!c.Pending[0] && !c.Pending[1] && c.hCom->bytesToWrite() == 0)
                CloseComm(i);
            else
                c.CloseReq = true;
        }
        waiting = waiting || c.Job != 0 || c.hCom;
    }
    if (waiting)
        return;
    exitOn = false;
    CloseSjCards();
    if (onExitDone)
        onExitDone();
}

}  // namespace modem
