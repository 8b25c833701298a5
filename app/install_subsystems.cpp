#include "install_subsystems.h"

// Each subsystem adds one line here, for example:
//     static ContactServicesImpl contacts;
//     SetContactServices(&contacts);
void InstallSubsystems() {}
