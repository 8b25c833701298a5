#pragma once
// Serial lines to GSM modems and phones: 9600 baud, 8 data bits, no parity,
// one stop bit, held by this program alone. Nothing here ever waits on the
// line: writes are queued, reads take what has arrived.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class SerialLine {
public:
    virtual ~SerialLine() = default;
    // Queues the bytes; false when the line refuses them (a hard error).
    virtual bool write(const QByteArray& bytes) = 0;
    // Bytes queued but not yet handed to the device.
    virtual qint64 bytesToWrite() const = 0;
    // Everything that arrived since the last call.
    virtual QByteArray readAll() = 0;
    // Drops what waits in the chosen directions.
    virtual void purge(bool receive, bool transmit) = 0;
    // The device is gone or failed hard; the line is of no further use.
    virtual bool broken() const = 0;
};

class SerialLines {
public:
    virtual ~SerialLines() = default;
    // Opens a line by the name the settings hold ("COM3" or a device path);
    // nullptr when the port does not exist, is held by another program or
    // refuses the line setting.
    virtual std::unique_ptr<SerialLine> open(const QString& name) = 0;
};

// Maps the port names of the settings to the system's devices: "COMn"
// (n = 1..256) is entry n - 1 of the port list, any other name is used as it
// is. Names that map to nothing give the empty text.
QString ResolvePortName(const QString& name, const QStringList& ports);

// The lines in use. Until a real implementation is installed no port opens.
SerialLines& serialLines();
void SetSerialLines(SerialLines* lines);
