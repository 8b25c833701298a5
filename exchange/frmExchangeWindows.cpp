#include "frmExchangeWindows.h"

#include "frmVerSelect.h"

#include "contacts/contact_host.h"
#include "ui/forms.h"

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
void RealExchangeWindows::showFileOut(QWidget*)
{
}

void RealExchangeWindows::RefreshFileOutType()
{
}

void RealExchangeWindows::setFileOutPanel(const QString&)
{
}

// This year's dates by month.
void RealExchangeWindows::showQuery(QWidget*)
{
}

// Reminder-list export.
void RealExchangeWindows::showTxSaveAs(QWidget*, const QString&)
{
}
