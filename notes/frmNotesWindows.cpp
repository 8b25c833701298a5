#include "frmNotesWindows.h"

#include "frmJsContent.h"
#include "frmRzGet.h"
#include "frmTxAddEdit.h"
#include "js_day_list.h"
#include "js_state.h"

#include "core/station.h"
#include "platform/services.h"
#include "ui/forms.h"

void NotesWindowsImpl::showTxGet() { ShowTxGet(); }
void NotesWindowsImpl::showRzGet() { ShowRzGet(); }
void NotesWindowsImpl::unloadTxGet() { forms().unload(QStringLiteral("frmTxGet")); }
void NotesWindowsImpl::unloadRzGet() { forms().unload(QStringLiteral("frmRzGet")); }

void NotesWindowsImpl::showJsContent(QWidget* owner)
{
    Station& s = g();
    // The calendar's day cells hand their own rows over once the calendar exists.
    if (!s.gJsContentFromBar)
        return;
    const QString today = JsTodayHeader(svc().clock->now().date());
    const QString items = js().gJsToday;
    FrmJsContent list(today, items.isEmpty() ? QStringList() : items.split(QLatin1Char(' ')), owner);
    if (owner)
        list.move(owner->x() + (650 + 7) / 15, owner->y() - list.height());
    s.gJsContentFromBar = false;
    svc().dialogs->exec(&list);
}

void NotesWindowsImpl::showTxAddEdit(QWidget* owner, JsTxEditRec& gJsTxEdit)
{
    FrmTxAddEdit dlg(gJsTxEdit, owner);
    svc().dialogs->exec(&dlg);
}

void NotesWindowsImpl::showGzrz(QWidget* owner, bool& gRzEditOK, QString& gRzEditStart, QString& gRzEditContent)
{
    FrmGzrz dlg(gRzEditOK, gRzEditStart, gRzEditContent, owner);
    svc().dialogs->exec(&dlg);
}
