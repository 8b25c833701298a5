/*
 * Passes the settings window's account and sending calls on to the platform's gateway service,
 * with arguments and result codes unchanged. Callers reach it through accountGateway(), and
 * SetAccountGateway replaces the object behind that access point.
 */
#include "account_gateway.h"

#include "core/seam.h"

#include "platform/sms_gateway.h"

namespace {

// The gateway service; without one every call answers 0.
class ServiceGateway : public AccountGateway {
public:
    // No service reference is stored here; gateway() is asked anew on every call.
    bool loaded() const override { return gateway().loaded(); }
    int Register(const QString& account, const QString& password) override
    {
        return gateway().Register(account, password);
    }
    int UnRegister(const QString& account) override { return gateway().UnRegister(account); }
    // The return value is only the result code; the balance itself comes back through the
    // reference.
    int GetBalance(const QString& account, QString& balance) override { return gateway().GetBalance(account, balance); }
    int GetPrice(const QString& account, QString& price) override { return gateway().GetPrice(account, price); }
    int SendSMS(const QString& account, const QString& numbers, const QString& text) override
    {
        return gateway().SendSMS(account, numbers, text);
    }
    int SendScheSMS(const QString& account, const QString& numbers, const QString& text,
                    const QString& sendTime) override
    {
        return gateway().SendScheSMS(account, numbers, text, sendTime);
    }
};

}  // namespace

AccountGateway& accountGateway() { return Seam<AccountGateway, ServiceGateway>::get(); }

void SetAccountGateway(AccountGateway* gateway) { Seam<AccountGateway, ServiceGateway>::set(gateway); }
