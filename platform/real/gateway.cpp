#include "factories.h"

#include "platform/services.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QSettings>
#include <cstring>

namespace {

// The gateway vendor's library, named in natus5.ini ([Gateway] Library=...).
// Without one every call answers 0: neither success nor a network failure.
class RealGateway : public SmsGateway {
public:
    RealGateway()
    {
        QSettings ini(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("natus5.ini")),
                      QSettings::IniFormat);
        const QString path = ini.value(QStringLiteral("Gateway/Library")).toString().trimmed();
        if (path.isEmpty())
            return;
        lib_.setFileName(path);
        if (!lib_.load())
            return;
        reg_ = reinterpret_cast<RegisterFn>(lib_.resolve("Register"));
        unreg_ = reinterpret_cast<Fn1>(lib_.resolve("UnRegister"));
        balance_ = reinterpret_cast<Fn2>(lib_.resolve("GetBalance"));
        price_ = reinterpret_cast<Fn2>(lib_.resolve("GetPrice"));
        send_ = reinterpret_cast<Fn4>(lib_.resolve("SendSMS"));
        sche_ = reinterpret_cast<Fn5>(lib_.resolve("SendScheSMS"));
    }
    bool loaded() const override { return reg_ && unreg_ && balance_ && price_ && send_ && sche_; }
    int Register(const QByteArray& account, const QByteArray& password) override
    {
        if (!loaded())
            return 0;
        return reg_(account.constData(), password.constData(), "x", "x", "x", "x", "x", "x", "x", "x");
    }
    int UnRegister(const QByteArray& account) override { return loaded() ? unreg_(account.constData()) : 0; }
    int GetBalance(const QByteArray& account, QByteArray& balance) override { return buffer(balance_, account, balance); }
    int GetPrice(const QByteArray& account, QByteArray& price) override { return buffer(price_, account, price); }
    int SendSMS(const QByteArray& account, const QByteArray& numbers, const QByteArray& text) override
    {
        return loaded() ? send_(account.constData(), numbers.constData(), text.constData(), "5") : 0;
    }
    int SendScheSMS(const QByteArray& account, const QByteArray& numbers, const QByteArray& text,
                    const QByteArray& when14) override
    {
        return loaded() ? sche_(account.constData(), numbers.constData(), text.constData(), when14.constData(), "5")
                        : 0;
    }

private:
    using RegisterFn = int (*)(const char*, const char*, const char*, const char*, const char*, const char*,
                               const char*, const char*, const char*, const char*);
    using Fn1 = int (*)(const char*);
    using Fn2 = int (*)(const char*, char*);
    using Fn4 = int (*)(const char*, const char*, const char*, const char*);
    using Fn5 = int (*)(const char*, const char*, const char*, const char*, const char*);

    int buffer(Fn2 fn, const QByteArray& account, QByteArray& out)
    {
        if (!loaded())
            return 0;
        char buf[11];
        memset(buf, ' ', 10);
        buf[10] = 0;
        const int r = fn(account.constData(), buf);
        buf[10] = 0;
        out = QByteArray(buf, 10);
        return r;
    }

    QLibrary lib_;
    RegisterFn reg_ = nullptr;
    Fn1 unreg_ = nullptr;
    Fn2 balance_ = nullptr, price_ = nullptr;
    Fn4 send_ = nullptr;
    Fn5 sche_ = nullptr;
};

}  // namespace

SmsGateway* MakeRealGateway() { return new RealGateway; }
