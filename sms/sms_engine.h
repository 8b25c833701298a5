#pragma once
// What other folders use of the SMS engine: the greeting composers, the sent
// flags, the modem cards and their queue, the gateway relay and the SMS
// history writers. NullSmsEngine stands in until the engine is installed:
// every operation does nothing and answers "nothing done" (false, 0 or -1),
// so no SMS is composed, queued or reported as sent.
#include "core/fixed_text.h"
#include "core/seam.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// What the exit needs to know of one modem card.
struct SjCardState {
    int16_t Job = 0;          // 0 idle
    intptr_t hCom = 0;        // 0 port closed
    int16_t Pending[2] = {0, 0};  // read, write: -1 while pending
    int16_t CloseReq = 0;     // -1: close the port when the pending operation completes
};

// One row of the modem queue as a card holds it (SjDxStack without
// intSendFlag). Texts are cut to their widths when the row is read; readers
// trim them. StackId 0 stands for no row.
struct SjDxStackRow {
    int32_t StackId = 0;
    int32_t BirthId = -1;
    int32_t CzDxId = -1;
    FixedText<64> strComputer;
    QDateTime datSendTime;
    FixedText<10> strType;
    QDate StartDate;
    FixedText<22> Time;
    FixedText<10> strBirthType;
    FixedText<16> strTitle;
    FixedText<14> strTel;
    FixedText<500> strContent;
    int32_t CsId = -1;
};

// The main window's side of the new-SMS indicator: the picture on its status
// panel 2 and the floating window's SMS picture Image3.
class NewSmView {
public:
    virtual ~NewSmView() = default;
    // A tick of the blink: on shows the picture on panel 2 and Image3; off
    // removes the picture from panel 2 and hides Image3.
    virtual void showNewSm(bool on) = 0;
    // The indicator stopped: no picture on panel 2, Image3 shown.
    virtual void newSmStopped() = 0;
};

class SmsEngine {
public:
    virtual ~SmsEngine() = default;

    // Greeting composers, run by the master's main loop.
    virtual void ProcSrDx() = 0;
    virtual void ProcHrDx() = 0;
    virtual void ProcMyDx() = 0;
    virtual void Proc100Dx() = 0;
    virtual void ProcBsDx() = 0;
    virtual void ProcCzDx() = 0;
    virtual void ProcFjDx() = 0;
    // Note SMS: true on the master (sends), false on an online slave (hands over).
    virtual void SendJsDx(bool master) = 0;
    // An online slave's card and commission SMS requests the master's file
    // did not take yet, handed over again, and its requests the master
    // cancelled told on panel 3; run by its main loop each minute.
    virtual void RelayWaiting() = 0;
    // Sent flags back to "0" for dates outside the sending window.
    virtual void ResetDxSendFlags() = 0;
    // False while SMS wait for the upgrade of a file their journals are kept
    // in (this station's, tried again here; a slave's master's), said on
    // status panel 3 and in the SMS history. Run by the main loop each minute.
    virtual bool DxSchemaReady() = 0;

    // Sent flags of single contacts (through gCnLocal).
    virtual void SetDxSend(const std::vector<int32_t>& Ids) = 0;
    virtual void SetDxSendHr(const std::vector<int32_t>& Ids) = 0;
    virtual void SetDxSendMy(const std::vector<int32_t>& Ids) = 0;
    virtual void SetDxSend100(const std::vector<int32_t>& Ids) = 0;
    virtual void SetDxSendBs(const std::vector<int32_t>& Ids) = 0;
    virtual void SetDxSendFj(int32_t Id, int k) = 0;
    virtual bool SetDxSendCz(int32_t Id, int day) = 0;

    // Modem cards (gSjCard).
    virtual void OpenSjCards() = 0;
    virtual bool ResetAllSjDxStackSendFlag() = 0;
    virtual void CloseSjCards() = 0;
    virtual int32_t GetSjDxStackCount() = 0;
    virtual int cardCount() const = 0;
    virtual SjCardState& card(int index) = 0;
    // Closes the card's port and sets its hCom to 0.
    virtual void CloseComm(int index) = 0;
    // Stops the card's serial pump (its TimerMainComm).
    virtual void stopCardPump(int index) = 0;
    virtual void SetSjCardOverTime(int index, int mode) = 0;

