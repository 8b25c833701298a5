#include "core/settings.h"

#include "core/database.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "support/test_db.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class SettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = folder.newDb();
        OpenStation(g(), path);
        g().ui.setLockMenus = [this](bool shown) { menus << shown; };
    }
    TestFolder folder;
    QString path;
    QList<bool> menus;
};

TEST_F(SettingsTest, ASaveTrimsTheTextsAndReadsBackTheSame)
{
    SetupRec& st = g().gSetup;
    st.strMcFile = QStringLiteral("  /home/shop/生日快乐.mp3  ");
    st.strInitType = QStringLiteral(" 朋友");
    st.intNums = 5;
    st.intSd = 0;
    ASSERT_TRUE(EditSetupToMdb());
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT strMcFile FROM tishidata")).toString(),
              QStringLiteral("/home/shop/生日快乐.mp3"));
    g().gSetup = SetupRec();
    ASSERT_TRUE(GetSetupFromMdb());
    EXPECT_EQ(st.strInitType.str(), QStringLiteral("朋友"));
    EXPECT_EQ(st.intNums, 5);
    EXPECT_EQ(st.intSd, 0);
    EXPECT_EQ(st.intQr, 1);
}

TEST_F(SettingsTest, AnOverlongValueIsSavedCutToItsWidth)
{
    g().gSetup.strQpTime = QStringLiteral("10:00:00");
    ASSERT_TRUE(EditSetupToMdb());
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT strQpTime FROM tishidata")).toString(), QStringLiteral("10:00"));
}

TEST_F(SettingsTest, SavingTheLockOnShowsItsMenusWithoutLocking)
{
    g().gSetup.intClient = 1;
    ASSERT_TRUE(EditSetupToMdb());
    EXPECT_TRUE(g().gLogin);
    g().gSetup.intClient = 0;
    ASSERT_TRUE(EditSetupToMdb());
    EXPECT_FALSE(g().gLogin);
    EXPECT_EQ(menus, (QList<bool>{true, false}));
}

TEST_F(SettingsTest, AFailedSaveKeepsTheRecordAndTouchesNoMenu)
{
    ExecOn(path, QStringLiteral("DELETE FROM tishidata"));
    g().gSetup.intClient = 1;
    EXPECT_FALSE(EditSetupToMdb());
    EXPECT_EQ(g().gSetup.intClient, 1);
    EXPECT_TRUE(menus.isEmpty());
}

TEST_F(SettingsTest, ANullMasterPathLoadsEmpty)
{
    ExecOn(path, QStringLiteral("UPDATE tishidata SET strServer = NULL, strFdTxTime = NULL"));
    ASSERT_TRUE(GetSetupFromMdb());
    EXPECT_TRUE(g().gSetup.strServer.isEmpty());
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
}

TEST_F(SettingsTest, AMissingRowFailsTheLoadWithItsBox)
{
    ExecOn(path, QStringLiteral("DELETE FROM tishidata"));
    EXPECT_FALSE(GetSetupFromMdb());
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_TRUE(fakes().prompter.calls[0].text.startsWith(QStringLiteral("读取本地数据库设置信息失败 ")));
}

// The start ends on it: the box says the database is damaged and where the
// last good copy is, never SQLite's raw error.
TEST_F(SettingsTest, ADamagedRowIsToldAsDamageNamingTheBackup)
{
    g().gCnLocal.close();
    ASSERT_TRUE(QFile::copy(path, folder.path(QStringLiteral("natus5_bak.db"))));
    DamageRootPage(path, QStringLiteral("tishidata"));
    ASSERT_TRUE(OpenLocalMdb(path));
    EXPECT_FALSE(GetSetupFromMdb());
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].text,
              QStringLiteral("严重警告:数据库已损坏,设置信息读取失败,程序无法启动!完好的备份在") +
                  folder.path(QStringLiteral("natus5_bak.db")));
}

}  // namespace
