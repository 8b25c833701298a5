#pragma once
// The timers of the card driver in a running program: every 20 ms the pump of
// each card with an open port and the dispatcher, every 200 ms the dialogue
// of each card with a job (counted from when its job began), the 600 ms busy
// indicator, the 1 s new-SMS blink and the 1 s exit wait. Message boxes the
// driver holds are shown from the event loop, after the tick that asked.
#include "modem_driver.h"

#include <QObject>
#include <QTimer>
#include <vector>

namespace modem {

class ModemTimers : public QObject {
public:
    explicit ModemTimers(ModemDriver& driver, QObject* parent = nullptr);
    void start();
    void stop();

private:
    void fast();
    void notices();

    ModemDriver& d_;
    QTimer fast_, timer3_, newSm_, exit_;
    std::vector<int> appPhase_;  // 20-ms ticks since the card's dialogue last ran
    bool showing_ = false;
};

}  // namespace modem
