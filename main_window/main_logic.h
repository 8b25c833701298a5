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

    // The exit command; the wait for the modem cards continues in TimerExit_Timer.
    void mnuExit_Click();
    void TimerExit_Timer();

    int intTick3 = 0;
    int intTick1500 = 0;
    // How long the exit waits for busy modem cards at most, as its balloon says.
    static constexpr qint64 kExitWaitMs = 40000;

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
    qint64 exitStarted_ = 0;
};

// Status panel 4: the station's role.
QString RoleText();
