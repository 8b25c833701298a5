#include "factories.h"

#include "platform/services.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace {

class RealSystemInfo : public SystemInfo {
public:
    QString computerName() const override { return QSysInfo::machineHostName(); }
    QString programDir() const override { return QCoreApplication::applicationDirPath(); }
    QString bootId() const override { return QString::fromLatin1(QSysInfo::bootUniqueId()); }
    QString programFile() const override { return QCoreApplication::applicationFilePath(); }
};

}  // namespace

SystemInfo* MakeRealSystemInfo() { return new RealSystemInfo; }
