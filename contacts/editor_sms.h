#pragma once
// The contact editor's SMS panel: the SMS sent to and received from the
// contact's mobile, and one SMS written to the contact, sent by the route in
// force as kind "群发短信".
#include <QList>
#include <QString>
#include <QStringList>

// One line of a history list: key "R" + ID and its texts.
struct EditorSmsLine {
    QString key;
    QStringList texts;
};
// The sent SMS whose numbers contain the mobile, oldest first (15 columns).
// 1, -2 network failure, -1 other error; lines read before a failure stay.
int GetandDispTelDxHist(const QString& tel, QList<EditorSmsLine>& lines);
// The received SMS whose number contains the mobile, newest first (6 columns).
int GetandDispTelDxRcv(const QString& tel, QList<EditorSmsLine>& lines);
// The status texts of the two reads for a result.
QString DxHistStatus(int result);
QString DxRcvStatus(int result);

// Whether 发送(&Q) is on: a text, a mobile of "1" and ten digits, an account.
bool SmsSendEnabled(const QString& text, const QString& tel, const QString& dxUser);
// The text without CR and LF.
QString SmsWithoutBreaks(const QString& text);
// Inserts placeholder k (0 "{姓名}", 1 "{昵称}", 2 "{称谓}") at the caret
// unless the caret is inside braces or the text holds it already; the caret
// moves behind it. False when nothing was inserted.
bool InsertSmsCode(QString& text, int& caret, int k);
// The SMS text with the placeholders filled.
QString FillEditorSms(const QString& text, const QString& name, const QString& nickname, const QString& salutation);

// The balance check before a direct gateway send: empty when the balance
// buys the parts, else the refusal. `code` and `buffer` are the answer of
// GetBalance for `account`.
QString SmsBalanceRefusal(int code, const QString& buffer, const QString& account, const QString& text,
                          const QString& tail);

// What the send needs of the SMS engine and the gateway.
class EditorSmsPort {
public:
    virtual ~EditorSmsPort() = default;
    virtual bool PutSjDxStack(const QString& strBirthType, const QString& strTitle, const QString& strTel,
                              const QString& strContent) = 0;
    virtual int AddCsJsdxToMdb(const QString& strBirthType, const QString& strTitle, const QString& strTel,
                               const QString& strContent) = 0;
    virtual int GetBalance(const QString& account, QString& buffer) = 0;
    virtual bool SendWlDx(const QString& strBirthType, const QString& strTitle, const QString& strTel,
                          const QString& strContent) = 0;
};
// The port over the SMS engine's contract and the gateway library.
EditorSmsPort& RealEditorSmsPort();

// Sends the filled text by the route in force. The result text for the
// message box; `clear` false when the balance check refused (the text stays).
QString SendEditorSms(EditorSmsPort& port, const QString& type, const QString& name, const QString& tel,
                      const QString& text, bool& clear);
