#include "install_subsystems.h"

#include "sms/modem_engine.h"

// Each subsystem adds one line here, for example:
//     static ContactServicesImpl contacts;
//     SetContactServices(&contacts);
void InstallSubsystems()
{
    // Lives as long as the process: its timers must not outlive the application object's
    // event loop in a static destructor.
    SetSmsEngine(new CardSmsEngine);
}
