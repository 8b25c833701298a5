#pragma once
// The SMS windows as the program installs them: the settings window and the
// history window open here; the group-send panel keeps its stand-ins.
#include "sms_windows.h"

class RealSmsWindows : public NullSmsWindows {
public:
    void showDxSetup(QWidget* owner) override;
    void MyDisplayDxSet() override;
    void MyDisplayCzDx() override;
    void setDxSetupPanel(const QString& text) override;
    void showDxHist(QWidget* owner) override;
};
