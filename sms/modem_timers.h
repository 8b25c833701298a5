#pragma once
// The card driver's timers in a running program: every 20 ms the pump of
// each card with an open port, every 200 ms the dialogue of each card with a
// job (counted from when its job began), the 600 ms busy indicator while the
// cards exist and the 1 s new-SMS blink while it is on. Message boxes the
// driver holds are shown from the event loop, after the tick that asked. The
// dispatcher and the exit wait run on the main window's timers.
#include "modem_driver.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

namespace modem {

class ModemTimers : public QObject {
public:
    explicit ModemTimers(ModemDriver& driver, QObject* parent = nullptr);
    void start();
    void stop();
    bool running() const { return fast_.isActive(); }
    bool blinking() const { return newSm_.isActive(); }
    // Runs before every tick.
    std::function<void()> beforeTick;

private:
    void fast();
    void notices();

    ModemDriver& d_;
    QTimer fast_, timer3_, newSm_;
    std::vector<int> appPhase_;  // 20-ms ticks since the card's dialogue last ran
    bool showing_ = false;
};

}  // namespace modem
