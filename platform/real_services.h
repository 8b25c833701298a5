#pragma once
// Installs the real implementation of every service into svc().
#include <QString>

void InstallRealServices();
