#include "sms_gateway.h"

namespace {

class NoGateway : public EUCPComm {
public:
    bool loaded() const override { return false; }
    int GetBalance(const QString&, QString&) override { return 0; }
    int SendSMS(const QString&, const QString&, const QString&) override { return 0; }
    int SendScheSMS(const QString&, const QString&, const QString&, const QString&) override { return 0; }
    int Register(const QString&, const QString&) override { return 0; }
    int UnRegister(const QString&) override { return 0; }
    int GetPrice(const QString&, QString&) override { return 0; }
};

NoGateway& none()
{
    static NoGateway n;
    return n;
}

EUCPComm*& current()
{
    static EUCPComm* c = &none();
    return c;
}

}  // namespace

EUCPComm& gateway() { return *current(); }

void SetGateway(EUCPComm* lib) { current() = lib ? lib : &none(); }