    // Timer handlers of timers the main window owns.
    virtual void tmrSjDxStack_Timer() = 0;  // dispatcher, 20 ms
    virtual void tmrCS_sjdx_Timer() = 0;    // the master's relay, 4 s
    virtual void Timer3_Timer() = 0;        // busy indicator, 600 ms
    virtual void TimerDxNewSm_Timer() = 0;  // new-SMS picture, 1 s
    // The new-SMS indicator: the view it drives (null: none), and its stop
    // (the SMS history window stops it when it opens, refreshes, runs a query
    // or closes).
    virtual void setNewSmView(NewSmView* view) = 0;
    virtual void StopNewSmBlink() = 0;
    virtual void ProcCsJsdx() = 0;

    // Queue, counts and history.
    virtual bool PutSjDxStack(int32_t BirthId, int32_t CzDxId, const QString& strComputer, const QString& strType,
                              const QDate& StartDate, const QString& Time, const QString& strBirthType,
                              const QString& strTitle, const QString& strTel, const QString& strContent,
                              int32_t CsId) = 0;
    virtual bool MySjDxStackHave(int32_t BirthId, int32_t CzDxId, const QString& strComputer, const QString& strType,
                                 const QDate& StartDate, const QString& Time, const QString& strBirthType,
                                 const QString& strTitle, const QString& strTel, const QString& strContent) = 0;
    virtual bool GetSjDxStackFromMdb(SjDxStackRow& row) = 0;
    virtual bool SetSjDxStackSendFlag(int32_t StackId, int value) = 0;
    virtual bool DelSjDxStackFromMdb(int32_t StackId) = 0;
    virtual bool DelAllSjDxStackFromMdb() = 0;
    virtual bool AddSjDxHaveSend(int card, const QDate& today) = 0;
    virtual int32_t GetSjDxHaveSend(int card, const QDate& day) = 0;
    virtual int AddCsJsdxToMdb(const QString& strComputer, const QString& strType, const QString& strBirthType,
                               const QString& strTitle, const QString& strTel, int intTelNum,
                               const QString& strContent, const QString& strYyDate, int32_t JsId, int32_t SrId,
                               const QDate& StartDate, const QString& Time, const QString& Flag) = 0;
    virtual int MyCsJsdxHave(const QString& strComputer, const QString& strType, const QString& strBirthType,
                             const QString& strTitle, const QString& strTel, int intTelNum, const QString& strContent,
                             const QString& strYyDate, int32_t JsId, int32_t SrId, const QDate& StartDate,
                             const QString& Time, const QString& Flag) = 0;
    virtual void SaveDxHist(const QString& strComputer, const QString& strType, int32_t BirthId, int32_t CzId,
                            const QDate& StartDate, const QString& Time, const QString& strBirthType,
                            const QString& strTitle, const QString& strTel, int intTelNum, const QString& strContent,
                            int intDxNum, const QString& strDxUser, const QString& strYyDate,
                            const QString& strStatus, const QString& strFor) = 0;
    virtual bool AddDxRcvToMdb(const QDateTime& datRcvDate, const QString& strBirthType, const QString& strTitle,
                               const QString& strTel, const QString& strContent, const QString& strDxUser) = 0;
    virtual bool AddJsTxFlagToMdb(const QString& strComputer, int32_t JsId, const QDate& StartDate,
                                  const QString& Time, int32_t SrId) = 0;
    virtual int MyJsTxFlagHave(const QString& strComputer, int32_t JsId, const QDate& StartDate, const QString& Time,
                               int32_t SrId) = 0;

    // Sending through the gateway (the master), an SMS of its own: true when
    // every part was accepted. A greeting or note SMS given with its contact
    // and occasion (a resend from the history) is then booked as sent.
    virtual bool SendWlDx(const QString& strComputer, const QString& strType, int32_t SrId, int32_t JsId,
                          const QDate& StartDate, const QString& Time, const QString& strBirthType,
                          const QString& strTitle, const QString& strTel, int intTelNum, const QString& strContent,
                          const QString& strYyDate) = 0;
    // After a card save: one SMS per added row (when XfDx) and per deducted row
    // (when DhDx), rows "time,amount or kind,gift or reduction,signed change";
    // then one per commission entry of gTcDx ("category,name,mobile,nickname,
    // salutation,card number,commission,new total") when XfDx.
    virtual void SendJfDx(const QString& strBirthType, const QString& strTitle, const QString& strTel,
                          const QString& nickname, const QString& salutation, const QString& cardNo,
                          const QString& cardType, const QStringList& AddRows, const QStringList& SubRows,
                          const QString& balance, bool XfDx, bool DhDx) = 0;
    virtual void SendTcJfDx(const QStringList& gTcDx, bool XfDx) = 0;
};

