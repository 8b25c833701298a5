#include "sms_gateway.h"

#include "services.h"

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

}  // namespace

// Chosen anew on each call: a reference kept across SetGateway still names the earlier object.
EUCPComm& gateway() { return svc().gateway ? *svc().gateway : none(); }

void SetGateway(EUCPComm* lib) { svc().gateway = lib; }
