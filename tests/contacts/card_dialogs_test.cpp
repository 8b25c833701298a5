/*
 * Pins down the text and number rules behind the card dialogs without opening a window. The check
 * functions judge what is typed and yield an OK flag, a status and, for purchases, points; the
 * refusal functions test the amount against the balance, an empty text meaning it may go through.
 */
#include "contacts/card_dialogs.h"

#include <gtest/gtest.h>

namespace {

const QString kInvalid = QStringLiteral("消费值不应该是零值，负值或非数字！");
const QString kTooFew = QStringLiteral("消费值太少不够积分！");

TEST(AddJfCheckTest, PurchasesAtTenYuanAPoint)
{
    // Blanks around the number are ignored and the division drops the remainder: 199 / 10 gives
    // 19. 9 is a valid number worth 0 points, hence its own message, while a leading zero or a
    // ninth digit counts as invalid.
    struct Case {
        const char* text;
        bool ok;
        qint64 points;
        QString status;
    } cases[] = {
        {"9", false, 0, kTooFew},      {"10", true, 1, QString()},  {"199", true, 19, QString()},
        {" 199 ", true, 19, QString()}, {"0", false, 0, kInvalid},   {"012", false, 0, kInvalid},
        {"-5", false, 0, kInvalid},    {"1.5", false, 0, kInvalid}, {"abc", false, 0, kInvalid},
        {"", false, 0, kInvalid},      {"123456789", false, 0, kInvalid},
    };
    for (const Case& c : cases) {
        const JfDlgCheck r = AddJfCheck(QString::fromUtf8(c.text), 10);
        EXPECT_EQ(r.okEnabled, c.ok) << c.text;
        EXPECT_EQ(r.points, c.points) << c.text;
        EXPECT_EQ(r.status, c.status) << c.text;
    }
}

TEST(AddJfCheckTest, TheBalanceLimitRefusesOnOk)
{
    // 99999990 + 10 is 100000000, one past the limit; adding 9 lands exactly on 99999999 and
    // passes.
    EXPECT_EQ(AddJfRefusal(99999990, 10),
              QStringLiteral("本次积分增加太多,每张会员卡总积分不能超过99999999,不能增加该积分!"));
    EXPECT_TRUE(AddJfRefusal(99999990, 9).isEmpty());
}

TEST(RemoveJfTest, OffersTheAffordableGiftsAndPicksTheDearest)
{
    const QString list = QStringLiteral("100 杯子 300 毛巾 500 雨伞");
    const QStringList items = RemoveJfItems(list, 350);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0], QStringLiteral("     100分兑换 杯子"));
    EXPECT_EQ(items[1], QStringLiteral("     300分兑换 毛巾"));
    qint64 points = 0;
    QString gift;
    // The pick is parsed back out of the displayed line, so the line format and this parser must
    // change together.
    RemoveJfPick(items.last(), points, gift);
    EXPECT_EQ(points, 300);
    EXPECT_EQ(gift, QStringLiteral("毛巾"));
    EXPECT_TRUE(RemoveJfItems(list, 99).isEmpty());
    EXPECT_EQ(RemoveJfItems(list, 500).size(), 3);
}

TEST(ChuZhiTest, TopUpsAndReductions)
{
    const QString invalid = QStringLiteral("储值金额不应该是零值，负值或非数字！");
    // A reduction may take the whole balance of 300 but not 301; a top-up is not bound by it.
    EXPECT_TRUE(ChuZhiCheck(QStringLiteral("300"), false, 300).okEnabled);
    const JfDlgCheck more = ChuZhiCheck(QStringLiteral("301"), false, 300);
    EXPECT_FALSE(more.okEnabled);
    EXPECT_EQ(more.status, QStringLiteral("减值不能大于当前金额！"));
    EXPECT_TRUE(ChuZhiCheck(QStringLiteral("301"), true, 300).okEnabled);
    EXPECT_EQ(ChuZhiCheck(QStringLiteral("0"), true, 300).status, invalid);
    EXPECT_EQ(ChuZhiCheck(QStringLiteral("x"), false, 300).status, invalid);
    EXPECT_EQ(ChuZhiRefusal(true, 99999999, 1),
              QStringLiteral("本次充值金额太多,每张会员卡总储值金额不能超过99999999!"));
    EXPECT_TRUE(ChuZhiRefusal(true, 99999998, 1).isEmpty());
    EXPECT_TRUE(ChuZhiRefusal(false, 300, 300).isEmpty());
}

}  // namespace
