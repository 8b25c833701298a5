// Modem and phone detection against scripted devices on numbered ports.
#include "sms_windows/detection.h"

#include "core/dx_setup.h"
#include "fakes/fake_services.h"
#include "sms/sms_engine.h"
#include "support/station_pair.h"
#include "fake_dx_setup_port.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// PhoneVariant refuses the first test SMS and takes the second, Test1Silent leaves the first
// unanswered, and BothRefused rejects both. CnmiError differs from Modem only in refusing AT+CNMI.
enum class Device { Modem, Phone, PhoneVariant, BothRefused, Silent, NotModem, CnmiError, Test1Silent };

// What one port received. It is kept outside the line, so a test can still read it after the
// program has closed the port.
struct DeviceLog {
    QStringList commands;
    QStringList pdus;
    QList<int> announced;
    // True until the line's destructor clears it. A test that expects false therefore also fails
    // for a port that was not opened at all.
    bool open = true;
};

// Answers within write() and queues the reply for read(), so no second thread or real port is
// needed. It holds a reference to its log, which must outlive it.
class ScriptedLine : public DetectLine {
public:
    ScriptedLine(Device kind, const QString& model, DeviceLog& log) : kind_(kind), model_(model), log_(log) {}
    ~ScriptedLine() override { log_.open = false; }
    bool write(const QByteArray& bytes) override
    {
        // Each write is taken as one whole message: a closing Ctrl-Z marks a PDU, anything else is
        // a command whose last byte, the CR, is cut off.
        if (bytes.endsWith(char(26))) {
            const QByteArray pdu = bytes.chopped(1);
            log_.pdus << QString::fromLatin1(pdu);
            ++pdus_;
            const bool ok = kind_ != Device::BothRefused && (kind_ != Device::PhoneVariant || pdus_ > 1);
            // The PDU is logged and counted but gets no answer, so the program has to give up
            // waiting by itself before it tries test 2.
            if (kind_ == Device::Test1Silent && pdus_ == 1)
                return true;
            reply(ok ? "\r\n+CMGS: 1\r\n\r\nOK\r\n" : "\r\nERROR\r\n");
            return true;
        }
        const QString c = QString::fromLatin1(bytes.chopped(1));
        log_.commands << c;
        if (kind_ == Device::Silent)
            return true;
        if (kind_ == Device::NotModem) {
            reply("\x01\x02zz");
            return true;
        }
        // The length starts after the 8 characters of "AT+CMGS=", so "AT+CMGS=17" logs 17. The
        // prompt then invites the PDU. Further down, a plain AT is answered with its echo in
        // front, which the program must cope with.
        if (c.startsWith(QLatin1String("AT+CMGS="))) {
            log_.announced << c.mid(8).toInt();
            reply("\r\n> ");
        } else if (c == QLatin1String("AT+CGMI"))
            reply("\r\n" + model_.toLatin1() + "\r\n\r\nOK\r\n");
        else if (c.startsWith(QLatin1String("AT+CNMI")) && kind_ == Device::CnmiError)
            reply("\r\nERROR\r\n");
        else if (c == QLatin1String("AT+CMGL=0") && kind_ == Device::Phone)
            reply("\r\nERROR\r\n");
        else
            reply((c == QLatin1String("AT") ? "AT\r\r\nOK\r\n" : "\r\nOK\r\n"));
        return true;
    }
    QByteArray read(bool& failed) override
    {
        failed = false;
        // The answer comes in two pieces.
        const QByteArray r = pending_.left(3);
        // At most three bytes go out per call: "\r\nOK\r\n" takes two reads and longer answers
        // take more, so the reader has to join the pieces.
        pending_.remove(0, 3);
        return r;
    }
    void purge() override { pending_.clear(); }

private:
    void reply(const QByteArray& b) { pending_ += b; }
    Device kind_;
    QString model_;
    DeviceLog& log_;
    QByteArray pending_;
    int pdus_ = 0;
};

