/*
 * Forwards account and message calls to six C routines found in a shared library at run time,
 * converting texts with ToAnsi on the way in and FromAnsi on the way out. The constructor fills
 * the function pointers; each later call checks loaded() first and answers 0 when one is missing,
 * otherwise it returns the routine's own result.
 */
#include "gateway_library.h"

#include "ansi_codec.h"

#include <QSettings>
#include <cstring>

namespace {
// The library's texts are C strings: a NUL inside would cut them short.
QByteArray arg(const QString& text)
{
    // One blank replaces each NUL, so the text behind it still arrives: a, NUL, b goes out as "a
    // b".
    QByteArray b = ToAnsi(text);
    b.replace('\0', ' ');
    return b;
}
}  // namespace

GatewayLibrary::GatewayLibrary(const QString& path)
{
    if (path.trimmed().isEmpty())
        return;
    lib_.setFileName(path.trimmed());
    if (!lib_.load())
        return;
    register_ = reinterpret_cast<RegisterFn>(lib_.resolve("Register"));
    unregister_ = reinterpret_cast<AccountFn>(lib_.resolve("UnRegister"));
    balance_ = reinterpret_cast<BufferFn>(lib_.resolve("GetBalance"));
    price_ = reinterpret_cast<BufferFn>(lib_.resolve("GetPrice"));
    send_ = reinterpret_cast<SendFn>(lib_.resolve("SendSMS"));
    sche_ = reinterpret_cast<ScheFn>(lib_.resolve("SendScheSMS"));
}

bool GatewayLibrary::loaded() const
{
    return register_ && unregister_ && balance_ && price_ && send_ && sche_;
}

// When the library is not loaded, `out` keeps what the caller had in it.
int GatewayLibrary::buffer(BufferFn fn, const QString& account, QString& out)
{
    if (!loaded())
        return 0;
    // Ten characters of blanks, and room for a terminating NUL the library may write.
    char buf[16];
    std::memset(buf, ' ', sizeof buf);
    buf[10] = '\0';
    const int r = fn(arg(account).constData(), buf);
    // Ten bytes are decoded whatever the result: a routine that writes "12.5" without a NUL leaves
    // six blanks behind it.
    out = FromAnsi(QByteArray(buf, 10));
    return r;
}

int GatewayLibrary::GetBalance(const QString& account, QString& balance) { return buffer(balance_, account, balance); }

int GatewayLibrary::GetPrice(const QString& account, QString& price) { return buffer(price_, account, price); }

int GatewayLibrary::SendSMS(const QString& account, const QString& numbers, const QString& text)
{
    if (!loaded())
        return 0;
    // The converted texts are temporaries that live until the call returns, so the pointers are
    // valid only during it.
    return send_(arg(account).constData(), arg(numbers).constData(), arg(text).constData(), "5");
}

int GatewayLibrary::SendScheSMS(const QString& account, const QString& numbers, const QString& text,
                                const QString& sendTime)
{
    if (!loaded())
        return 0;
    return sche_(arg(account).constData(), arg(numbers).constData(), arg(text).constData(),
                 arg(sendTime).constData(), "5");
}

int GatewayLibrary::Register(const QString& account, const QString& password)
{
    if (!loaded())
        return 0;
    return register_(arg(account).constData(), arg(password).constData(), "x", "x", "x", "x", "x", "x", "x", "x");
}

int GatewayLibrary::UnRegister(const QString& account)
{
    return loaded() ? unregister_(arg(account).constData()) : 0;
}

QString ConfiguredGatewayLibrary(const QString& iniPath)
{
    QSettings ini(iniPath, QSettings::IniFormat);
    // A missing file or key gives an empty text, which the constructor takes as no library.
    return ini.value(QStringLiteral("Gateway/Library")).toString().trimmed();
}
