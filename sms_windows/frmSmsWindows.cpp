#include "frmSmsWindows.h"

#include "frmDxHist.h"
#include "frmDxSetup.h"

#include "platform/services.h"
#include "ui/forms.h"

#include <memory>

namespace {

FrmDxSetup* Open() { return dynamic_cast<FrmDxSetup*>(forms().find(QStringLiteral("frmDxSetup"))); }

}  // namespace

void RealSmsWindows::showDxSetup(QWidget* owner)
{
    auto* w = static_cast<FrmDxSetup*>(forms().load(QStringLiteral("frmDxSetup"), [owner] { return new FrmDxSetup(owner); }));
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    svc().dialogs->exec(w);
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
    forms().running.append(w);
    svc().dialogs->exec(w);
    forms().running.removeAll(QPointer<QDialog>(w));
    w->closeWindow();  // unloads: the open flag ends and the timers stop
    forms().unload(QStringLiteral("frmDxHist"));
}