class ScriptedLines : public DetectLines {
public:
    std::unique_ptr<DetectLine> open(int n) override
    {
        auto it = devices.find(n);
        if (it == devices.end())
            return nullptr;
        // logs[n] creates the entry on first opening. The reference stays valid while other ports
        // are added, because a std::map does not move its elements.
        return std::make_unique<ScriptedLine>(it->second, QStringLiteral("MODEL %1").arg(n), logs[n]);
    }
    QString testNumber() const override { return QStringLiteral("8613800000000"); }
    std::map<int, Device> devices;
    std::map<int, DeviceLog> logs;
};

class Engine : public NullSmsEngine {
public:
    void OpenSjCards() override { opened = true; }
    // The assignment both records the call and reports success.
    bool ResetAllSjDxStackSendFlag() override { return reset = true; }
    bool opened = false, reset = false;
};

class DetectionTest : public StationPairTest {
protected:
    void SetUp() override
    {
        StationPairTest::SetUp();
        fakes().prompter.reset();
        on_.emplace(master);
        GetDxSetupFromMdb();
        SetDetectLines(&lines);
        SetSmsEngine(&engine);
    }
    void TearDown() override
    {
        // Stopped first: lines that are still open write to lines.logs when they are destroyed and
        // belong to the engine's run, so they must close before the fakes are taken away.
        gAutoSense().stop();
        SetDetectLines(nullptr);
        SetSmsEngine(nullptr);
        on_.reset();
        StationPairTest::TearDown();
    }
    // Starts and runs the timers as the window does, 20 ms a step.
    void run()
    {
        fakes().prompter.answers = {MsgYes};
        cmdSjAutoSense_Click(w);
        // The same steps as the window's timers, without real waiting: 80 ms for the dialogue, 100
        // ms for the window timer, and a limit of 60000 ms in case the run does not end.
        for (int t = 0; t < 60000 && w.timers.value(QStringLiteral("TimerAutoSense")); t += 20) {
            gAutoSense().pump();
            if (t % 80 == 0)
                gAutoSense().dialogue();
            if (t % 100 == 0)
                TimerAutoSense_Timer(w);
            fakes().clock.advance(20);
        }
    }
    QString stored(const char* column)
    {
        return ValueOn(masterPath, QStringLiteral("SELECT %1 FROM dxtishidata").arg(QLatin1String(column))).toString();
    }
    std::optional<StationScope> on_;
    ScriptedLines lines;
    Engine engine;
    FakeDxSetupPort w;
};

