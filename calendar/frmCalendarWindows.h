#pragma once
// The calendar windows behind calendar_windows.h: the perpetual calendar and
// the date pickers.
#include "calendar/frmPickers.h"

class CalendarWindowsImpl : public PickerCalendarWindows {
public:
    bool available() const override { return true; }
    void showWnl() override;
    void unloadWnl() override;
    void cboYear_Click() override;
};
