#pragma once
// What the main window uses of the SMS windows: the SMS settings window, the
// SMS history window and the group-send panel of the main window.
//
// Until those windows are built this is their stand-in: the windows do not
// open and the panel commands do nothing.
#include "core/seam.h"
#include <QString>

class QWidget;

class SmsWindows {
public:
    virtual ~SmsWindows() = default;
    // frmDxSetup, modal; owner is the opening window.
    virtual void showDxSetup(QWidget* /*owner*/) {}
    // Public methods of frmDxSetup the main loop calls while it is open.
    virtual void MyDisplayDxSet() {}
    virtual void MyDisplayCzDx() {}
    virtual void setDxSetupPanel(const QString& /*text*/) {}
    // frmDxHist, modal.
    virtual void showDxHist(QWidget* /*owner*/) {}
    // The group-send panel of the main window.
    virtual void cmdDuanxin_Click() {}
    virtual void mnuDxqf_Click() {}
    virtual void ProcTelSelect() {}
    virtual void GetInitDxClass(int /*tab*/) {}
    virtual void mnuChild_Click() {}
};

inline SmsWindows& smsWindows() { return Seam<SmsWindows>::get(); }
inline void SetSmsWindows(SmsWindows* impl) { Seam<SmsWindows>::set(impl); }
