#pragma once
// The operator's gateway library, loaded at run time: the file named in
// natus5.ini beside the program ([Gateway] Library=...). Texts go to it in
// GB18030; balance and price come back from it in GB18030.
#include "sms_gateway.h"

#include <QLibrary>

class GatewayLibrary : public EUCPComm {
public:
    // An empty path, a missing file or a library without all six routines
    // leaves it unloaded.
    explicit GatewayLibrary(const QString& path);
    bool loaded() const override;
    int GetBalance(const QString& account, QString& balance) override;
    int SendSMS(const QString& account, const QString& numbers, const QString& text) override;
    int SendScheSMS(const QString& account, const QString& numbers, const QString& text,
                    const QString& sendTime) override;
    int Register(const QString& account, const QString& password) override;
    int UnRegister(const QString& account) override;
    int GetPrice(const QString& account, QString& price) override;

private:
    using RegisterFn = int (*)(const char*, const char*, const char*, const char*, const char*, const char*,
                               const char*, const char*, const char*, const char*);
    using AccountFn = int (*)(const char*);
    using BufferFn = int (*)(const char*, char*);
    using SendFn = int (*)(const char*, const char*, const char*, const char*);
    using ScheFn = int (*)(const char*, const char*, const char*, const char*, const char*);

    int buffer(BufferFn fn, const QString& account, QString& out);

    QLibrary lib_;
    RegisterFn register_ = nullptr;
    AccountFn unregister_ = nullptr;
    BufferFn balance_ = nullptr;
    BufferFn price_ = nullptr;
    SendFn send_ = nullptr;
    ScheFn sche_ = nullptr;
};

// The library path set in `iniPath` ([Gateway] Library), trimmed; "" when none.
QString ConfiguredGatewayLibrary(const QString& iniPath);
