/*
 * Checks the lists and rules kept by the setup window: departments, salutations, gifts and the
 * points rule. List changes go through the current station's working connection, which for an
 * online slave is the master's file, and the table of a department list is looked up in gTabType,
 * so that must be loaded first. Gifts travel as one text of points and names separated by blanks,
 * parsed into rows and joined again on saving. The points rule is loaded before it is saved,
 * because saving compares against the loaded copy.
 */
#include "main_window/setup_lists.h"

#include "core/database.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "support/station_pair.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

// The lists go through the working connection: an online slave writes the
// master's file and leaves its own alone.
class SetupListsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT inside open only leaves open itself; this wrapper makes its failure end the
        // set-up too.
        ASSERT_NO_FATAL_FAILURE(st.open());
        // Makes the slave the current station, so it has to come before the tab types are read.
        scope = std::make_unique<StationScope>(st.slave);
        ASSERT_EQ(GetTabTypeFromMdb(), 1);
    }
    int countOn(const QString& path, const QString& sql, const QVariantList& p = {})
    {
        return ValueOn(path, sql, p).toInt();
    }
    StationPair st;
    // Declared after the pair so that it is destroyed first, while the stations it refers to still
    // exist.
    std::unique_ptr<StationScope> scope;
};

TEST_F(SetupListsTest, DepartmentsAreAddedAndDeletedOnTheMastersFile)
{
    // The first argument is 1 to add and 0 to delete; the second is the category whose list is
    // meant.
    ASSERT_TRUE(AddDelClassToMdb(1, 2, QStringLiteral("销售部")));
    ASSERT_TRUE(AddDelClassToMdb(1, 2, QStringLiteral("财务部")));
    EXPECT_EQ(countOn(st.masterPath, QStringLiteral("SELECT count(*) FROM tsclass")), 2);
    EXPECT_EQ(countOn(st.slavePath, QStringLiteral("SELECT count(*) FROM tsclass")), 0);
    QStringList list;
    ASSERT_TRUE(ReadClassList(2, list));
    EXPECT_EQ(list, (QStringList{QStringLiteral("销售部"), QStringLiteral("财务部")}));

    // A duplicate fails, as a sharing conflict would.
    EXPECT_FALSE(AddDelClassToMdb(1, 2, QStringLiteral("销售部")));
    // Another category's table is another list.
    EXPECT_TRUE(AddDelClassToMdb(1, 3, QStringLiteral("销售部")));

    ASSERT_TRUE(AddDelClassToMdb(0, 2, QStringLiteral("销售部")));
    ASSERT_TRUE(ReadClassList(2, list));
    EXPECT_EQ(list, QStringList{QStringLiteral("财务部")});
}

TEST_F(SetupListsTest, ATextWithQuotesIsStoredAsTyped)
{
    // These characters would end or cut short a statement pieced together as text. Reading back
    // exactly one equal entry shows they are handled as data.
    const QString odd = QStringLiteral("a'b\";--");
    ASSERT_TRUE(AddDelClassToMdb(1, 1, odd));
    QStringList list;
    ASSERT_TRUE(ReadClassList(1, list));
    EXPECT_EQ(list, QStringList{odd});
}

TEST_F(SetupListsTest, AClassTableNameThatIsNoneOfTheEightIsNeverUsed)
{
    // Chenhu is a real table but holds salutations, not departments, so existing is not enough for
    // a name to be accepted. The refused read leaves the caller's list as it was, and index 9 lies
    // beyond the eight categories.
    g().gTabType[2][4] = QStringLiteral("Chenhu");
    EXPECT_FALSE(AddDelClassToMdb(1, 4, QStringLiteral("x")));
    QStringList list{QStringLiteral("kept")};
    EXPECT_FALSE(ReadClassList(4, list));
    EXPECT_EQ(list, QStringList{QStringLiteral("kept")});
    EXPECT_FALSE(AddDelClassToMdb(1, 9, QStringLiteral("x")));
    EXPECT_EQ(countOn(st.masterPath, QStringLiteral("SELECT count(*) FROM Chenhu")), 2);
}

TEST_F(SetupListsTest, SalutationsAreTrimmedAndUnique)
{
    // Stored without its outer blanks. 先生 is in the list from the start, so adding it again fails.
    ASSERT_TRUE(AddDelChenhuToMdb(1, QStringLiteral(" 老师 ")));
    EXPECT_FALSE(AddDelChenhuToMdb(1, QStringLiteral("先生")));
    QStringList list;
    ASSERT_TRUE(ReadChenhuList(list));
    EXPECT_EQ(list, (QStringList{QStringLiteral("先生"), QStringLiteral("女士"), QStringLiteral("老师")}));
    ASSERT_TRUE(AddDelChenhuToMdb(0, QStringLiteral("先生")));
    ASSERT_TRUE(ReadChenhuList(list));
    EXPECT_EQ(list, (QStringList{QStringLiteral("女士"), QStringLiteral("老师")}));
    EXPECT_EQ(countOn(st.slavePath, QStringLiteral("SELECT count(*) FROM Chenhu")), 2);
}

