// The AT dialogue of a card: one step per 200-ms tick, a command and then
// its answer; the init job.
#include "modem_driver.h"

#include "core/station.h"
#include "pdu.h"
#include "platform/services.h"
#include "serial_comm.h"

namespace modem {

namespace {

qint64 Tick() { return svc().clock->msecs(); }

}  // namespace

// The expected text is looked for first, so an answer that is already there counts even after the
// deadline.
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

// Purges the line and clears the received text first, so that an earlier answer cannot pass for
// this command's. Step and deadline change only when the write is taken; on false the step stays
// where it was.
bool ModemDriver::command(int i, const QString& text, int answerStep, int limitMs)
{
    SjCardState& c = card(i);
    PurgeCommBuffer(c.hCom.get(), true, false);
    PurgeCommBuffer(c.hCom.get(), false, true);
    rcv(i).clear();
    // ProcComInterrupt reads a count above 0 as a PDU the line never took.
    c.PduQueued = 0;
    if (WriteSjCardComm(i, text)) {
        c.Step = int16_t(answerStep);
        c.ReplyDeadline = Tick() + limitMs;
        return true;
    }
    return false;
}

void ModemDriver::TimerMainApp(int i)
{
    // What a step could not write for a held file is done later.
    FileTurn turn(*this);
    SjCardState& c = card(i);
    // Comes before any job: ProcComInterrupt resets the card, so no step may run on the broken
    // line in this tick.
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

// Even steps send a command and the odd step after each waits for its answer: ATE0 goes out at 2,
// 3 waits, and OK leads to 4. Reaching 12 ends the job.
void ModemDriver::initStep(int i)
{
    SjCardState& c = card(i);
    auto run = [&](const QString& cmd, int limit) {
        if (!command(i, cmd + QLatin1Char('\r'), c.Step + 1, limit)) {
            // Closed first, so ProcComInterrupt finds no port to close and goes on to reset the
            // card.
            CloseComm(i);
            ProcComInterrupt(i);
        }
    };
    auto wait = [&](int next, bool errorIsOk) {
        const int again = c.Step - 1;
        switch (answer(i, kAtOk)) {
        case Answer::Wait: return;
        case Answer::Ok: c.Step = int16_t(next); break;
        case Answer::Error:
            if (errorIsOk) {
                c.Step = int16_t(next);
                break;
            }
            [[fallthrough]];
        case Answer::TimedOut:
            // Back to the sending step, so the command goes out again on the next tick. This must
            // come before the call below: within 10 seconds of TimeInit that call does nothing,
            // but later it resets the card, and its step 0 has to stand.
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
        if (!number.isEmpty() && !IsDialDigits(number)) {  // only digits go into the command
            // Skips the command and its wait, so the card's forwarding stays as it was.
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
    // A modem that refuses this command is still taken as ready; one that does not answer is not.
    case 11: wait(12, true); break;
    default: break;
    }
}

// Ends the init job. A card that was to resume sending starts its send job at step 0 with a fresh
// TimeSend, so the time spent on init does not count towards the 40 seconds of ProcDxSendOverTime.
// Otherwise it goes idle.
void ModemDriver::initDone(int i)
{
    SjCardState& c = card(i);
    c.InitDone = true;
    if (c.ResumeSend) {
        c.ResumeSend = false;
        c.Job = 2;
        c.Step = 0;
        c.TimeSend = svc().clock->now();
    } else {
        c.Job = 0;
        c.Step = 0;
        appOff(i);
    }
    // Takes the card out of the fault note; the last one to leave empties the note.
    SetSjCardOverTime(i, 0);
}

}  // namespace modem
