#include "install_subsystems.h"

#include "calendar/frmPickers.h"
#include "contacts/contact_services_impl.h"
#include "contacts/frmContactWindows.h"
#include "sms/modem_engine.h"

// Each subsystem adds its lines here.
void InstallSubsystems()
{
    static RealContactServices contactServices;
    SetContactServices(&contactServices);
    static RealContactWindows contactWindows;
    SetContactWindows(&contactWindows);
    static PickerCalendarWindows calendar;
    SetCalendarWindows(&calendar);
    // Lives as long as the process: its timers must not be destroyed after
    // the application object.
    SetSmsEngine(new CardSmsEngine);
}
