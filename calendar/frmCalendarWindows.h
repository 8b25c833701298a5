#pragma once
// The calendar windows behind calendar_windows.h.
#include "calendar/calendar_windows.h"

class CalendarWindowsImpl : public NullCalendarWindows {
public:
    bool available() const override { return true; }
    void showWnl() override;
    void unloadWnl() override;
    void cboYear_Click() override;
};
