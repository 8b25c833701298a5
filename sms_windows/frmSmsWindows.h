#pragma once
// The SMS windows as the program installs them: the settings window opens
// here; the history window and the group-send panel keep their stand-ins.
#include "sms_windows.h"

class RealSmsWindows : public NullSmsWindows {
public:
    void showDxSetup(QWidget* owner) override;
    void MyDisplayDxSet() override;
    void MyDisplayCzDx() override;
    void setDxSetupPanel(const QString& text) override;
};
