#pragma once
// The serial ports as modem detection uses them: "COMn" opened by number,
// bytes written and read without waiting. The program's form runs on the
// card driver's serial lines; tests install simulated devices.
#include <QByteArray>
#include <QString>
#include <memory>

class DetectLine {
public:
    virtual ~DetectLine() = default;
    // False on a hard write error.
    virtual bool write(const QByteArray& bytes) = 0;
    // What arrived since the last read; `failed` set on a hard read error.
    virtual QByteArray read(bool& failed) = 0;
    // Drops what waits on both sides.
    virtual void purge() = 0;
};

class DetectLines {
public:
    virtual ~DetectLines() = default;
    // The port "COMn" (n from 1), null when it does not open.
    virtual std::unique_ptr<DetectLine> open(int n) = 0;
    // The international number (country code first, no "+") the test SMS go to.
    virtual QString testNumber() const = 0;
};

// The ports in use; the driver's serial lines when none was installed.
DetectLines& detectLines();
void SetDetectLines(DetectLines* lines);
