#include "install_subsystems.h"

#include "sms/engine.h"

// Each subsystem adds one line here, for example:
//     static ContactServicesImpl contacts;
//     SetContactServices(&contacts);
void InstallSubsystems()
{
    static SmsEngineImpl sms;
    SetSmsEngine(&sms);
}
