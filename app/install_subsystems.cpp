#include "install_subsystems.h"

#include "calendar/frmPickers.h"

// Each subsystem adds one line here, for example:
//     static ContactServicesImpl contacts;
//     SetContactServices(&contacts);
void InstallSubsystems()
{
    static PickerCalendarWindows calendar;
    SetCalendarWindows(&calendar);
}
