#include "account_gateway.h"

#include "platform/ansi_codec.h"
#include "platform/services.h"

namespace {

// The gateway service; without one every call answers 0.
class ServiceGateway : public AccountGateway {
public:
    bool loaded() const override { return lib() != nullptr; }
    int Register(const QString& account, const QString& password) override
    {
        SmsGateway* g = lib();
        return g ? g->Register(ToAnsi(account), ToAnsi(password)) : 0;
    }
    int UnRegister(const QString& account) override
    {
        SmsGateway* g = lib();
        return g ? g->UnRegister(ToAnsi(account)) : 0;
    }
    int GetBalance(const QString& account, QString& balance) override
    {
        return withBuffer(balance, [&](SmsGateway* g, QByteArray& b) { return g->GetBalance(ToAnsi(account), b); });
    }
    int GetPrice(const QString& account, QString& price) override
    {
        return withBuffer(price, [&](SmsGateway* g, QByteArray& b) { return g->GetPrice(ToAnsi(account), b); });
    }
    int SendSMS(const QString& account, const QString& numbers, const QString& text) override
    {
        SmsGateway* g = lib();
        return g ? g->SendSMS(ToAnsi(account), ToAnsi(numbers), ToAnsi(text)) : 0;
    }
    int SendScheSMS(const QString& account, const QString& numbers, const QString& text,
                    const QString& sendTime) override
    {
        SmsGateway* g = lib();
        return g ? g->SendScheSMS(ToAnsi(account), ToAnsi(numbers), ToAnsi(text), ToAnsi(sendTime)) : 0;
    }

private:
    static SmsGateway* lib()
    {
        SmsGateway* g = svc().gateway;
        return g && g->loaded() ? g : nullptr;
    }
    template <typename Call>
    static int withBuffer(QString& text, Call call)
    {
        SmsGateway* g = lib();
        if (!g)
            return 0;
        QByteArray b = ToAnsi(text);
        const int r = call(g, b);
        text = FromAnsi(b);
        return r;
    }
};

AccountGateway* gCurrent = nullptr;

}  // namespace

AccountGateway& accountGateway()
{
    static ServiceGateway service;
    return gCurrent ? *gCurrent : service;
}

void SetAccountGateway(AccountGateway* gateway) { gCurrent = gateway; }
