/*
 * Checks the settings window's logic at two levels. The first tests turn a stored settings record
 * into window values and copy them back, with no database involved. The later ones press OK
 * through a fixture that opens a station on a fresh test database, fills the values from its
 * settings and lets each test change some of them. They then compare the returned result with the
 * message boxes, the focused control, the settings in memory and the columns in the file. The
 * station and the fakes are shared state, so setup and teardown have to pair up.
 */
#include "main_window/setup_logic.h"

#include "main_window/main_logic.h"

#include "core/lunar.h"
#include "core/settings.h"
#include "core/station.h"
#include "exchange/exchange_services.h"
#include "fakes/fake_main_port.h"
#include "fakes/fake_services.h"
#include "fakes/recording_neighbours.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

TEST(SetupValues, HourEntriesAndTheStoredHours)
{
    EXPECT_EQ(HourEntries().first(), QStringLiteral("8:00"));
    EXPECT_EQ(HourEntries().last(), QStringLiteral("17:00"));
    EXPECT_EQ(HourEntries().size(), 10);
    struct Case {
        const char* stored;
        int index;
    };
    // The index is the hour minus 8, so 17:00 gives 9. Minutes do not count (8:30 gives 0), a
    // leading zero or space is accepted, and an hour outside 8 to 17, an empty text or a
    // non-number gives -1.
    for (const Case c : {Case{"9:00", 1}, Case{"09:00", 1}, Case{" 17:00", 9}, Case{"8:30", 0}, Case{"7:00", -1},
                         Case{"18:00", -1}, Case{"", -1}, Case{"x:00", -1}})
        EXPECT_EQ(HourEntryIndex(QString::fromUtf8(c.stored)), c.index) << c.stored;
}

TEST(SetupValues, LoadedAndCopiedBackTheSettingsAreUnchanged)
{
    SetupRec st;
    st.strC_S = "C";
    st.strServer = "/srv/natus5.db";
    st.strQpTime = "10:00";
    st.strFdTime = "9:00";
    st.strMcTime = "17:00";
    st.strFdTxTime = "半小时";
    st.intQipao = 1;
    st.intFdTx = 1;
    st.intFudong = 1;
    st.intSd = 1;
    st.intCj = 1;
    st.intNums = 7;
    st.strInitType = "朋友";
    st.intAutoBkupJs = 1;
    st.strAutoBkupJs = "/b/js.txt";
    st.intClient = 1;
    st.strClient = "pbkdf2-sha256$2$c2FsdA==$x";
    st.intFindBirth = 1;
    st.intStartBirth = 3;
    st.intFdInit = 1;
    st.intQpTx = 1;
    st.intNowSkin = 3;
    // The copy starts out equal to the source, so a field that CopySetupValues leaves alone counts
    // as unchanged too.
    SetupRec back = st;
    CopySetupValues(SetupValuesFromSettings(st, false, QStringLiteral("/d/")), back);
    EXPECT_EQ(back.strC_S.str(), QStringLiteral("C"));
    EXPECT_EQ(back.strServer.str(), QStringLiteral("/srv/natus5.db"));
    EXPECT_EQ(back.strQpTime.str(), QStringLiteral("10:00"));
    EXPECT_EQ(back.strFdTxTime.str(), QStringLiteral("半小时"));
    EXPECT_EQ(back.intSd, 1);
    EXPECT_EQ(back.intYx, 0);
    EXPECT_EQ(back.intNums, 7);
    EXPECT_EQ(back.strAutoBkupJs.str(), QStringLiteral("/b/js.txt"));
    EXPECT_EQ(back.strClient.str(), st.strClient.str());
    EXPECT_EQ(back.intStartBirth, 3);
    EXPECT_EQ(back.intFdInit, 1);
    EXPECT_EQ(back.intNowSkin, 3);
}

// An index of -1 means the stored value has no entry in its combo. Copying back must then leave
// the record's own value: 20:00 lies past the last entry 17:00, loads as -1 and is still 20:00
// afterwards. Otherwise opening the settings and pressing OK would lose it.
TEST(SetupValues, ValuesOutsideTheCombosAreKept)
{
    SetupRec st;
    st.strQpTime = "20:00";
    st.strFdTxTime = "一周";
    st.intNums = 9;
    st.intStartBirth = 7;
    const SetupValues v = SetupValuesFromSettings(st, true, QStringLiteral("/d/"));
    EXPECT_EQ(v.qpHour, -1);
    EXPECT_EQ(v.fdTxTime, -1);
    EXPECT_EQ(v.nums, -1);
    EXPECT_EQ(v.startBirth, -1);
    SetupRec back = st;
    CopySetupValues(v, back);
    EXPECT_EQ(back.strQpTime.str(), QStringLiteral("20:00"));
    EXPECT_EQ(back.strFdTxTime.str(), QStringLiteral("一周"));
    EXPECT_EQ(back.intNums, 9);
    EXPECT_EQ(back.intStartBirth, 7);
}

