/*
 * Puts working methods in place of those inherited from NullSmsEngine; whatever is not overridden
 * keeps the base class's answer. The composing methods look for texts that are due and send or
 * queue them, while the setters and the queue and history methods keep the records that later runs
 * go by. The class adds no data member of its own, so what one call leaves for the next lies in
 * the station and its databases, not in this object.
 */
#pragma once
// The SMS engine behind the contract: composers, sent flags, queue, history,
// relay and note SMS. The modem cards keep the stand-in's answers until the
// card driver is installed over them.
#include "sms/sms_engine.h"

// Each method is marked override, so one whose signature drifts from the contract fails to compile
// instead of silently leaving the base class's answer in force.
class SmsEngineImpl : public NullSmsEngine {
public:
    void ProcSrDx() override;
    void ProcHrDx() override;
    void ProcMyDx() override;
    void Proc100Dx() override;
    void ProcBsDx() override;
    void ProcCzDx() override;
    void ProcFjDx() override;
    void SendJsDx(bool master) override;
    void RelayWaiting() override;
    void ResetDxSendFlags() override;
    bool DxSchemaReady() override;

    // ProcFjDx and the child composers pass over a contact whose sent flag is not "0", so these
    // marks are what keeps a later run from composing the same greeting again.
    void SetDxSend(const std::vector<int32_t>& Ids) override;
    void SetDxSendHr(const std::vector<int32_t>& Ids) override;
    void SetDxSendMy(const std::vector<int32_t>& Ids) override;
    void SetDxSend100(const std::vector<int32_t>& Ids) override;
    void SetDxSendBs(const std::vector<int32_t>& Ids) override;
    void SetDxSendFj(int32_t Id, int k) override;
    bool SetDxSendCz(int32_t Id, int day) override;

    bool ResetAllSjDxStackSendFlag() override;
    int32_t GetSjDxStackCount() override;

    void tmrCS_sjdx_Timer() override;
    void ProcCsJsdx() override;

    bool PutSjDxStack(int32_t BirthId, int32_t CzDxId, const QString& strComputer, const QString& strType,
                      const QDate& StartDate, const QString& Time, const QString& strBirthType,
                      const QString& strTitle, const QString& strTel, const QString& strContent,
                      int32_t CsId) override;
    bool MySjDxStackHave(int32_t BirthId, int32_t CzDxId, const QString& strComputer, const QString& strType,
                         const QDate& StartDate, const QString& Time, const QString& strBirthType,
                         const QString& strTitle, const QString& strTel, const QString& strContent) override;
    // row is written in place and is to be read only after a true result.
    bool GetSjDxStackFromMdb(SjDxStackRow& row) override;
    bool SetSjDxStackSendFlag(int32_t StackId, int value) override;
    bool DelSjDxStackFromMdb(int32_t StackId) override;
    bool DelAllSjDxStackFromMdb() override;
    // The card number is narrowed to 16 bits on the way, so it must not exceed 32767; a larger one
    // would be counted for another card.
    bool AddSjDxHaveSend(int card, const QDate& today) override;
    int32_t GetSjDxHaveSend(int card, const QDate& day) override;
    int AddCsJsdxToMdb(const QString& strComputer, const QString& strType, const QString& strBirthType,
                       const QString& strTitle, const QString& strTel, int intTelNum, const QString& strContent,
                       const QString& strYyDate, int32_t JsId, int32_t SrId, const QDate& StartDate,
                       const QString& Time, const QString& Flag) override;
    int MyCsJsdxHave(const QString& strComputer, const QString& strType, const QString& strBirthType,
                     const QString& strTitle, const QString& strTel, int intTelNum, const QString& strContent,
                     const QString& strYyDate, int32_t JsId, int32_t SrId, const QDate& StartDate,
                     const QString& Time, const QString& Flag) override;
    // strStatus takes the outcome and strFor the reason for it, as with 取消发送 and the expiry text
    // in the dispatcher. Both are strings, so the compiler does not notice a swap.
    void SaveDxHist(const QString& strComputer, const QString& strType, int32_t BirthId, int32_t CzId,
                    const QDate& StartDate, const QString& Time, const QString& strBirthType,
                    const QString& strTitle, const QString& strTel, int intTelNum, const QString& strContent,
                    int intDxNum, const QString& strDxUser, const QString& strYyDate, const QString& strStatus,
                    const QString& strFor) override;
    bool AddDxRcvToMdb(const QDateTime& datRcvDate, const QString& strBirthType, const QString& strTitle,
                       const QString& strTel, const QString& strContent, const QString& strDxUser) override;
    // SrId stands last here, apart from JsId, so the argument order of AddCsJsdxToMdb or SendWlDx
    // cannot be copied.
    bool AddJsTxFlagToMdb(const QString& strComputer, int32_t JsId, const QDate& StartDate, const QString& Time,
                          int32_t SrId) override;
    int MyJsTxFlagHave(const QString& strComputer, int32_t JsId, const QDate& StartDate, const QString& Time,
                       int32_t SrId) override;
    bool SendWlDx(const QString& strComputer, const QString& strType, int32_t SrId, int32_t JsId,
                  const QDate& StartDate, const QString& Time, const QString& strBirthType, const QString& strTitle,
                  const QString& strTel, int intTelNum, const QString& strContent,
                  const QString& strYyDate) override;
    // The two closing switches work independently: XfDx lets the added rows go and DhDx the
    // deducted ones, so with both off nothing is sent.
    void SendJfDx(const QString& strBirthType, const QString& strTitle, const QString& strTel,
                  const QString& nickname, const QString& salutation, const QString& cardNo,
                  const QString& cardType, const QStringList& AddRows, const QStringList& SubRows,
                  const QString& balance, bool XfDx, bool DhDx) override;
    void SendTcJfDx(const QStringList& gTcDx, bool XfDx) override;
};
