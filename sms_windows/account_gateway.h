#pragma once
// The gateway library's six calls as the settings window makes them (texts
// as they are, the library's result codes). The program's form forwards to
// the gateway service; tests install a scripted one.
#include <QString>

class AccountGateway {
public:
    virtual ~AccountGateway() = default;
    // False when no library is configured or loadable; every call then answers 0.
    virtual bool loaded() const = 0;
    virtual int Register(const QString& account, const QString& password) = 0;
    virtual int UnRegister(const QString& account) = 0;
    // `balance` / `price` hold the library's buffer as it was left.
    virtual int GetBalance(const QString& account, QString& balance) = 0;
    virtual int GetPrice(const QString& account, QString& price) = 0;
    virtual int SendSMS(const QString& account, const QString& numbers, const QString& text) = 0;
    virtual int SendScheSMS(const QString& account, const QString& numbers, const QString& text,
                            const QString& sendTime) = 0;
};

AccountGateway& accountGateway();
// nullptr puts the gateway service back.
void SetAccountGateway(AccountGateway* gateway);
