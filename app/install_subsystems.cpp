#include "install_subsystems.h"

#include "calendar/frmCalendarWindows.h"

// Each subsystem adds one line here, for example:
//     static ContactServicesImpl contacts;
//     SetContactServices(&contacts);
void InstallSubsystems()
{
    static CalendarWindowsImpl calendar;
    SetCalendarWindows(&calendar);
}
