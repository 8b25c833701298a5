#pragma once
// The modem cards as the SMS engine's contract offers them to the main window:
// the card set, each card's exit state and the dispatcher's tick. The main
// window's exit reads and marks the cards through card(i), a view kept in
// step with the driver. The busy indicator and the new-SMS blink run on the
// engine's own timers (ModemTimers), so their contract ticks do nothing.
#include "engine.h"
#include "modem_driver.h"
#include "modem_timers.h"
#include "sms_engine.h"

#include <vector>

namespace modem {

class ModemEngine {
public:
    ModemEngine();
    void OpenSjCards();
    void CloseSjCards();
    int cardCount() const { return int(view_.size()); }
    ::SjCardState& card(int index);
    void CloseComm(int index);
    void stopCardPump(int index);
    void SetSjCardOverTime(int index, int mode) { driver_.SetSjCardOverTime(index, mode); }
    void tmrSjDxStack_Timer();
    // The driver's blink and its stop drive the view.
    void setNewSmView(NewSmView* view);

    ModemDriver& driver() { return driver_; }

private:
    void takeRequests();

    ModemDriver driver_;
    ModemTimers timers_;
    std::vector<::SjCardState> view_;
};

}  // namespace modem

// The whole SMS engine: the composers, routes and relay with the modem cards.
class CardSmsEngine : public SmsEngineImpl {
public:
    void OpenSjCards() override { cards.OpenSjCards(); }
    void CloseSjCards() override { cards.CloseSjCards(); }
    int cardCount() const override { return cards.cardCount(); }
    SjCardState& card(int index) override { return cards.card(index); }
    void CloseComm(int index) override { cards.CloseComm(index); }
    void stopCardPump(int index) override { cards.stopCardPump(index); }
    void SetSjCardOverTime(int index, int mode) override { cards.SetSjCardOverTime(index, mode); }
    void tmrSjDxStack_Timer() override { cards.tmrSjDxStack_Timer(); }
    void setNewSmView(NewSmView* view) override { cards.setNewSmView(view); }
    void StopNewSmBlink() override { cards.driver().stopNewSmBlink(); }

    modem::ModemEngine cards;
};