TEST_F(SetupListsTest, AReadOnAFileThatWentAwayFails)
{
    // The fault sits on the master's file, yet the slave's calls fail, because that is the file
    // they work on.
    DbFault::arm(st.masterPath);
    QStringList list;
    EXPECT_FALSE(ReadChenhuList(list));
    EXPECT_FALSE(ReadClassList(1, list));
    EXPECT_FALSE(AddDelChenhuToMdb(1, QStringLiteral("老师")));
    DbFault::disarm();
}

TEST(SetupListTexts, TypedTextsLoseBlanksBreaksAndForNamesCommas)
{
    // Blanks and breaks go from inside the text as well as from its ends. The comma stays in a
    // department name and is removed from a salutation, so a salutation of nothing but commas and
    // blanks ends up empty.
    EXPECT_EQ(CleanTsBmText(QStringLiteral(" 销 售\r\n部\t,")), QStringLiteral("销售部,"));
    EXPECT_EQ(CleanChenhuText(QStringLiteral(" 老,师\r\n")), QStringLiteral("老师"));
    EXPECT_EQ(CleanChenhuText(QStringLiteral(" , ,")), QString());
}

TEST(GiftList, EntryNeedsANameAndOneToEightDigitsWithoutALeadingZero)
{
    struct Case {
        const char *points, *gift;
        bool ok;
    };
    // Points are trimmed first, so " 500 " passes. Full-width digits are refused although Unicode
    // counts them as digits.
    const Case cases[] = {
        {"1", "杯子", true},      {"12345678", "杯子", true}, {" 500 ", "包", true},
        {"0", "杯子", false},     {"012", "杯子", false},     {"123456789", "杯子", false},
        {"12a", "杯子", false},   {"", "杯子", false},        {"100", "", false},
        {"100", "  ", false},     {"-5", "杯子", false},      {"１２", "杯子", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChkJfLwInput(QString::fromUtf8(c.points), QString::fromUtf8(c.gift)), c.ok) << c.points;
}

TEST(GiftList, RowsSortByPointsAndTheTextFollowsThatOrder)
{
    std::vector<GiftRow> rows{{QStringLiteral("500"), QStringLiteral("包")},
                              {QStringLiteral("100"), QStringLiteral("杯子")},
                              {QStringLiteral("20"), QStringLiteral("笔")}};
    EXPECT_EQ(GiftListText(rows), QStringLiteral("20 笔 100 杯子 500 包"));
    // Padding to eight places lets texts sort like numbers: unpadded, "100" would come before
    // "20". Eight is also the longest entry allowed.
    EXPECT_EQ(PaddedPoints(QStringLiteral("20")), QStringLiteral("      20"));
    // Compares whole values after trimming, so " 100" is found while "10" does not match as a part
    // of 100.
    EXPECT_TRUE(MyJfLwHave(rows, QStringLiteral(" 100")));
    EXPECT_FALSE(MyJfLwHave(rows, QStringLiteral("10")));
    EXPECT_EQ(GiftListText({}), QString());

    const std::vector<GiftRow> back = ParseGiftList(QStringLiteral("20 笔 100 杯子 500 包"));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1].points, QStringLiteral("100"));
    EXPECT_EQ(back[1].gift, QStringLiteral("杯子"));
    // A dangling item without its gift is dropped.
    EXPECT_EQ(ParseGiftList(QStringLiteral("100 杯子 500")).size(), 1u);
    EXPECT_TRUE(ParseGiftList(QStringLiteral("  ")).empty());
}

// An imported list may hold a double blank: read as the card windows read
// it, it is still two gifts.
TEST(GiftList, ADoubleBlankSeparatesNothing)
{
    // Empty pieces are skipped. If they counted, the leading blank alone would shift every pair by
    // one and make 100 a gift's name.
    const std::vector<GiftRow> rows = ParseGiftList(QStringLiteral(" 100 杯子  300 毛巾 "));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].points, QStringLiteral("100"));
    EXPECT_EQ(rows[0].gift, QStringLiteral("杯子"));
    EXPECT_EQ(rows[1].points, QStringLiteral("300"));
    EXPECT_EQ(rows[1].gift, QStringLiteral("毛巾"));
}

// Holds a new database and the rule as loaded from it, which is what a save is compared with.
class PointsRuleTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = folder.newDb();
        OpenStation(g(), path);
        loaded = LoadJfRule();
        ASSERT_TRUE(loaded.read);
    }
    // Joins the three columns into one text: "100||5" is 100 yuan, no gifts and a share of 5.
    QString row() const
    {
        return ValueOn(path, QStringLiteral("SELECT int100Days||'|'||strJfLw||'|'||intTc FROM JfRule")).toString();
    }
    TestFolder folder;
    QString path;
    JfRuleLoaded loaded;
};

