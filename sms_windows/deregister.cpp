/*
 * Takes the modems and phones out of service after the user confirms. SjCloseIdleCards makes one
 * pass over the cards; if some are still busy, the click handler starts TimerZhuXiao, which
 * repeats the pass until all are done. Finish then clears the stored channel, resets the window's
 * controls, stops the dispatcher timer and releases the cards.
 */
#include "deregister.h"

#include "dx_setup_port.h"
#include "sms_windows.h"

#include "core/dx_setup.h"
#include "core/helpers.h"
#include "core/station.h"
#include "core/stations.h"
#include "platform/services.h"
#include "sms/sms_engine.h"

namespace {

void Finish(DxSetupPort& w, MsgIcon icon)
{
    Station& s = g();
    // Ports and models are read before the stored channel is cleared, because the closing message
    // still names them.
    QStringList ports;
    SplitBlank(TrimBlanks(s.gDxSetup.DxUserCom.str()), ports);
    const QStringList models = SplitCardList(s.gDxSetup.DxUser.str(), int(ports.size()));
    const bool many = ports.size() > 1;
    // If the save fails, the function leaves before the controls, the dispatcher timer and the
    // cards are touched.
    if (!EditDxUserToMdb(QStringLiteral("0"), QString(), QString(), QStringLiteral("0"))) {
        const QString msg = QStringLiteral("手机/短信猫注销信息本地保存失败");
        w.setPanel(msg);
        svc().prompter->msgBox(msg, kDxSetupTitle, icon);
        return;
    }
    SmsEngine& e = smsEngine();
    QString model = TrimBlanks(models.value(0)), port = TrimBlanks(ports.value(0));
    // The message names the first card only: ports "COM3 COM4" appear as "COM3 ...".
    if (many) {
        model += QStringLiteral(" ...");
        port += QStringLiteral(" ...");
    }
    const QString msg = port + QStringLiteral("上的") + model + QStringLiteral("已经注销!");
    w.setCardRows({});
    svc().prompter->msgBox(msg, kDxSetupTitle, icon);
    w.setPanel(msg);
    w.setMainPanel(msg);
    w.setMainTimer(QStringLiteral("tmrSjDxStack"), false);
    w.setEnabled(QStringLiteral("cmdSjZhuXiao"), false);
    w.setEnabled(QStringLiteral("cmdSjAutoSense"), true);
    w.setEnabled(QStringLiteral("optDxZh"), true);
    smsWindows().ProcTelSelect();
    e.CloseSjCards();
    SetOtherFlag2();
    s.gTxStatus[0].clear();
}

}  // namespace

bool SjCloseIdleCards()
{
    SmsEngine& e = smsEngine();
    bool done = true;
    for (int i = 0; i < e.cardCount(); ++i) {
        SjCardState& c = e.card(i);
        if (c.Job == 0 && c.hCom != 0) {
            if (c.Pending[0] == 0 && c.Pending[1] == 0) {
                e.CloseComm(i);
                e.stopCardPump(i);
            } else {
                // Something is still pending, so the port stays open with a close request, and
                // this pass cannot report completion.
                c.CloseReq = -1;
            }
        }
        // Tested after the close attempt, so a port released in this pass already counts as done.
        if (c.Job != 0 || c.hCom != 0)
            done = false;
    }
    return done;
}

void cmdSjZhuXiao_Click(DxSetupPort& w)
{
    if (svc().prompter->msgBox(QStringLiteral("您确认注销手机/短信猫?"), kDxSetupTitle, MsgIcon::Question, MsgButtons::YesNo,
                               MsgNo) != MsgYes)
        return;
    if (!SjCloseIdleCards()) {
        w.setTimer(QStringLiteral("TimerZhuXiao"), true);
        // Stays true until a timer pass finds the cards done; OK and Cancel are locked for the
        // same time.
        g().gSjExit = true;
        w.setEnabled(QStringLiteral("cmdOK"), false);
        w.setEnabled(QStringLiteral("cmdNo"), false);
        w.setPanel(QStringLiteral("注销当中,请稍候..."));
        return;
    }
    Finish(w, MsgIcon::None);
}

void TimerZhuXiao_Timer(DxSetupPort& w)
{
    if (!SjCloseIdleCards())
        return;
    // Stopped before Finish shows its message box, so that a further tick cannot run Finish a
    // second time.
    w.setTimer(QStringLiteral("TimerZhuXiao"), false);
    g().gSjExit = false;
    w.setEnabled(QStringLiteral("cmdOK"), true);
    w.setEnabled(QStringLiteral("cmdNo"), true);
    Finish(w, MsgIcon::Information);
}
