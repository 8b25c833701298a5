#include "frmExchangeWindows.h"

#include "frmFileOut.h"
#include "frmQuery.h"
#include "frmTxSaveAs.h"
#include "frmVerSelect.h"

#include "contacts/contact_host.h"
#include "core/station.h"
#include "ui/forms.h"

#include <QPointer>

namespace {

FrmFileOut* fileOut() { return dynamic_cast<FrmFileOut*>(forms().find(QStringLiteral("frmFileOut"))); }

}  // namespace

// Import: version choice, file loaders and preview. The caller holds the
// modal bracket.
void RealExchangeWindows::showVerSelect(QWidget* owner)
{
    auto* w = new FrmVerSelect(dynamic_cast<ContactHost*>(owner), owner);
    forms().load(QStringLiteral("frmVerSelect"), [w] { return w; });
    RunInside(w);
    forms().unload(QStringLiteral("frmVerSelect"));
}

// Export window.
void RealExchangeWindows::showFileOut(QWidget* owner)
{
    QPointer<QWidget> w = forms().load(QStringLiteral("frmFileOut"), [owner] { return new FrmFileOut(owner); });
    if (auto* d = qobject_cast<QDialog*>(w.data()))
        RunInside(d);
    // Unloaded now, not when it is deleted: the main loop reads the flag.
    g().gFileOutOpen = false;
    forms().unload(QStringLiteral("frmFileOut"));
}

void RealExchangeWindows::RefreshFileOutType()
{
    if (FrmFileOut* w = fileOut())
        w->RefreshFileOutType();
}

void RealExchangeWindows::setFileOutPanel(const QString& text)
{
    if (FrmFileOut* w = fileOut())
        w->setPanel(text);
}

// This year's dates by month.
void RealExchangeWindows::showQuery(QWidget* owner)
{
    FrmQuery dlg(owner);
    RunInside(&dlg);
}

// Reminder-list export.
void RealExchangeWindows::showTxSaveAs(QWidget* owner, const QString& title, const QList<QStringList>& rows)
{
    FrmTxSaveAs dlg(title, rows, owner);
    RunInside(&dlg);
}