TEST_F(PointsRuleTest, RefusalsCarryTheirMessagesAndWriteNothing)
{
    struct Case {
        const char *days, *tc;
        JfRuleSave result;
    };
    // The yuan value runs from 1 to 9999 and the share from 1 to 99, both without a leading zero.
    // The rows sit just outside these limits or leave the field empty.
    const Case cases[] = {
        {"0", "5", JfRuleSave::Bad100Days},     {"10000", "5", JfRuleSave::Bad100Days},
        {"", "5", JfRuleSave::Bad100Days},      {"01", "5", JfRuleSave::Bad100Days},
        {"100", "0", JfRuleSave::BadTc},        {"100", "100", JfRuleSave::BadTc},
        {"100", "05", JfRuleSave::BadTc},       {"100", "", JfRuleSave::BadTc},
        {"0", "0", JfRuleSave::Bad100Days},     // the yuan value is checked first
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaveJfRuleOnOk(loaded, QString::fromUtf8(c.days), QString::fromUtf8(c.tc), {}), c.result)
            << c.days << "/" << c.tc;
    EXPECT_EQ(row(), QStringLiteral("100||5"));
    EXPECT_EQ(JfRuleSaveMessage(JfRuleSave::Bad100Days), QStringLiteral(" 消费金额必须是大于等于1的整数！"));
    EXPECT_EQ(JfRuleSaveMessage(JfRuleSave::BadTc), QStringLiteral(" 介绍提成比例必须是[1-99]之间的整数！"));
}

TEST_F(PointsRuleTest, WrittenOnlyWhenSomethingChanged)
{
    // The trigger marks tishidata on an update of JfRule even when the values stay the same, which
    // comparing the row before and after could not reveal.
    ExecOn(path, QStringLiteral("CREATE TRIGGER t AFTER UPDATE ON JfRule BEGIN "
                                "UPDATE tishidata SET strQpTime = 'hit'; END"));
    EXPECT_EQ(SaveJfRuleOnOk(loaded, QStringLiteral(" 100 "), QStringLiteral("5"), {}), JfRuleSave::Unchanged);
    EXPECT_NE(ValueOn(path, QStringLiteral("SELECT strQpTime FROM tishidata")).toString(), QStringLiteral("hit"));

    const std::vector<GiftRow> rows{{QStringLiteral("500"), QStringLiteral("包")},
                                    {QStringLiteral("100"), QStringLiteral("杯子")}};
    // Both numbers are at their upper limits. The gifts are passed in with 500 first and must be
    // stored sorted by points.
    EXPECT_EQ(SaveJfRuleOnOk(loaded, QStringLiteral("9999"), QStringLiteral("99"), rows), JfRuleSave::Saved);
    EXPECT_EQ(row(), QStringLiteral("9999|100 杯子 500 包|99"));
}

// A stored list in another form than the window writes (a double blank,
// rows out of order) is left as it is when no row changed.
TEST_F(PointsRuleTest, AStoredListOfAnotherFormIsNotRewrittenWhenNothingChanged)
{
    for (const char* stored : {"100 杯子  300 毛巾", "300 毛巾 100 杯子", " 100 杯子 300 毛巾 500"}) {
        ExecOn(path, QStringLiteral("UPDATE JfRule SET strJfLw = ?"), {QString::fromUtf8(stored)});
        // Loaded again in each round, because the comparison needs the text that was just stored.
        loaded = LoadJfRule();
        const std::vector<GiftRow> rows = ParseGiftList(loaded.strJfLw);
        // Joining the rows would give another text than the stored one: "300 毛巾 100 杯子" would turn
        // into "100 杯子 300 毛巾". The answer must still be Unchanged, so comparing the joined text
        // with the stored text is not enough.
        EXPECT_EQ(SaveJfRuleOnOk(loaded, QStringLiteral("100"), QStringLiteral("5"), rows), JfRuleSave::Unchanged)
            << stored;
        EXPECT_EQ(row(), QStringLiteral("100|") + QString::fromUtf8(stored) + QStringLiteral("|5"));
    }
}

TEST_F(PointsRuleTest, AFailedWriteIsReported)
{
    DbFault::arm(path);
    // 50 differs from the loaded 100 on purpose: with equal values the save would answer Unchanged
    // and never meet the fault.
    EXPECT_EQ(SaveJfRuleOnOk(loaded, QStringLiteral("50"), QStringLiteral("5"), {}), JfRuleSave::Failed);
    DbFault::disarm();
    EXPECT_EQ(JfRuleSaveMessage(JfRuleSave::Failed), QStringLiteral("积分规则保存失败,请检查是否网络中断！"));
    EXPECT_EQ(row(), QStringLiteral("100||5"));
}

}  // namespace
