/*
 * Pins down the rules for sending and resending messages: which numbers are acceptable, how
 * signatures and placeholders change the text, which history rows may be resent, and which route
 * and closing message apply. The functions work on plain strings and values, and time-dependent
 * ones are handed a fixed moment, so no database, window or clock is involved. Most tests walk a
 * table whose failing entry is printed with the assertion.
 */
#include "sms_windows/dx_send_rules.h"

#include "core/dx_setup.h"

#include <gtest/gtest.h>

namespace {

// Both schedule rules measure from this fixed 09:00, which makes exact limits such as 09:15
// testable.
const QDateTime kNow(QDate(2024, 5, 3), QTime(9, 0, 0));

TEST(DxSendRules, SingleMobileIsOneAndTenDigits)
{
    // Nothing is trimmed here: a leading blank makes the number invalid, and so does a comma list
    // of two valid numbers.
    struct Case {
        const char* tel;
        bool ok;
    } cases[] = {{"13912345678", true},  {"1391234567", false}, {"139123456789", false},
                 {"13912345678,13912345679", false}, {" 13912345678", false}, {"23912345678", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsSingleMobile(QString::fromUtf8(c.tel)), c.ok) << c.tel;
}

TEST(DxSendRules, EverySignatureIsRemoved)
{
    const QString sig = DxSignature(QStringLiteral(" 云雀 "));
    EXPECT_EQ(sig, "【云雀】");
    EXPECT_EQ(StripSignature("【云雀】您好【云雀】", sig), "您好");
    EXPECT_EQ(StripSignature("【云雀】", sig), "");
    EXPECT_EQ(DxSignature("  "), "");
    // A row stored with the earlier empty signature, resent with one set or
    // with none.
    EXPECT_EQ(StripSignature("【】您好【】再见", sig), "您好再见");
    // The empty pair 【】 is removed even when the current signature is itself empty.
    EXPECT_EQ(StripSignature("【】客6生日快乐", DxSignature("")), "客6生日快乐");
    EXPECT_EQ(StripSignature("【】", DxSignature("")), "");
    // Full-width blanks are blanks.
    EXPECT_EQ(DxSignature("\u3000"), "");
    EXPECT_EQ(DxSignature("\u3000云雀 \u3000"), "【云雀】");
}

TEST(DxSendRules, ResendTakesThreeKindsAndEveryUnknownOutcomeWithSingleNumbersOnModem)
{
    // 群发短信, 积分短信 and 储值短信 are taken whatever the listed status; other kinds need 发送结果未知. On a
    // modem the number count must also be exactly 1, so "3" and "10" are refused there but
    // accepted otherwise.
    struct Case {
        const char* type;
        const char* status;
        const char* telNum;
        bool modem;
        bool takes;
    } cases[] = {{"群发短信", "发送成功", "1", true, true},      {"群发短信", "发送失败", "3", true, false},
                 {"群发短信", "发送成功", "3", false, true},     {"积分短信", "取消发送", "1", true, true},
                 {"储值短信", "网络故障", "1", false, true},     {"生日短信", "发送失败", "1", false, false},
                 {"记事短信", "发送成功", "1", true, false},     {"生日短信", "发送结果未知", "1", false, true},
                 {"记事短信", "发送结果未知", "1", true, true},  {"附加短信", "发送结果未知", "10", false, true},
                 {"婚日短信", "发送结果未知", "10", true, false}};
    for (const auto& c : cases)
        EXPECT_EQ(ResendTakesPart(QString::fromUtf8(c.type), QString::fromUtf8(c.status), c.telNum, c.modem), c.takes)
            << c.type << c.status << c.telNum;
}

TEST(DxSendRules, ResendScheduleOnlyBeyondFifteenMinutes)
{
    // A time more than 15 minutes ahead is kept, rewritten without its seconds; a nearer, past or
    // empty one gives an empty string, meaning no schedule.
    EXPECT_EQ(ResendSchedule("2024/05/04 10:00:00", kNow), "2024年05月04日10时00分");
    EXPECT_EQ(ResendSchedule("2024/05/03 09:10:00", kNow), "");  // 10 minutes ahead
    EXPECT_EQ(ResendSchedule("2024/05/03 09:15:00", kNow), "");  // exactly 15
    EXPECT_EQ(ResendSchedule("2024/05/03 09:16:00", kNow), "2024年05月03日09时16分");
    EXPECT_EQ(ResendSchedule("2024/05/01 10:00:00", kNow), "");  // past
    EXPECT_EQ(ResendSchedule("", kNow), "");
}

TEST(DxSendRules, RouteAndEndTexts)
{
    // A non-blank port decides for the modem even with "C". With a blank port the second argument
    // chooses: "C" gives Relay and "S" gives Gateway.
    EXPECT_EQ(CurrentDxRoute("/dev/ttyUSB0", "C"), DxRoute::Modem);
    EXPECT_EQ(CurrentDxRoute(" ", "C"), DxRoute::Relay);
    EXPECT_EQ(CurrentDxRoute("", "S"), DxRoute::Gateway);
    EXPECT_EQ(ResendEndText(DxRoute::Modem, 2, false), "2条历史记录短信已重新投放到手机短信发送队列");
    EXPECT_EQ(ResendEndText(DxRoute::Modem, 1, true), "共享冲突,只有1条历史记录短信已投放到手机短信队列");
    EXPECT_EQ(ResendEndText(DxRoute::Relay, 0, false), "0条历史记录短信已重新投放到主站通信缓冲区");
    EXPECT_EQ(ResendEndText(DxRoute::Gateway, 3, false), "3条历史记录短信已进行了重发");
    EXPECT_EQ(ResendEndText(DxRoute::Gateway, 3, true), "获取短信发送记录中短信内容共享冲突,只有3条历史记录短信进行了重发");
}

TEST(DxSendRules, PlaceholdersFilledOrRemoved)
{
    const QString text = QStringLiteral("{姓名}{称谓}您好,{姓名}卡号{会员卡号}积分{累计积分}{昵称}");
    // The values are given in the order name, nickname, title, card number, points, so {昵称}
    // becomes 小张 although it stands last in the text.
    EXPECT_EQ(FillPlaceholders(text, {"张三", "小张", "先生", "A01", "120"}), "张三先生您好,张三卡号A01积分120小张");
    // Missing values remove their placeholders, so no braces reach the recipient.
    EXPECT_EQ(FillPlaceholders(text, {}), "您好,卡号积分");
    EXPECT_EQ(WithoutLineBreaks("a\r\nb\n"), "ab");
}

TEST(DxSendRules, ScheduleWindowBothEndsIncluded)
{
    const QString day = QStringLiteral("公历2024年 05月03日");
    struct Case {
        QString date, hour, minute;
        bool ok;
    } cases[] = {
        {day, "09", "15", true},                       // now + 15 minutes
        {day, "09", "14", false},
        {QStringLiteral("公历2024年 11月03日"), "09", "00", true},   // now + 6 months
        {QStringLiteral("公历2024年 11月03日"), "09", "01", false},
        {QString(), "10", "00", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChkYyTime(c.date, c.hour, c.minute, kNow), c.ok) << c.date.toStdString() << c.hour.toStdString();
    // The calendar prefix and the inner blank of the picker's date are dropped.
    EXPECT_EQ(GroupScheduleText(day, "08", "30"), "2024年05月03日08时30分");
}

TEST(DxSendRules, Thresholds)
{
    // Up to eight digits with no leading zero, except for 0 itself. Blanks are not trimmed, so "
    // 1" fails.
    for (const char* ok : {"0", "1", "12345678"})
        EXPECT_TRUE(IsThreshold(ok)) << ok;
    for (const char* bad : {"", "012", "123456789", "-1", "1.5", " 1"})
        EXPECT_FALSE(IsThreshold(bad)) << bad;
}

TEST(DxSendRules, ExtraNumbersOnceEachAndValidOnly)
{
    QStringList list;
    EXPECT_TRUE(AddTmpNumber(list, " 13912345678 "));
    EXPECT_FALSE(AddTmpNumber(list, "13912345678"));
    EXPECT_FALSE(AddTmpNumber(list, "12345"));
    // Returns how many were added: the repeat within the batch, the two invalid entries and the
    // number already listed leave 1.
    EXPECT_EQ(ImportTmpNumbers(list, {"13900000001", "13900000001", "abc", "", "13912345678"}), 1);
    EXPECT_EQ(list, (QStringList{"13912345678", "13900000001"}));
    EXPECT_EQ(ImportTmpNumbers(list, {"13900000001"}), 0);
}

}  // namespace
