#pragma once
// The perpetual calendar window as the main window opens and closes it.
//
// Until the calendar window is built this is its stand-in: it is not
// available and opens nothing.
#include "core/seam.h"
class CalendarWindows {
public:
    virtual ~CalendarWindows() = default;
    virtual bool available() const { return false; }
    // Shows frmWNL in the mode of g().gWnlMode.
    virtual void showWnl() {}
    virtual void unloadWnl() {}
};

inline CalendarWindows& calendarWindows() { return Seam<CalendarWindows>::get(); }
inline void SetCalendarWindows(CalendarWindows* impl) { Seam<CalendarWindows>::set(impl); }
