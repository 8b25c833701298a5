#pragma once
// The data exchange's windows as the program installs them. Each command opens
// its own window; one not yet present keeps the stand-in's behaviour.
#include "exchange_services.h"

class RealExchangeWindows : public ExchangeWindows {
public:
    void showVerSelect(QWidget* owner) override;

    void showFileOut(QWidget* owner) override;

    void RefreshFileOutType() override;

    void setFileOutPanel(const QString& text) override;

    void showQuery(QWidget* owner) override;

    void showTxSaveAs(QWidget* owner, const QString& title, const QList<QStringList>& rows) override;
};
