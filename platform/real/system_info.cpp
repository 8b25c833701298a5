/*
 * Answers the host's name and the running program's directory and file from Qt; the two paths need
 * the QCoreApplication to exist already.
 */
#include "factories.h"

#include "platform/services.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace {

class RealSystemInfo : public SystemInfo {
public:
    QString computerName() const override { return QSysInfo::machineHostName(); }
    QString programDir() const override { return QCoreApplication::applicationDirPath(); }
    QString programFile() const override { return QCoreApplication::applicationFilePath(); }
};

}  // namespace

SystemInfo* MakeRealSystemInfo() { return new RealSystemInfo; }
