#include "factories.h"

#include "platform/gateway_library.h"

#include <QCoreApplication>
#include <QDir>

// The operator's library named in natus5.ini beside the program; without one
// every call answers 0.
EUCPComm* MakeRealGateway()
{
    const QString ini = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("natus5.ini"));
    return new GatewayLibrary(ConfiguredGatewayLibrary(ini));
}
