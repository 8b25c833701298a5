/*
 * Finds modems and phones by talking to every serial port that opens, all in parallel and driven
 * by timers. AutoSense::open collects the ports, pump() gathers incoming bytes, and dialogue()
 * advances each port's state machine in step() until end() records a result and closes the line.
 * Once decided() holds, TimerAutoSense_Timer picks the devices with CollectDevices, stores them as
 * the SMS channel and starts the card engine. The shared state is the single gAutoSense() object.
 */
#include "detection.h"

#include "dx_setup_form.h"
#include "dx_setup_port.h"
#include "sms_windows.h"

#include "core/dx_setup.h"
#include "core/stations.h"
#include "platform/ansi_codec.h"
#include "platform/services.h"
#include "sms/pdu.h"
#include "sms/sms_engine.h"

namespace {

// The line breaks on both sides belong to the match, so the letters OK inside other text do not
// end a wait.
const QByteArray kOk = "\r\nOK\r\n";
const QByteArray kError = "\r\nERROR\r\n";
const QByteArray kPrompt = "\r\n> ";

QString Hex2(int v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper(); }

qint64 Now() { return svc().clock->msecs(); }

}  // namespace

QString TestSmsText(int test, const QString& model)
{
    return QStringLiteral("云雀生日提醒手机/短信猫短信测试") + QString::number(test) + QLatin1Char(':') + model.trimmed();
}

QString TestSmsPdu(const QString& number, const QString& text)
{
    // The number's length is counted in digits, the text's in bytes at two per UTF-16 unit. A
    // model of 16 characters makes a text of 34 units, hence 68 bytes, written as "44".
    return QStringLiteral("003100") + Hex2(int(number.size())) + QStringLiteral("91") + TelToPdu(number) +
           QStringLiteral("0008A7") + Hex2(int(text.size()) * 2) + StrToUcs2Hex(text);
}

int TestSmsLength(const QString& number, const QString& text, int test)
{
    // The two tests announce different lengths for the same layout. With a 13-digit number packed
    // into 7 bytes and a 34-unit text, test 1 gives 7 + 68 + 8 = 83, which leaves out the PDU's
    // leading 00 byte; test 2 gives 84, which counts it.
    return int(TelToPdu(number).size()) / 2 + int(text.size()) * 2 + (test == 1 ? 8 : 9);
}

std::vector<int> CollectDevices(const std::vector<AutoSensePort>& ports)
{
    std::vector<int> kept;
    bool phone = false;
    for (size_t i = 0; i < ports.size() && kept.size() < 32; ++i) {
        const AutoSensePort& p = ports[i];
        if (p.Result != QLatin1String("2"))
            continue;
        // Only the first phone in port order is kept, whichever variant it is. Types "1", "0", "2"
        // on three ports keep the first two.
        if (phone && p.SjType != QLatin1String("0"))
            continue;
        kept.push_back(int(i));
        if (p.SjType != QLatin1String("0"))
            phone = true;
    }
    return kept;
}

AutoSense& gAutoSense()
{
    static AutoSense a;
    return a;
}

int AutoSense::open(DetectLines& lines, const std::function<void(int)>& progress)
{
    // Ports held by an earlier run are closed first, otherwise they could not be opened again
    // here.
    stop();
    testNumber = lines.testNumber();
    for (int n = 1; n <= 256; ++n) {
        if (progress)
            progress(n);
        std::unique_ptr<DetectLine> line = lines.open(n);
        if (!line)
            continue;
        AutoSensePort p;
        p.hCom = std::move(line);
        p.Com = QStringLiteral("COM") + QString::number(n);
        ports.push_back(std::move(p));
    }
    return int(ports.size());
}

bool AutoSense::decided() const
{
    // With no ports at all the answer is true, so cmdSjAutoSense_Click starts the timers only if
    // at least one opened.
    for (const AutoSensePort& p : ports)
        if (p.Result != QLatin1String("1") && p.Result != QLatin1String("2"))
            return false;
    return true;
}

void AutoSense::stop()
{
    ports.clear();  // closes every port still open
}

void AutoSense::pump()
{
    for (size_t i = 0; i < ports.size(); ++i) {
        AutoSensePort& p = ports[i];
        if (!p.hCom)
            continue;
        bool failed = false;
        const QByteArray got = p.hCom->read(failed);
        if (failed) {
            end(i, "1");
            continue;
        }
        // Appended, since an answer may arrive in pieces; step() searches the whole buffer.
        p.AutoSenseRcv += got;
    }
}

void AutoSense::dialogue()
{
    for (size_t i = 0; i < ports.size(); ++i)
        if (ports[i].hCom)
            step(i);
}

