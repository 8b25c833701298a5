#pragma once
// Modem and phone detection: every port that opens is probed at once with a
// short AT dialogue ending in a test SMS; the devices found are classified
// (GSM modem "0", phone "1", phone variant "2"), at most 32 with at most one
// phone are kept and stored as the SMS channel.
#include "detect_line.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class DxSetupPort;

struct AutoSensePort {
    std::unique_ptr<DetectLine> hCom;  // null once closed
    QString Card;                      // model, from AT+CGMI
    QString Com;                       // "COMn"
    QString SjType;                    // "0", "1", "2" once found
    QString Result = QStringLiteral("0");  // "0" probing, "1" none, "2" found
    int Step = 0;
    bool Test1Ok = false;
    qint64 ReplyDeadline = 0;
    QByteArray AutoSenseRcv;
};

// The test SMS's text, PDU and the length announced by AT+CMGS.
QString TestSmsText(int test, const QString& model);
QString TestSmsPdu(const QString& number, const QString& text);
int TestSmsLength(const QString& number, const QString& text, int test);

// The devices kept, in port order: index into the ports.
std::vector<int> CollectDevices(const std::vector<AutoSensePort>& ports);

class AutoSense {
public:
    ~AutoSense() { stop(); }
    // Opens COM1..COM256; `progress` sees each n before it is tried.
    int open(DetectLines& lines, const std::function<void(int)>& progress);
    // The I/O pump (every 20 ms) and the dialogue (every 80 ms), each port in turn.
    void pump();
    void dialogue();
    bool running() const { return !ports.empty(); }
    bool decided() const;
    // Closes every port and drops the records.
    void stop();

    std::vector<AutoSensePort> ports;
    QString testNumber;

private:
    void step(size_t i);
    void write(size_t i, const QByteArray& command, qint64 deadlineMs);
    void end(size_t i, const char* result);
};

AutoSense& gAutoSense();
void cmdSjAutoSense_Click(DxSetupPort& w);
void TimerAutoSense_Timer(DxSetupPort& w);
// The window closes while a detection runs: ports closed, timers off.
void StopAutoSense(DxSetupPort& w);
