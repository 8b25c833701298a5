#pragma once
// The master's modem cards: one record per registered modem or phone, the I/O
// pump of each card's port, the AT-command dialogue of each card, the queue
// dispatcher, the fault handlers, the busy indicator, the new-SMS blink and
// the exit wait. Everything runs on timer ticks of the one thread and never
// waits on a line, nor more than a moment on the file another station holds
// (what that kept from being written is written later); the handlers are
// public so tests (and ModemTimers) call them. Deadlines are on the clock
// service.
#include "modem_records.h"
#include "modem_store.h"

#include "platform/db.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace modem {

// A card's answer to a command it carried out.
inline const QString kAtOk = QStringLiteral("\r\nOK\r\n");

class ModemDriver {
public:
    // `store` null: the database routines on the local connection.
    explicit ModemDriver(std::unique_ptr<ModemStore> store = nullptr);
    ~ModemDriver();

    // ---- card records and the I/O pump ----
    void OpenSjCards();   // from the SMS settings; opens no port
    void CloseSjCards();  // ports must be closed before
    bool cardsOpen() const { return open_; }
    int cardCount() const { return int(gSjCard.size()); }
    SjCardState& card(int i) { return gSjCard[size_t(i)]; }
    QString& rcv(int i) { return gSjRcv[size_t(i)]; }

    void TimerMainComm(int i);  // 20 ms: write side, then read side
    void ProcSjCardWrite(int i);
    void ProcSjCardRead(int i);
    void ReadSjCardComm(int i);
    bool WriteSjCardComm(int i, const QString& text);
    // Closes the card's port and stops its pump.
    void CloseComm(int i);

    // ---- AT dialogue (200 ms) ----
    void TimerMainApp(int i);

    // ---- dispatcher (20 ms) ----
    void tmrSjDxStack();
    bool dispatcherOn = false;

    // ---- faults and indicators ----
    void ProcComOverTimeOrOpenFailure(int i, int kind);
    void ProcDxSendOverTime(int i, const QString& histText);
    void ProcComInterrupt(int i);
    void SetSjCardOverTime(int i, int kind);
    void Timer3();        // 600 ms busy indicator
    void TimerDxNewSm();  // 1 s new-SMS blink
    void TimerExit();     // 1 s exit wait
    bool timer3On = false;
    int timer3Step = 0;
    bool newSmOn = false;
    bool newSmBlink = false;
    bool exitOn = false;

    // Bookings kept for a file another station held (bookOrKeep).
    int bookingsKept() const { return int(kept_.size()); }

    // Stops the new-SMS blink (the SMS history window does when it opens).
    void stopNewSmBlink();
    // The main window's part: the picture on panel 2 and the floating icon
    // follow the blink, and the stop removes the one and shows the other;
    // the exit wait's end unloads the windows and closes the connections.
    std::function<void(bool on)> onNewSmBlink;
    std::function<void()> onNewSmStop;
    std::function<void()> onExitDone;

    // Message boxes are never shown inside a card step: they wait here until
    // the event loop runs showNotices().
    void showNotices();
    bool noticesWaiting() const { return !notices_.isEmpty(); }

    std::vector<SjCardState> gSjCard;
    std::vector<QString> gSjRcv;

private:
    enum class Answer { Wait, Ok, Error, TimedOut };
    Answer answer(int i, const QString& expected) const;
    bool command(int i, const QString& text, int answerStep, int limitMs);
    void appOn(int i);
    void appOff(int i);

    void initStep(int i);
    void sendStep(int i);
    void inboxStep(int i);
    void initDone(int i);
    QString callForward() const;
    QString histText(int i);
    void partAcknowledged(int i);
    void partRefused(int i);
    void pduLeft(int i);
    void unknownSend(int i, const QString& reason, bool end = true);
    // Records an SMS whose outcome is unknown and takes its row out of the
    // queue; `i` the card that handed it over (what the held file refused is
    // kept for later), -1 when none is known (the row is looked at again).
    void bookUnknown(const SjDxStackRow& row, const QStringList& parts, SendJournal& j, const QString& reason,
                     const QString& user, int i);
    void recordSuccess(int i, const QString& histText);
    void endSend(int i);
    void failSend(int i, const QString& histText);
    void endInbox(int i);
    void storeInbox(int i);
    void giveRowBack(int i);
    void resetCard(int i);
    void takeRow(int i, const SjDxStackRow& row, const SendJournal& j);
    // A card sends the SMS of this journal now.
    bool sending(const SendJournal& j);
    DxHist hist(const SjDxStackRow& row) const;

    // A timer tick's work on the file, on the main window's thread: it waits
    // a moment at most for the file another station holds, and not at all
    // within a second after the driver last met it held.
    class FileTurn {
    public:
        explicit FileTurn(ModemDriver& d);
        ~FileTurn();
        FileTurn(const FileTurn&) = delete;
        FileTurn& operator=(const FileTurn&) = delete;

    private:
        ModemDriver& d_;
        ShortBusyWait quick_;
        qint64 held_;
    };

    // Books now what a card's send of `row` came to (`writes`: false when it
    // met the file held by another station and wrote nothing), or keeps it to
    // be booked once the file is free; the row stays the cards' meanwhile,
    // cards made anew included.
    void bookOrKeep(const SjDxStackRow& row, std::function<bool()> writes);
    // Books what was kept, oldest first, until the file is met held again.
    void bookKept();

    std::unique_ptr<ModemStore> store_;
    bool open_ = false;
    QStringList notices_;
    struct Kept {
        SjDxStackRow row;  // StackId 0: it holds no row
        std::function<bool()> writes;
    };
    std::vector<Kept> kept_;
    qint64 restUntil_ = 0;  // a second after the file was last met held
};

// Whole seconds from `from` to `to`, counted as second boundaries passed.
qint64 SecsBetween(const QDateTime& from, const QDateTime& to);
// Whole seconds from a card's `from` to now; a time ahead of now (the clock
// went back since) counts as long past, so that no card waits for the clock
// to reach it again.
qint64 SecsSince(const QDateTime& from);
// The parts of a text as the cards send them: pieces of 70 code units less
// the signature (SmsPieces), each followed by the signature.
QStringList SplitSms(const QString& text, const QString& signature);

}  // namespace modem
