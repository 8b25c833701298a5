// The main window's rights by station state, the password lock and the
// general settings window.
#include "frmChangePwd.h"
#include "frmGet.h"
#include "frmLogin.h"
#include "frmSetup.h"
#include "password_lock.h"
#include "rights.h"

#include "calendar/calendar_windows.h"
#include "ui/forms.h"
#include "core/station.h"
#include "notes/notes_services.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>

namespace {

// Looks the widget up by object name and skips a name that is not found, so the rights can be
// applied before all the widgets exist.
void enable(QWidget* window, const char* name, bool on)
{
    if (auto* w = window->findChild<QWidget*>(QString::fromLatin1(name)))
        w->setEnabled(on);
}

}  // namespace

void FrmGet::setMenuEntry(const QString& name, bool enabled)
{
    if (QAction* a = action(name))
        a->setEnabled(enabled);
}

// With no current tab the index is -1, which the range check of the other ProcCmd turns away.
void FrmGet::ProcCmd() { ProcCmd(TabStrip1_->currentIndex()); }

// Applies the rights of the current station state to the buttons and menus. They depend on the
// state and on the row count, so the method has to run again after either changes.
void FrmGet::ProcCmd(int i)
{
    if (i < 0 || i > 7)
        return;
    const Station& s = g();
    // The index i serves both as tab index and as list index, counted from 0.
    const int rows = lists_.list(i).count();
    const std::pair<const char*, QString> counters[] = {
        {"lblTabNums1", TabStrip1_->tabText(i)},
        {"lblTabNums", QString::number(rows)},
        {"lblAllNums", QString::number(myAllNums())},
    };
    for (const auto& [name, text] : counters)
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(name)))
            l->setText(text);

    const CmdRights r = RightsFor(CurrentStationState(), rows);
    enable(this, "cmdAdd", r.cmdAdd);
    if (auto* b = findChild<QPushButton*>(QStringLiteral("cmdEdit")))
        b->setText(r.cmdEditCaption);
    for (const char* name : {"cmdEdit", "cmdJifen", "cmdFind"})
        enable(this, name, r.whileRows);
    // The menu entry works by clicking cmdJifen, so the two are switched together.
    if (QAction* a = barAction(QStringLiteral("mnuJifen")))
        a->setEnabled(r.whileRows);
    enable(this, "cmdDel", r.cmdDel);
    enable(this, "cmdSetup", r.cmdSetup);
    for (const char* name : {"cmdDxSet", "cmdHistory", "cmdDuanxin"})
        enable(this, name, r.sms);
    // The menus' group send also waits for the lock and for a modal dialog
    // to go: a re-binding in the background must not open them.
    const bool menusOpen = s.gModal == 0 && (s.gSetup.intClient != 1 || s.gLogin);
    // With intClient 1 and gLogin false the entry stays disabled whatever r.sms says; the same
    // holds while gModal is not 0.
    setMenuEntry(QStringLiteral("mnuDxqf"), r.sms && menusOpen);
    // The floating strip may not exist yet, so the pointer is checked before its picture is looked
    // up.
    if (notify_)
        if (auto* w = notify_->findChild<QWidget*>(QStringLiteral("Image3")))
            w->setVisible(r.smsHistory);
    if (QAction* a = barAction(QStringLiteral("mnuFileAddIn")))
        a->setEnabled(r.mnuFileAddIn);
    if (QAction* a = barAction(QStringLiteral("mnuHuiyuan")))
        a->setEnabled(r.mnuHuiyuan);
}

// Walks the name and state pairs that LoginMenuStates gives for the locked case; EnableLogin does
// the same with false for the unlocked one.
void FrmGet::DisableLogin()
{
    for (const auto& [name, on] : LoginMenuStates(true, CurrentStationState()))
        setMenuEntry(name, on);
}

void FrmGet::EnableLogin()
{
    for (const auto& [name, on] : LoginMenuStates(false, CurrentStationState()))
        setMenuEntry(name, on);
}

// The caption names what the next click on mnuLog will do: log in while locked, lock while open.
void FrmGet::showLockMenus(bool shown, const QString& caption)
{
    if (QAction* pwd = barAction(QStringLiteral("mnuPwd")))
        pwd->setVisible(shown);
    toolMenu_->setLogVisible(shown);
    if (QAction* a = action(QStringLiteral("mnuLog")))
        a->setText(caption);
}

// Closes the calendar and note windows that are open before hiding the main window, so none of
// them stays on the screen behind the lock. DisableLogin reads the station state while gLogin is
// still true; the flag falls last.
void FrmGet::lockNow()
{
    Station& s = g();
    if (s.gWnlOpen)
        calendarWindows().unloadWnl();
    if (s.gTxGetOpen)
        notesWindows().unloadTxGet();
    if (s.gRzGetOpen)
        notesWindows().unloadRzGet();
    hide();
    showLockMenus(true, QStringLiteral("登录"));
    DisableLogin();
    s.gLogin = false;
}

// Works as a toggle: while logged in it locks, otherwise it asks for the password.
void FrmGet::mnuLog_Click()
{
    Station& s = g();
    if (s.gLogin) {
        lockNow();
        return;
    }
    // Modal, but without the bracket: the menus stay as the lock left them.
    auto* login = new FrmLogin(this);
    forms().load(QStringLiteral("frmLogin"), [login] { return login; });
    // While gModal is 1, a ProcCmd run from the background keeps mnuDxqf disabled. It goes back to
    // 0 before the result is looked at, so a cancelled login does not leave it set.
    s.gModal = 1;
    const int r = RunInside(login);
    s.gModal = 0;
    forms().unload(QStringLiteral("frmLogin"));
    if (r != QDialog::Accepted)
        return;
    // The flag is set before EnableLogin, which works out the menu states from the current station
    // state.
    s.gLogin = true;
    showLockMenus(true, QStringLiteral("锁定"));
    EnableLogin();
    // A successful login leads straight on to one of two commands, chosen by intFdInit.
    if (s.gSetup.intFdInit == 1)
        mnuJsSetup_Click();
    else
        mnuSetup_Click();
}

// Locks but never unlocks: with gLogin already false, the command and its F5 key do nothing.
void FrmGet::mnuLogOut_Click()
{
    if (g().gLogin)
        lockNow();
}

void FrmGet::mnuChangePwd_Click()
{
    auto* change = new FrmChangePwd(this);
    forms().load(QStringLiteral("frmChangePwd"), [change] { return change; });
    const int r = RunModal(change);
    // The new password is copied out before the unload, because the dialog must not be touched
    // after it.
    const QString newPwd = change->newPwd();
    forms().unload(QStringLiteral("frmChangePwd"));
    // A cancelled dialog saves nothing; otherwise the panel shows the text that the save returns.
    if (r == QDialog::Accepted)
        SetPanel(1, SaveNewLockPassword(newPwd));
}

void FrmGet::cmdSetup_Click()
{
    auto* setup = new FrmSetup(this, logic_, *this);
    forms().load(QStringLiteral("frmSetup"), [setup] { return setup; });
    RunModal(setup);
    forms().unload(QStringLiteral("frmSetup"));
}

void FrmGet::refreshSetupWindow(const QString& message)
{
    // The cast gives null when the settings window is not loaded, and the message is then dropped.
    if (auto* setup = qobject_cast<FrmSetup*>(forms().find(QStringLiteral("frmSetup")))) {
        setup->MyDisplayTypeClass();
        setup->setStatus(message);
    }
}
