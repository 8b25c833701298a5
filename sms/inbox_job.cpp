// The inbox job of a GSM modem: list the stored messages, store the good
// ones as received SMS and delete exactly those from the device.
#include "modem_driver.h"

#include "core/station.h"
#include "pdu.h"
#include "platform/db.h"
#include "platform/services.h"
#include "serial_comm.h"

namespace modem {

void ModemDriver::inboxStep(int i)
{
    SjCardState& c = card(i);
    switch (c.Step) {
    case 0:
        if (!c.InitDone || !c.hCom) {
            c.Job = 1;
            c.Step = 0;
            c.ResumeSend = false;
            c.TimeInit = svc().clock->now();
            return;
        }
        if (!command(i, QStringLiteral("AT+CMGL=4\r"), 1, 8000)) {
            CloseComm(i);
            ProcComInterrupt(i);
        }
        return;
    case 1:
        switch (answer(i, kAtOk)) {
        case Answer::Wait: return;
        case Answer::Ok:
            c.TimeInbox = svc().clock->now();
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
        const Answer a = answer(i, kAtOk);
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
        if (!e.number.isEmpty())  // no contact has an empty mobile to match
            store_->GetTypeAboutByTel(e.number, type, about);
        QDateTime when = DbParseDateTime(e.dateText);
        if (!when.isValid())
            when = svc().clock->now();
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
    c.TimeInbox = svc().clock->now();
    c.toDelete.clear();
    c.Job = 0;
    c.Step = 0;
    appOff(i);
}

}  // namespace modem