void AutoSense::write(size_t i, const QByteArray& command, qint64 deadlineMs)
{
    AutoSensePort& p = ports[i];
    // Old bytes are dropped on the line and in the buffer, so a late answer to the previous
    // command is not taken for the answer to this one.
    p.hCom->purge();
    p.AutoSenseRcv.clear();
    // A refused write is not reported: the missing answer runs into the deadline.
    p.hCom->write(command);
    p.ReplyDeadline = Now() + deadlineMs;
}

void AutoSense::end(size_t i, const char* result)
{
    AutoSensePort& p = ports[i];
    // Results are final: with the line gone, pump() and dialogue() pass over this port from now
    // on.
    p.Result = QLatin1String(result);
    p.hCom.reset();
}

void AutoSense::step(size_t i)
{
    AutoSensePort& p = ports[i];
    const bool ok = p.AutoSenseRcv.contains(kOk);
    const bool error = p.AutoSenseRcv.contains(kError);
    const bool prompt = p.AutoSenseRcv.contains(kPrompt);
    // The branches below look at the answer before the deadline, so an answer already in the
    // buffer still counts when the time is up.
    const bool late = Now() >= p.ReplyDeadline;
    auto cmd = [&](const QString& c) {
        QByteArray b = ToAnsi(c);
        b.append('\r');
        return b;
    };
    auto pdu = [&](int test) {
        QByteArray b = ToAnsi(TestSmsPdu(testNumber, TestSmsText(test, p.Card)));
        // The PDU is closed by Ctrl-Z, not by a carriage return as the commands are; that is how a
        // modem recognises the end of the message.
        b.append(char(26));
        return b;
    };
    auto cmgs = [&](int test) {
        return cmd(QStringLiteral("AT+CMGS=") +
                   QString::number(TestSmsLength(testNumber, TestSmsText(test, p.Card), test)));
    };
    // Step names the answer being awaited. Steps 1 to 4 work through the setup commands, 5
    // precedes the first test SMS, 6 and 8 wait for the prompt, 7 and 9 for the outcome.
    switch (p.Step) {
    case 0:
        write(i, cmd(QStringLiteral("AT")), 3000);
        p.Step = 1;
        return;
    case 1:
    case 2:
    case 3:
    case 4:
        if (ok) {
            // Echo was switched off one step earlier, so the first line is the model. "\r\nAB
            // 12\r\n\r\nOK\r\n" yields "AB12"; blanks must go because the stored lists are
            // separated by blanks.
            if (p.Step == 3) {
                const QByteArray& r = p.AutoSenseRcv;
                const int from = r.indexOf("\r\n");
                const int to = r.indexOf("\r\n", from + 2);
                QString model = FromAnsi(r.mid(from + 2, to - from - 2));
                model.remove(QLatin1Char(' '));
                p.Card = model.left(16);
            }
            // Indexed by the step just answered: the OK to AT in step 1 sends ATE0, and the OK in
            // step 4 sends the last entry. The empty first entry is never sent.
            static const char* next[] = {"", "ATE0", "AT+CGMI", "AT+CMGF=0", "AT+CNMI=0,0,0,0,0"};
            write(i, cmd(QLatin1String(next[p.Step])), 3000);
            ++p.Step;
        } else if (error || late) {
            end(i, "1");
        }
        return;
    case 5:
        // A refusal of this command is tolerated; only silence rules the port out.
        if (ok || error) {
            write(i, cmgs(1), 3000);
            p.Step = 6;
        } else if (late) {
            end(i, "1");
        }
        return;
    case 6:
    case 8:
        if (prompt) {
            write(i, pdu(p.Step == 6 ? 1 : 2), 8000);
            p.Step = p.Step == 6 ? 7 : 9;
        } else if (error || late) {
            end(i, "1");
        }
        return;
    case 7:
        if (ok) {
            p.Test1Ok = true;
            write(i, cmd(QStringLiteral("AT+CMGL=0")), 8000);
            // Step 9 is shared: it awaits the message listing after a successful first test, or
            // the outcome of the second test. Test1Ok tells which.
            p.Step = 9;
        } else if (error || late) {
            p.Test1Ok = false;
            // A failed or unanswered first test is not the end; the SMS is tried again with the
            // other announced length.
            write(i, cmgs(2), 3000);
            p.Step = 8;
        }
        return;
    case 9:
        if (ok) {
            // OK after the first test means type "0", after the second type "2". If the first test
            // passed but the listing is refused or times out, the type is "1"; a failed second
            // test means no device.
            p.SjType = p.Test1Ok ? QStringLiteral("0") : QStringLiteral("2");
            end(i, "2");
        } else if (error || late) {
            if (p.Test1Ok) {
                p.SjType = QStringLiteral("1");
                end(i, "2");
            } else {
                end(i, "1");
            }
        }
        return;
    default:
        end(i, "1");
    }
}