class NullSmsEngine : public SmsEngine {
public:
    void ProcSrDx() override {}
    void ProcHrDx() override {}
    void ProcMyDx() override {}
    void Proc100Dx() override {}
    void ProcBsDx() override {}
    void ProcCzDx() override {}
    void ProcFjDx() override {}
    void SendJsDx(bool) override {}
    void RelayWaiting() override {}
    void ResetDxSendFlags() override {}
    bool DxSchemaReady() override { return true; }  // nothing of it waits
    void SetDxSend(const std::vector<int32_t>&) override {}
    void SetDxSendHr(const std::vector<int32_t>&) override {}
    void SetDxSendMy(const std::vector<int32_t>&) override {}
    void SetDxSend100(const std::vector<int32_t>&) override {}
    void SetDxSendBs(const std::vector<int32_t>&) override {}
    void SetDxSendFj(int32_t, int) override {}
    bool SetDxSendCz(int32_t, int) override { return false; }
    void OpenSjCards() override {}
    bool ResetAllSjDxStackSendFlag() override { return false; }
    void CloseSjCards() override {}
    int32_t GetSjDxStackCount() override { return 0; }
    int cardCount() const override { return 0; }
    SjCardState& card(int) override { return none_; }
    void CloseComm(int) override {}
    void stopCardPump(int) override {}
    void SetSjCardOverTime(int, int) override {}
    void tmrSjDxStack_Timer() override {}
    void tmrCS_sjdx_Timer() override {}
    void Timer3_Timer() override {}
    void TimerDxNewSm_Timer() override {}
    void setNewSmView(NewSmView*) override {}
    void StopNewSmBlink() override {}
    void ProcCsJsdx() override {}
    bool PutSjDxStack(int32_t, int32_t, const QString&, const QString&, const QDate&, const QString&, const QString&,
                      const QString&, const QString&, const QString&, int32_t) override
    {
        return false;
    }
    bool MySjDxStackHave(int32_t, int32_t, const QString&, const QString&, const QDate&, const QString&,
                         const QString&, const QString&, const QString&, const QString&) override
    {
        return false;
    }
    bool GetSjDxStackFromMdb(SjDxStackRow&) override { return false; }
    bool SetSjDxStackSendFlag(int32_t, int) override { return false; }
    bool DelSjDxStackFromMdb(int32_t) override { return false; }
    bool DelAllSjDxStackFromMdb() override { return false; }
    bool AddSjDxHaveSend(int, const QDate&) override { return false; }
    int32_t GetSjDxHaveSend(int, const QDate&) override { return 0; }
    int AddCsJsdxToMdb(const QString&, const QString&, const QString&, const QString&, const QString&, int,
                       const QString&, const QString&, int32_t, int32_t, const QDate&, const QString&,
                       const QString&) override
    {
        return -1;
    }
    int MyCsJsdxHave(const QString&, const QString&, const QString&, const QString&, const QString&, int,
                     const QString&, const QString&, int32_t, int32_t, const QDate&, const QString&,
                     const QString&) override
    {
        return -1;
    }
    void SaveDxHist(const QString&, const QString&, int32_t, int32_t, const QDate&, const QString&, const QString&,
                    const QString&, const QString&, int, const QString&, int, const QString&, const QString&,
                    const QString&, const QString&) override
    {
    }
    bool AddDxRcvToMdb(const QDateTime&, const QString&, const QString&, const QString&, const QString&,
                       const QString&) override
    {
        return false;
    }
    bool AddJsTxFlagToMdb(const QString&, int32_t, const QDate&, const QString&, int32_t) override { return false; }
    int MyJsTxFlagHave(const QString&, int32_t, const QDate&, const QString&, int32_t) override { return -1; }
    bool SendWlDx(const QString&, const QString&, int32_t, int32_t, const QDate&, const QString&, const QString&,
                  const QString&, const QString&, int, const QString&, const QString&) override
    {
        return false;
    }
    void SendJfDx(const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
                  const QString&, const QStringList&, const QStringList&, const QString&, bool, bool) override
    {
    }
    void SendTcJfDx(const QStringList&, bool) override {}

private:
    SjCardState none_;
};

inline SmsEngine& smsEngine() { return Seam<SmsEngine, NullSmsEngine>::get(); }
inline void SetSmsEngine(SmsEngine* impl) { Seam<SmsEngine, NullSmsEngine>::set(impl); }