TEST(SetupValues, BackupsOnWithoutAFileGetTheDefaultAndASlaveHasNoContactBackup)
{
    SetupRec st;
    st.intAutoBkup = 1;
    st.intAutoBkupRz = 1;
    st.strAutoBkupRz = "/x/rz.txt";
    // Slot 0 is the contact backup, 1 the notes and 2 the log. Only a backup that is on and has no
    // path gets a default under the given folder; slot 1 is off and stays empty, slot 2 keeps its
    // own file.
    SetupValues v = SetupValuesFromSettings(st, true, QStringLiteral("/d/"));
    EXPECT_TRUE(v.backup[0]);
    EXPECT_EQ(v.backupPath[0], QStringLiteral("/d/生日自动备份.txt"));
    EXPECT_FALSE(v.backup[1]);
    EXPECT_EQ(v.backupPath[1], QString());
    EXPECT_EQ(v.backupPath[2], QStringLiteral("/x/rz.txt"));

    st.strAutoBkup = "/x/sr.txt";
    // The record still has the contact backup on and now names a file, yet loading it as a slave
    // gives neither. Copying back therefore clears both the flag and the path in the record.
    v = SetupValuesFromSettings(st, false, QStringLiteral("/d/"));
    EXPECT_FALSE(v.backup[0]);
    EXPECT_EQ(v.backupPath[0], QString());
    CopySetupValues(v, st);
    EXPECT_EQ(st.intAutoBkup, 0);
    EXPECT_EQ(st.strAutoBkup.str(), QString());
}

// ---------------------------------------------------------------------------

class RecordingBackups : public NullNotesServices, public NullExchangeServices {
public:
    // One entry per export in call order, a prefix for the kind plus the target path, so one
    // comparison shows which backup ran and where to. No file is written.
    QStringList runs;
    bool OutJsToTxt(bool, int, const TextSink&, const QString& path) override
    {
        runs << QStringLiteral("notes:") + path;
        return true;
    }
    bool OutRzToTxt(bool, bool, bool, bool, const QDate&, const QDate&, const TextSink&, const QString& path) override
    {
        runs << QStringLiteral("log:") + path;
        return true;
    }
    bool OutBirthToTxt(bool, bool, const std::array<bool, 8>&, const TextSink&, const QString& path) override
    {
        runs << QStringLiteral("contacts:") + path;
        return true;
    }
};

class FakeSetupPort : public SetupPort {
public:
    void focusControl(const QString& name) override { focused << name; }
    void setStatus(const QString& text) override { status = text; }
    void showMusic(bool on, const QString& file) override
    {
        music = on;
        musicFile = file;
    }
    // Grows with each call, unlike the status and music fields, which hold the last value; a test
    // with several rounds must clear it.
    QStringList focused;
    QString status;
    bool music = false;
    QString musicFile;
};

class SetupOkTest : public testing::Test {
protected:
    void SetUp() override
    {
        InitNlInfo();
        path = folder.newDb();
        // The station has to be open before the values and the points rule are loaded, as both are
        // taken from it.
        OpenStation(g(), path, QStringLiteral("SHOP-1"));
        SetNotesServices(&backups);
        SetExchangeServices(&backups);
        g().ui.setPanel = [this](int panel, const QString& text) { panels[panel] = text; };
        values = SetupValuesFromSettings(g().gSetup, true, g().dataDir());
        points.loaded = LoadJfRule();
        // Entries that pass the points check, so that a test about something else is not stopped
        // by it.
        points.txt100Days = QStringLiteral("100");
        points.txtTc = QStringLiteral("5");
    }
    void TearDown() override
    {
        // Both services point at a member of this fixture, which is destroyed after the test; the
        // pointers must be withdrawn first.
        SetNotesServices(nullptr);
        SetExchangeServices(nullptr);
        DbFault::disarm();
    }
    SetupOkResult ok() { return SetupOk(values, points, port, logic, main); }
    // Reads the column from the file rather than from the settings in memory, so a test can tell a
    // saved change from one only held in memory. The name goes into the SQL as it is.
    QString stored(const char* column) const
    {
        return ValueOn(path, QStringLiteral("SELECT ") + QLatin1String(column) + QStringLiteral(" FROM tishidata"))
            .toString();
    }

