/*
 * Turns port names from the settings into device names, and keeps the SerialLines object in use,
 * at first one that opens nothing.
 */
#include "serial_line.h"

#include <QRegularExpression>

QString ResolvePortName(const QString& name, const QStringList& ports)
{
    const QString n = name.trimmed();
    static const QRegularExpression com(QStringLiteral("^COM([0-9]{1,3})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(n);
    if (!m.hasMatch())
        return n;
    const int index = m.captured(1).toInt();
    if (index < 1 || index > 256 || index > ports.size())
        return QString();
    // With two ports listed, COM2 takes entry 1, while COM3 has already given the empty text.
    return ports.at(index - 1);
}

namespace {

class NoLines : public SerialLines {
public:
    std::unique_ptr<SerialLine> open(const QString&) override { return nullptr; }
};

NoLines gNoLines;
SerialLines* gLines = &gNoLines;

}  // namespace

SerialLines& serialLines() { return *gLines; }

// The object is not owned here and must outlive its use.
void SetSerialLines(SerialLines* lines) { gLines = lines ? lines : &gNoLines; }
