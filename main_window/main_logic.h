#pragma once
// The main window's routines that need no widget: binding the station to its
// data, the one-minute loop, going offline and online, the reminders of the
// load and the orderly exit.
#include "main_port.h"
#include "tx_texts.h"

#include <QDate>
#include <QDateTime>

class MainLogic {
public:
    explicit MainLogic(MainPort& port);

    // Binds the station to its data; `load` only from the window's load.
    void ProcInit(bool load);
    // One run of the main loop; `timed` for runs of the timer itself.
    void Timer1_Timer(bool timed = false);
    void ProcOnLine();
    void ProcOffLine();

    // The first reminders of the load (texts, balloon, ticker, music, blinking).
    void loadReminders();

    // The exit command; the wait for the modem cards continues in TimerExit_Timer
    // until every card is idle and closed (the cards' own time limits end
    // their jobs; the wait has none of its own).
    void mnuExit_Click();
    void TimerExit_Timer();

    int intTick3 = 0;
    int intTick1500 = 0;

private:
    void syncStation();
    void hourActions(const TxTexts& t, const QDateTime& now, bool timed);
    bool dueAt(const QString& setting, const QDateTime& now, bool timed) const;
    void runComposers();
    bool closeIdleCards();  // true when every card is idle and closed
    void finishExit();

    MainPort& port_;
    QDateTime prevTimedTick_;
    QDate midnightDone_;
};

// Status panel 4: the station's role.
QString RoleText();
