/*
 * Mirrors the driver's cards into records that callers read and mark. card() refreshes one record
 * and returns a reference; a CloseReq set through it reaches the driver at the next tick, card()
 * call or close. OpenSjCards sizes the records, so card() needs it first.
 */
#include "modem_engine.h"

namespace modem {

ModemEngine::ModemEngine() : timers_(driver_)
{
    timers_.beforeTick = [this] { takeRequests(); };
}

void ModemEngine::OpenSjCards()
{
    driver_.OpenSjCards();
    view_.assign(size_t(driver_.cardCount()), ::SjCardState());
    timers_.start();
}

void ModemEngine::CloseSjCards()
{
    takeRequests();
    driver_.CloseSjCards();
    timers_.stop();
}

// Close requests the exit wrote into the view.
void ModemEngine::takeRequests()
{
    for (size_t i = 0; i < view_.size() && int(i) < driver_.cardCount(); ++i) {
        if (view_[i].CloseReq != 0) {
            driver_.card(int(i)).CloseReq = true;
            view_[i].CloseReq = 0;
        }
    }
}

::SjCardState& ModemEngine::card(int index)
{
    // Must precede the refresh, which zeroes CloseReq: a mark not yet carried over would be lost.
    takeRequests();
    const SjCardState& c = driver_.card(index);
    ::SjCardState& v = view_[size_t(index)];
    v.Job = c.Job;
    v.hCom = c.hCom ? 1 : 0;
    v.Pending[0] = c.Pending[0] ? -1 : 0;
    v.Pending[1] = c.Pending[1] ? -1 : 0;
    v.CloseReq = 0;
    return v;
}

void ModemEngine::CloseComm(int index) { driver_.CloseComm(index); }

void ModemEngine::stopCardPump(int index) { driver_.card(index).commOn = false; }

void ModemEngine::tmrSjDxStack_Timer() { driver_.tmrSjDxStack(); }

void ModemEngine::setNewSmView(NewSmView* view)
{
    if (!view) {
        driver_.onNewSmBlink = nullptr;
        driver_.onNewSmStop = nullptr;
        return;
    }
    // Captures the bare pointer, so the view must be detached with null before it is destroyed.
    driver_.onNewSmBlink = [view](bool on) { view->showNewSm(on); };
    driver_.onNewSmStop = [view] { view->newSmStopped(); };
}

}  // namespace modem
