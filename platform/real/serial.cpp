#include "factories.h"

#include "platform/serial_qt.h"

SerialLines* MakeRealSerialLines(const QStringList& ports) { return new QtSerialLines(ports); }
