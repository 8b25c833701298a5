#include "real_services.h"
void InstallRealServices() {}
