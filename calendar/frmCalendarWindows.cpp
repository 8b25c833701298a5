/*
 * Forwards the calendar calls to the frmWNL functions; the year click does nothing when no such
 * form is found.
 */
#include "frmCalendarWindows.h"

#include "frmWNL.h"

#include "ui/forms.h"

void CalendarWindowsImpl::showWnl() { ShowWnl(); }

void CalendarWindowsImpl::unloadWnl() { UnloadWnl(); }

void CalendarWindowsImpl::cboYear_Click()
{
    if (auto* w = qobject_cast<FrmWNL*>(forms().find(QStringLiteral("frmWNL"))))
        w->cboYear_Click();
}