TEST(DetectionPdu, TestSmsPduAndLength)
{
    // The blanks around the model name are trimmed before it goes into the text.
    const QString text = TestSmsText(1, QStringLiteral(" WAVECOM "));
    EXPECT_EQ(text, QStringLiteral("云雀生日提醒手机/短信猫短信测试1:WAVECOM"));
    struct Case {
        QString number, text, pdu;
    };
    // In the first case 0D is the count of 13 digits. The digits are swapped in pairs, 86 13 80
    // becoming 68 31 08, and the odd last one is filled up with F. 08 marks UTF-16 text, 02 is its
    // length in octets and 0041 is the letter A.
    const Case cases[] = {
        {QStringLiteral("8613800000000"), QStringLiteral("A"), QStringLiteral("0031000D91683108000000F00008A7020041")},
        // An even count of digits has no filler; CJK text as UTF-16 units.
        {QStringLiteral("861380000000"), QStringLiteral("云雀"), QStringLiteral("0031000C916831080000000008A7044E9196C0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        const QString pdu = TestSmsPdu(c.number, c.text);
        // The first PDU has 36 hex digits, or 18 octets. Without the leading 00 that is 17 for
        // test 1, while test 2 announces 18.
        EXPECT_EQ(pdu, c.pdu);
        // Octets after the service-centre field; test 2 announces one more.
        EXPECT_EQ(TestSmsLength(c.number, c.text, 1), pdu.size() / 2 - 1);
        EXPECT_EQ(TestSmsLength(c.number, c.text, 2), pdu.size() / 2);
    }
}

// Runs the whole detection once per kind on port 2. Result 0 is a modem, 1 a phone that took test
// 1, and 2 a device that took test 2 after test 1 was refused or left unanswered. Refusing AT+CNMI
// alone does not change a modem's result.
TEST_F(DetectionTest, EachKindOfDeviceIsClassified)
{
    struct Case {
        Device kind;
        QString result;  // "" no device
        int pdus;
    } const cases[] = {
        {Device::Modem, QStringLiteral("0"), 1},        {Device::CnmiError, QStringLiteral("0"), 1},
        {Device::Phone, QStringLiteral("1"), 1},        {Device::PhoneVariant, QStringLiteral("2"), 2},
        {Device::Test1Silent, QStringLiteral("2"), 2},  {Device::BothRefused, QString(), 2},
        {Device::Silent, QString(), 0},                 {Device::NotModem, QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        lines.devices = {{2, c.kind}};
        // Possible here because the run before has closed its port; an open line would still refer
        // to its log.
        lines.logs.clear();
        // Wipes the stored result, so that a case which finds nothing cannot pass or fail on the
        // values of the case before.
        EditDxUserToMdb(QStringLiteral("0"), QString(), QString(), QStringLiteral("0"));
        w = FakeDxSetupPort();
        fakes().prompter.reset();
        run();
        EXPECT_FALSE(lines.logs[2].open);
        EXPECT_EQ(lines.logs[2].pdus.size(), c.pdus);
        if (c.result.isEmpty()) {
            EXPECT_EQ(w.panels.last(), QStringLiteral("没检测到任何手机/短信猫设备2"));
            EXPECT_TRUE(w.enabled.value(QStringLiteral("cmdSjAutoSense")));
            EXPECT_EQ(stored("DxUserFlag"), QStringLiteral("0"));
        } else {
            EXPECT_EQ(w.panels.last(), QStringLiteral("检测到1个手机/短信猫卡"));
            EXPECT_EQ(stored("DxUserSjErr"), c.result);
            EXPECT_EQ(stored("DxUserCom"), QStringLiteral("COM2"));
            // "MODEL 2" is stored without its blank, since blanks separate the devices in this
            // column.
            EXPECT_EQ(stored("DxUser"), QStringLiteral("MODEL2"));
        }
        EXPECT_TRUE(w.enabled.value(QStringLiteral("cmdOK")));
        EXPECT_TRUE(w.enabled.value(QStringLiteral("cmdNo")));
        // The default of true makes this fail unless the run itself switched the timer off.
        EXPECT_FALSE(w.timers.value(QStringLiteral("TimerApp"), true));
        // Every PDU was announced with its own length (test 2 one more).
        for (int i = 0; i < lines.logs[2].pdus.size(); ++i)
            EXPECT_EQ(lines.logs[2].announced.value(i), lines.logs[2].pdus[i].size() / 2 - 1 + i);
    }
}

TEST_F(DetectionTest, TwoPhonesAndThreeModemsKeepTheLowerPhone)
{
    // Both phones, on ports 3 and 5, would be usable, but only the lower is kept. The four
    // remaining devices are numbered as cards 1 to 4, independent of their port numbers.
    lines.devices = {{1, Device::Modem}, {3, Device::Phone}, {4, Device::Silent}, {5, Device::PhoneVariant},
                     {6, Device::Modem}, {9, Device::Modem}};
    run();
    EXPECT_EQ(stored("DxUserCom"), QStringLiteral("COM1 COM3 COM6 COM9"));
    EXPECT_EQ(stored("DxUserSjErr"), QStringLiteral("0 1 0 0"));
    EXPECT_EQ(stored("DxUser"), QStringLiteral("MODEL1 MODEL3 MODEL6 MODEL9"));
    EXPECT_EQ(w.cards, (QStringList{QStringLiteral("卡1 MODEL1 COM1 短信猫卡"), QStringLiteral("卡2 MODEL3 COM3 手机"),
                                    QStringLiteral("卡3 MODEL6 COM6 短信猫卡"), QStringLiteral("卡4 MODEL9 COM9 短信猫卡")}));
    EXPECT_EQ(fakes().prompter.calls.last().text, QStringLiteral("检测到4个手机/短信猫卡"));
    EXPECT_EQ(fakes().prompter.calls.last().icon, MsgIcon::Information);
    // A saved result also puts the SMS engine to work: send flags are reset, the cards opened and
    // the queue timer started.
    EXPECT_TRUE(engine.reset && engine.opened);
    EXPECT_TRUE(w.mainTimers.value(QStringLiteral("tmrSjDxStack")));
    EXPECT_TRUE(w.enabled.value(QStringLiteral("cmdSjZhuXiao")));
    EXPECT_FALSE(w.enabled.value(QStringLiteral("cmdSjAutoSense"), true));
    EXPECT_EQ(flagOf(masterPath, "SLAVE", 2), QStringLiteral("1"));
    for (const auto& [n, log] : lines.logs)
        EXPECT_FALSE(log.open) << n;
}

TEST_F(DetectionTest, AtMost32Devices)
{
    for (int n = 1; n <= 40; ++n)
        lines.devices[n] = Device::Modem;
    run();
    EXPECT_EQ(w.panels.last(), QStringLiteral("检测到32个手机/短信猫卡"));
    // The limit keeps the lowest ports: COM32 comes last and the modems on 33 to 40 are left out.
    EXPECT_TRUE(stored("DxUserCom").endsWith(QLatin1String(" COM32")));
    EXPECT_EQ(w.cards.size(), 32);
}

TEST_F(DetectionTest, NoPortAtAll)
{
    fakes().prompter.answers = {MsgYes};
    // With no port to open, detection ends within the click itself, so the second box is there
    // without any timer step. Its text ends in 1, unlike the 2 shown when ports opened but held no
    // device.
    cmdSjAutoSense_Click(w);
    EXPECT_TRUE(fakes().prompter.calls[0].text.startsWith(QStringLiteral("如果是手机,请先确保")));
    EXPECT_EQ(fakes().prompter.calls[0].title, QStringLiteral("自动检测手机蓝牙通道/短信猫串口"));
    EXPECT_EQ(fakes().prompter.calls[0].defaultButton, MsgNo);
    EXPECT_EQ(fakes().prompter.calls[1].text, QStringLiteral("没检测到任何手机/短信猫设备1"));
    EXPECT_EQ(w.panels, QStringList{QStringLiteral("没检测到任何手机/短信猫设备1")});
    for (const char* c : {"cmdSjAutoSense", "cmdOK", "cmdNo"})
        EXPECT_TRUE(w.enabled.value(QLatin1String(c))) << c;
    EXPECT_FALSE(w.timers.value(QStringLiteral("TimerAutoSense")));
}

TEST_F(DetectionTest, AnsweringNoStartsNothing)
{
    lines.devices = {{1, Device::Modem}};
    fakes().prompter.answers = {MsgNo};
    cmdSjAutoSense_Click(w);
    // An entry in logs appears when a port is opened, so an empty map shows that none was touched.
    EXPECT_TRUE(lines.logs.empty());
    EXPECT_TRUE(w.enabled.isEmpty());
}

TEST_F(DetectionTest, StoppingMidRunClosesEveryPortAndTimer)
{
    lines.devices = {{1, Device::Modem}, {2, Device::Silent}};
    fakes().prompter.answers = {MsgYes};
    cmdSjAutoSense_Click(w);
    // One step is enough to have both ports in use without letting the run finish.
    gAutoSense().dialogue();
    EXPECT_TRUE(lines.logs[1].open);
    StopAutoSense(w);
    EXPECT_FALSE(lines.logs[1].open);
    EXPECT_FALSE(lines.logs[2].open);
    for (const char* t : {"TimerComm", "TimerApp", "TimerAutoSense"})
        EXPECT_FALSE(w.timers.value(QLatin1String(t), true)) << t;
    EXPECT_FALSE(gAutoSense().running());
}

TEST_F(DetectionTest, AFailedSaveStoresNothing)
{
    lines.devices = {{1, Device::Modem}};
    // The scripted lines do not depend on the database, so the modem is still found and the fault
    // shows when the result is saved. No card is listed then and the engine is not opened.
    DbFault::arm(masterPath);
    run();
    DbFault::disarm();
    EXPECT_EQ(w.panels.last(), QStringLiteral("已检测到手机蓝牙通道/短信猫串口,可惜保存信息到数据库失败!"));
    EXPECT_TRUE(w.cards.isEmpty());
    EXPECT_FALSE(w.enabled.value(QStringLiteral("cmdSjAutoSense"), true));
    EXPECT_TRUE(w.enabled.value(QStringLiteral("cmdNo")));
    EXPECT_FALSE(engine.opened);
}

}  // namespace
