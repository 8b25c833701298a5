// The adapter of the operator's gateway library: loading by the setting, the
// code page of every text, and answers of 0 without a library.
#include "platform/ansi_codec.h"
#include "platform/gateway_library.h"
#include "support/test_db.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Opens the fake library a second time by the same path; the loader gives the copy already mapped,
// so LastCall sees what the adapter's latest call recorded. The record is in the code page and is
// decoded here. If LastCall does not resolve, the null string fails the comparison.
QString lastCall()
{
    QLibrary lib(QStringLiteral(FAKE_EUCP_PATH));
    auto fn = reinterpret_cast<const char* (*)()>(lib.resolve("LastCall"));
    return fn ? FromAnsi(QByteArray(fn())) : QString();
}

TEST(GatewayLibrary, HandsEveryTextOverInTheCodePage)
{
    GatewayLibrary lib{QStringLiteral(FAKE_EUCP_PATH)};
    ASSERT_TRUE(lib.loaded());
    const QString acct = QStringLiteral("帐号1");
    EXPECT_EQ(lib.SendSMS(acct, QStringLiteral("13912345678,13900000001"), QStringLiteral("【云雀】生日快乐")), 1);
    // The closing 5 is not among the three texts passed in, so it is added below this call.
    EXPECT_EQ(lastCall(), QStringLiteral("SendSMS|帐号1|13912345678,13900000001|【云雀】生日快乐|5"));
    EXPECT_EQ(lib.SendScheSMS(acct, QStringLiteral("13912345678"), QStringLiteral("中秋"), QStringLiteral("20141105083000")), 1);
    EXPECT_EQ(lastCall(), QStringLiteral("SendScheSMS|帐号1|13912345678|中秋|20141105083000|5"));
    EXPECT_EQ(lib.Register(acct, QStringLiteral("密码")), 1);
    EXPECT_EQ(lastCall(), QStringLiteral("Register|帐号1|密码|xxxxxxxx"));
    // An answer other than 1 must come back as the library gave it, not reduced to success or
    // failure.
    EXPECT_EQ(lib.UnRegister(QStringLiteral("net")), 101);
    EXPECT_EQ(lastCall(), QStringLiteral("UnRegister|net"));

    QString balance, price;
    EXPECT_EQ(lib.GetBalance(acct, balance), 1);
    // The whole field comes back, neither cut at the NUL nor trimmed: 4 characters, the NUL and 5
    // spaces make 10.
    EXPECT_EQ(balance, QStringLiteral("12.5") + QChar(0) + QStringLiteral("     "));
    EXPECT_EQ(lib.GetPrice(acct, price), 1);
    EXPECT_EQ(price, QStringLiteral("元        "));
}

TEST(GatewayLibrary, WithoutALibraryEveryCallAnswersZero)
{
    TestFolder folder;
    const QString notALibrary = folder.path(QStringLiteral("eucp.so"));
    QFile f(notALibrary);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a library");
    f.close();
    // No path, a path without a file, and a file that exists but cannot be loaded.
    for (const QString& path : {QString(), folder.path(QStringLiteral("missing.so")), notALibrary}) {
        GatewayLibrary lib{path};
        // A value set beforehand shows that the failed GetBalance leaves its output alone.
        QString b = QStringLiteral("untouched");
        EXPECT_FALSE(lib.loaded());
        EXPECT_EQ(lib.GetBalance(QStringLiteral("a"), b), 0);
        EXPECT_EQ(b, QStringLiteral("untouched"));
        EXPECT_EQ(lib.GetPrice(QStringLiteral("a"), b), 0);
        EXPECT_EQ(lib.SendSMS(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("t")), 0);
        EXPECT_EQ(lib.SendScheSMS(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("t"), QStringLiteral("2")), 0);
        EXPECT_EQ(lib.Register(QStringLiteral("a"), QStringLiteral("p")), 0);
        EXPECT_EQ(lib.UnRegister(QStringLiteral("a")), 0);
    }
}

TEST(GatewayLibrary, ThePathComesFromTheGatewaySection)
{
    TestFolder folder;
    const QString ini = folder.path(QStringLiteral("natus5.ini"));
    // The file does not exist yet, which gives an empty path and no error.
    EXPECT_EQ(ConfiguredGatewayLibrary(ini), QString());
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The blanks around the value must not become part of the path.
    f.write("[Database]\nPassword=1\n[Gateway]\nLibrary= /opt/eucp/libEUCPComm.so \n");
    f.close();
    EXPECT_EQ(ConfiguredGatewayLibrary(ini), QStringLiteral("/opt/eucp/libEUCPComm.so"));
}

}  // namespace
