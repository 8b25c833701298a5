#pragma once
// A scripted gateway library: codes per call (balance queries and send parts
// apart), the balance and price texts it leaves in the buffer, and a log of
// every call. `acceptedLog` names a file that every accepted part is appended
// to, so a test sees what a killed process handed over; `onSend` runs as the
// gateway takes each part (another station's doings meanwhile).
#include "platform/sms_gateway.h"

#include <QFile>
#include <QStringList>
#include <deque>
#include <functional>

class ScriptedGateway : public EUCPComm {
public:
    bool loaded() const override { return true; }
    int GetBalance(const QString& account, QString& balance) override
    {
        calls << QStringLiteral("GetBalance ") + account;
        balance = balanceText;
        return next(balanceCodes);
    }
    int SendSMS(const QString& account, const QString& numbers, const QString& text) override
    {
        return sent(QStringLiteral("SendSMS ") + account + QLatin1Char('|') + numbers + QLatin1Char('|') + text);
    }
    int SendScheSMS(const QString& account, const QString& numbers, const QString& text,
                    const QString& sendTime) override
    {
        return sent(QStringLiteral("SendScheSMS ") + account + QLatin1Char('|') + numbers + QLatin1Char('|') +
                    text + QLatin1Char('|') + sendTime);
    }
    int Register(const QString& account, const QString& password) override
    {
        calls << QStringLiteral("Register ") + account + QLatin1Char('|') + password;
        return next(otherCodes);
    }
    int UnRegister(const QString& account) override
    {
        calls << QStringLiteral("UnRegister ") + account;
        return next(otherCodes);
    }
    int GetPrice(const QString& account, QString& price) override
    {
        calls << QStringLiteral("GetPrice ") + account;
        price = priceText;
        return next(otherCodes);
    }

    // The send calls only (parts handed over), in order.
    QStringList sends() const
    {
        QStringList r;
        for (const QString& c : calls)
            if (c.startsWith(QLatin1String("Send")))
                r << c;
        return r;
    }
    void reset()
    {
        calls.clear();
        balanceCodes.clear();
        sendCodes.clear();
        otherCodes.clear();
        balanceText = QStringLiteral("100");
    }

    QStringList calls;
    std::deque<int> balanceCodes;  // 1 when empty
    std::deque<int> sendCodes;     // per part; 1 when empty
    std::deque<int> otherCodes;
    QString balanceText = QStringLiteral("100");
    QString priceText = QStringLiteral("0.1");
    QString acceptedLog;
    std::function<void()> onSend;

private:
    static int next(std::deque<int>& codes)
    {
        if (codes.empty())
            return 1;
        const int c = codes.front();
        codes.pop_front();
        return c;
    }
    int sent(const QString& call)
    {
        calls << call;
        if (onSend)
            onSend();
        const int c = next(sendCodes);
        if (c == 1 && !acceptedLog.isEmpty()) {
            QFile f(acceptedLog);
            if (f.open(QIODevice::Append)) {
                f.write(call.toUtf8() + '\n');
                f.flush();
            }
        }
        return c;
    }
};
