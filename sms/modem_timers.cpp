#include "modem_timers.h"

namespace modem {

ModemTimers::ModemTimers(ModemDriver& driver, QObject* parent) : QObject(parent), d_(driver)
{
    fast_.setInterval(20);
    timer3_.setInterval(600);
    newSm_.setInterval(1000);
    connect(&fast_, &QTimer::timeout, this, [this] { fast(); });
    connect(&timer3_, &QTimer::timeout, this, [this] {
        if (d_.timer3On)
            d_.Timer3();
    });
    connect(&newSm_, &QTimer::timeout, this, [this] {
        if (d_.newSmOn)
            d_.TimerDxNewSm();
    });
}

void ModemTimers::start()
{
    fast_.start();
    timer3_.start();
    newSm_.start();
}

void ModemTimers::stop()
{
    fast_.stop();
    timer3_.stop();
    // New SMS that wait to be looked at blink on after the cards close.
    if (!d_.newSmOn)
        newSm_.stop();
}

void ModemTimers::fast()
{
    if (beforeTick)
        beforeTick();
    const int n = d_.cardCount();
    appPhase_.resize(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        if (d_.card(i).commOn)
            d_.TimerMainComm(i);
    for (int i = 0; i < n && i < d_.cardCount(); ++i) {
        if (!d_.card(i).appOn) {
            appPhase_[size_t(i)] = 0;
            continue;
        }
        if (++appPhase_[size_t(i)] >= 10) {
            appPhase_[size_t(i)] = 0;
            d_.TimerMainApp(i);
        }
    }
    if (d_.noticesWaiting() && !showing_)
        QTimer::singleShot(0, this, [this] { notices(); });
}

// A box runs its own event loop, in which the ticks go on; the guard keeps a
// second round of boxes from opening over the first.
void ModemTimers::notices()
{
    if (showing_)
        return;
    showing_ = true;
    d_.showNotices();
    showing_ = false;
}

}  // namespace modem
