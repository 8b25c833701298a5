/*
 * Lists the machine's serial ports and drives one through QSerialPort. A port from create() starts
 * closed; open() configures and opens it, and reads and writes then go through Qt's buffers.
 */
#include "factories.h"

#include "platform/services.h"

#include <QSerialPort>
#include <QSerialPortInfo>

namespace {

class RealSerialPort : public SerialPort {
public:
    bool open(const QString& name, int baud) override
    {
        port_.setPortName(name);
        port_.setBaudRate(baud);
        // Framing is fixed at 8 data bits, no parity, one stop bit; only name and speed vary.
        port_.setDataBits(QSerialPort::Data8);
        port_.setParity(QSerialPort::NoParity);
        port_.setStopBits(QSerialPort::OneStop);
        port_.setFlowControl(QSerialPort::NoFlowControl);
        return port_.open(QIODevice::ReadWrite);
    }
    void close() override { port_.close(); }
    bool isOpen() const override { return port_.isOpen(); }
    // Returns the bytes queued, not sent; bytesToWrite() tells how many still wait.
    qint64 write(const QByteArray& data) override { return port_.write(data); }
    qint64 bytesToWrite() const override { return port_.bytesToWrite(); }
    // Takes what has arrived so far without waiting, so it may be empty or part of a message.
    QByteArray readAll() override { return port_.readAll(); }
    void clear() override { port_.clear(); }
    QString errorString() const override { return port_.errorString(); }

private:
    QSerialPort port_;
};

class RealSerialPorts : public SerialPorts {
public:
    QStringList available() const override
    {
        QStringList names;
        for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts())
            names << p.systemLocation();
        return names;
    }
    std::unique_ptr<SerialPort> create() override { return std::make_unique<RealSerialPort>(); }
};

}  // namespace

SerialPorts* MakeRealSerialPorts() { return new RealSerialPorts; }
