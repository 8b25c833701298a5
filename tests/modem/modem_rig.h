#pragma once
// Modem cards against simulated modems on pseudo-terminals: the real serial
// lines, the real database, the fake clock. step() is 20 ms: the pump and
// the dispatcher run every step, the AT dialogue every tenth.
#include "fakes/fake_services.h"
#include "platform/serial_qt.h"
#include "sms/modem_driver.h"
#include "support/sim_modem.h"
#include "support/test_db.h"

#include <functional>
#include <memory>
#include <vector>

// The number the tests send to.
inline const QString kTel = QStringLiteral("13912345678");

struct ModemRig {
    explicit ModemRig(int cards = 1, const QString& types = QString(), std::unique_ptr<modem::ModemStore> store = nullptr);
    ~ModemRig();

    void step();
    void run(int ms);
    // Steps until `done` holds; false when it does not within `ms`.
    bool runUntil(const std::function<bool()>& done, int ms = 60000);
    // Lets bytes written travel both ways without advancing the clock.
    void settle();

    // A queue row as a sender writes it (CsId DxQueuedByHand: as the
    // history window's resend does); returns its StackId.
    int queue(const QString& tel, const QString& text, const QString& type = QStringLiteral("群发短信"),
              int birthId = -1, int czId = -1, int csId = -1);
    int queued() const;
    QVariant value(const QString& sql, const QVariantList& params = {}) const;
    bool allIdle();

    SimModem& sim(int i) { return *sims[size_t(i)]; }
    modem::SjCardState& card(int i) { return driver->card(i); }

    TestFolder folder;
    QString dbPath;
    std::vector<std::unique_ptr<SimModem>> sims;
    std::unique_ptr<QtSerialLines> lines;
    std::unique_ptr<modem::ModemDriver> driver;
    int steps = 0;
    QStringList panel3;  // status texts in order
    QString panel2;
};
