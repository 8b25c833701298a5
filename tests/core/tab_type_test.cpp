// The category tabs: loading gTabType, the caption lookups and the check that
// keeps table names read from the database out of statements unless fixed.
#include "core/tab_type.h"
#include "core/database.h"

#include "support/station_pair.h"

#include <gtest/gtest.h>

namespace {

// A stored name passes if it equals one of the eight names once letter case, trailing blanks and a
// trailing NUL are set aside, and the result is the fixed lower-case spelling, not the text given:
// "KhClass" gives "khclass". A leading blank, a missing or extra letter, quotes, brackets or added
// SQL give an empty string, so a caller must treat empty as "no table".
TEST(ClassTableName, AcceptsOnlyTheEightFixedNames)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("khclass"), QStringLiteral("khclass")},
        {QStringLiteral("tsclass"), QStringLiteral("tsclass")},
        {QStringLiteral("dlsclass"), QStringLiteral("dlsclass")},
        {QStringLiteral("gysclass"), QStringLiteral("gysclass")},
        {QStringLiteral("jrclass"), QStringLiteral("jrclass")},
        {QStringLiteral("txclass"), QStringLiteral("txclass")},
        {QStringLiteral("pyclass"), QStringLiteral("pyclass")},
        {QStringLiteral("qtclass"), QStringLiteral("qtclass")},
        {QStringLiteral("KhClass"), QStringLiteral("khclass")},
        {QStringLiteral("QTCLASS"), QStringLiteral("qtclass")},
        {QStringLiteral("khclass  "), QStringLiteral("khclass")},
        {QStringLiteral("khclass") + QChar(0), QStringLiteral("khclass")},
        {QString(), QString()},
        {QStringLiteral(" khclass"), QString()},
        {QStringLiteral("birthday"), QString()},
        {QStringLiteral("khclas"), QString()},
        {QStringLiteral("khclass1"), QString()},
        {QStringLiteral("khclass; DROP TABLE birthday"), QString()},
        {QStringLiteral("khclass--"), QString()},
        {QStringLiteral("[khclass]"), QString()},
        {QStringLiteral("\"khclass\""), QString()},
    };
    for (const auto& [name, fixed] : cases)
        EXPECT_EQ(ClassTableName(name), fixed) << name.toStdString();
}

// Runs on the station pair, with a way to change a caption behind the stations' backs.
class TabTypeTest : public StationPairTest {
protected:
    // Writes straight to the file and touches the caption alone: the table name of the row, the
    // stations' memory and the flags stay as they were.
    void setTab(const QString& db, int id, const QString& caption)
    {
        ExecOn(db, QStringLiteral("UPDATE TabType SET Type = ? WHERE ID = ?"), {caption, id});
    }
};

TEST_F(TabTypeTest, LoadsTheEightTabsAndLowersFlag0)
{
    StationScope on(master);
    ASSERT_EQ(GetTabTypeFromMdb(), 1);
    const char* const captions[] = {"客户", "同事", "代理商", "供应商", "家人", "同学", "朋友", "其他"};
    const char* const tables[] = {"khclass", "tsclass", "dlsclass", "gysclass", "jrclass", "txclass", "pyclass", "qtclass"};
    // Row 1 of gTabType holds captions and row 2 table names, both counted from 1, while the
    // arrays here count from 0: n = 3 compares with captions[2] and tables[2], 代理商 and dlsclass.
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(master.gTabType[1][size_t(n)], QString::fromUtf8(captions[n - 1]));
        EXPECT_EQ(master.gTabType[2][size_t(n)], QLatin1String(tables[n - 1]));
    }
    // One flag of one station may fall. The master's flag 1 and the slave's flag 0 are checked
    // too, so a load that lowers more than its own flag 0 fails here.
    EXPECT_EQ(flagOf(masterPath, "MASTER", 0), QStringLiteral("0"));
    EXPECT_EQ(flagOf(masterPath, "MASTER", 1), QStringLiteral("1"));
    EXPECT_EQ(flagOf(masterPath, "SLAVE", 0), QStringLiteral("1"));
}

TEST_F(TabTypeTest, TheIdDecidesTheTabAndMissingOrStrayRowsChangeNothing)
{
    ExecOn(masterPath, QStringLiteral("DELETE FROM TabType WHERE ID = 3"));
    ExecOn(masterPath, QStringLiteral("INSERT INTO TabType VALUES (0, '零', 'khclass')"));
    ExecOn(masterPath, QStringLiteral("INSERT INTO TabType VALUES (9, '九', 'qtclass')"));
    ExecOn(masterPath, QStringLiteral("INSERT INTO TabType VALUES (-1, '负', 'qtclass')"));
    StationScope on(master);
    // Old values are put in slot 3 first, since an empty slot could not show whether the load
    // skipped it or cleared it. With row 3 deleted, the old caption has to survive.
    master.gTabType[1][3] = QStringLiteral("旧的");
    master.gTabType[2][3] = QStringLiteral("dlsclass");
    ASSERT_EQ(GetTabTypeFromMdb(), 1);
    EXPECT_EQ(master.gTabType[1][3], QStringLiteral("旧的"));
    // The row with ID 0 has a caption, yet slot 0 stays empty: IDs outside 1 to 8 are passed over
    // without failing the load.
    EXPECT_EQ(master.gTabType[1][0], QString());
    EXPECT_EQ(master.gTabType[1][8], QStringLiteral("其他"));
}

