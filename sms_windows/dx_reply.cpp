/*
 * Counts the reply text, inserts the name placeholder and, after a confirmation, sends one
 * message. Counting and sending clean the text in the same way, so the counter shows the length
 * before the name is filled in.
 */
#include "dx_reply.h"

#include "dx_send_rules.h"

#include "contacts/contact_services.h"
#include "core/helpers.h"
#include "platform/services.h"

namespace {
const QString kName = QStringLiteral("{姓名}");
}

int ReplyLength(const QString& text) { return int(TrimBlanks(WithoutLineBreaks(text)).size()); }

bool InsertReplyName(QString& text, int& caret)
{
    if (!CanInsertCode(text, caret) || text.contains(kName))
        return false;
    text.insert(caret, kName);
    caret += int(kName.size());
    return true;
}

void SendDxReply(const QString& type, const QString& name, const QString& tel, QString& text)
{
    if (svc().prompter->msgBox(QStringLiteral("您确认回复此条短信吗?"), QStringLiteral("短信发送"), MsgIcon::Question,
                               MsgButtons::YesNo, MsgNo) != MsgYes)
        return;
    text = TrimBlanks(WithoutLineBreaks(text));
    // The name goes into a copy, so a text that stays in the box keeps its placeholder and can be
    // sent again.
    QString sms = text;
    sms.replace(kName, TrimBlanks(name));
    bool clear = true;
    const QString result =
        contactServices().SendSmsToContact(TrimBlanks(type), TrimBlanks(name), TrimBlanks(tel), sms, clear);
    svc().prompter->msgBox(result, QStringLiteral("短信回复"), MsgIcon::None, MsgButtons::Ok, MsgOk);
    if (clear)
        text.clear();
}
