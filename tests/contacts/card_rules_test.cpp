/*
 * Checks the rules for card histories, points, gifts and commissions on plain values, with no
 * database or window. A history is one text of four-field rows that is split, validated against
 * the balance and joined again; stamps keep its rows in time order. Commission starts from a base
 * drawn from those rows, is rounded, and then walks from introducer to introducer through a
 * callback, here backed by a map. Most tests are tables of boundary cases, so a changed rule shows
 * up as a single row.
 */
#include "contacts/card_rules.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2024, 5, 3), QTime(14, 5, 3));

TEST(JfStamp, HourIsPaddedWithABlankAndEveryFormReadsBack)
{
    // The blank keeps the text at 19 characters for one-digit hours too, midnight being " 0".
    EXPECT_EQ(JfStampText(QDateTime(QDate(2024, 5, 3), QTime(9, 5, 3))), QStringLiteral("2024-05-03  9:05:03"));
    EXPECT_EQ(JfStampText(kNow), QStringLiteral("2024-05-03 14:05:03"));
    EXPECT_EQ(JfStampText(QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0))), QStringLiteral("2024-01-01  0:00:00"));

    // Reading is more lenient than writing: a zero or several blanks before the hour and slashes
    // or dots in the date are accepted. A missing time or an impossible date or hour yields the
    // invalid QDateTime().
    const struct {
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"2024-05-03  9:05:03", QDateTime(QDate(2024, 5, 3), QTime(9, 5, 3))},
        {"2024-05-03 09:05:03", QDateTime(QDate(2024, 5, 3), QTime(9, 5, 3))},
        {"2024-05-03     14:05:03", kNow},
        {"2024/5/3 14:05:03", kNow},  // an import's short date
        {"2024.05.03 14:05:03", kNow},
        {"2024-05-03", QDateTime()},
        {"2024-05-03 25:00:00", QDateTime()},
        {"2024-02-30 10:00:00", QDateTime()},
        {"提成 10:00:00", QDateTime()},
        {"", QDateTime()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JfParseStamp(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(JfHistory, RowsSplitAndJoinAsStored)
{
    // Empty fields hold their place: a purchase has no gift and an exchange no amount, yet both
    // rows keep four fields.
    const QString proc = QStringLiteral("2024-05-03 14:05:03,150,,+15,2024-05-03 14:05:04,,茶杯,-10");
    QList<JfRow> rows;
    ASSERT_TRUE(JfSplitRows(proc, rows));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (JfRow{QStringLiteral("2024-05-03 14:05:03"), QStringLiteral("150"), QString(), QStringLiteral("+15")}));
    EXPECT_EQ(rows[1].gift, QStringLiteral("茶杯"));
    EXPECT_EQ(JfJoinRows(rows), proc);
    // An empty history is valid and has no rows; the call also empties the two rows left from
    // before.
    EXPECT_TRUE(JfSplitRows(QString(), rows));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_FALSE(JfSplitRows(QStringLiteral("2024-05-03 14:05:03,150,+15"), rows));
}

TEST(JfHistory, WellFormedHistories)
{
    const QString buy = QStringLiteral("2024-05-03 14:05:03,150,,+15");
    // The signed points must add up to the balance passed in: +15 and -15 match 0. A first row
    // that deducts, a zero, a leading zero, a missing sign, a ninth digit or an unreadable stamp
    // spoils the whole history. The last row shows that the running balance is bounded too:
    // 99999999 + 1 is too much although both numbers are fine alone.
    const struct {
        QString proc;
        qint64 jifen;
        bool valid;
    } cases[] = {
        {QString(), 0, true},
        {QString(), 5, false},
        {buy, 15, true},
        {buy, 14, false},                                                      // sum differs
        {QStringLiteral("2024-05-03 14:05:03,,茶杯,-15"), -15, false},          // first row takes
        {QStringLiteral("2024-05-03 14:05:03,,,+0"), 0, false},
        {QStringLiteral("2024-05-03 14:05:03,,,+012"), 12, false},
        {QStringLiteral("2024-05-03 14:05:03,,,15"), 15, false},               // no sign
        {QStringLiteral("2024-05-03 14:05:03,,,+123456789"), 123456789, false},
        {QStringLiteral("昨天,150,,+15"), 15, false},
        {QStringLiteral("2024-05-03 14:05:03,150,+15"), 15, false},            // three fields
        {buy + QStringLiteral(",2024-05-03 14:05:04,,茶杯,-15"), 0, true},
        {QStringLiteral("2024-5-3  9:05:03,,,+99999999"), 99999999, true},
        {QStringLiteral("2024-05-03 14:05:03,,,+99999999,2024-05-03 14:05:04,,,+1"), 100000000, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JifenProcValid(c.proc, c.jifen), c.valid) << c.proc.toStdString() << " / " << c.jifen;
}

TEST(JfHistory, NextStampKeepsCountingFromTheLastRow)
{
    // A last stamp earlier than now is ignored; one equal to or later than now is advanced by a
    // second, so 14:06:03 gives 14:06:04, 61 seconds after kNow. An unreadable stamp counts as
    // none.
    const struct {
        QString last;
        QDateTime expected;
    } cases[] = {
        {QString(), kNow},
        {QStringLiteral("2024-05-03 14:05:02"), kNow},
        {QStringLiteral("2024-05-03 14:05:03"), kNow.addSecs(1)},
        {QStringLiteral("2024-05-03 14:06:03"), kNow.addSecs(61)},  // a minute ahead
        {QStringLiteral("2024-05-03  9:05:03"), kNow},
        {QStringLiteral("不是时间"), kNow},
    };
    // The extra 700 ms must be dropped, since stamps hold whole seconds.
    for (const auto& c : cases)
        EXPECT_EQ(NextStamp(c.last, kNow.addMSecs(700)), c.expected) << c.last.toStdString();

    // Three rows within one second: one second apart, the last two seconds ahead.
    QString last;
    QStringList stamps;
    for (int i = 0; i < 3; ++i) {
        // Feeds the stamp back as text, as a stored row would supply it, so writing and reading
        // must agree.
        last = JfStampText(NextStamp(last, kNow));
        stamps << last;
    }
    EXPECT_EQ(stamps, (QStringList{QStringLiteral("2024-05-03 14:05:03"), QStringLiteral("2024-05-03 14:05:04"),
                                   QStringLiteral("2024-05-03 14:05:05")}));
}

TEST(JfRules, PointsGiftsAndBalances)
{
    EXPECT_EQ(JfPointsFor(150, 10), 15);
    EXPECT_EQ(JfPointsFor(9, 10), 0);
    // A rate of zero gives no points instead of a division by zero.
    EXPECT_EQ(JfPointsFor(150, 0), 0);
    // The limit itself is allowed: 99999990 + 9 is 99999999.
    EXPECT_TRUE(JfFitsBalance(99999990, 9));
    EXPECT_FALSE(JfFitsBalance(99999990, 10));

    const QString gifts = QStringLiteral("50 钥匙扣 100 茶杯 500 雨伞");
    // A gift is on offer once the balance reaches its cost, so 50 brings the first one and 49
    // none.
    const struct {
        qint64 balance;
        QStringList names;
        bool canExchange;
    } cases[] = {
        {0, {}, false},
        {49, {}, false},
        {50, {QStringLiteral("钥匙扣")}, true},
        {120, {QStringLiteral("钥匙扣"), QStringLiteral("茶杯")}, true},
        {9999, {QStringLiteral("钥匙扣"), QStringLiteral("茶杯"), QStringLiteral("雨伞")}, true},
    };
    for (const auto& c : cases) {
        QStringList names;
        for (const JfGift& g : JfGiftsOnOffer(gifts, c.balance))
            names << g.name;
        EXPECT_EQ(names, c.names) << c.balance;
        EXPECT_EQ(JfCanExchange(gifts, c.balance), c.canExchange) << c.balance;
    }
    EXPECT_FALSE(JfCanExchange(QString(), 100));
    EXPECT_EQ(JfGiftList(gifts).at(1).points, 100);
}

TEST(JfRules, CommissionBase)
{
    // The last argument, 3, is the number of rows present at opening, so s4 and s5 are new. Of
    // these s4 counts 20; over the full list 10 + 3 + 20 = 33, commission rows included.
    // Deductions never lower the base.
    QList<JfRow> rows{{"s1", "100", "", "+10"}, {"s2", "提成", "", "+3"}, {"s3", "", "茶杯", "-5"},
                      {"s4", "200", "", "+20"}, {"s5", "", "茶杯", "-4"}};
    EXPECT_EQ(TcBase(true, true, true, rows, 3), 20);   // only the rows added while open
    EXPECT_EQ(TcBase(true, false, true, rows, 3), 33);  // introducer new: every positive row
    EXPECT_EQ(TcBase(true, true, false, rows, 3), 0);   // no introducer now
    EXPECT_EQ(TcBase(false, true, true, rows, 3), 0);   // stored-value card
}

TEST(JfRules, CommissionRoundsHalvesToEven)
{
    // A plain round-half-up would turn 2.5 into 3 and 10.5 into 11. The LL suffix in the last row
    // is needed because 2100000000 * 10 does not fit 32 bits.
    const struct {
        qint64 base;
        int percent;
        qint64 amount;
    } cases[] = {
        {500, 10, 50}, {50, 10, 5}, {5, 10, 0},  // 0.5 -> 0
        {25, 10, 2},   {35, 10, 4},              // 2.5 -> 2, 3.5 -> 4
        {150, 7, 10},                            // 10.5 -> 10
        {1000, 10, 100}, {0, 10, 0}, {500, 0, 0},
        {99999999, 99, 98999999},               // 98999999.01
        {2100000000LL * 10, 99, 20790000000LL},  // no overflow past 32 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(JfCommission(c.base, c.percent), c.amount) << c.base << " at " << c.percent;
}

// A chain of cards in memory: card -> its introducer.
struct Chain {
    QMap<QString, QString> introducer;
    QList<QPair<QString, qint64>> credits;
    // Compared with the number of credits already made, so 1 makes the second one fail and -1
    // never matches.
    int failAt = -1;  // credit number that fails with -2
    int credit(const QString& card, qint64 amount, QString& next)
    {
        if (credits.size() == failAt)
            return -2;
        // Tests for the key rather than the value, because a card at the top of the chain exists
        // with an empty introducer.
        if (!introducer.contains(card))
            return 0;
        credits.append({card, amount});
        next = introducer.value(card);
        return 1;
    }
    // The saved card is passed along so that the walk can stop when the chain leads back to it.
    int walk(qint64 base, int percent, const QString& saved, const QString& first)
    {
        return JfCommissionWalk(base, percent, saved, first,
                                [this](const QString& c, qint64 a, QString& n) { return credit(c, a, n); });
    }
};

TEST(JfRules, CommissionWalkUpTheChain)
{
    using Credits = QList<QPair<QString, qint64>>;
    Chain c;
    c.introducer = {{"A", "B"}, {"B", "C"}, {"C", "D"}, {"D", ""}};
    // Each step takes 10 percent of the previous commission: 100, 10, 1. The next would be 0.1,
    // which rounds to 0, so the walk ends before D.
    EXPECT_EQ(c.walk(1000, 10, "S", "A"), 1);
    EXPECT_EQ(c.credits, (Credits{{"A", 100}, {"B", 10}, {"C", 1}}));

    c.credits.clear();
    EXPECT_EQ(c.walk(500, 10, "S", "A"), 1);
    EXPECT_EQ(c.credits, (Credits{{"A", 50}, {"B", 5}}));  // 0.5 is not credited

    c.credits.clear();
    // A chain leading to an unknown card is a normal end, not a failure, so the result is still 1.
    EXPECT_EQ(c.walk(1000, 10, "S", "X"), 1);  // no contact holds X
    EXPECT_TRUE(c.credits.isEmpty());

    c.credits.clear();
    EXPECT_EQ(c.walk(1000, 0, "S", "A"), 1);
    EXPECT_TRUE(c.credits.isEmpty());

    c.credits.clear();
    // A is credited, then the credit for B fails and its -2 becomes the result of the walk.
    c.failAt = 1;
    EXPECT_EQ(c.walk(1000, 10, "S", "A"), -2);
}

TEST(JfRules, CommissionWalkEndsOnALoop)
{
    using Credits = QList<QPair<QString, qint64>>;
    Chain c;
    c.introducer = {{"A", "B"}, {"B", "A"}};
    // After B the chain returns to A, which has been credited already; without that stop the
    // amounts would go on halving around the loop.
    EXPECT_EQ(c.walk(1000000, 50, "S", "A"), 1);
    EXPECT_EQ(c.credits, (Credits{{"A", 500000}, {"B", 250000}}));

    // A loop back to the saved card itself.
    c.credits.clear();
    c.introducer = {{"A", "S"}, {"S", "A"}};
    // S would be due 250000, but it is the card being saved and gets nothing from its own
    // purchase.
    EXPECT_EQ(c.walk(1000000, 50, "S", "A"), 1);
    EXPECT_EQ(c.credits, (Credits{{"A", 500000}}));
}

}  // namespace
