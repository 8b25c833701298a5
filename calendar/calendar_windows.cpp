#include "calendar_windows.h"

namespace {
CalendarWindows& standIn()
{
    static CalendarWindows s;
    return s;
}
CalendarWindows*& current()
{
    static CalendarWindows* c = &standIn();
    return c;
}
}  // namespace

CalendarWindows& calendarWindows() { return *current(); }

void SetCalendarWindows(CalendarWindows* impl) { current() = impl ? impl : &standIn(); }
