#include "detect_line.h"

#include "platform/services.h"

#include <QDir>
#include <QSettings>

namespace {

class ServiceLine : public DetectLine {
public:
    explicit ServiceLine(std::unique_ptr<SerialPort> port) : port_(std::move(port)) {}
    ~ServiceLine() override { port_->close(); }
    bool write(const QByteArray& bytes) override { return port_->write(bytes) == bytes.size(); }
    QByteArray read(bool& failed) override
    {
        failed = !port_->isOpen();
        return failed ? QByteArray() : port_->readAll();
    }
    void purge() override { port_->clear(); }

private:
    std::unique_ptr<SerialPort> port_;
};

// The serial service's ports; "COMn" is the n-th port of its list.
class ServiceLines : public DetectLines {
public:
    std::unique_ptr<DetectLine> open(int n) override
    {
        SerialPorts* serial = svc().serial;
        if (!serial)
            return nullptr;
        const QStringList names = serial->available();
        if (n < 1 || n > names.size())
            return nullptr;
        std::unique_ptr<SerialPort> port = serial->create();
        if (!port || !port->open(names[n - 1], 9600))
            return nullptr;
        return std::make_unique<ServiceLine>(std::move(port));
    }
    // natus5.ini beside the program: [Sms] TestNumber.
    QString testNumber() const override
    {
        const QString dir = svc().system ? svc().system->programDir() : QString();
        QSettings ini(QDir(dir).filePath(QStringLiteral("natus5.ini")), QSettings::IniFormat);
        return ini.value(QStringLiteral("Sms/TestNumber"), QStringLiteral("8613800000000")).toString().trimmed();
    }
};

DetectLines* gLines = nullptr;

}  // namespace

DetectLines& detectLines()
{
    static ServiceLines service;
    return gLines ? *gLines : service;
}

void SetDetectLines(DetectLines* lines) { gLines = lines; }
