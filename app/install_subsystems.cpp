/*
 * Gives one implementation object to each subsystem contract through its Set function, so callers
 * work against the contract. The Set calls pass only addresses, so most of the objects are
 * function-local statics, which outlive this call. InstallRealServices runs before this in the
 * program's start, and the main window is created after it.
 */
#include "install_subsystems.h"

#include "calendar/frmCalendarWindows.h"
#include "contacts/contact_services_impl.h"
#include "contacts/frmContactWindows.h"
#include "exchange/exchange_impl.h"
#include "exchange/frmExchangeWindows.h"
#include "sms_windows/frmSmsWindows.h"
#include "notes/frmNotesWindows.h"
#include "notes/notes_impl.h"
#include "core/schema_upgrade.h"
#include "sms/modem_engine.h"
#include "sms/send_journal.h"

// Each subsystem adds its lines here.
void InstallSubsystems()
{
    // A plain local would be gone when this function returns, leaving the installed pointer
    // dangling.
    static RealContactServices contactServices;
    SetContactServices(&contactServices);
    static RealContactWindows contactWindows;
    SetContactWindows(&contactWindows);
    static CalendarWindowsImpl calendar;
    SetCalendarWindows(&calendar);
    static RealSmsWindows smsWindows;
    SetSmsWindows(&smsWindows);
    static NotesServicesImpl notes;
    SetNotesServices(&notes);
    static NotesWindowsImpl notesWindows;
    SetNotesWindows(&notesWindows);
    static RealExchangeServices exchange;
    SetExchangeServices(&exchange);
    static RealExchangeWindows exchangeWindows;
    SetExchangeWindows(&exchangeWindows);
    // Lives as long as the process: its timers must not be destroyed after
    // the application object.
    SetSmsEngine(new CardSmsEngine);
    SetSmsJournalUpgrade(&DxJournalUpgrade);
}
