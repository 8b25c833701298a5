#pragma once
// The new-SMS indicator as the main window shows it: the SMS engine's blink
// and its stop drive the picture on status panel 2 (the picture of the hidden
// image ImageSM) and the floating window's SMS picture Image3.
#include "sms/sms_engine.h"

class NewSmPort {
public:
    virtual ~NewSmPort() = default;
    virtual void showPanelPicture(bool shown) = 0;  // ImageSM's picture on panel 2
    virtual void showSmsPicture(bool shown) = 0;    // Image3 of the floating window
};

class NewSmPicture : public NewSmView {
public:
    explicit NewSmPicture(NewSmPort& port) : port_(port) {}
    void showNewSm(bool on) override;
    void newSmStopped() override;

private:
    NewSmPort& port_;
};
