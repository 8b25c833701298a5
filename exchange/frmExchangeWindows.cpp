#include "frmExchangeWindows.h"

// Import: version choice, file loaders and preview.
void RealExchangeWindows::showVerSelect(QWidget*)
{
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
