#pragma once
// Deregistration of the modems and phones: close each card's port once it is
// idle, then clear the channel, stop the dispatcher and release the cards.
class DxSetupPort;

// Closes the idle cards' ports; true when every card is done.
bool SjCloseIdleCards();
void cmdSjZhuXiao_Click(DxSetupPort& w);
void TimerZhuXiao_Timer(DxSetupPort& w);
