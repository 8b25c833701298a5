// Detection through the driver's serial lines on pseudo-terminals: each device a
// small responder on the master side, the program opening the slave side.
#include "sms_windows/detection.h"

#include "core/dx_setup.h"
#include "fakes/fake_services.h"
#include "platform/serial_qt.h"
#include "support/station_pair.h"
#include "fake_dx_setup_port.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// How a device behaves on its line. Phone refuses AT+CMGL=0, PhoneRefusingTest1 rejects the first
// test SMS and takes the second, Silent reads without answering, and NotModem sends bytes that
// contain no OK.
enum class Kind { Modem, Phone, PhoneRefusingTest1, Silent, NotModem };

class PtyDevice {
public:
    explicit PtyDevice(Kind kind) : kind_(kind)
    {
        // Non-blocking, so that the read loop in poll() ends when nothing is waiting instead of
        // stalling the test, which runs both sides in one thread.
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        grantpt(master_);
        unlockpt(master_);
        path_ = QString::fromLocal8Bit(ptsname(master_));
        termios t{};
        tcgetattr(master_, &t);
        // Raw mode switches off echo and line-end translation; otherwise the terminal would alter
        // the CR and Ctrl-Z bytes that poll() splits on.
        cfmakeraw(&t);
        tcsetattr(master_, TCSANOW, &t);
    }
    ~PtyDevice() { ::close(master_); }
    QString path() const { return path_; }
    int pdus = 0;

    // Reads what has arrived and answers each complete message. CR ends a command and Ctrl-Z (26)
    // ends a PDU; an unfinished rest stays in in_ for the next call.
    void poll()
    {
        char buf[512];
        ssize_t n;
        while ((n = ::read(master_, buf, sizeof buf)) > 0)
            in_.append(buf, int(n));
        for (;;) {
            const int cr = in_.indexOf('\r');
            const int z = in_.indexOf(char(26));
            // Whichever end mark comes first decides. With "AT+CMGS=20", CR, PDU and Ctrl-Z in the
            // buffer, the CR is nearer, so the command is taken first and the PDU on the next
            // turn.
            if (z >= 0 && (cr < 0 || z < cr)) {
                in_.remove(0, z + 1);
                ++pdus;
                // pdus is already counted here, so the refusing phone answers ERROR at 1 and OK
                // from 2 on.
                const bool ok = kind_ != Kind::PhoneRefusingTest1 || pdus > 1;
                answer(ok ? "\r\n+CMGS: 1\r\n\r\nOK\r\n" : "\r\nERROR\r\n");
                continue;
            }
            if (cr < 0)
                return;
            const QByteArray c = in_.left(cr);
            in_.remove(0, cr + 1);
            command(c);
        }
    }

private:
    void command(const QByteArray& c)
    {
        if (kind_ == Kind::Silent)
            return;
        if (kind_ == Kind::NotModem) {
            answer("?\xff\r\n");
            return;
        }
        if (c.startsWith("AT+CMGS="))
            answer("\r\n> ");
        else if (c == "AT+CGMI")
            answer("\r\nSIMCOM LTD\r\n\r\nOK\r\n");
        else if (c == "AT+CMGL=0" && kind_ == Kind::Phone)
            answer("\r\nERROR\r\n");
        else
            answer("\r\nOK\r\n");
    }
    void answer(const QByteArray& b) { ::write(master_, b.constData(), size_t(b.size())); }

    Kind kind_;
    int master_ = -1;
    QString path_;
    QByteArray in_;
};

class DetectionPtyTest : public StationPairTest {
protected:
    void SetUp() override
    {
        StationPairTest::SetUp();
        fakes().prompter.reset();
        on_.emplace(master);
        GetDxSetupFromMdb();
        // Kept so that TearDown can put the program's own lines back; lines_ dies with the
        // fixture.
        saved_ = &serialLines();
    }
    void TearDown() override
    {
        // Detection stops before the lines are exchanged, since it may still be using ports of
        // lines_.
        gAutoSense().stop();
        SetSerialLines(saved_);
        on_.reset();
        StationPairTest::TearDown();
    }
    void run(std::vector<std::unique_ptr<PtyDevice>>& devices)
    {
        // The pseudo-terminals as COM1, COM2, ...
        QStringList names;
        for (auto& d : devices)
            names << d->path();
        lines_ = std::make_unique<QtSerialLines>(names);
        SetSerialLines(lines_.get());
        fakes().prompter.answers = {MsgYes};
        cmdSjAutoSense_Click(w);
        // Ends when the program switches its timer off, or after 60000 ms of fake time (3000
        // steps) so that a hang fails the test instead of blocking it.
        for (int t = 0; t < 60000 && w.timers.value(QStringLiteral("TimerAutoSense")); t += 20) {
            for (auto& d : devices)
                d->poll();
            // Gives the real terminals time to pass bytes on. Fake time moves 20 ms for these 2
            // ms, so timeouts run out about ten times faster than by the wall clock.
            QThread::msleep(2);
            QCoreApplication::processEvents();
            gAutoSense().pump();
            // Every fourth step, and the window timer below every fifth, as their periods are 80
            // and 100 ms.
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
    std::unique_ptr<QtSerialLines> lines_;
    SerialLines* saved_ = nullptr;
    FakeDxSetupPort w;
};

TEST_F(DetectionPtyTest, SeveralDevicesAtOnce)
{
    std::vector<std::unique_ptr<PtyDevice>> devices;
    // The order gives the port numbers: COM1 is silent, COM2 and COM5 are modems, COM3 is no
    // modem, COM4 and COM6 are phones. Only the lower phone is kept, hence COM2 COM4 COM5 with the
    // results 0 2 0.
    for (Kind k : {Kind::Silent, Kind::Modem, Kind::NotModem, Kind::PhoneRefusingTest1, Kind::Modem, Kind::Phone})
        devices.push_back(std::make_unique<PtyDevice>(k));
    run(devices);
    EXPECT_EQ(w.panels.last(), QStringLiteral("检测到3个手机/短信猫卡"));
    EXPECT_EQ(stored("DxUserCom"), QStringLiteral("COM2 COM4 COM5"));
    EXPECT_EQ(stored("DxUserSjErr"), QStringLiteral("0 2 0"));
    EXPECT_EQ(stored("DxUser"), QStringLiteral("SIMCOMLTD SIMCOMLTD SIMCOMLTD"));
    EXPECT_EQ(devices[1]->pdus, 1);
    EXPECT_EQ(devices[3]->pdus, 2);
    EXPECT_EQ(devices[5]->pdus, 1);  // the second phone sent its test too, and is left out
    EXPECT_FALSE(gAutoSense().running());
}

TEST_F(DetectionPtyTest, OnlySilentPorts)
{
    std::vector<std::unique_ptr<PtyDevice>> devices;
    devices.push_back(std::make_unique<PtyDevice>(Kind::Silent));
    devices.push_back(std::make_unique<PtyDevice>(Kind::NotModem));
    run(devices);
    // The ending 2 belongs to ports that opened without a device being found on them.
    EXPECT_EQ(w.panels.last(), QStringLiteral("没检测到任何手机/短信猫设备2"));
    EXPECT_TRUE(w.enabled.value(QStringLiteral("cmdSjAutoSense")));
    EXPECT_EQ(stored("DxUserFlag"), QStringLiteral("0"));
}

}  // namespace