    TestFolder folder;
    QString path;
    RecordingBackups backups;
    FakeSetupPort port;
    FakeMainPort main;
    // Holds on to the port declared just above it, so that one must stay first.
    MainLogic logic{main};
    SetupValues values;
    SetupPoints points;
    QMap<int, QString> panels;
};

TEST_F(SetupOkTest, EachMissingOrDatabaseFileOrMissingMasterStopsWithItsBoxAndFocusAndSavesNothing)
{
    struct Case {
        std::function<void(SetupValues&)> arrange;
        const char* message;
        const char* focus;
    };
    const char* const kept = "备份目标文件不能是生日数据库文件或程序保存在它旁边的文件(natus5.db、natus5_bak.db、natus5.db-journal、natus5_dxmarks.db、natus5.ini等)!";
    // A path of blanks counts as missing. The last four cases name the open database, its backup,
    // its temporary copy and its journal, which all get the same refusal but focus the button of
    // the backup concerned.
    const Case cases[] = {
        {[](SetupValues& v) { v.backup[0] = true; v.backupPath[0] = QStringLiteral("  "); },
         "启动生日记录自动备份,必须指定备份目标文件!", "cmdAutoBkup"},
        {[](SetupValues& v) { v.backup[1] = true; }, "启动记事自动备份,必须指定备份目标文件!", "cmdAutoBkupJs"},
        {[](SetupValues& v) { v.backup[2] = true; }, "启动日志自动备份,必须指定备份目标文件!", "cmdAutoBkupRz"},
        {[](SetupValues& v) { v.slave = true; v.server.clear(); },
         "从站角色时,必须指定主站共享生日数据库(natus5.db)!", "cmdServer"},
        {[](SetupValues& v) { v.backup[0] = true; v.backupPath[0] = g().gDbPath; },
         kept, "cmdAutoBkup"},
        {[](SetupValues& v) { v.backup[1] = true; v.backupPath[1] = g().dataDir() + QStringLiteral("natus5_bak.db"); },
         kept, "cmdAutoBkupJs"},
        {[](SetupValues& v) { v.backup[2] = true; v.backupPath[2] = g().dataDir() + QStringLiteral("natus5_tmp.db"); },
         kept, "cmdAutoBkupRz"},
        {[](SetupValues& v) { v.backup[1] = true; v.backupPath[1] = g().gDbPath + QStringLiteral("-journal"); },
         kept, "cmdAutoBkupJs"},
    };
    for (const Case& c : cases) {
        fakes().prompter.reset();
        port.focused.clear();
        // Fresh values for each round, or the fault of an earlier case would stop the later ones.
        values = SetupValuesFromSettings(g().gSetup, true, g().dataDir());
        // An unrelated change that serves as a marker: had anything been saved, the 1 checked
        // below would be 0 in memory or in the file.
        values.manyue = false;
        c.arrange(values);
        EXPECT_EQ(ok(), SetupOkResult::Stay);
        ASSERT_EQ(fakes().prompter.calls.size(), 1);
        EXPECT_EQ(fakes().prompter.calls[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(fakes().prompter.calls[0].title, QStringLiteral("设置"));
        EXPECT_EQ(port.focused, QStringList{QString::fromLatin1(c.focus)});
        EXPECT_EQ(g().gSetup.intManyue, 1);
        EXPECT_EQ(stored("intManyue"), QStringLiteral("1"));
    }
}

TEST_F(SetupOkTest, MusicWithoutAFileIsSwitchedOffAndNoMusicDropsTheFile)
{
    values.music = true;
    values.mcFile = QStringLiteral(" ");
    // The second music file does not make up for the blank first one: music still goes off. It
    // also stays in the values for the second OK, where only the first file is dropped.
    values.mcFile1 = QStringLiteral("/m/js.mp3");
    ASSERT_EQ(ok(), SetupOkResult::Close);
    EXPECT_FALSE(port.music);
    EXPECT_EQ(stored("intMusic"), QStringLiteral("0"));

    values.music = false;
    values.mcFile = QStringLiteral("/m/sr.mp3");
    ASSERT_EQ(ok(), SetupOkResult::Close);
    EXPECT_EQ(stored("strMcFile"), QString());
    EXPECT_EQ(stored("strMcFile1"), QStringLiteral("/m/js.mp3"));
}

TEST_F(SetupOkTest, AContactBackupSwitchedOffClearsTheTickersBackupNote)
{
    g().gTxStatus[1] = QStringLiteral("生日自动备份失败");
    values.backup[0] = false;
    ASSERT_EQ(ok(), SetupOkResult::Close);
    EXPECT_TRUE(g().gTxStatus[1].isEmpty());
}

TEST_F(SetupOkTest, APointsRuleRefusalStaysOnTheStatusBarBeforeAnythingIsSaved)
{
    // Just past the upper limit of 99. The refusal goes to the status bar and the focus to the
    // field.
    points.txtTc = QStringLiteral("100");
    values.manyue = false;
    EXPECT_EQ(ok(), SetupOkResult::Stay);
    EXPECT_EQ(port.status, QStringLiteral(" 介绍提成比例必须是[1-99]之间的整数！"));
    EXPECT_EQ(port.focused, QStringList{QStringLiteral("txtTc")});
    EXPECT_EQ(stored("intManyue"), QStringLiteral("1"));

    // An unreadable rule is left alone.
    points.loaded.read = false;
    // The entry is still 100, but with no rule read it is not checked, and the rest of the
    // settings are saved.
    EXPECT_EQ(ok(), SetupOkResult::Close);
    EXPECT_EQ(stored("intManyue"), QStringLiteral("0"));
}

TEST_F(SetupOkTest, AFailedSaveKeepsTheStoredSettingsInMemory)
{
    // Without its row the settings table has nothing to update, so the save fails. The window
    // closes all the same, panel 1 tells of the failure, and the station remains a master with its
    // old settings.
    ExecOn(path, QStringLiteral("DELETE FROM tishidata"));
    values.manyue = false;
    values.slave = true;
    values.server = QStringLiteral("/m/natus5.db");
    // Answers the question about turning from master to slave, which comes before the save.
    fakes().prompter.answers = {MsgYes};
    EXPECT_EQ(ok(), SetupOkResult::Close);
    EXPECT_EQ(panels.value(1), QStringLiteral("设置数据保存失败!"));
    EXPECT_EQ(g().gSetup.intManyue, 1);
    EXPECT_TRUE(g().isMaster());
    EXPECT_TRUE(g().gSetup.strServer.isEmpty());
}

TEST_F(SetupOkTest, AMasterBecomesASlaveOnlyAfterSayingYes)
{
    const QString master = folder.newDb(QStringLiteral("m"));
    values.slave = true;
    values.server = master;
    // No is also the default button. It keeps the window open and the stored role at S; the same
    // values are then confirmed with Yes.
    fakes().prompter.answers = {MsgNo};
    EXPECT_EQ(ok(), SetupOkResult::Stay);
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(fakes().prompter.calls[0].defaultButton, MsgNo);
    EXPECT_EQ(stored("strC_S"), QStringLiteral("S"));
    EXPECT_TRUE(g().isMaster());

    fakes().prompter.answers = {MsgYes};
    EXPECT_EQ(ok(), SetupOkResult::Close);
    EXPECT_EQ(stored("strC_S"), QStringLiteral("C"));
    EXPECT_EQ(stored("strServer"), master);
    EXPECT_TRUE(g().gOnLine);
}

TEST_F(SetupOkTest, OnlyABackupWithANewFileRunsOnce)
{
    g().gSetup.intAutoBkupJs = 1;
    g().gSetup.strAutoBkupJs = folder.path(QStringLiteral("js.txt"));
    // Stores the notes backup first, so that at OK its file is already known and only the log
    // backup has a new one.
    ASSERT_TRUE(EditSetupToMdb());
    values = SetupValuesFromSettings(g().gSetup, true, g().dataDir());
    values.backup[2] = true;
    values.backupPath[2] = folder.path(QStringLiteral("rz.txt"));
    ASSERT_EQ(ok(), SetupOkResult::Close);
    EXPECT_EQ(backups.runs, QStringList{QStringLiteral("log:") + folder.path(QStringLiteral("rz.txt"))});

    backups.runs.clear();
    // The log file was stored by the first OK and is no longer new, so the same values start no
    // backup.
    ASSERT_EQ(ok(), SetupOkResult::Close);
    EXPECT_TRUE(backups.runs.isEmpty());
}

}  // namespace
