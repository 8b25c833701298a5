#include "install_subsystems.h"

#include "calendar/frmPickers.h"
#include "contacts/contact_services_impl.h"
#include "contacts/frmContactWindows.h"
#include "sms/engine.h"

// Each subsystem adds its lines here.
void InstallSubsystems()
{
    static RealContactServices contactServices;
    SetContactServices(&contactServices);
    static RealContactWindows contactWindows;
    SetContactWindows(&contactWindows);
    static PickerCalendarWindows calendar;
    SetCalendarWindows(&calendar);
    static SmsEngineImpl sms;
    SetSmsEngine(&sms);
}
