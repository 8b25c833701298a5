// The group-send panel: the text, its placeholders, the schedule, the
// history window and the send.
#include "frmDxqf.h"

#include "dx_send_rules.h"
#include "dxqf_panel.h"
#include "dxqf_send.h"
#include "sms_windows.h"

#include "calendar/calendar_windows.h"
#include "core/helpers.h"
#include "core/station.h"
#include "platform/services.h"
#include "ui/forms.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// Cleans the text after each edit, then refreshes the character count and the recipient figures.
// Line breaks go first and the cut to kContentMax follows, so breaks don't use up any of the 140
// characters.
void FrmDxqf::txtContent_Change()
{
    if (editing_)
        return;
    const QString typed = txtContent->toPlainText();
    QString clean = WithoutLineBreaks(typed);
    if (clean.size() > kContentMax)
        clean.truncate(kContentMax);
    if (clean != typed) {
        // The caret stays behind the same character.
        const QString before = typed.left(txtContent->textCursor().position());
        // Line breaks in front of the caret vanish, so they are subtracted: with "ab", a break,
        // "cd" and the caret behind c, position 4 becomes 3.
        const int at = int(before.size() - before.count(QLatin1Char('\r')) - before.count(QLatin1Char('\n')));
        // setPlainText makes the box report another change; the flag makes that nested call return
        // at once.
        editing_ = true;
        txtContent->setPlainText(clean);
        QTextCursor c = txtContent->textCursor();
        // A cut text can end before the caret: 150 pasted characters with the caret at 150 leave
        // it at 140.
        c.setPosition(std::min(at, int(clean.size())));
        txtContent->setTextCursor(c);
        editing_ = false;
    }
    // Counts without the blanks at the ends, as cmdSend_Click trims the text the same way before
    // sending.
    lblZfNums->setText(QString::number(TrimBlanks(clean).size()));
    ProcTelSelect();
}

void FrmDxqf::lblName1_Click(int k)
{
    if (!lblName1[k]->isEnabled())
        return;
    QString text = txtContent->toPlainText();
    QTextCursor c = txtContent->textCursor();
    int start = c.selectionStart();
    // Gets the selection as start and length, together with the length limit. On false the box,
    // its selection and the focus stay untouched.
    if (!DxqfInsertCode(text, start, c.selectionEnd() - c.selectionStart(), k, kContentMax))
        return;
    txtContent->setPlainText(text);
    c = txtContent->textCursor();
    // setPlainText puts the cursor back to the beginning, so it is set again from start.
    c.setPosition(start);
    txtContent->setTextCursor(c);
    txtContent->setFocus();
}

void FrmDxqf::Label7_Click()
{
    // The file is looked for in the folder of the database, not in the working directory.
    const QString path = QFileInfo(g().gDbPath).absoluteDir().filePath(QStringLiteral("wgkeys.txt"));
    if (svc().shell->openDocument(path))
        return;
    panelTexts_.show(path + QStringLiteral("不存在，错误代码：") +
                    (QFileInfo::exists(path) ? QStringLiteral("无法打开该文件。") : QStringLiteral("系统找不到指定的文件。")));
}

void FrmDxqf::txtYy_Click(bool lunar)
{
    Station& s = g();
    QLineEdit* box = lunar ? txtYyNl : txtYyGL;
    const QPoint at = box->mapToGlobal(QPoint(0, 0));
    // The calendar's position is derived from the box's screen position. A box at x 100 gives 100
    // * 15 + 150 = 1650; at y 400 with height 20, top is 420 * 15 - 3400 = 2900.
    const int left = at.x() * 15 + 150;
    const int top = (at.y() + box->height()) * 15 - 3400;
    // The calendar works on copies of both dates. If neither differs afterwards, the boxes and the
    // recipient figures are left alone; otherwise both are written, so the two dates change
    // together.
    QString gl = txtYyGL->text(), nl = txtYyNl->text();
    RunInModalBracket([&] {
        (lunar ? s.gInDate1Open : s.gInDateOpen) = true;
        if (lunar)
            calendarWindows().showInDate1(window(), left, top, gl, nl);
        else
            calendarWindows().showInDate(window(), left, top, gl, nl);
        (lunar ? s.gInDate1Open : s.gInDateOpen) = false;
    });
    if (gl == txtYyGL->text() && nl == txtYyNl->text())
        return;
    txtYyGL->setText(gl);
    txtYyNl->setText(nl);
    ProcTelSelect();
}

// ---------------------------------------------------------------------------
// The history window and the send.

void FrmDxqf::cmdHistory_Click()
{
    showSmsWindow([](QWidget* owner) { smsWindows().showDxHist(owner); });
}

void FrmDxqf::cmdDxSet_Click()
{
    showSmsWindow([](QWidget* owner) { smsWindows().showDxSetup(owner); });
}

// The settings and history windows: modal over the main window; a network
// failure inside takes a slave offline.
void FrmDxqf::showSmsWindow(const std::function<void(QWidget* owner)>& show)
{
    Station& s = g();
    RunInModalBracket([&] {
        // Cleared before the window runs so that an earlier failure isn't charged to it, and again
        // afterwards so that this one isn't handled twice.
        s.gDxNetErr = false;
        show(window());
    });
    if (s.gDxNetErr && s.gSetup.strC_S.str() == QLatin1String("C"))
        host_.ProcOffLine();
    s.gDxNetErr = false;
}

// Returns true just for a Yes. The question has No as its default button, so pressing Enter does
// not confirm a send; callers ignore the result of a plain notice.
bool FrmDxqf::msg(const QString& text, bool question)
{
    int answer = MsgOk;
    RunInModalBracket([&] {
        answer = question ? svc().prompter->msgBox(text, QStringLiteral("短信群发"), MsgIcon::Question, MsgButtons::YesNo, MsgNo)
                          : svc().prompter->msgBox(text, QStringLiteral("短信群发"), MsgIcon::Information);
    });
    return answer == MsgYes;
}

// Index 0 sends at once, index 1 at the chosen schedule. Nothing is read or changed until the user
// has confirmed.
void FrmDxqf::cmdSend_Click(int index)
{
    if (!msg(index == 0 ? QStringLiteral("您确认即时发送短信吗?") : QStringLiteral("您确认预约发送短信吗?"), true))
        return;
    const QString text = TrimBlanks(WithoutLineBreaks(txtContent->toPlainText()));
    // Writes the trimmed text back so that the box shows exactly what is sent.
    if (text != txtContent->toPlainText())
        txtContent->setPlainText(text);

    DxqfSendInput in;
    in.scheduled = index == 1;
    in.text = text;
    in.glText = txtYyGL->text();
    in.hour = cboYyHour->currentText();
    in.minute = cboYyMin->currentText();
    in.account = TrimBlanks(host_.dxUserCaption());
    const DxqfSendResult r = DxqfSend(DxqfRecipients(host_, extraNumbers()), in, svc().clock->now());
    if (!r.panel3.isEmpty())
        SetPanel(3, r.panel3);
    if (!r.message.isEmpty())
        msg(r.message, false);
    // The text and the ticks are dropped only after a send, so a refused or failed one can be
    // repeated as it stands. The extra numbers in lstTmp are not cleared here.
    if (r.sent) {
        txtContent->clear();
        if (r.clearSchedule) {
            txtYyGL->clear();
            txtYyNl->clear();
        }
        cmdMdbCls_Click();
    }
    // Going offline comes last, after the result has been shown and the panel tidied.
    if (r.offline)
        host_.ProcOffLine();
}
