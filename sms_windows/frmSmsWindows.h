#pragma once
// The SMS windows as the program installs them: the settings window, the
// history window and the group-send panel of the main window.
#include "frmDxqf.h"
#include "sms_windows.h"

#include <QPointer>

class RealSmsWindows : public NullSmsWindows {
public:
    void showDxSetup(QWidget* owner) override;
    void MyDisplayDxSet() override;
    void MyDisplayCzDx() override;
    void setDxSetupPanel(const QString& text) override;
    void showDxHist(QWidget* owner) override;

    // The group-send panel.
    void attachDxqf(DxqfHost* host) override;
    void cmdDuanxin_Click() override;
    void mnuDxqf_Click() override;
    void ProcTelSelect() override;
    void GetInitDxClass(int16_t tab) override;
    void mnuChild_Click() override;
    void ListView1_ItemCheck(int list, int row) override;
    FrmDxqf* dxqf() const { return dxqf_; }

private:
    DxqfHost* host_ = nullptr;
    QPointer<FrmDxqf> dxqf_;
};
