/*
 * Gives modem detection its serial ports by wrapping the card driver's lines. ServiceLines opens a
 * port by number and returns a ServiceLine that owns it until destroyed. detectLines() hands out
 * the installed provider, or this one by default.
 */
#include "detect_line.h"

#include "core/seam.h"

#include "platform/services.h"
#include "sms/serial_comm.h"

#include <QDir>
#include <QSettings>

namespace {

class ServiceLine : public DetectLine {
public:
    explicit ServiceLine(std::unique_ptr<SerialLine> line) : line_(std::move(line)) {}
    // Destroying the object is what closes the port, so dropping the pointer is enough for the
    // caller.
    ~ServiceLine() override { CloseComm(line_); }
    bool write(const QByteArray& bytes) override { return line_->write(bytes); }
    QByteArray read(bool& failed) override
    {
        // The error state is read first; on a broken line no bytes are fetched.
        failed = line_->broken();
        return failed ? QByteArray() : line_->readAll();
    }
    void purge() override { PurgeCommBuffer(line_.get(), true, true); }

private:
    std::unique_ptr<SerialLine> line_;
};

// The driver's serial lines, "COMn" resolved as the card driver resolves it.
class ServiceLines : public DetectLines {
public:
    std::unique_ptr<DetectLine> open(int n) override
    {
        std::unique_ptr<SerialLine> line = OpenComm(QStringLiteral("COM") + QString::number(n));
        if (!line)
            return nullptr;
        return std::make_unique<ServiceLine>(std::move(line));
    }
    // natus5.ini beside the program: [Sms] TestNumber.
    QString testNumber() const override
    {
        // Without a system service the path is relative and the file is looked for in the current
        // directory. The built-in number applies only when the key is absent.
        const QString dir = svc().system ? svc().system->programDir() : QString();
        QSettings ini(QDir(dir).filePath(QStringLiteral("natus5.ini")), QSettings::IniFormat);
        return ini.value(QStringLiteral("Sms/TestNumber"), QStringLiteral("8613800000000")).toString().trimmed();
    }
};

}  // namespace

DetectLines& detectLines() { return Seam<DetectLines, ServiceLines>::get(); }

void SetDetectLines(DetectLines* lines) { Seam<DetectLines, ServiceLines>::set(lines); }
