#pragma once
// The data exchange as the other folders reach it.
#include "exchange_services.h"

class RealExchangeServices : public ExchangeServices {
public:
    bool OutBirthToTxt(bool automatic, bool settings, const std::array<bool, 8>& tabs, const TextSink& sink,
                       const QString& path) override;
};
