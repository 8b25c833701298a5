// The calendar's double-click actions and its switching buttons.
#include "frmWNL.h"

#include "calendar/wnl_notes.h"
#include "core/database.h"
#include "core/date_text.h"
#include "core/helpers.h"
#include "core/station.h"
#include "notes/notes_services.h"
#include "platform/services.h"
#include "ui/forms.h"

#include <QDialog>

// ---------------------------------------------------------------------------
// Double-clicks.

void FrmWNL::lblGLDay_DblClick(int cell)
{
    // The cells before the first and after the last day of the month have no date to act on.
    if (!month_.grid.hasDay(cell))
        return;
    if (notesMode_)
        newNote(cell);
    else
        openDayList(cell);
}

void FrmWNL::lblNLDay_DblClick(int cell)
{
    if (!month_.grid.hasDay(cell))
        return;
    if (notesMode_)
        workLog(cell);
    else
        openDayList(cell);
}

void FrmWNL::openDayList(int cell)
{
    Station& s = g();
    // Only a tip of more than one line opens the day list.
    if (!s.gWnlTip[size_t(cell)].contains(kCrLf))
        return;
    if (!forms().hasFactory(QStringLiteral("frmContent")))
        return;
    s.gWnlCell = cell;  // the day list reads its day when it loads
    auto* d = qobject_cast<QDialog*>(forms().loadFromFactory(QStringLiteral("frmContent")));
    if (!d)
        return;
    RunModal(d);
    // The registry loaded the dialog by name, so it is given back by name and not deleted here.
    forms().unload(QStringLiteral("frmContent"));
    cboYear_Click();
}

void FrmWNL::lblToday_DblClick()
{
    Station& s = g();
    if (notesMode_ || s.gTxToday.isEmpty())
        return;
    if (!forms().hasFactory(QStringLiteral("frmHappen")))
        return;
    // The today list centres itself on the calendar when it loads.
    s.gWnlWidth = frameGeometry().width() * 15;
    // Pixels times 15, so a frame 400 pixels high is stored as 6000.
    s.gWnlHeight = frameGeometry().height() * 15;
    auto* d = qobject_cast<QDialog*>(forms().loadFromFactory(QStringLiteral("frmHappen")));
    if (!d)
        return;
    RunModal(d);
    forms().unload(QStringLiteral("frmHappen"));
    cboYear_Click();
}

void FrmWNL::newNote(int cell)
{
    // The editor works on this record in place; a cleared OK afterwards means that nothing is to
    // be stored.
    JsTxEditRec e = WnlNewNotePreset(month_.grid.cells[size_t(cell)].date);
    RunInModalBracket([&] { notesWindows().showTxAddEdit(this, e); });
    if (!e.OK)
        return;
    // A negative result is a failure. It is reported, and the month is redrawn either way.
    if (WnlStoreNewNote(e) < 0) {
        const QString text = DamageOr(g().gCnLocal, e.strTitle + QStringLiteral("记事添加失败"),
                                      QStringLiteral("生日数据库共享访问冲突,") + e.strTitle +
                                          QStringLiteral("记事添加失败!"));
        RunInModalBracket([&] { svc().prompter->msgBox(text, QStringLiteral("新增记事提醒")); });
    }
    cboYear_Click();
}

void FrmWNL::workLog(int cell)
{
    Station& s = g();
    // Row id, date and text are copied before the editor opens: an activation of the calendar
    // redraws the month and can refill the Station arrays in the meantime.
    const int32_t rowId = s.gWnlRzId[size_t(cell)];
    bool ok = false;
    QString start = GlDateText(month_.grid.cells[size_t(cell)].date);
    QString content = s.gWnlRz[size_t(cell)];
    // The tray commands stay enabled for this editor.
    s.gModal = 1;
    notesWindows().showGzrz(this, ok, start, content);
    // Reset as soon as the editor returns, so that neither leaving early nor the redraw below runs
    // with the modal flag set. The message box sets it again for itself.
    s.gModal = 0;
    if (!ok)
        return;
    QString text, title;
    if (!WnlStoreRz(rowId, start, content, text, title)) {
        s.gModal = 1;
        svc().prompter->msgBox(text, title);
        s.gModal = 0;
    }
    cboYear_Click();
}

void FrmWNL::lblTx_DblClick(int cell)
{
    Station& s = g();
    // The range test stands before the array access and shields it. toInt() gives 0 for an empty
    // or non-numeric count, so such a cell opens nothing.
    if (!notesMode_ || cell < 0 || cell >= 42 || s.gWnlJsNum[size_t(cell)].toInt() <= 0)
        return;
    RunInModalBracket([&] {
        s.gWnlWidth = frameGeometry().width() * 15;
        s.gWnlHeight = frameGeometry().height() * 15;
        s.gWnlCell = cell;
        notesWindows().showJsContent(this);
    });
    cboYear_Click();
}

// ---------------------------------------------------------------------------
// Switching.

void FrmWNL::unloadSelf() { UnloadWnl(); }

void FrmWNL::cmdSetup_Click()
{
    // The window may be gone after this call, so the lines that follow use globals only. The mode
    // is switched after the unload, and ShowWnl then loads a window for the new one.
    unloadSelf();
    g().gWnlMode = !g().gWnlMode;
    ShowWnl();
}

void FrmWNL::cmdGet_Click()
{
    unloadSelf();
    // Brings the main window forward only if it is already loaded; it is not created here.
    if (QWidget* main = forms().find(QStringLiteral("frmGet"))) {
        main->show();
        main->raise();
        main->activateWindow();
    }
}

void FrmWNL::cmdJs_Click()
{
    unloadSelf();
    notesWindows().showTxGet();
}

void FrmWNL::cmdRz_Click()
{
    unloadSelf();
    notesWindows().showRzGet();
}

void FrmWNL::cmdExit_Click() { unloadSelf(); }
