#pragma once
// Serial lines on QSerialPort.
#include "serial_line.h"

class QtSerialLines : public SerialLines {
public:
    // `ports`: the list "COMn" maps into; empty: the system's ports.
    explicit QtSerialLines(const QStringList& ports = QStringList());
    std::unique_ptr<SerialLine> open(const QString& name) override;
    QStringList ports() const;

    // The port list an installation sets in natus5.ini ([Serial] Ports, device
    // paths separated by commas); empty when none is set.
    static QStringList configuredPorts(const QString& iniPath);

private:
    QStringList ports_;
};
