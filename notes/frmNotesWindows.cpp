/*
 * Opens the notes windows for callers that hold only the contract. The two managers go through
 * ShowTxGet and ShowRzGet and are unloaded by form name. The other windows are locals run with
 * RunInside, so each ends with its call, and the editors answer through references the caller
 * owns.
 */
#include "frmNotesWindows.h"

#include "frmJsContent.h"
#include "frmRzGet.h"
#include "frmTxAddEdit.h"
#include "js_day_list.h"
#include "js_state.h"

#include "core/helpers.h"
#include "core/lunar.h"
#include "core/station.h"
#include "platform/services.h"
#include "ui/controls.h"
#include "ui/forms.h"

void NotesWindowsImpl::showTxGet() { ShowTxGet(); }
void NotesWindowsImpl::showRzGet() { ShowRzGet(); }
void NotesWindowsImpl::unloadTxGet() { forms().unload(QStringLiteral("frmTxGet")); }
void NotesWindowsImpl::unloadRzGet() { forms().unload(QStringLiteral("frmRzGet")); }

void NotesWindowsImpl::showJsContent(QWidget* owner)
{
    Station& s = g();
    if (s.gJsContentFromBar) {
        // Today's notes from the floating ticker, just above it.
        const QString items = js().gJsToday;
        // Splitting an empty string yields one empty entry, so no notes must be passed as an empty
        // list.
        FrmJsContent list(DayTitle(ClockToday()),
                          items.isEmpty() ? QStringList() : items.split(QLatin1Char(' ')), owner);
        if (owner)
            list.move(owner->x() + tw(650), owner->y() - list.height());
        // The flag serves one call: cleared here, the next call shows a calendar day unless it is
        // set again.
        s.gJsContentFromBar = false;
        RunInside(&list);
        return;
    }
    // A day of the calendar, centred over the calendar's corner of the screen.
    const int cell = std::clamp(s.gWnlCell, 0, 41);
    FrmJsContent list(s.gWnlDay[size_t(cell)],
                      s.gWnlJs[size_t(cell)].split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), owner);
    // Positions are worked out in twips, 15 to a pixel: 1920 by 1080 becomes 28800 by 16200.
    const QSize screen = svc().screen ? svc().screen->geometry().size() * 15 : QSize();
    const QPoint at = JsCalendarListPos(screen, GetTaskbarHeight(), list.size() * 15, s.gWnlWidth, s.gWnlHeight);
    list.move(tw(at.x()), tw(at.y()));
    RunInside(&list);
}

void NotesWindowsImpl::showTxAddEdit(QWidget* owner, JsTxEditRec& gJsTxEdit)
{
    FrmTxAddEdit dlg(gJsTxEdit, owner);
    RunInside(&dlg);
}

void NotesWindowsImpl::showGzrz(QWidget* owner, bool& gRzEditOK, QString& gRzEditStart, QString& gRzEditContent)
{
    FrmGzrz dlg(gRzEditOK, gRzEditStart, gRzEditContent, owner);
    RunInside(&dlg);
}
