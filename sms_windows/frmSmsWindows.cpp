/*
 * Runs the SMS settings and history windows and passes calls on to the group-send panel. Each
 * window is loaded under its name in forms(), run until it is done, then closed and unloaded, in
 * that order. Updates for the settings window look it up by that name and are dropped while it
 * isn't loaded. Panel calls do nothing until attachDxqf has supplied a host.
 */
#include "frmSmsWindows.h"

#include "frmDxHist.h"
#include "frmDxSetup.h"
#include "frmDxqf.h"

#include "core/station.h"

#include "ui/forms.h"

#include <memory>

namespace {

// Null when the window isn't loaded, since a dynamic_cast of null gives null.
FrmDxSetup* Open() { return dynamic_cast<FrmDxSetup*>(forms().find(QStringLiteral("frmDxSetup"))); }

}  // namespace

void RealSmsWindows::showDxSetup(QWidget* owner)
{
    auto* w = static_cast<FrmDxSetup*>(forms().load(QStringLiteral("frmDxSetup"), [owner] { return new FrmDxSetup(owner); }));
    // Closing must not delete the window, because w is still used after RunInside returns.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    RunInside(w);
    w->closeWindow();  // unloads: the open flag and any running detection end here
    forms().unload(QStringLiteral("frmDxSetup"));
}

void RealSmsWindows::MyDisplayDxSet()
{
    if (FrmDxSetup* w = Open())
        w->MyDisplayDxSet();
}

void RealSmsWindows::MyDisplayCzDx()
{
    if (FrmDxSetup* w = Open())
        w->MyDisplayCzDx();
}

void RealSmsWindows::setDxSetupPanel(const QString& text)
{
    if (FrmDxSetup* w = Open())
        w->setPanel(text);
}

void RealSmsWindows::showDxHist(QWidget* owner)
{
    auto* w = static_cast<FrmDxHist*>(forms().load(QStringLiteral("frmDxHist"), [owner] { return new FrmDxHist(owner); }));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->load();  // a network failure here closes the window 300 ms after it shows
    RunInside(w);
    w->closeWindow();  // unloads: the open flag ends and the timers stop
    forms().unload(QStringLiteral("frmDxHist"));
}

// ---------------------------------------------------------------------------
// The group-send panel.

void RealSmsWindows::attachDxqf(DxqfHost* host)
{
    host_ = host;
    if (!host) {
        // Only the pointer is dropped, nothing is deleted. Being a QPointer, it also turns null by
        // itself when the panel is destroyed.
        dxqf_ = nullptr;  // it goes with its window
        return;
    }
    dxqf_ = new FrmDxqf(*host);
}

void RealSmsWindows::cmdDuanxin_Click()
{
    if (dxqf_)
        dxqf_->cmdDuanxin_Click();
}

void RealSmsWindows::mnuDxqf_Click()
{
    if (!dxqf_ || g().gModal > 0)
        return;
    host_->unloadOtherForms();
    host_->showMain();
    // cmdDuanxin_Click toggles, so calling it on an open panel would close it.
    if (!g().gDxqfOpen)
        dxqf_->cmdDuanxin_Click();
}

void RealSmsWindows::ProcTelSelect()
{
    if (dxqf_)
        dxqf_->ProcTelSelect();
}

void RealSmsWindows::GetInitDxClass(int16_t tab)
{
    if (dxqf_)
        dxqf_->GetInitDxClass(tab);
}

void RealSmsWindows::mnuChild_Click()
{
    if (dxqf_)
        dxqf_->mnuChild_Click();
}

void RealSmsWindows::ListView1_ItemCheck(int list, int row)
{
    if (dxqf_)
        dxqf_->ListView1_ItemCheck(list, row);
}
