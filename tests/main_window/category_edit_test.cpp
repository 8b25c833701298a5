// Renaming and moving category tabs.
#include "main_window/category_edit.h"
#include "main_window/main_logic.h"

#include "contact_fixture.h"
#include "core/dx_setup.h"
#include "core/settings.h"
#include "fakes/fake_main_port.h"
#include "support/station_pair.h"

namespace {

// Runs the rename and move functions on one station's own database. Each result is looked at
// twice: in the tables, through SQL, and in the copies the station keeps in memory, since the two
// must change together or not at all.
class CategoryEditTest : public ContactFixture {
protected:
    void SetUp() override
    {
        ContactFixture::SetUp();
        ASSERT_EQ(GetDxSetupFromMdb(), 1);
    }
    QString value(const QString& sql, const QVariantList& params = {}) { return ValueOn(path, sql, params).toString(); }
    // Writes one message template straight into the table. The copy in memory stays as it was
    // until GetDxSetupFromMdb or a move reads the row again.
    void setSlot(int slot, const char* flag, const char* text, int days)
    {
        ExecOn(path,
               QStringLiteral("UPDATE dxtishidata SET DxTxFlags%1 = ?, DxTxContent%1 = ?, DxTxTqDays%1 = ? WHERE Id = 1")
                   .arg(slot),
               {QString::fromUtf8(flag), QString::fromUtf8(text), days});
    }
    QString slot(int s)
    {
        return value(QStringLiteral("SELECT DxTxFlags%1 || '|' || DxTxContent%1 || '|' || DxTxTqDays%1 FROM dxtishidata")
                         .arg(s));
    }
    // Gives the slot from memory in the same flag|text|days form as slot(), so the two strings can
    // be compared directly.
    QString memSlot(int s)
    {
        const DxSetupRec& d = g().gDxSetup;
        return d.DxTxFlags[size_t(s)].str() + QLatin1Char('|') + d.DxTxContent[size_t(s)].str() + QLatin1Char('|') +
               QString::number(d.DxTxTqDays[size_t(s)]);
    }
};

// A rename has to reach four places: the tab's row, the contacts that carry the old caption, the
// caption in memory, and the start-up category if it was the renamed one.
TEST_F(CategoryEditTest, RenameRewritesTabAndContactsAndTheStartUpCategory)
{
    add("张三", "客户");
    add("李四", "同事");
    // The rename below can only touch the start-up category if that is tab 1's caption to begin
    // with.
    ASSERT_EQ(g().gSetup.strInitType.trimmed(), QStringLiteral("客户"));
    EXPECT_EQ(EditTabTypeToMdb(1, QStringLiteral("大客户"), QStringLiteral("客户")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT Type FROM TabType WHERE ID = 1")), QStringLiteral("大客户"));
    EXPECT_EQ(value(QStringLiteral("SELECT Type FROM birthday WHERE About = '张三'")), QStringLiteral("大客户"));
    EXPECT_EQ(value(QStringLiteral("SELECT Type FROM birthday WHERE About = '李四'")), QStringLiteral("同事"));
    // The first index picks the field (1 the caption, 2 the name), the second is the tab's ID.
    EXPECT_EQ(g().gTabType[1][1], QStringLiteral("大客户"));
    EXPECT_EQ(g().gSetup.strInitType.trimmed(), QStringLiteral("大客户"));
    EXPECT_EQ(value(QStringLiteral("SELECT strInitType FROM tishidata")), QStringLiteral("大客户"));

    // Another tab leaves the start-up category alone.
    EXPECT_EQ(EditTabTypeToMdb(2, QStringLiteral("伙伴"), QStringLiteral("同事")), 1);
    EXPECT_EQ(g().gSetup.strInitType.trimmed(), QStringLiteral("大客户"));
    EXPECT_EQ(value(QStringLiteral("SELECT Type FROM birthday WHERE About = '李四'")), QStringLiteral("伙伴"));
}

TEST_F(CategoryEditTest, FailedRenameChangesNothing)
{
    add("张三", "客户");
    DbFault::arm(path, false);
    // -2 stands for a connection that failed, -1 further down for a change that was refused; both
    // must leave table, contacts and memory as they were.
    EXPECT_EQ(EditTabTypeToMdb(1, QStringLiteral("大客户"), QStringLiteral("客户")), -2);
    DbFault::disarm();
    EXPECT_EQ(g().gTabType[1][1], QStringLiteral("客户"));
    EXPECT_EQ(value(QStringLiteral("SELECT Type FROM TabType WHERE ID = 1")), QStringLiteral("客户"));
    EXPECT_EQ(value(QStringLiteral("SELECT Type FROM birthday")), QStringLiteral("客户"));
    // A caption too long for the column is refused by the database.
    EXPECT_EQ(EditTabTypeToMdb(1, QString(11, QLatin1Char('x')), QStringLiteral("客户")), -1);
    EXPECT_EQ(value(QStringLiteral("SELECT Type FROM birthday")), QStringLiteral("客户"));
}

// A tab owns two templates, at slots tab - 1 and tab + 7. Moving tab 3 right therefore swaps slots
// 2 and 3 and also slots 10 and 11, so that each template stays with its category.
TEST_F(CategoryEditTest, MoveRightSwapsRowsAndTemplates)
{
    // Flag, text and days differ within each pair, so a field left behind by the swap shows up.
    setSlot(2, "1", "生日快乐3", 3);
    setSlot(3, "0", "生日快乐4", 4);
    setSlot(10, "1", "婚日3", 5);
    setSlot(11, "0", "婚日4", 6);
    // Memory is brought level with the table before the move, so the comparison at the end tests
    // the move itself.
    ASSERT_EQ(GetDxSetupFromMdb(), 1);
    EXPECT_EQ(SwapTabTypeToMdb(3, 1), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT Type || Name FROM TabType WHERE ID = 3")), QStringLiteral("供应商gysclass"));
    EXPECT_EQ(value(QStringLiteral("SELECT Type || Name FROM TabType WHERE ID = 4")), QStringLiteral("代理商dlsclass"));
    EXPECT_EQ(slot(2), QStringLiteral("0|生日快乐4|4"));
    EXPECT_EQ(slot(3), QStringLiteral("1|生日快乐3|3"));
    EXPECT_EQ(slot(10), QStringLiteral("0|婚日4|6"));
    EXPECT_EQ(slot(11), QStringLiteral("1|婚日3|5"));
    for (int s : {2, 3, 10, 11})
        EXPECT_EQ(memSlot(s), slot(s)) << s;
    EXPECT_EQ(g().gTabType[1][3], QStringLiteral("供应商"));
    EXPECT_EQ(g().gTabType[2][4], QStringLiteral("dlsclass"));
}

// The move must work from the rows in the database and not from this station's copies, or it would
// write old captions and templates over another station's changes.
TEST_F(CategoryEditTest, MoveTakesTheRowsAsTheyAreInTheDatabase)
{
    // Another station renamed tab 4 and changed its template since this
    // station read them.
    ExecOn(path, QStringLiteral("UPDATE TabType SET Type = '厂商' WHERE ID = 4"));
    setSlot(3, "1", "新模板", 9);
    // Shows that memory is stale at this point: the table already says 厂商.
    EXPECT_EQ(g().gTabType[1][4], QStringLiteral("供应商"));
    EXPECT_EQ(SwapTabTypeToMdb(4, -1), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT Type FROM TabType WHERE ID = 3")), QStringLiteral("厂商"));
    // Tab 4's template moves from slot 3 to slot 2 along with its tab.
    EXPECT_EQ(slot(2), QStringLiteral("1|新模板|9"));
    EXPECT_EQ(g().gTabType[1][3], QStringLiteral("厂商"));
    EXPECT_EQ(memSlot(2), QStringLiteral("1|新模板|9"));
}

TEST_F(CategoryEditTest, FailedMoveChangesNothing)
{
    const auto tabs = g().gTabType;
    DbFault::arm(path, false);
    EXPECT_EQ(SwapTabTypeToMdb(3, 1), -2);
    DbFault::disarm();
    EXPECT_EQ(g().gTabType, tabs);
    EXPECT_EQ(value(QStringLiteral("SELECT Type FROM TabType WHERE ID = 3")), QStringLiteral("代理商"));
    EXPECT_EQ(SwapTabTypeToMdb(7, 1), -1);  // the collecting tab never moves
    // Tab 1 has no left neighbour to change places with.
    EXPECT_EQ(SwapTabTypeToMdb(1, -1), -1);
}

struct MenuCase {
    int tab;
    bool master, online;
    TabMenuState want;
};

// Tab 1 cannot go left, and tab 7 cannot go right because tab 8 keeps its place. Tab 8 has no menu
// at all. A slave that is offline still gets the menu, but with every entry disabled.
TEST(TabMenu, AvailabilityByTabAndStation)
{
    const MenuCase cases[] = {
        {8, true, false, {false, false, false, false}},
        {1, true, false, {true, true, false, true}},
        {7, true, false, {true, true, true, false}},
        {4, false, true, {true, true, true, true}},
        {4, false, false, {true, false, false, false}},
    };
    for (const MenuCase& c : cases) {
        const TabMenuState m = TabMenuFor(c.tab, c.master, c.online);
        EXPECT_EQ(m.pops, c.want.pops) << c.tab;
        EXPECT_EQ(m.rename, c.want.rename) << c.tab;
        EXPECT_EQ(m.prev, c.want.prev) << c.tab;
        EXPECT_EQ(m.next, c.want.next) << c.tab;
    }
}

TEST_F(CategoryEditTest, NewCaptionChecks)
{
    // Blanks, line breaks and tabs go from inside the text too, not only from its ends.
    EXPECT_EQ(CleanTypeText(QStringLiteral(" 大 客\r\n户\t")), QStringLiteral("大客户"));
    EXPECT_EQ(CheckNewType(QString()).message, QStringLiteral("新生日类别不能为空!"));
    EXPECT_FALSE(CheckNewType(QString()).selectAll);
    EXPECT_TRUE(CheckNewType(QStringLiteral("大客户")).accept);
    const TypeCheck dup = CheckNewType(QStringLiteral("客户"));  // the tab's own caption too
    EXPECT_FALSE(dup.accept);
    EXPECT_EQ(dup.message, QStringLiteral("新生日类别和现有生日类别重复!"));
    EXPECT_TRUE(dup.selectAll);
    // With the connection failing, the check cannot tell whether the caption is taken, so it
    // reports the failure instead of accepting it.
    DbFault::arm(path);
    EXPECT_EQ(CheckNewType(QStringLiteral("大客户")).message, QStringLiteral("网络故障或共享冲突,生日类别修改失败!"));
    DbFault::disarm();
    // The connection is closed before the file is damaged and opened again afterwards, so the
    // check has to read the damaged table afresh.
    g().gCnLocal.close();
    DamageRootPage(path, QStringLiteral("TabType"));
    OpenStation(g(), path);
    EXPECT_EQ(CheckNewType(QStringLiteral("大客户")).message, QStringLiteral("严重警告:数据库已损坏,生日类别读取失败!"));
}

// A rename or a move on a damaged tab table: panel 1 says the database is
// damaged, not a sharing conflict.
TEST_F(CategoryEditTest, ChangesOfADamagedTabTableAreToldAsDamage)
{
    QString panel1;
    g().ui.setPanel = [&panel1](int panel, const QString& text) {
        if (panel == 1)
            panel1 = text;
    };
    g().gCnLocal.close();
    DamageRootPage(path, QStringLiteral("TabType"));
    OpenStation(g(), path);
    FakeMainPort port;
    MainLogic logic{port};
    CategoryCommands cmds{port, logic};
    cmds.rename(2, QStringLiteral("伙伴"));
    EXPECT_EQ(panel1, QStringLiteral("严重警告:数据库已损坏,生日类别修改失败!"));
    cmds.move(3, 1);
    // The two commands have different messages, so this check cannot pass on the text the rename
    // left in the panel.
    EXPECT_EQ(panel1, QStringLiteral("严重警告:数据库已损坏,生日类别标签顺序修改失败!"));
    // Neither failed command may rebuild the lists or select a tab.
    EXPECT_TRUE(port.calls.isEmpty());
}

// ---- the commands, on a slave online with its master ----

class CategoryCommandTest : public testing::Test {
protected:
    void SetUp() override
    {
        InitNlInfo();
        ASSERT_NO_FATAL_FAILURE(pair.open());
        {
            // AddComputerToMdb takes no station and works for the one in scope. The block ends the
            // master's scope before the slave's begins.
            StationScope m(pair.master);
            AddComputerToMdb();
        }
        scope = std::make_unique<StationScope>(pair.slave);
        AddComputerToMdb();
        ASSERT_EQ(GetTabTypeFromMdb(), 1);
        ASSERT_EQ(GetDxSetupFromMdb(), 1);
        // Registering may leave flags set; from zero, whatever masterFlags() reads later comes
        // from the command under test.
        ExecOn(pair.masterPath, QStringLiteral("UPDATE computers SET flag0 = '0', flag1 = '0', flag2 = '0'"));
    }
    // The three flags of the master's row joined into one string: "101" means flag0 and flag2 are
    // set and flag1 is not.
    QString masterFlags()
    {
        return ValueOn(pair.masterPath, QStringLiteral("SELECT flag0 || flag1 || flag2 FROM computers WHERE name = ?"),
                       {pair.master.gComputer.toUpper()})
            .toString();
    }
    StationPair pair;
    // Declared after pair, so it is destroyed first and the scope ends while the slave's station
    // still exists.
    std::unique_ptr<StationScope> scope;
    FakeMainPort port;
    MainLogic logic{port};
    CategoryCommands cmds{port, logic};
};

TEST_F(CategoryCommandTest, RenameFlagsTheOtherStationsAndRebuilds)
{
    cmds.rename(2, QStringLiteral("伙伴"));
    // A rename sets flag0 alone; the move in the next test sets flag2 as well, because it also
    // swaps templates.
    EXPECT_EQ(masterFlags(), QStringLiteral("100"));
    EXPECT_EQ(g().gTabType[1][2], QStringLiteral("伙伴"));
    EXPECT_EQ(port.calls, (QStringList{QStringLiteral("MyDisplayBirth"), QStringLiteral("TabStrip1_Click")}));
    port.calls.clear();
    // An empty caption is no rename, so nothing is rebuilt.
    cmds.rename(2, QString());
    EXPECT_TRUE(port.calls.isEmpty());
}

TEST_F(CategoryCommandTest, MoveFlagsCategoriesAndSmsSettingsAndSelectsTheMovedTab)
{
    cmds.move(3, 1);
    EXPECT_EQ(masterFlags(), QStringLiteral("101"));
    // Tab 3 moved one place right is now tab 4, and the selection follows it there.
    EXPECT_EQ(port.calls, (QStringList{QStringLiteral("MyDisplayBirth"), QStringLiteral("selectTab(4)")}));
    EXPECT_TRUE(g().gTabNoFocus);
    EXPECT_EQ(g().gTabType[1][4], QStringLiteral("代理商"));
}

TEST_F(CategoryCommandTest, LostMasterTakesTheSlaveOffline)
{
    DbFault::arm(pair.masterPath);
    EXPECT_EQ(SwapTabTypeToMdb(3, 1), -2);
    cmds.move(3, 1);
    DbFault::disarm();
    EXPECT_FALSE(g().gOnLine);
    // The captions in memory keep their old order, as the swap never reached the database.
    EXPECT_EQ(g().gTabType[1][3], QStringLiteral("代理商"));
}

}  // namespace
