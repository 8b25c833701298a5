/*
 * Opens serial ports through QSerialPort behind the SerialLines interface. A name goes through
 * ports() and ResolvePortName to a device path, which a new QtSerialLine opens and sets up before
 * the caller gets ownership of it; a failure at any step gives nullptr. The port list is the one
 * given to the constructor, such as configuredPorts reads from an ini file, or else the system's.
 */
#include "serial_qt.h"

#include <QCollator>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSettings>

namespace {

class QtSerialLine : public SerialLine {
public:
    bool open(const QString& path)
    {
        port_.setPortName(path);
        if (!port_.open(QIODevice::ReadWrite))  // exclusive: lock file and TIOCEXCL
            return false;
        if (!port_.setBaudRate(9600) || !port_.setDataBits(QSerialPort::Data8) ||
            !port_.setParity(QSerialPort::NoParity) || !port_.setStopBits(QSerialPort::OneStop) ||
            !port_.setFlowControl(QSerialPort::NoFlowControl)) {
            port_.close();
            return false;
        }
        port_.setReadBufferSize(8192);
        QObject::connect(&port_, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
            // These errors end the line for good: broken_ is not reset, and write refuses from
            // then on. Others, such as a time-out, leave the line usable.
            if (e == QSerialPort::ReadError || e == QSerialPort::WriteError || e == QSerialPort::ResourceError)
                broken_ = true;
        });
        return true;
    }
    bool write(const QByteArray& bytes) override
    {
        if (broken_ || !port_.isOpen())
            return false;
        return port_.write(bytes) == bytes.size();
    }
    qint64 bytesToWrite() const override { return port_.bytesToWrite(); }
    QByteArray readAll() override { return port_.readAll(); }
    void purge(bool receive, bool transmit) override
    {
        if (receive && transmit)
            port_.clear(QSerialPort::AllDirections);
        else if (receive)
            port_.clear(QSerialPort::Input);
        else if (transmit)
            port_.clear(QSerialPort::Output);
    }
    bool broken() const override { return broken_; }

private:
    QSerialPort port_;
    bool broken_ = false;
};

}  // namespace

QtSerialLines::QtSerialLines(const QStringList& ports) : ports_(ports) {}

QStringList QtSerialLines::ports() const
{
    if (!ports_.isEmpty())
        return ports_;
    // Asked afresh on each call, so without a given list the port behind COMn can change as
    // devices come and go.
    QStringList names;
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts())
        names << p.systemLocation();
    // Numeric order puts ttyUSB2 before ttyUSB10, where plain text order would not; the order
    // decides which n of COMn each port gets.
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(names.begin(), names.end(), numeric);
    return names;
}

std::unique_ptr<SerialLine> QtSerialLines::open(const QString& name)
{
    const QString path = ResolvePortName(name, ports());
    if (path.isEmpty())
        return nullptr;
    auto line = std::make_unique<QtSerialLine>();
    if (!line->open(path))
        return nullptr;
    return line;
}

QStringList QtSerialLines::configuredPorts(const QString& iniPath)
{
    QSettings ini(iniPath, QSettings::IniFormat);
    const QVariant v = ini.value(QStringLiteral("Serial/Ports"));
    // The ini reader gives a list for a value with commas, a text otherwise.
    const QStringList raw = v.typeId() == QMetaType::QStringList ? v.toStringList()
                                                                   : v.toString().split(QLatin1Char(','));
    QStringList ports;
    for (const QString& p : raw)
        if (!p.trimmed().isEmpty())
            ports << p.trimmed();
    return ports;
}
