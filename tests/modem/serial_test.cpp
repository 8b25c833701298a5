/*
 * Checks how COM names resolve to device paths, how the port list is read from an ini file, and
 * how an opened line carries, drops and loses data. The line tests share a fixture that installs a
 * simulated modem's path as the sole port, so COM1 reaches it. Between a write and the read of its
 * reply they pump the event loop and poll the simulator.
 */
#include "platform/serial_qt.h"
#include "sms/serial_comm.h"
#include "support/qt_printers.h"
#include "support/sim_modem.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

TEST(SerialLines, ComNamesMapToThePortList)
{
    const QStringList ports = {QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")};
    struct Case {
        const char* name;
        const char* path;
    };
    // The number counts from 1 into the list, so com2 takes ports[1], whatever its case or
    // surrounding spaces. 0 or a number past the list gives an empty string, while a device path
    // passes through even if unlisted.
    const Case cases[] = {
        {"COM1", "/dev/ttyS0"}, {"com2", "/dev/ttyUSB0"}, {" COM2 ", "/dev/ttyUSB0"}, {"COM3", ""},
        {"COM0", ""},           {"COM256", ""},           {"COM257", ""},         {"/dev/ttyACM0", "/dev/ttyACM0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvePortName(QString::fromLatin1(c.name), ports), QString::fromLatin1(c.path)) << c.name;
    QStringList many;
    for (int i = 1; i <= 256; ++i)
        many << QStringLiteral("/dev/p%1").arg(i);
    EXPECT_EQ(ResolvePortName(QStringLiteral("COM256"), many), QStringLiteral("/dev/p256"));
    EXPECT_EQ(ResolvePortName(QStringLiteral("COM10"), many), QStringLiteral("/dev/p10"));
}

TEST(SerialLines, PortListFromTheIniFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("natus5.ini"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Serial]\nPorts=/dev/ttyUSB0, /dev/ttyUSB1\n");
    f.close();
    EXPECT_EQ(QtSerialLines::configuredPorts(ini), QStringList({"/dev/ttyUSB0", "/dev/ttyUSB1"}));
    EXPECT_TRUE(QtSerialLines::configuredPorts(dir.filePath(QStringLiteral("none.ini"))).isEmpty());
}

struct PtyPort : testing::Test {
    void SetUp() override
    {
        lines = std::make_unique<QtSerialLines>(QStringList{sim.path()});
        SetSerialLines(lines.get());
    }
    // The fixture frees lines only after TearDown, so the global pointer is cleared while its
    // target still lives.
    void TearDown() override { SetSerialLines(nullptr); }
    void flow()
    {
        for (int k = 0; k < 5; ++k) {
            QCoreApplication::processEvents();
            QThread::usleep(200);
        }
    }
    SimModem sim;
    std::unique_ptr<QtSerialLines> lines;
};

TEST_F(PtyPort, OpensForThisProgramAlone)
{
    std::unique_ptr<SerialLine> a = OpenComm(QStringLiteral("COM1"));
    ASSERT_TRUE(a);
    EXPECT_FALSE(OpenComm(QStringLiteral("COM1")));
    // The list holds one port, so COM2 has nothing to resolve to.
    EXPECT_FALSE(OpenComm(QStringLiteral("COM2")));
    EXPECT_FALSE(OpenComm(QStringLiteral("/dev/no-such-port")));
    CloseComm(a);
    EXPECT_FALSE(a);
    CloseComm(a);  // closing a closed handle is harmless
    EXPECT_TRUE(OpenComm(QStringLiteral("COM1")));
}

TEST_F(PtyPort, BytesTravelBothWaysAndPurgeDropsThem)
{
    std::unique_ptr<SerialLine> line = OpenComm(QStringLiteral("COM1"));
    ASSERT_TRUE(line);
    ASSERT_TRUE(line->write(StrToBytes(QStringLiteral("AT\r"))));
    flow();
    // The first flow pushes the command out, poll lets the simulator take it, and the next flow
    // brings in the echo followed by the reply.
    sim.poll();
    EXPECT_EQ(sim.log, QStringList{QStringLiteral("AT")});
    flow();
    EXPECT_EQ(BytesToStr(line->readAll()), QStringLiteral("AT\r\r\nOK\r\n"));
    sim.inject("noise");
    flow();
    PurgeCommBuffer(line.get(), true, false);
    EXPECT_TRUE(line->readAll().isEmpty());
    PurgeCommBuffer(line.get(), false, false);
    PurgeCommBuffer(nullptr, true, true);
    EXPECT_TRUE(StrToBytes(QString()).isEmpty());
    EXPECT_EQ(BytesToStr(QByteArray()), QString());
}

TEST_F(PtyPort, HangUpBreaksTheLine)
{
    std::unique_ptr<SerialLine> line = OpenComm(QStringLiteral("COM1"));
    ASSERT_TRUE(line);
    sim.hangUp();
    flow();
    line->readAll();
    // The result of this write is left open; only after another flow must the line report itself
    // broken and refuse writes.
    line->write("AT\r");
    flow();
    EXPECT_TRUE(line->broken());
    EXPECT_FALSE(line->write("AT\r"));
}

}  // namespace
