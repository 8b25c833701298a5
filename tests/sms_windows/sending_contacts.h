#pragma once
// A contact service whose SMS send records what it was asked and answers as
// the test sets it.
#include "contacts/contact_services.h"

#include <QStringList>

class SendingContacts : public NullContactServices {
public:
    QString SendSmsToContact(const QString& type, const QString& name, const QString& tel, const QString& text,
                             bool& clear) override
    {
        sent << QStringList{type, name, tel, text}.join(u'|');
        clear = clearIt;
        return result;
    }
    QStringList sent;
    bool clearIt = true;
    QString result = QStringLiteral("短信发送成功!");
};
