/*
 * Runs the card statistics against a fresh station database. The counts, ranges, list and tree are
 * checked after the contacts have been loaded with GetBirthFromMdb(), so those tests add their
 * cards first and then call load(). The date statistics are asked without that step and read the
 * stored histories themselves, which is why a database fault can reach them. Results cover both
 * the figures and the codes that tell bad data from a failed read.
 */
#include "contacts/card_stats.h"

#include "core/contact_cache.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "support/station_pair.h"
#include "support/test_contacts.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

class CardStatsTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = folder.newDb();
        // An ASSERT inside OpenStation would return from that function only; the wrapper makes
        // SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), path));
    }
    // Disarms here too, so a test that ends early leaves no database fault behind for the next.
    void TearDown() override { DbFault::disarm(); }
    // Writes a contact to the database only; what it holds is seen by the loaded statistics after
    // load().
    void card(const char* name, const char* no, const char* type, int jifen, const char* js = "",
              const QString& proc = QString())
    {
        AddContact(g().gCnLocal, TestContact(QString::fromUtf8(name))
                                     .set(QStringLiteral("No"), QString::fromUtf8(no))
                                     .set(QStringLiteral("NoType"), QString::fromUtf8(type))
                                     .set(QStringLiteral("Jifen"), jifen)
                                     .set(QStringLiteral("jsNo"), QString::fromUtf8(js))
                                     .set(QStringLiteral("JifenProc"), proc));
    }
    void load() { ASSERT_EQ(GetBirthFromMdb(), 1); }

    TestFolder folder;
    QString path;
};

TEST_F(CardStatsTest, CountsAndRangesOfThePointsCards)
{
    // The points cards reach 250 at most and the stored-value cards add up to 320. The last
    // contact has no card and must not be counted.
    card("甲", "A1", "积分卡", 250);
    card("乙", "A2", "积分卡", 99);
    card("丙", "A3", "积分卡", 100);
    card("丁", "S1", "储值卡", 300);
    card("戊", "S2", "储值卡", 20);
    card("己", "", "", 0);
    load();
    const JfCardNums n = GetJfCardNums();
    EXPECT_EQ(n.total, 5);
    EXPECT_EQ(n.points, 3);
    EXPECT_EQ(n.value, 2);
    EXPECT_EQ(n.maxPoints, 250);
    EXPECT_EQ(n.valueSum, 320);

    QList<JfRange> ranges;
    // Ranges start at 0 in steps of 100, and the last one is cut off at the highest balance,
    // giving 200-250 rather than 200-299.
    EXPECT_TRUE(FdTj(0, 100, ranges).isEmpty());
    ASSERT_EQ(ranges.size(), 3);
    EXPECT_EQ(ranges[0].text, QStringLiteral("0-99"));
    EXPECT_EQ(ranges[1].text, QStringLiteral("100-199"));
    EXPECT_EQ(ranges[2].text, QStringLiteral("200-250"));
    EXPECT_EQ(ranges[0].count, 1);
    EXPECT_EQ(ranges[1].count, 1);
    EXPECT_EQ(ranges[2].count, 1);
    EXPECT_EQ(ranges[2].key, QStringLiteral("R2"));
    // A start above the highest balance of 250 gives a message instead of ranges.
    EXPECT_EQ(FdTj(300, 100, ranges), QStringLiteral("超过300会员卡不存在!"));
    // With a step of 1 every balance from 0 to 250 has its own range, which makes 251.
    EXPECT_EQ(FdTj(0, 1, ranges).isEmpty(), true);
    EXPECT_EQ(ranges.size(), 251);

    // The argument selects the cards: 0 for both types, 1 for points cards, 2 for stored-value
    // cards.
    EXPECT_EQ(MyDisplayJfList(0).size(), 5);
    EXPECT_EQ(MyDisplayJfList(1).size(), 3);
    const QList<JfListLine> value = MyDisplayJfList(2);
    ASSERT_EQ(value.size(), 2);
    EXPECT_EQ(value[0].texts.size(), 13);
    EXPECT_EQ(value[0].texts[3], QStringLiteral("S1"));
    EXPECT_EQ(value[0].texts[5], QStringLiteral("300"));
}

TEST_F(CardStatsTest, RangesNeedPointsCardsAndValidBoxes)
{
    card("丁", "S1", "储值卡", 300);
    load();
    QList<JfRange> ranges;
    EXPECT_EQ(FdTj(0, 100, ranges), QStringLiteral("没有发放任何积分卡!"));
    // The start may be 0 but the step must be at least 1. Both take up to eight digits, with
    // blanks around them ignored and no extra leading zero.
    EXPECT_TRUE(ChkFdTjInput(QStringLiteral("0"), QStringLiteral("1")));
    EXPECT_TRUE(ChkFdTjInput(QStringLiteral(" 12345678 "), QStringLiteral("99999999")));
    EXPECT_FALSE(ChkFdTjInput(QStringLiteral("00"), QStringLiteral("1")));
    EXPECT_FALSE(ChkFdTjInput(QStringLiteral("0"), QStringLiteral("0")));
    EXPECT_FALSE(ChkFdTjInput(QStringLiteral(""), QStringLiteral("5")));
    EXPECT_FALSE(ChkFdTjInput(QStringLiteral("1"), QStringLiteral("123456789")));
}