void cmdSjAutoSense_Click(DxSetupPort& w)
{
    const QString question =
        QStringLiteral("如果是手机,请先确保电脑上安装有蓝牙模块,并且BlueTooth设备管理器已经识别出附近的手机!\r\n") +
        QStringLiteral("如果是短信猫,请先确保短信猫已经连接到电脑上的串口或USB(USB驱动已安装好)!\r\n") +
        QStringLiteral("识别出手机/短信猫后会发送1条内容为\"云雀生日提醒手机/短信猫短信测试1/2:手机型号\"的测试短信?\r\n") +
        QStringLiteral("自动检测手机/短信猫可能要很长时间，您确认继续吗？");
    if (svc().prompter->msgBox(question, QStringLiteral("自动检测手机蓝牙通道/短信猫串口"), MsgIcon::Information,
                               MsgButtons::YesNo, MsgNo) != MsgYes)
        return;
    for (const char* c : {"cmdSjAutoSense", "cmdOK", "cmdNo"})
        w.setEnabled(QLatin1String(c), false);
    AutoSense& a = gAutoSense();
    const int opened = a.open(detectLines(), [&w](int n) {
        w.setText(QStringLiteral("lblAutoSense"), QStringLiteral("正检测COM") + QString::number(n) + QStringLiteral("..."));
    });
    w.setText(QStringLiteral("lblAutoSense"), QStringLiteral("请耐心等候大约6-7秒的时间"));
    if (opened > 0) {
        w.setTimer(QStringLiteral("TimerComm"), true);
        w.setTimer(QStringLiteral("TimerApp"), true);
        w.setTimer(QStringLiteral("TimerAutoSense"), true);
        return;
    }
    // No port opened, so no timer will finish the run; the label and the three buttons are
    // restored here.
    w.setText(QStringLiteral("lblAutoSense"), QString());
    const QString msg = QStringLiteral("没检测到任何手机/短信猫设备1");
    svc().prompter->msgBox(msg, kDxSetupTitle, MsgIcon::Information);
    w.setPanel(msg);
    for (const char* c : {"cmdSjAutoSense", "cmdOK", "cmdNo"})
        w.setEnabled(QLatin1String(c), true);
}

void StopAutoSense(DxSetupPort& w)
{
    for (const char* t : {"TimerComm", "TimerApp", "TimerAutoSense"})
        w.setTimer(QLatin1String(t), false);
    gAutoSense().stop();
}

void TimerAutoSense_Timer(DxSetupPort& w)
{
    AutoSense& a = gAutoSense();
    if (!a.decided())
        return;
    w.setText(QStringLiteral("lblAutoSense"), QString());
    // The three lists are filled in the same order and joined by blanks, so equal positions
    // describe the same device.
    const std::vector<int> kept = CollectDevices(a.ports);
    QStringList models, ports, types;
    for (int i : kept) {
        models << a.ports[size_t(i)].Card.trimmed();
        ports << a.ports[size_t(i)].Com.trimmed();
        types << a.ports[size_t(i)].SjType;
    }
    QString msg;
    if (kept.empty()) {
        w.setEnabled(QStringLiteral("cmdSjAutoSense"), true);
        msg = QStringLiteral("没检测到任何手机/短信猫设备2");
    } else {
        const QString m = models.join(QLatin1Char(' ')), p = ports.join(QLatin1Char(' ')),
                      t = types.join(QLatin1Char(' '));
        w.setCardRows(CardListRows(m, p, t));
        if (!EditDxUserToMdb(QStringLiteral("1"), m, p, t)) {
            // The rows were shown before saving, so they are withdrawn when the save fails.
            w.setCardRows({});
            msg = QStringLiteral("已检测到手机蓝牙通道/短信猫串口,可惜保存信息到数据库失败!");
            w.setPanel(msg);
            svc().prompter->msgBox(msg, kDxSetupTitle, MsgIcon::Information);
            w.setEnabled(QStringLiteral("cmdOK"), true);
            w.setEnabled(QStringLiteral("cmdNo"), true);
            StopAutoSense(w);
            return;
        }
        w.setEnabled(QStringLiteral("cmdSjAutoSense"), false);
        w.setEnabled(QStringLiteral("cmdSjZhuXiao"), true);
        w.setEnabled(QStringLiteral("optDxZh"), false);
        smsWindows().ProcTelSelect();
        SmsEngine& e = smsEngine();
        e.ResetAllSjDxStackSendFlag();
        // The probing lines were closed by end() when their ports were decided, so the engine can
        // open the same COM ports. The dispatcher timer starts only after that.
        e.OpenSjCards();
        w.setMainTimer(QStringLiteral("tmrSjDxStack"), true);
        SetOtherFlag2();
        msg = QStringLiteral("检测到") + QString::number(kept.size()) + QStringLiteral("个手机/短信猫卡");
    }
    svc().prompter->msgBox(msg, kDxSetupTitle, MsgIcon::Information);
    w.setPanel(msg);
    w.setEnabled(QStringLiteral("cmdOK"), true);
    w.setEnabled(QStringLiteral("cmdNo"), true);
    StopAutoSense(w);
}
