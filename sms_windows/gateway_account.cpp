/*
 * Registers and cancels the SMS account and queries its balance and price, on behalf of the
 * settings window reached through DxSetupPort. Each handler reads the account from the window,
 * calls the gateway and turns the result code into a message. Registering and cancelling also
 * store the new state locally, and only when that succeeds do they switch the window's controls,
 * in opposite directions, and refresh the group-send panel. The two queries change nothing in the
 * window.
 */
#include "gateway_account.h"

#include "account_gateway.h"
#include "dx_setup_port.h"
#include "sms_windows.h"

#include "core/dx_setup.h"
#include "core/helpers.h"
#include "core/station.h"
#include "core/stations.h"
#include "platform/services.h"

namespace {

// Gives null when the gateway library isn't loaded, so callers must test the pointer before each
// use.
AccountGateway* Gateway()
{
    AccountGateway& gw = accountGateway();
    return gw.loaded() ? &gw : nullptr;
}

// Shows one text in both the window's panel and a message box. By default the panel is written
// first and already shows the text when the box opens; boxFirst turns the order round.
void Tell(DxSetupPort& w, const QString& text, const QString& title, bool boxFirst = false)
{
    if (boxFirst) {
        svc().prompter->msgBox(text, title);
        w.setPanel(text);
    } else {
        w.setPanel(text);
        svc().prompter->msgBox(text, title);
    }
}

const QString kMissing = QStringLiteral("短信网关接口程序库没有安装或不能加载!");

}  // namespace

void cmdZhuCe_Click(DxSetupPort& w)
{
    const QString user = TrimBlanks(w.text(QStringLiteral("txtUser")));
    const QString pwd = TrimBlanks(w.text(QStringLiteral("txtPwd")));
    // Both fields are checked before the gateway is asked, so bad input costs no call and the
    // focus lands on the field concerned.
    if (user.isEmpty()) {
        svc().prompter->msgBox(QStringLiteral("短信账号不能为空"), kDxSetupTitle);
        w.focusSelect(QStringLiteral("txtUser"));
        return;
    }
    if (pwd.size() < 10) {
        svc().prompter->msgBox(QStringLiteral("密码长度不对,应该是10位"), kDxSetupTitle);
        w.focusSelect(QStringLiteral("txtPwd"));
        return;
    }
    AccountGateway* gw = Gateway();
    if (!gw) {
        Tell(w, kMissing, kDxSetupTitle);
        return;
    }
    const int r = gw->Register(user, pwd);
    // 1 is the single success code; 101 and 10 have their own texts and any other number is shown
    // as it is.
    if (r != 1) {
        QString msg;
        if (r == 101)
            msg = QStringLiteral("网络短信账号注册失败：[故障代码:101]网络故障!");
        else if (r == 10)
            msg = QStringLiteral("网络短信账注册失败：[故障代码:10]短信账号或密码不对,或账号已被注册!");
        else
            msg = QStringLiteral("网络短信账注册失败：[故障代码:") + QString::number(r) + QStringLiteral("]其它错误!");
        Tell(w, msg, kDxSetupTitle);
        return;
    }
    Tell(w, QStringLiteral("网络短信账注册成功!"), kDxSetupTitle);
    // By now the gateway has accepted the account. If the local save fails, the handler stops here
    // with the fields and buttons still in their unregistered state and the timer not started.
    if (!EditDxUserToMdb(QStringLiteral("1"), user, QString(), QStringLiteral("0"))) {
        Tell(w, QStringLiteral("网络短信帐号注册信息本地保存失败"), kDxSetupTitle);
        return;
    }
    // The password is emptied after use; EditDxUserToMdb was given the user but not the password.
    w.setText(QStringLiteral("txtPwd"), QString());
    w.setMainTimer(QStringLiteral("tmrCS_sjdx"), true);
    for (const char* c : {"txtUser", "txtPwd", "cmdZhuCe", "optDxZh"})
        w.setEnabled(QLatin1String(c), false);
    for (const char* c : {"cmdZhuXiao", "cmdBalance", "cmdPrice"})
        w.setEnabled(QLatin1String(c), true);
    SetOtherFlag2();
    smsWindows().ProcTelSelect();
}

