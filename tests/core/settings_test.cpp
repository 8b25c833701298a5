/*
 * Saves and loads the settings row of tishidata through the global record g().gSetup. SetUp opens
 * a station on a new database and records the calls to the menu hook. A test then changes the
 * record or the file, calls EditSetupToMdb or GetSetupFromMdb, and looks at the row, the record,
 * the menus or the message box shown. Missing, null, damaged and locked rows are brought about
 * from outside the station's own connection.
 */
#include "core/settings.h"

#include "core/database.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "support/test_db.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class SettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = folder.newDb();
        OpenStation(g(), path);
        // The calls are kept in order, so a test can see whether the hook ran, how often and with
        // what value.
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
    // st is a reference to this record, so it is reset by the assignment and then shows what the
    // load fills in. intQr was not set by the test and must come back as 1.
    g().gSetup = SetupRec();
    ASSERT_TRUE(GetSetupFromMdb());
    EXPECT_EQ(st.strInitType.str(), QStringLiteral("朋友"));
    EXPECT_EQ(st.intNums, 5);
    EXPECT_EQ(st.intSd, 0);
    EXPECT_EQ(st.intQr, 1);
}

TEST_F(SettingsTest, AnOverlongValueIsSavedCutToItsWidth)
{
    // Eight characters against a width of five: the seconds are lost, and the save still succeeds.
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
    // With no row to update the save must report failure, and the menus must not follow a setting
    // that was not stored.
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

// The start ends on it: the box says the database is damaged, where the
// last good copy is and how old, and to keep the damaged file aside before
// copying it (its other tables may be sound); never SQLite's raw error.
TEST_F(SettingsTest, ADamagedRowIsToldAsDamageWithTheStartsWholeAdvice)
{
    // Close first, so the backup is copied from a file at rest and the later open reads the
    // damaged page instead of one the connection still holds.
    g().gCnLocal.close();
    const QString bak = folder.path(QStringLiteral("natus5_bak.db"));
    ASSERT_TRUE(QFile::copy(path, bak));
    DamageRootPage(path, QStringLiteral("tishidata"));
    // The open is expected to succeed, since the damage sits in one table; it comes to light when
    // the settings are read.
    ASSERT_TRUE(OpenLocalMdb(path));
    EXPECT_FALSE(GetSetupFromMdb());
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].text,
              QStringLiteral("    严重警告:数据库") + path + QStringLiteral("已损坏,设置信息读取失败,程序无法启动!\n    完好的备份在") +
                  bak + QStringLiteral("(备份于") + QFileInfo(bak).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                  QStringLiteral("):请先把损坏的文件改名保存(例如改为natus5_damaged.db),再把该备份复制为") +
                  QFileInfo(path).fileName() + QStringLiteral(",然后重新启动。"));
    EXPECT_EQ(fakes().prompter.calls[0].icon, MsgIcon::Critical);
}

// A hold that begins after the open and outlasts the read's wait: the file
// is named as held, with the step that loses nothing, never SQLite's words.
TEST_F(SettingsTest, ARowAnotherStationHoldsIsToldAsHeld)
{
    Db other;
    ASSERT_TRUE(other.open(path, DbDefaultKey()));
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    // The local connection has been open since SetUp, so it is the read that meets the lock; 50 ms
    // keeps its wait short.
    g().gCnLocal.setBusyTimeout(50);
    EXPECT_FALSE(GetSetupFromMdb());
    other.rollback();
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].text,
              QStringLiteral("    本地生日数据库文件:") + path +
                  QStringLiteral("正被其他站点占用(例如正在导入联系人或保存大量记录),程序等待后仍无法打开它!\n"
                                 "    请稍候,等其他站点的这项操作完成后重新启动。"));
    EXPECT_EQ(fakes().prompter.calls[0].icon, MsgIcon::Critical);
}

}  // namespace
