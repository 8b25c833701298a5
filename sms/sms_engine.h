#pragma once
// What the core and the main window use of the SMS engine: the greeting
// composers, the sent flags, the modem cards and their queue, the gateway
// relay and the SMS history writers.
//
// Until the SMS engine is built this is its stand-in: every operation does
// nothing and answers "nothing done" (false, 0 or -1), so no SMS is composed,
// queued or reported as sent.
#include "core/seam.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

// What the exit needs to know of one modem card.
struct SjCardState {
    int16_t Job = 0;          // 0 idle
    intptr_t hCom = 0;        // 0 port closed
    int16_t Pending[2] = {0, 0};  // read, write: -1 while pending
    int16_t CloseReq = 0;     // -1: close the port when the pending operation completes
};

// One waiting row of the modem queue.
struct SjDxStackRow {
    int32_t StackId = 0;
    int32_t BirthId = -1;
    int32_t CzDxId = -1;
    QString strComputer;
    QDateTime datSendTime;
    QString strType;
    QDate StartDate;
    QString Time;
    QString strBirthType;
    QString strTitle;
    QString strTel;
    QString strContent;
    int32_t CsId = -1;
};

class SmsEngine {
public:
    virtual ~SmsEngine() = default;

    // Greeting composers, run by the master's main loop.
    virtual void ProcSrDx() {}
    virtual void ProcHrDx() {}
    virtual void ProcMyDx() {}
    virtual void Proc100Dx() {}
    virtual void ProcBsDx() {}
    virtual void ProcCzDx() {}
    virtual void ProcFjDx() {}
    // Note SMS: true on the master (sends), false on an online slave (hands over).
    virtual void SendJsDx(bool /*master*/) {}
    // Sent flags back to "0" for dates outside the sending window.
    virtual void ResetDxSendFlags() {}

    // Sent flags of single contacts (through gCnLocal).
    virtual void SetDxSend(const std::vector<int32_t>& /*ids*/) {}
    virtual void SetDxSendHr(const std::vector<int32_t>& /*ids*/) {}
    virtual void SetDxSendMy(const std::vector<int32_t>& /*ids*/) {}
    virtual void SetDxSend100(const std::vector<int32_t>& /*ids*/) {}
    virtual void SetDxSendBs(const std::vector<int32_t>& /*ids*/) {}
    virtual void SetDxSendFj(int32_t /*id*/, int /*k*/) {}
    virtual bool SetDxSendCz(int32_t /*id*/, int /*day*/) { return false; }

    // Modem cards.
    virtual void OpenSjCards() {}
    virtual bool ResetAllSjDxStackSendFlag() { return false; }
    virtual void CloseSjCards() {}
    virtual int32_t GetSjDxStackCount() { return 0; }
    virtual int cardCount() const { return 0; }
    virtual SjCardState& card(int /*index*/) { return none_; }
    // Closes the card's port and sets its hCom to 0.
    virtual void CloseComm(int /*index*/) {}
    // Stops the card's serial pump (its TimerMainComm).
    virtual void stopCardPump(int /*index*/) {}
    virtual void SetSjCardOverTime(int /*index*/, int /*mode*/) {}

    // Timer handlers owned by the main window.
    virtual void tmrSjDxStack_Timer() {}  // dispatcher, 20 ms
    virtual void tmrCS_sjdx_Timer() {}    // the master's relay, 4 s
    virtual void Timer3_Timer() {}        // busy indicator, 600 ms
    virtual void TimerDxNewSm_Timer() {}  // new-SMS picture, 1 s
    virtual void ProcCsJsdx() {}

    // Queue, counts and history.
    virtual bool PutSjDxStack(int32_t, int32_t, const QString&, const QString&, const QDate&, const QString&,
                              const QString&, const QString&, const QString&, const QString&, int32_t)
    {
        return false;
    }
    virtual bool MySjDxStackHave(int32_t, int32_t, const QString&, const QString&, const QDate&, const QString&,
                                 const QString&, const QString&, const QString&, const QString&)
    {
        return false;
    }
    virtual bool GetSjDxStackFromMdb(SjDxStackRow&) { return false; }
    virtual bool SetSjDxStackSendFlag(int32_t /*stackId*/, int /*value*/) { return false; }
    virtual bool DelSjDxStackFromMdb(int32_t /*stackId*/) { return false; }
    virtual bool DelAllSjDxStackFromMdb() { return false; }
    virtual bool AddSjDxHaveSend(int /*card*/, const QDate& /*today*/) { return false; }
    virtual int32_t GetSjDxHaveSend(int /*card*/, const QDate& /*day*/) { return 0; }
    virtual int AddCsJsdxToMdb(const QString&, const QString&, const QString&, const QString&, const QString&, int,
                               const QString&, const QString&, int32_t, int32_t, const QDate&, const QString&,
                               const QString&)
    {
        return -1;
    }
    virtual int MyCsJsdxHave(const QString&, const QString&, const QString&, const QString&, const QString&, int,
                             const QString&, const QString&, int32_t, int32_t, const QDate&, const QString&,
                             const QString&)
    {
        return -1;
    }
    virtual void SaveDxHist(const QString&, const QString&, int32_t, int32_t, const QDate&, const QString&,
                            const QString&, const QString&, const QString&, int, const QString&, int,
                            const QString&, const QString&, const QString&, const QString&)
    {
    }
    virtual bool AddDxRcvToMdb(const QDateTime&, const QString&, const QString&, const QString&, const QString&,
                               const QString&)
    {
        return false;
    }
    virtual bool AddJsTxFlagToMdb(const QString&, int32_t, const QDate&, const QString&, int32_t) { return false; }
    virtual int MyJsTxFlagHave(const QString&, int32_t, const QDate&, const QString&, int32_t) { return -1; }

private:
    SjCardState none_;
};

inline SmsEngine& smsEngine() { return Seam<SmsEngine>::get(); }
inline void SetSmsEngine(SmsEngine* impl) { Seam<SmsEngine>::set(impl); }
