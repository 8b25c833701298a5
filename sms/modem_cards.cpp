#include "modem_driver.h"

#include "core/dx_setup.h"
#include "core/helpers.h"
#include "core/station.h"
#include "platform/services.h"
#include "serial_comm.h"

#include <limits>

namespace modem {

namespace {
constexpr int kRcvKeep = 256 * 1024;
}

ModemDriver::ModemDriver(std::unique_ptr<ModemStore> store)
    : store_(store ? std::move(store) : std::make_unique<ModemStore>())
{
}

ModemDriver::~ModemDriver() = default;

qint64 SecsBetween(const QDateTime& from, const QDateTime& to)
{
    return to.toSecsSinceEpoch() - from.toSecsSinceEpoch();
}

qint64 SecsSince(const QDateTime& from)
{
    const qint64 s = SecsBetween(from, svc().clock->now());
    return s < 0 ? std::numeric_limits<qint64>::max() : s;
}

void ModemDriver::OpenSjCards()
{
    DxSetupRec& s = g().gDxSetup;
    // One card per port: a device whose model answer was blank keeps its
    // place in the models list, so that list is not trimmed.
    s.DxUserCom = s.DxUserCom.trimmed();
    s.DxUserSjErr = s.DxUserSjErr.trimmed();
    QStringList ports;
    SplitBlank(s.DxUserCom, ports);
    if (s.DxUserCom.isEmpty())
        ports.clear();
    const QStringList models = SplitCardList(s.DxUser.str(), int(ports.size()));
    const QStringList types = SplitCardList(s.DxUserSjErr.str(), int(ports.size()));
    gSjCard = std::vector<SjCardState>(size_t(models.size()));
    store_->forgetTaken();
    // Rows whose booking waits for a held file stay taken.
    for (const Kept& k : kept_)
        if (k.row.StackId != 0)
            store_->SetSjDxStackSendFlag(k.row, 1);
    gSjRcv = std::vector<QString>(size_t(models.size()));
    const QDateTime now = svc().clock->now();
    for (int i = 0; i < models.size(); ++i) {
        SjCardState& c = gSjCard[size_t(i)];
        c.Card = models.at(i);
        c.Com = ports.value(i);
        c.SjType = types.value(i);
        c.TimeJob = now.addSecs(-4);
        c.TimeInbox = now.addSecs(-30);
    }
    open_ = true;
    timer3On = true;
}

void ModemDriver::CloseSjCards()
{
    timer3On = false;
    for (SjCardState& c : gSjCard) {
        c.commOn = false;
        c.appOn = false;
    }
    open_ = false;
}

void ModemDriver::TimerMainComm(int i)
{
    ProcSjCardWrite(i);
    ProcSjCardRead(i);
}

void ModemDriver::ProcSjCardWrite(int i)
{
    SjCardState& c = card(i);
    if (!c.hCom)
        return;
    pduLeft(i);
    if (c.Pending[1]) {
        if (c.hCom->bytesToWrite() == 0)
            c.Pending[1] = false;
        return;
    }
    if (!c.CloseReq)
        return;
    c.CloseReq = false;
    CloseComm(i);
}

void ModemDriver::ProcSjCardRead(int i)
{
    SjCardState& c = card(i);
    if (!c.hCom)
        return;
    if (!c.CloseReq) {
        ReadSjCardComm(i);
        return;
    }
    c.CloseReq = false;
    CloseComm(i);
}

// The line hands over what it has; nothing stays outstanding between ticks.
void ModemDriver::ReadSjCardComm(int i)
{
    SjCardState& c = card(i);
    if (!c.hCom)
        return;
    const QByteArray bytes = c.hCom->readAll();
    if (!bytes.isEmpty()) {
        QString& r = rcv(i);
        r += BytesToStr(bytes);
        // Only commands empty it: a line chattering while the card is idle
        // keeps just its latest text.
        if (r.size() > kRcvKeep)
            r.remove(0, r.size() - kRcvKeep);
    }
    if (c.hCom->broken()) {
        CloseComm(i);
        c.Broken = true;
    }
}

bool ModemDriver::WriteSjCardComm(int i, const QString& text)
{
    SjCardState& c = card(i);
    if (!c.hCom)
        return false;
    if (c.hCom->bytesToWrite() > 0)
        return true;  // the previous write is still going out
    if (!c.hCom->write(StrToBytes(text)))
        return false;
    c.Pending[1] = c.hCom->bytesToWrite() > 0;
    return true;
}

void ModemDriver::CloseComm(int i)
{
    SjCardState& c = card(i);
    pduLeft(i);  // what stays queued never reaches the device
    ::CloseComm(c.hCom);
    c.Pending = {false, false};
    c.commOn = false;
}

void ModemDriver::appOn(int i) { card(i).appOn = true; }
void ModemDriver::appOff(int i) { card(i).appOn = false; }

void ModemDriver::showNotices()
{
    while (!notices_.isEmpty()) {
        const QString text = notices_.takeFirst();
        svc().prompter->msgBox(text, QStringLiteral("云雀生日提醒v5.0"), MsgIcon::None, MsgButtons::Ok);
    }
}

}  // namespace modem