void cmdZhuXiao_Click(DxSetupPort& w)
{
    if (svc().prompter->msgBox(QStringLiteral("您确认注销网络短信账号?"), kDxSetupTitle, MsgIcon::Question, MsgButtons::YesNo,
                               MsgNo) != MsgYes)
        return;
    AccountGateway* gw = Gateway();
    // Without the library r is 0, which no gateway branch below claims, so the general text with
    // code 0 appears and kMissing is added on a second line.
    const int r = gw ? gw->UnRegister(TrimBlanks(w.text(QStringLiteral("txtUser")))) : 0;
    QString msg;
    if (r == 1)
        msg = QStringLiteral("网络短信账号注销成功!");
    else if (r == 101)
        msg = QStringLiteral("网络短信账号注销失败：[故障代码:101]网络故障!");
    else if (r == 22)
        msg = QStringLiteral("网络短信账号注销失败：[故障代码:22]注销失败!");
    else
        msg = QStringLiteral("网络短信账号注销失败：[故障代码:") + QString::number(r) + QStringLiteral("]其他原因!");
    if (!gw)
        msg += QStringLiteral("\r\n") + kMissing;
    Tell(w, msg, kDxSetupTitle, true);
    // Runs whatever r was: the local record is emptied even when the gateway reported a failure or
    // couldn't be called.
    if (!EditDxUserToMdb(QStringLiteral("0"), QString(), QString(), QStringLiteral("0"))) {
        Tell(w, QStringLiteral("网络短信帐号注销信息本地保存失败"), kDxSetupTitle, true);
        return;
    }
    w.setMainTimer(QStringLiteral("tmrCS_sjdx"), false);
    w.setText(QStringLiteral("txtUser"), QString());
    // Mirror image of the end of cmdZhuCe_Click: the entry fields open again, and the buttons that
    // need an account are locked.
    for (const char* c : {"txtUser", "txtPwd", "cmdZhuCe", "optDxZh"})
        w.setEnabled(QLatin1String(c), true);
    for (const char* c : {"cmdZhuXiao", "cmdBalance", "cmdPrice"})
        w.setEnabled(QLatin1String(c), false);
    smsWindows().ProcTelSelect();
    SetOtherFlag2();
    g().gTxStatus[2].clear();
}

void cmdBalance_Click(DxSetupPort& w)
{
    const QString user = w.text(QStringLiteral("txtUser"));
    // GetBalance fills this ten-character buffer in place; RTrimNull strips the unused tail before
    // the amount is shown.
    QString buf(10, QLatin1Char(' '));
    AccountGateway* gw = Gateway();
    const int r = gw ? gw->GetBalance(TrimBlanks(user), buf) : 0;
    const QString title = QStringLiteral("帐户余额");
    QString msg;
    if (r == 1)
        msg = user + QStringLiteral("当前余额:") + RTrimNull(buf) + QStringLiteral(" 元");
    else if (r == 101)
        msg = QStringLiteral("网络故障");
    else if (r == 12)
        msg = QStringLiteral("得到余额失败");
    else
        msg = QStringLiteral("其他错误值:") + QString::number(r);
    if (!gw)
        msg += QStringLiteral("\r\n") + kMissing;
    svc().prompter->msgBox(msg, title);
}

void cmdPrice_Click(DxSetupPort& w)
{
    QString buf(10, QLatin1Char(' '));
    AccountGateway* gw = Gateway();
    const int r = gw ? gw->GetPrice(TrimBlanks(w.text(QStringLiteral("txtUser"))), buf) : 0;
    // Code 101 replaces the price text altogether; otherwise the trimmed buffer is shown with its
    // unit.
    QString msg = r == 101 ? QStringLiteral("网络故障") : RTrimNull(buf) + QStringLiteral("元/条");
    if (!gw)
        msg += QStringLiteral("\r\n") + kMissing;
    svc().prompter->msgBox(msg, QStringLiteral("短信单价"));
}
