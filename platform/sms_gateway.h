#pragma once
// The SMS gateway vendor's library: the six calls the program makes, with the
// library's own result codes. Texts are handed over as they are; the adapter
// converts them to the code page the library expects.
#include <QString>

class EUCPComm {
public:
    virtual ~EUCPComm() = default;
    // False when no library is configured or it cannot be loaded; every call
    // then answers 0 (neither success nor a network failure).
    virtual bool loaded() const = 0;
    // 1 ok, 101 network failure, 12 no balance obtained; `balance` gets the
    // library's 10-character buffer as it was left (blanks or NULs included).
    virtual int GetBalance(const QString& account, QString& balance) = 0;
    // 1 accepted, 101 network failure, 17 account not registered or balance too low.
    virtual int SendSMS(const QString& account, const QString& numbers, const QString& text) = 0;
    // As SendSMS, plus 18 schedule not acceptable; `sendTime` is YYYYMMDDHHMMSS.
    virtual int SendScheSMS(const QString& account, const QString& numbers, const QString& text,
                            const QString& sendTime) = 0;
    // 1, 101, 10 wrong account or password or already registered.
    virtual int Register(const QString& account, const QString& password) = 0;
    // 1, 101, 22 unregistering failed.
    virtual int UnRegister(const QString& account) = 0;
    // 101 network failure; otherwise `price` holds the price text.
    virtual int GetPrice(const QString& account, QString& price) = 0;
};

// The library in use (svc().gateway); without one, a stand-in whose every
// call answers 0.
EUCPComm& gateway();
// Sets svc().gateway; nullptr puts the stand-in back. The caller keeps ownership.
void SetGateway(EUCPComm* lib);