TEST_F(TabTypeTest, AStoredTableNameIsKeptButOnlyAFixedOneReachesSql)
{
    ExecOn(masterPath, QStringLiteral("UPDATE TabType SET Name = 'birthday' WHERE ID = 2"));
    ExecOn(masterPath, QStringLiteral("UPDATE TabType SET Name = 'PYCLASS' WHERE ID = 7"));
    StationScope on(master);
    // The load succeeds even with a foreign table name in row 2, so its return value says nothing
    // about the names. Code that builds a statement has to pass the name through ClassTableName,
    // which gives empty for "birthday" and "pyclass" for "PYCLASS".
    ASSERT_EQ(GetTabTypeFromMdb(), 1);
    EXPECT_EQ(ClassTableName(master.gTabType[2][2]), QString());
    EXPECT_EQ(ClassTableName(master.gTabType[2][7]), QStringLiteral("pyclass"));
}

TEST_F(TabTypeTest, ANullFailsTheLoadAndKeepsTheFlag)
{
    for (const char* column : {"Type", "Name"}) {
        SCOPED_TRACE(column);
        ExecOn(masterPath, QStringLiteral("UPDATE TabType SET Type = '客户', Name = 'khclass' WHERE ID = 1"));
        // The column is put into the text because SQL takes bound values only where a value
        // stands, not for a column name.
        ExecOn(masterPath, QStringLiteral("UPDATE TabType SET %1 = NULL WHERE ID = 5").arg(QLatin1String(column)));
        StationScope on(master);
        // A failed load leaves flag 0 raised, so the tabs still count as waiting to be read.
        EXPECT_EQ(GetTabTypeFromMdb(), -1);
        EXPECT_EQ(flagOf(masterPath, "MASTER", 0), QStringLiteral("1"));
    }
}

TEST_F(TabTypeTest, AnOnlineSlaveReadsTheMastersTabsAndLowersItsFlagThere)
{
    setTab(masterPath, 1, QStringLiteral("VIP客户"));
    {
        StationScope on(slave);
        ASSERT_EQ(GetTabTypeFromMdb(), 1);
        // Offline, the slave reads its own file and misses the master's new caption. It lowers no
        // flag either, neither in its own file nor in the master's.
        EXPECT_EQ(slave.gTabType[1][1], QStringLiteral("客户"));
        EXPECT_EQ(flagOf(slavePath, "SLAVE", 0), QStringLiteral("1"));
        EXPECT_EQ(flagOf(masterPath, "SLAVE", 0), QStringLiteral("1"));
    }
    goOnline();
    StationScope on(slave);
    ASSERT_EQ(GetTabTypeFromMdb(), 1);
    EXPECT_EQ(slave.gTabType[1][1], QStringLiteral("VIP客户"));
    EXPECT_EQ(flagOf(masterPath, "SLAVE", 0), QStringLiteral("0"));
    EXPECT_EQ(flagOf(masterPath, "MASTER", 0), QStringLiteral("1"));

    // The same fault is told differently by the two routines: the load returns -2, apart from the
    // -1 it gives for a null, while the lookup has only -1.
    DbFault::arm(masterPath);
    EXPECT_EQ(GetTabTypeFromMdb(), -2);
    EXPECT_EQ(GetTypeIndexFromMdb(QStringLiteral("同事")), -1);
}

TEST_F(TabTypeTest, TheLookupInTheDatabaseLeavesMemoryAndFlagsAlone)
{
    setTab(masterPath, 4, QStringLiteral("新类别"));
    StationScope on(master);
    EXPECT_EQ(GetTypeIndexFromMdb(QStringLiteral("新类别")), 4);
    EXPECT_EQ(GetTypeIndexFromMdb(QStringLiteral("客户")), 1);
    // Tab 4 was renamed, so its former caption is found nowhere and gives 9, one past the last
    // tab. A trailing blank also prevents a match.
    EXPECT_EQ(GetTypeIndexFromMdb(QStringLiteral("供应商")), 9);
    EXPECT_EQ(GetTypeIndexFromMdb(QStringLiteral("客户 ")), 9);
    EXPECT_EQ(master.gTabType[1][4], QString());
    EXPECT_EQ(flagOf(masterPath, "MASTER", 0), QStringLiteral("1"));

    // An unreadable table gives -1, which callers can tell from the 9 of an unknown caption.
    ExecOn(masterPath, QStringLiteral("DROP TABLE TabType"));
    EXPECT_EQ(GetTypeIndexFromMdb(QStringLiteral("客户")), -1);
}

TEST(GetTypeIndex, FindsTheFirstExactCaptionElseTheLastTab)
{
    Station& s = g();
    // 同事 stands at 2 and at 4 to show that the lower tab wins. Unlike the lookup in the database,
    // this one answers 8 for an unknown caption.
    const char* const captions[] = {"客户", "同事", "代理商", "同事", "家人", "同学", "朋友", "其他"};
    for (int n = 1; n <= 8; ++n)
        s.gTabType[1][size_t(n)] = QString::fromUtf8(captions[n - 1]);
    const std::pair<QString, int> cases[] = {
        {QStringLiteral("客户"), 1},  {QStringLiteral("代理商"), 3}, {QStringLiteral("同事"), 2},
        {QStringLiteral("其他"), 8},  {QStringLiteral("朋友"), 7},   {QStringLiteral("供应商"), 8},
        {QStringLiteral("客户 "), 8}, {QStringLiteral(" 客户"), 8},  {QString(), 8},
    };
    for (const auto& [caption, tab] : cases)
        EXPECT_EQ(GetTypeIndex(caption), tab) << caption.toStdString();
}

TEST(GetTypeIndex, AnEmptyCaptionIsTheLastTabAlsoBeforeTheLoad)
{
    // Before the load the captions in memory are empty too, so a plain comparison would match an
    // empty caption at tab 1. The test needs a station not yet loaded: captions left by the test
    // above would make 客户 tab 1.
    EXPECT_EQ(GetTypeIndex(QString()), 8);
    EXPECT_EQ(GetTypeIndex(QStringLiteral("客户")), 8);
}

}  // namespace
