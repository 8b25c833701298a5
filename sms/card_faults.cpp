#include "modem_driver.h"

#include "history.h"

#include "core/station.h"
#include "platform/db.h"
#include "platform/services.h"

namespace modem {

namespace {

QString CardTag(int i) { return QStringLiteral("[卡") + QString::number(i + 1) + QLatin1Char(']'); }
const QString kNoteEnd = QStringLiteral("手机/短信猫故障>");

}  // namespace

void ModemDriver::giveRowBack(int i)
{
    SjCardState& c = card(i);
    if (c.Stack.StackId == 0)
        return;
    Db& db = g().gCnLocal;
    const qint64 held = db.heldCount();
    if (store_->SetSjDxStackSendFlag(c.Stack, 0) || db.heldCount() == held)
        return;
    // The held file keeps it marked taken: marked waiting once the file is
    // free, unless a card took it again meanwhile.
    kept_.push_back({SjDxStackRow(), [this, row = c.Stack] {
                         for (const SjCardState& k : gSjCard)
                             if (k.Job != 0 && k.Stack.StackId == row.StackId)
                                 return true;
                         Db& db = g().gCnLocal;
                         const qint64 held = db.heldCount();
                         return store_->SetSjDxStackSendFlag(row, 0) || db.heldCount() == held;
                     }});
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
    c.Parts.reset();
    c.PduQueued = 0;
    c.ResumeSend = false;
    c.TimeJob = svc().clock->now();
    c.InitDone = false;
    appOff(i);
}

void ModemDriver::ProcComOverTimeOrOpenFailure(int i, int kind)
{
    SjCardState& c = card(i);
    if (kind == 1 && SecsSince(c.TimeInit) < 10)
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
    // A PDU the line took before it broke, without answer: its outcome is
    // unknown. One the line never took is still to go out.
    if (c.Job == 2 && c.Parts && c.Parts->has(DxPart::InFlight)) {
        if (c.PduQueued > 0)
            partRefused(i);
        else
            unknownSend(i, DxReasonBroken(), false);
    }
    giveRowBack(i);
    resetCard(i);
    c.Broken = false;
    SetSjCardOverTime(i, 1);
}

void ModemDriver::ProcDxSendOverTime(int i, const QString& histText)
{
    if (SecsSince(card(i).TimeSend) < 40)
        return;
    failSend(i, histText);
}

// Gives up the row: it leaves the queue and the history says it failed. The
// sent flag stays: its composer queues the SMS again, and for greetings and
// note SMS the parts acknowledged so far are not sent again.
void ModemDriver::failSend(int i, const QString& histText)
{
    SjCardState& c = card(i);
    SetPanel(3, CardTag(i) + c.Stack.strType.trimmed() + QStringLiteral("发送失败，短信发送异常"));
    DxHist h = hist(c.Stack);
    h.strContent = histText;
    h.intDxNum = 0;
    h.strDxUser = c.Card.trimmed();
    h.strStatus = QStringLiteral("发送失败");
    h.strFor = QStringLiteral("短信发送异常");
    bookOrKeep(c.Stack, [this, h, row = c.Stack, parts = c.Parts] {
        Db& db = g().gCnLocal;
        const qint64 held = db.heldCount();
        const bool inTransaction = db.begin();
        if (!inTransaction && db.heldCount() != held)
            return false;
        store_->DelSjDxStackFromMdb(row);
        store_->SaveDxHist(h);
        if (parts && parts->continued())
            parts->keep(db);
        else if (parts)
            parts->settle(db);
        if (inTransaction && !db.commit()) {
            db.rollback();
            if (db.heldCount() != held)
                return false;
        }
        return true;
    });
    endSend(i);
}

// The card handed a PDU over and got no answer: recorded as of unknown
// outcome, never as sent, and not sent again by itself.
void ModemDriver::unknownSend(int i, const QString& reason, bool end)
{
    SjCardState& c = card(i);
    if (!c.Parts)
        return;  // no part was handed over
    bookUnknown(c.Stack, c.Seg.mid(0, c.SegLast + 1), *c.Parts, reason, c.Card.trimmed(), i);
    c.Stack.StackId = 0;  // the row is gone
    if (end)
        endSend(i);
}

void ModemDriver::bookUnknown(const SjDxStackRow& row, const QStringList& parts, SendJournal& j, const QString& reason,
                              const QString& user, int i)
{
    DxHist h = hist(row);
    for (const QString& p : parts)
        h.strContent += p.trimmed();
    h.intDxNum = 0;
    h.strDxUser = user;
    h.strStatus = DxStatusUnknown();
    h.strFor = reason;
    j.unknownNow();
    // Kept under its recipient's occasion, so that no composer queues it
    // again; a row's own journal goes with the row.
    auto book = [this, h, row, j] {
        Db& db = g().gCnLocal;
        const qint64 held = db.heldCount();
        auto journal = [&] { return j.continued() ? j.keep(db) : j.settle(db); };
        if (DxAtomically(db, [&] { return store_->SaveDxHist(h) && journal() && store_->DelSjDxStackFromMdb(row); }))
            return true;
        if (db.heldCount() != held)
            return false;
        // Each on its own: the row must not go out again.
        store_->SaveDxHist(h);
        journal();
        store_->DelSjDxStackFromMdb(row);
        return true;
    };
    // A row the dispatcher found is looked at again while it stays.
    if (i >= 0)
        bookOrKeep(row, book);
    else
        book();
    const QString kind = row.strType.trimmed();
    const QString tag = i >= 0 ? QString(CardTag(i) + kind) : QString(QLatin1Char('[') + kind + QLatin1Char(']'));
    SetPanel(3, tag + DxStatusUnknown());
}

ModemDriver::FileTurn::FileTurn(ModemDriver& d)
    : d_(d), quick_(g().gCnLocal), held_(g().gCnLocal.heldCount())
{
    if (svc().clock->msecs() < d_.restUntil_)
        g().gCnLocal.setBusyTimeout(0);
}

ModemDriver::FileTurn::~FileTurn()
{
    if (g().gCnLocal.heldCount() != held_)
        d_.restUntil_ = svc().clock->msecs() + 1000;
}

void ModemDriver::bookOrKeep(const SjDxStackRow& row, std::function<bool()> writes)
{
    if (!writes())
        kept_.push_back({row, std::move(writes)});
}

void ModemDriver::bookKept()
{
    while (!kept_.empty()) {
        if (!kept_.front().writes())
            return;
        kept_.erase(kept_.begin());
    }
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
    {
        FileTurn turn(*this);
        bookKept();
    }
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
