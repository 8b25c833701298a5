#include "exchange_services.h"

namespace {
ExchangeServices& standIn()
{
    static ExchangeServices s;
    return s;
}
ExchangeServices*& current()
{
    static ExchangeServices* c = &standIn();
    return c;
}
}  // namespace

ExchangeServices& exchangeServices() { return *current(); }

void SetExchangeServices(ExchangeServices* impl) { current() = impl ? impl : &standIn(); }