TEST_F(CardStatsTest, TheTreeFollowsTheIntroducersWhateverTheOrder)
{
    // Introduced cards are stored before their introducers, so a parent cannot be assumed to be
    // known when its child is met.
    card("甲", "A", "积分卡", 0, "B");
    card("乙", "B", "积分卡", 0, "C");
    card("丙", "C", "积分卡", 0);
    card("丁", "D", "积分卡", 0, "S");
    card("戊", "S", "储值卡", 0);
    card("己", "X", "积分卡", 0, "Y");  // a cycle from imported data
    card("庚", "Y", "积分卡", 0, "X");
    load();
    const QList<JfTreeNode> nodes = MyDisplayJfTree();
    // Looks parents up by key, so apart from the root in first place the order of the nodes does
    // not matter.
    QMap<QString, QString> parent;
    for (const JfTreeNode& n : nodes)
        parent[n.key] = n.parent;
    // Six points cards and the root. S is a stored-value card and has no node, so D hangs from the
    // root.
    ASSERT_EQ(nodes.size(), 7);
    EXPECT_EQ(nodes[0].text, QStringLiteral("所有积分卡"));
    EXPECT_EQ(parent[QStringLiteral("[C")], QStringLiteral("R"));
    EXPECT_EQ(parent[QStringLiteral("[B")], QStringLiteral("[C"));
    EXPECT_EQ(parent[QStringLiteral("[A")], QStringLiteral("[B"));
    EXPECT_EQ(parent[QStringLiteral("[D")], QStringLiteral("R"));
    // The cycle is cut at X, which goes under the root with Y below it, so neither card is lost.
    EXPECT_EQ(parent[QStringLiteral("[X")], QStringLiteral("R"));
    EXPECT_EQ(parent[QStringLiteral("[Y")], QStringLiteral("[X"));
    for (const JfTreeNode& n : nodes) {
        if (n.key == QStringLiteral("[A")) {
            EXPECT_EQ(n.text, QStringLiteral("A[甲]"));
        }
    }
}

TEST_F(CardStatsTest, DateRangeStatisticsReadTheHistories)
{
    card("甲", "A", "积分卡", 0, "",
         QStringLiteral("2024-05-01 10:00:00,150,,+15,2024-05-03  0:00:00,200,,+20,2024-05-03  0:00:01,300,,+30,"
                        "2024-05-02 08:00:00,,毛巾,-30,2024-05-02 09:00:00,提成,,+4"));
    card("乙", "B", "积分卡", 0, "", QStringLiteral("2024-05-02 10:00:00,,毛巾,-30,2024-05-02 11:00:00,,杯子,-10"));
    card("丙", "C", "积分卡", 0, "", QStringLiteral("2024-05-02 10:00:00,999,,+99,2024-05-02"));  // incomplete
    card("丁", "S", "储值卡", 0, "", QStringLiteral("2024-05-01 10:00:00,充值,,+500,2024-05-02 10:00:00,,减值,-200"));
    const QDate start(2024, 5, 1), end(2024, 5, 2);
    JfStatResult r;
    ASSERT_EQ(JfDateStat(JfStatKind::Purchases, start, end, r), 1);
    // The sum is of yuan spent, not points: 150 + 200. The commission row adds nothing, and the
    // 999 is left out because its history ends in an incomplete row.
    EXPECT_EQ(r.sum, 350);  // the row at 0:00:00 of the next day counts, one a second later not
    ASSERT_EQ(JfDateStat(JfStatKind::Gifts, start, end, r), 1);
    ASSERT_EQ(r.gifts.size(), 2);
    // The towel is counted over two contacts, one exchange each.
    EXPECT_EQ(r.gifts[0], std::make_pair(QStringLiteral("毛巾"), qint64(2)));
    EXPECT_EQ(r.gifts[1], std::make_pair(QStringLiteral("杯子"), qint64(1)));
    ASSERT_EQ(JfDateStat(JfStatKind::StoredValue, start, end, r), 1);
    EXPECT_EQ(r.sum, 500);
    EXPECT_EQ(r.reduce, 200);
    // A single day is a valid range. The top-up of the day before drops out, and the sum goes back
    // from 500 to 0.
    ASSERT_EQ(JfDateStat(JfStatKind::StoredValue, end, end, r), 1);
    EXPECT_EQ(r.sum, 0);
    EXPECT_EQ(r.reduce, 200);
}

TEST_F(CardStatsTest, FailuresAreToldApart)
{
    card("甲", "A", "积分卡", 0, "", QStringLiteral("2024-05-01 10:00:00,,杯子,-10,yesterday,,毛巾,-10"));
    JfStatResult r;
    // The first row is counted before the unreadable stamp of the second ends the run with -1.
    EXPECT_EQ(JfDateStat(JfStatKind::Gifts, QDate(2024, 5, 1), QDate(2024, 5, 2), r), -1);
    EXPECT_EQ(r.gifts.size(), 1);  // lines met before the failure stay
    DbFault::arm(path);
    // A failed database read gives -2, which keeps it apart from the -1 for a bad history.
    EXPECT_EQ(JfDateStat(JfStatKind::Purchases, QDate(2024, 5, 1), QDate(2024, 5, 2), r), -2);
    DbFault::disarm();
    EXPECT_EQ(JfBoxDate(QStringLiteral("公历2024年 05月03日")), QDate(2024, 5, 3));
}

}  // namespace
