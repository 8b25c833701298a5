// The reply window's rules and its send, through a recording contact service.
#include "sms_windows/dx_reply.h"

#include "sending_contacts.h"

#include "fakes/fake_services.h"

#include <gtest/gtest.h>

namespace {

// Puts the recording contact service in place for one test and takes it out afterwards, because
// the registered pointer refers to a member that dies with the fixture.
class DxReplyTest : public testing::Test {
protected:
    void SetUp() override
    {
        fakes().prompter.reset();
        SetContactServices(&contacts);
    }
    void TearDown() override { SetContactServices(nullptr); }
    SendingContacts contacts;
};

TEST(DxReplyRules, CounterAndNamePlaceholder)
{
    EXPECT_EQ(ReplyLength(QStringLiteral("  你好  ")), 2);
    EXPECT_EQ(ReplyLength(QStringLiteral("  ")), 0);
    // The line break is not counted: four characters go in and two are left.
    EXPECT_EQ(ReplyLength(QStringLiteral("a\r\nb")), 2);

    // The caret ends up behind the inserted text: {姓名} is 4 characters long, so caret 1 in 你好
    // becomes 5. A refused insert leaves text and caret as they were.
    struct Case {
        QString text;
        int caret;
        bool inserted;
        QString after;
        int caretAfter;
    } const cases[] = {
        {"", 0, true, "{姓名}", 4},
        {"你好", 1, true, "你{姓名}好", 5},
        {"{昵称}", 2, false, "{昵称}", 2},      // inside braces
        {"{姓名}你好", 6, false, "{姓名}你好", 6},  // once only
        {"{昵称}", 4, true, "{昵称}{姓名}", 8},
    };
    for (const Case& c : cases) {
        QString t = c.text;
        int caret = c.caret;
        EXPECT_EQ(InsertReplyName(t, caret), c.inserted) << c.text.toStdString();
        EXPECT_EQ(t, c.after);
        EXPECT_EQ(caret, c.caretAfter);
    }
}

TEST_F(DxReplyTest, NoSendsNothing)
{
    fakes().prompter.answers = {MsgNo};
    QString text = QStringLiteral(" 你好\r\n ");
    SendDxReply(QStringLiteral("客户"), QStringLiteral("张三"), QStringLiteral("13900000001"), text);
    EXPECT_TRUE(contacts.sent.isEmpty());
    // Cleaning happens after the confirmation, so answering no leaves the blanks and the line
    // break in the box.
    EXPECT_EQ(text, QStringLiteral(" 你好\r\n "));
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].text, QStringLiteral("您确认回复此条短信吗?"));
    EXPECT_EQ(fakes().prompter.calls[0].title, QStringLiteral("短信发送"));
    EXPECT_EQ(fakes().prompter.calls[0].defaultButton, MsgNo);
}

TEST_F(DxReplyTest, SendsTheCleanedTextWithTheNameAndEmptiesTheBox)
{
    fakes().prompter.answers = {MsgYes};
    QString text = QStringLiteral("  {姓名}您好,\r\n{昵称}  ");
    SendDxReply(QStringLiteral(" 客户 "), QStringLiteral(" 张三 "), QStringLiteral("13900000001"), text);
    // Kind and name are trimmed, {姓名} is filled from the name, and the line break is dropped. {昵称}
    // goes out literally, since a reply does not fill it.
    EXPECT_EQ(contacts.sent, QStringList{QStringLiteral("客户|张三|13900000001|张三您好,{昵称}")});
    EXPECT_TRUE(text.isEmpty());
    ASSERT_EQ(fakes().prompter.calls.size(), 2);
    EXPECT_EQ(fakes().prompter.calls[1].text, QStringLiteral("短信发送成功!"));
    EXPECT_EQ(fakes().prompter.calls[1].title, QStringLiteral("短信回复"));
}

TEST_F(DxReplyTest, RefusedBalanceKeepsTheCleanedText)
{
    // The service is set to leave the text alone and return an error, so what remains in the box
    // is what SendDxReply itself did to it.
    contacts.clearIt = false;
    contacts.result = QStringLiteral("获取网络短信帐号余额时网络故障,短信发送失败");
    fakes().prompter.answers = {MsgYes};
    QString text = QStringLiteral(" 你好\n");
    SendDxReply(QStringLiteral("客户"), QStringLiteral(""), QStringLiteral("13900000001"), text);
    // The trimmed text without its line break stays, ready for another try.
    EXPECT_EQ(text, QStringLiteral("你好"));
    EXPECT_EQ(fakes().prompter.calls.last().title, QStringLiteral("短信回复"));
}

}  // namespace
