/*
 * Checks the loading step of the import: opening the old database, reading its configuration and
 * listing its contacts. The tests set faults in the shared state of the fake, call load(), and
 * look at the flags, the last message, the rows and whether the OK button may be used. A part that
 * cannot be read does not stop the contacts from being listed, whereas a file that does not open
 * leaves nothing to import.
 */
#include "exchange/mdb_v40_import.h"

#include "core/station.h"
#include "exchange/old_db_fixture.h"
#include "fakes/fake_services.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

class MdbV40ImportTest : public testing::Test {
protected:
    void SetUp() override
    {
        FillOldDb(fakes().oldDb);
        OldContact a;
        a.About = QStringLiteral("甲");
        SetOldContacts(fakes().oldDb, {a});
    }
    void load() { import.load(path, probes, [this](const QString& t) { texts << t; }); }
    // This is the state behind the databases that the import opens for itself, so a test can set
    // faults in it and see how the file was opened and closed.
    FakeOldDatabases::State& old() { return *fakes().oldDb.state; }

    const QString path = QStringLiteral("/data/natus4.mdb");
    NoneHeld probes;
    MdbV40Import import;
    QStringList texts;
};

}  // namespace

TEST_F(MdbV40ImportTest, OpensWithTheDatabasePasswordSettingAndClosesAtTheEnd)
{
    g().dbKey = QStringLiteral("secret-setting");
    {
        // The inner block ends the life of the import while the state is still at hand. The
        // database stays open after load() and is closed once, when the import is destroyed.
        MdbV40Import scoped;
        scoped.load(path, probes, {});
        EXPECT_EQ(old().openedPath, path);
        EXPECT_EQ(old().password, "secret-setting");
        EXPECT_TRUE(old().isOpen);
    }
    EXPECT_FALSE(old().isOpen);
    EXPECT_EQ(old().closeCount, 1);
}

TEST_F(MdbV40ImportTest, EverythingRead)
{
    load();
    EXPECT_TRUE(import.opened());
    EXPECT_TRUE(import.data.categoryFlag);
    EXPECT_TRUE(import.data.settingsFlag);
    EXPECT_TRUE(import.data.classLists[0].has_value());
    EXPECT_FALSE(import.data.classLists[1].has_value());  // an empty table gives no list
    EXPECT_EQ(import.listed.rows.size(), 1u);
    EXPECT_TRUE(texts.isEmpty());
    // With 0 passed, the categories that were read are enough to enable OK.
    EXPECT_TRUE(import.okEnabled(0));
}

TEST_F(MdbV40ImportTest, WhatFailsAndWhatTheStatusSays)
{
    const QString openFailed =
        "访问v4.x数据库(" + path + QStringLiteral(")出错，建议您从v4.x导出的制表符分割的文本文件导入生日记录!");
    const QString noTabs = "读取v4.x数据库(" + path + QStringLiteral(")中生日类别等设置信息失败，只能导入生日记录!");
    const QString noUsers = QStringLiteral("提取源v4.x数据库(natus4.mdb)中短信帐号出错!");
    const QString noSetup = QStringLiteral("提取要导入的v4.x数据库(natus4.mdb)中设置信息出错!");
    // Messages are compared by the last one shown. When both accounts and settings are unreadable,
    // the one about the settings comes last. Either fault clears the settings flag but leaves the
    // categories usable.
    const struct {
        const char* what;
        QStringList unreadable;
        bool opens, categories, settings;
        QString last;
        size_t rows;
    } cases[] = {
        {"file does not open", {}, false, false, false, openFailed, 0},
        {"no TabType", {"tabtype"}, true, false, false, noTabs, 1},
        {"no dxuser", {"dxuser"}, true, true, false, noUsers, 1},
        {"no tishidata", {"tishidata"}, true, true, false, noSetup, 1},
        {"neither", {"dxuser", "tishidata"}, true, true, false, noSetup, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same import object is loaded for every case, so a load must replace the results of
        // the one before: the last four cases each expect 1 row, not a growing number.
        old().opens = c.opens;
        old().unreadable = QSet<QString>(c.unreadable.begin(), c.unreadable.end());
        texts.clear();
        load();
        EXPECT_EQ(import.opened(), c.opens);
        EXPECT_EQ(import.data.categoryFlag, c.categories);
        EXPECT_EQ(import.data.settingsFlag, c.settings);
        // value() gives an empty text when there is no message, so a missing one shows as a failed
        // comparison and not as a bad index.
        EXPECT_EQ(texts.value(texts.size() - 1), c.last);
        // The 3 setting rows expected below are the categories and the two department lists that
        // have entries.
        EXPECT_EQ(import.listed.rows.size(), c.rows);
        // Without settings the list holds the categories and departments only.
        EXPECT_EQ(import.settingRows.size(), c.settings ? import.settingRows.size() : c.categories ? 3 : 0);
        // Without categories there is no configuration to write, so OK must be off when 0 is
        // passed. With 1 passed it is enough that the file opened.
        EXPECT_FALSE(import.okEnabled(0) && !c.categories);
        EXPECT_EQ(import.okEnabled(1), c.opens);
    }
}

// This program's own contact table damaged: the repeat check of the old
// contacts' numbers says so; a fault of natus4.mdb itself keeps its text.
TEST_F(MdbV40ImportTest, ADamagedDatabaseOfThisProgramIsToldAsSuch)
{
    TestFolder folder;
    const QString db = folder.newDb();
    // The damage is done before the station opens the database; opening still succeeds, and the
    // fault shows up later, during the load.
    DamageRootPage(db, QStringLiteral("birthday"));
    Station station;
    StationScope scope(station);
    ASSERT_NO_FATAL_FAILURE(OpenStation(station, db));
    // The contact needs a mobile number, since a blank one gives the repeat check nothing to look
    // up.
    SetOldContacts(fakes().oldDb, {OldContactOf("甲", "13800000001", "")});
    load();
    EXPECT_EQ(texts.value(texts.size() - 1), QStringLiteral("严重警告:数据库已损坏,生日记录读取失败!"));
    EXPECT_EQ(import.listed.rows.size(), 1u);

    // This program's database is still damaged, but now the old table itself fails first, and the
    // message must blame the old file.
    old().unreadable = {QStringLiteral("birthday")};
    texts.clear();
    load();
    EXPECT_EQ(texts.value(texts.size() - 1), QStringLiteral("提取源v4.x数据库(natus4.mdb)中生日记录出错!"));
}

TEST_F(MdbV40ImportTest, WithoutTheServiceNothingOpens)
{
    // The old tables are filled as usual, so the missing service is the one thing that keeps the
    // file from opening.
    svc().oldDb = nullptr;
    load();
    EXPECT_FALSE(import.opened());
    EXPECT_FALSE(import.okEnabled(1));
}
