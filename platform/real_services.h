#pragma once
// Installs the real implementation of every service into svc().
#include <QString>

// `lockPath` empty: the single-instance lock in the user's runtime folder.
void InstallRealServices(const QString& lockPath = QString());
