#pragma once
// What other folders use of the SMS windows: the SMS settings window, the SMS
// history window and the group-send panel of the main window.
// NullSmsWindows stands in until those windows are installed: the windows do
// not open and the panel commands do nothing.
#include "core/seam.h"
#include "dxqf_host.h"

#include <QString>
#include <cstdint>

class QWidget;

class SmsWindows {
public:
    virtual ~SmsWindows() = default;
    // frmDxSetup, modal; owner is the opening window.
    virtual void showDxSetup(QWidget* owner) = 0;
    // Public methods of frmDxSetup the main loop calls while it is open.
    virtual void MyDisplayDxSet() = 0;
    virtual void MyDisplayCzDx() = 0;
    // The message on panel 1 of frmDxSetup's status bar.
    virtual void setDxSetupPanel(const QString& text) = 0;
    // frmDxHist, modal.
    virtual void showDxHist(QWidget* owner) = 0;
    // The group-send panel of the main window.
    virtual void cmdDuanxin_Click() = 0;
    virtual void mnuDxqf_Click() = 0;
    virtual void ProcTelSelect() = 0;
    virtual void GetInitDxClass(int16_t tab) = 0;
    virtual void mnuChild_Click() = 0;
    // The main window hands itself over once built (nullptr when it goes);
    // the panel is built inside it.
    virtual void attachDxqf(DxqfHost* host) = 0;
    // The user ticked or unticked a row of list 0..7.
    virtual void ListView1_ItemCheck(int list, int row) = 0;
};

class NullSmsWindows : public SmsWindows {
public:
    void showDxSetup(QWidget*) override {}
    void MyDisplayDxSet() override {}
    void MyDisplayCzDx() override {}
    void setDxSetupPanel(const QString&) override {}
    void showDxHist(QWidget*) override {}
    void cmdDuanxin_Click() override {}
    void mnuDxqf_Click() override {}
    void ProcTelSelect() override {}
    void GetInitDxClass(int16_t) override {}
    void mnuChild_Click() override {}
    void attachDxqf(DxqfHost*) override {}
    void ListView1_ItemCheck(int, int) override {}
};

inline SmsWindows& smsWindows() { return Seam<SmsWindows, NullSmsWindows>::get(); }
inline void SetSmsWindows(SmsWindows* impl) { Seam<SmsWindows, NullSmsWindows>::set(impl); }
