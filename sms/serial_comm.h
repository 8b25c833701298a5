#pragma once
// The serial port routines of the card driver and of modem detection, on the
// serial line service: a port opens with the one line setting of the system
// (9600 baud, 8 data bits, no parity, one stop bit) for this program alone.
#include "platform/serial_line.h"

#include <QByteArray>
#include <QString>
#include <memory>

// The port by its name in the settings ("COM3"); null when it does not open.
std::unique_ptr<SerialLine> OpenComm(const QString& name);
// Closes the port when one is open; the handle is null afterwards.
void CloseComm(std::unique_ptr<SerialLine>& handle);
void PurgeCommBuffer(SerialLine* handle, bool receive, bool transmit);
// Text and the bytes on the line, in the ANSI code page.
QByteArray StrToBytes(const QString& text);
QString BytesToStr(const QByteArray& bytes);
