// The shared SMS settings row: load with its corrections, the two savers,
// which connection each uses and when flag 2 is lowered.
#include "core/dx_setup.h"
#include "core/database.h"

#include "fakes/fake_services.h"
#include "support/station_pair.h"

#include <gtest/gtest.h>

namespace {

// A range in the accepted form: two stored solar dates of 14 characters joined by one hyphen.
const QString kRange = QStringLiteral("公历2024年 05月01日-公历2024年 05月07日");

// Runs the settings code against a master and a slave station with separate database files. The
// helpers take the file path explicitly, so a test can check which of the two files a call really
// touched.
class DxSetupTest : public StationPairTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, then both stations get the same recording hook, so labels
        // collects the shown texts whichever station is current.
        StationPairTest::SetUp();
        for (Station* s : {&master, &slave})
            s->ui.setDxUserLabel = [this](const QString& t) { labels.append(t); };
    }
    void setColumn(const QString& db, const QString& column, const QVariant& value)
    {
        // A column name cannot be bound as an SQL parameter, so it is put into the text, while the
        // value is bound and may hold quotes or null. Row 1 is the settings row.
        ExecOn(db, QStringLiteral("UPDATE dxtishidata SET %1 = ? WHERE Id = 1").arg(column), {value});
    }
    QVariant column(const QString& db, const QString& column)
    {
        return ValueOn(db, QStringLiteral("SELECT %1 FROM dxtishidata WHERE Id = 1").arg(column));
    }
    QStringList labels;
};

TEST_F(DxSetupTest, LoadsTheRowAndLowersOnlyItsOwnFlag2)
{
    setColumn(masterPath, QStringLiteral("DxUser"), QStringLiteral("acc01"));
    setColumn(masterPath, QStringLiteral("DxTxContent3"), QStringLiteral("{姓名}生日快乐"));
    setColumn(masterPath, QStringLiteral("DxTxTqDays21"), 14);
    // The load takes no station argument; it works on the station made current by this scope and
    // fills that station's gDxSetup.
    StationScope on(master);
    ASSERT_EQ(GetDxSetupFromMdb(), 1);
    const DxSetupRec& r = master.gDxSetup;
    EXPECT_EQ(r.DxUserFlag.str(), QStringLiteral("0"));
    EXPECT_EQ(r.DxUser.str(), QStringLiteral("acc01"));
    EXPECT_EQ(r.DxTxContent[3].str(), QStringLiteral("{姓名}生日快乐"));
    EXPECT_EQ(r.DxTxTqDays[21], 14);
    // This test did not set the send time or the two limits below it, so they show what the test
    // database holds from the start.
    EXPECT_EQ(r.DxSendTime.str(), QStringLiteral("09:00"));
    EXPECT_EQ(r.intSjDayLim, 100);
    EXPECT_EQ(r.intSjStackKeep, 3);
    EXPECT_EQ(labels, QStringList{QStringLiteral("acc01")});

    // Flags are kept per computer. The load lowers flag 2 of the station that has just read the
    // row; its flag 3 and flag 2 of the other computers stay raised.
    EXPECT_EQ(flagOf(masterPath, "MASTER", 2), QStringLiteral("0"));
    EXPECT_EQ(flagOf(masterPath, "MASTER", 3), QStringLiteral("1"));
    EXPECT_EQ(flagOf(masterPath, "SLAVE", 2), QStringLiteral("1"));
    EXPECT_EQ(flagOf(masterPath, "OTHER", 2), QStringLiteral("1"));
}

// A null template text reads as an empty string, but a null in another listed column makes the
// whole load return -1. Code that writes this row must therefore fill those columns, even if only
// with an empty text or 0.
TEST_F(DxSetupTest, NullIsGuardedOnlyInTheTemplateTexts)
{
    struct Case {
        const char* column;
        int result;
    };
    const Case cases[] = {
        {"DxTxContent0", 1},   {"DxTxContent19", 1},   {"DxTxContent25", 1},  {"DxUserFlag", -1},
        {"DxUser", -1},        {"DxUserCom", -1},      {"DxUserSjErr", -1},   {"DxTxFlags0", -1},
        {"DxTxFlags25", -1},   {"DxTxTqDays0", -1},    {"DxTxTqDays21", -1},  {"DxTxRetryNums", -1},
        {"DxSendTime", -1},    {"DxTail", -1},         {"intSjHourLim", -1},  {"intSjDayLim", -1},
        {"intSjStackKeep", -1},
    };
    StationScope on(master);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // Every case starts from a new file, because the previous one left a null in its column
        // and may have lowered the flag.
        MakeTestDb(folder.path(QStringLiteral("case/natus5.db")));
        const QString db = folder.path(QStringLiteral("case/natus5.db"));
        setColumn(db, QLatin1String(c.column), DbNull());
        // The load lowers a flag in this table, so the computer needs its own row, with the flags
        // raised beforehand.
        ExecOn(db, QStringLiteral("INSERT INTO computers VALUES ('MASTER', '1', '1', '1', '1')"));
        // The station still holds a connection from the fixture or the previous case; it is closed
        // before the new file is opened.
        master.gCnLocal.close();
        ASSERT_TRUE(OpenLocalMdb(db));
        master.gDxSetup = DxSetupRec{};
        // Old values in memory tell the outcomes apart: a successful load replaces them with the
        // row's empty texts, a failed one must keep both, even when the null stands in a column
        // far from these two.
        master.gDxSetup.DxTail = QStringLiteral("旧签名");
        master.gDxSetup.DxTxContent[0] = QStringLiteral("旧模板");

        EXPECT_EQ(GetDxSetupFromMdb(), c.result);
        if (c.result == 1) {
            EXPECT_EQ(master.gDxSetup.DxTxContent[0].str(), QString());
            EXPECT_EQ(master.gDxSetup.DxTail.str(), QString());
            EXPECT_EQ(flagOf(db, "MASTER", 2), QStringLiteral("0"));
        } else {
            // A failed load leaves the record and the flag as they were.
            EXPECT_EQ(master.gDxSetup.DxTail.str(), QStringLiteral("旧签名"));
            EXPECT_EQ(master.gDxSetup.DxTxContent[0].str(), QStringLiteral("旧模板"));
            EXPECT_EQ(flagOf(db, "MASTER", 2), QStringLiteral("1"));
        }
        // The connection is released here so that the next round can build its file at the same
        // path.
        master.gCnLocal.close();
    }
}

TEST_F(DxSetupTest, MakeUpDaysAboveSevenReadAsZeroWithoutChangingTheRow)
{
    // The values sit around the limit: 7 is the last one kept, 8 the first read as 0, and 32767 is
    // the largest 16-bit signed value.
    const std::pair<int, int> cases[] = {{0, 0}, {3, 3}, {7, 7}, {8, 0}, {100, 0}, {32767, 0}};
    StationScope on(master);
    for (auto [stored, read] : cases) {
        SCOPED_TRACE(stored);
        setColumn(masterPath, QStringLiteral("intSjHourLim"), stored);
        ASSERT_EQ(GetDxSetupFromMdb(), 1);
        EXPECT_EQ(master.gDxSetup.intSjHourLim, read);
        // The correction lives in the record only; the row keeps the number that was stored.
        EXPECT_EQ(column(masterPath, QStringLiteral("intSjHourLim")).toInt(), stored);
    }
}

TEST(CardList, EveryDeviceKeepsItsPlace)
{
    // The device count, not the text, decides the length of the result. With three devices, "M1
    // M2" gets an empty third entry, and " M2 M3" keeps an empty first one, so an entry's index
    // still names its device. A plain split that skips empty parts would move M2 to the first
    // place. A count of 0 gives an empty list even if the text holds a model.
    struct Case {
        const char* list;
        int cards;
        QStringList items;
    } cases[] = {
        {"M1 M2 M3", 3, {"M1", "M2", "M3"}},
        {" M2 M3", 3, {"", "M2", "M3"}},   // the first model blank
        {"M1 M2 ", 3, {"M1", "M2", ""}},   // the last
        {"M1 M2", 3, {"M1", "M2", ""}},    // the last, its blank lost
        {"M1  M3", 3, {"M1", "", "M3"}},
        {"M1 M2   ", 2, {"M1", "M2"}},     // blanks past the last device
        {"", 1, {""}},
        {"M1", 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCardList(QString::fromUtf8(c.list), c.cards), c.items) << c.list;
}

TEST(HolidayRange, KeepsOnlyTwoValidSolarDates)
{
    // A range is either returned unchanged, outer blanks included, or replaced by an empty text;
    // nothing is repaired. Both halves must be in the padded stored form and exist in the
    // calendar: 29 February passes for 2024 and fails for 2023, and 5月1日 fails for its missing
    // zeros and blank.
    const std::pair<QString, QString> cases[] = {
        {QString(), QString()},
        {kRange, kRange},
        {QStringLiteral(" ") + kRange + QStringLiteral(" "), QStringLiteral(" ") + kRange + QStringLiteral(" ")},
        {QStringLiteral("公历2024年 02月29日-公历2024年 03月01日"), QStringLiteral("公历2024年 02月29日-公历2024年 03月01日")},
        {QStringLiteral("公历2024年 02月30日-公历2024年 03月02日"), QString()},
        {QStringLiteral("公历2023年 02月29日-公历2023年 03月01日"), QString()},
        {QStringLiteral("公历2024年 05月01日-公历2024年 13月07日"), QString()},
        {QStringLiteral("公历2024年 05月01日"), QString()},
        {QStringLiteral("-公历2024年 05月07日"), QString()},
        {QStringLiteral("公历2024年 05月01日-"), QString()},
        {QStringLiteral("公历2024年 05月01日- "), QString()},
        {QStringLiteral("公历2024年 5月1日-公历2024年 5月7日"), QString()},
        {QStringLiteral("公历2024年 05月0x日-公历2024年 05月07日"), QString()},
        {QStringLiteral("公历2024年 05月01日公历2024年 05月07日"), QString()},
    };
    for (const auto& [stored, kept] : cases) {
        SCOPED_TRACE(stored.toStdString());
        EXPECT_EQ(CheckHolidayRange(stored), kept);
    }
}

TEST_F(DxSetupTest, AnInvalidHolidayRangeIsClearedInMemoryOnly)
{
    const QString bad = QStringLiteral("公历2024年 02月30日-公历2024年 03月02日");
    // Template slot 19 holds the holiday range, so the load runs this one through the range check.
    setColumn(masterPath, QStringLiteral("DxTxContent19"), bad);
    StationScope on(master);
    ASSERT_EQ(GetDxSetupFromMdb(), 1);
    EXPECT_EQ(master.gDxSetup.DxTxContent[19].str(), QString());
    EXPECT_EQ(column(masterPath, QStringLiteral("DxTxContent19")).toString(), bad);

    // A valid range in the same slot comes through whole, which shows that the check emptied the
    // first one and not the slot itself.
    setColumn(masterPath, QStringLiteral("DxTxContent19"), kRange);
    ASSERT_EQ(GetDxSetupFromMdb(), 1);
    EXPECT_EQ(master.gDxSetup.DxTxContent[19].str(), kRange);
}

TEST(DxUserLabel, ShowsAWholeAccountOrTheFirstOfAList)
{
    // Outer blanks are removed first, and a blank left inside then marks a list. " WAVECOM SIEMENS
    // " is trimmed, still has a blank, and is shown as its first word followed by " ...".
    const std::pair<QString, QString> cases[] = {
        {QString(), QString()},
        {QStringLiteral("acc01"), QStringLiteral("acc01")},
        {QStringLiteral("  acc01  "), QStringLiteral("acc01")},
        {QStringLiteral("WAVECOM"), QStringLiteral("WAVECOM")},
        {QStringLiteral("WAVECOM SIEMENS NOKIA"), QStringLiteral("WAVECOM ...")},
        {QStringLiteral(" WAVECOM SIEMENS "), QStringLiteral("WAVECOM ...")},
    };
    for (const auto& [user, label] : cases)
        EXPECT_EQ(DxUserLabelText(user), label) << user.toStdString();
}

TEST_F(DxSetupTest, AnOfflineSlaveReadsItsCopyAndKeepsItsFlag)
{
    // Different signatures in the two files reveal which one a load has read.
    setColumn(masterPath, QStringLiteral("DxTail"), QStringLiteral("主站"));
    setColumn(slavePath, QStringLiteral("DxTail"), QStringLiteral("副本"));
    StationScope on(slave);
    ASSERT_EQ(GetDxSetupFromMdb(), 1);
    EXPECT_EQ(slave.gDxSetup.DxTail.str(), QStringLiteral("副本"));
    // Offline, the flag stays raised in both files, so the slave's copy does not count as having
    // seen the master's settings.
    EXPECT_EQ(flagOf(slavePath, "SLAVE", 2), QStringLiteral("1"));
    EXPECT_EQ(flagOf(masterPath, "SLAVE", 2), QStringLiteral("1"));

    // The first load once online reads the master's row and lowers the flag there.
    goOnline();
    ASSERT_EQ(GetDxSetupFromMdb(), 1);
    EXPECT_EQ(slave.gDxSetup.DxTail.str(), QStringLiteral("主站"));
    // The slave lowers its own row in the master's file; the master and the other computer keep
    // their raised flags.
    EXPECT_EQ(flagOf(masterPath, "SLAVE", 2), QStringLiteral("0"));
    EXPECT_EQ(flagOf(masterPath, "MASTER", 2), QStringLiteral("1"));
    EXPECT_EQ(flagOf(masterPath, "OTHER", 2), QStringLiteral("1"));
}

TEST_F(DxSetupTest, AnUnreachableFileIsANetworkFaultAndLowersNothing)
{
    goOnline();
    {
        // The inner block ends the slave's scope before the master becomes current below.
        StationScope on(slave);
        slave.gDxSetup.DxTail = QStringLiteral("旧");
        DbFault::arm(masterPath);
        // -2 stands for a database that cannot be reached, as opposed to -1 for a row that is
        // missing or holds a null. The record, the label and the flag must all stay as they were.
        EXPECT_EQ(GetDxSetupFromMdb(), -2);
        EXPECT_EQ(slave.gDxSetup.DxTail.str(), QStringLiteral("旧"));
        EXPECT_TRUE(labels.isEmpty());
        // The fault is lifted before the flag is read from the same file.
        DbFault::disarm();
        EXPECT_EQ(flagOf(masterPath, "SLAVE", 2), QStringLiteral("1"));
    }
    // The same failure on a master's own file reports -2 as well.
    StationScope on(master);
    DbFault::arm(masterPath);
    EXPECT_EQ(GetDxSetupFromMdb(), -2);
    DbFault::disarm();
    EXPECT_EQ(flagOf(masterPath, "MASTER", 2), QStringLiteral("1"));
}

TEST_F(DxSetupTest, AMissingRowFailsTheLoad)
{
    ExecOn(masterPath, QStringLiteral("DELETE FROM dxtishidata"));
    StationScope on(master);
    // An absent row is an error and not a set of defaults, and the flag stays raised, so the
    // settings still count as unread.
    EXPECT_EQ(GetDxSetupFromMdb(), -1);
    EXPECT_EQ(flagOf(masterPath, "MASTER", 2), QStringLiteral("1"));
}

TEST_F(DxSetupTest, SavingWritesEverythingButTheChannelTrimmed)
{
    StationScope on(master);
    ASSERT_EQ(GetDxSetupFromMdb(), 1);
    DxSetupRec& r = master.gDxSetup;
    for (int i = 0; i < 26; ++i) {
        r.DxTxFlags[size_t(i)] = i % 2 ? "1" : "0";
        // The outer blanks test the trimming, and the apostrophe would break an SQL statement that
        // pasted the text in without escaping.
        r.DxTxContent[size_t(i)] = QStringLiteral("  模板'%1  ").arg(i);
    }
    for (int i = 0; i < 22; ++i)
        r.DxTxTqDays[size_t(i)] = int16_t(i % 10);
    r.DxTxRetryNums = 4;
    r.DxSendTime = QStringLiteral("22:00");
    r.DxTail = QStringLiteral(" 某某公司 ");
    // 7 is the largest value the load does not turn into 0, so it survives the round trip below.
    r.intSjHourLim = 7;
    r.intSjDayLim = 29999;
    r.intSjStackKeep = 15;
    // The channel fields are changed in memory only. This saver must leave their columns alone, so
    // the row is expected to keep "0" and an empty user; EditDxUserToMdb is the one that writes
    // them.
    r.DxUserFlag = "1";
    r.DxUser = QStringLiteral("not saved here");

    ASSERT_EQ(EditDxSetupToMdb(), 1);
    EXPECT_EQ(column(masterPath, QStringLiteral("DxTxContent5")).toString(), QStringLiteral("模板'5"));
    EXPECT_EQ(column(masterPath, QStringLiteral("DxTxFlags5")).toString(), QStringLiteral("1"));
    EXPECT_EQ(column(masterPath, QStringLiteral("DxTxTqDays19")).toInt(), 9);
    EXPECT_EQ(column(masterPath, QStringLiteral("DxSendTime")).toString(), QStringLiteral("22:00"));
    EXPECT_EQ(column(masterPath, QStringLiteral("DxTail")).toString(), QStringLiteral("某某公司"));
    EXPECT_EQ(column(masterPath, QStringLiteral("DxUserFlag")).toString(), QStringLiteral("0"));
    EXPECT_EQ(column(masterPath, QStringLiteral("DxUser")).toString(), QString());

    // Emptying the record first proves that the values below come from the file. The reference r
    // stays valid, because the assignment replaces the contents of the same object.
    master.gDxSetup = DxSetupRec{};
    ASSERT_EQ(GetDxSetupFromMdb(), 1);
    EXPECT_EQ(r.DxTxContent[25].str(), QStringLiteral("模板'25"));
    EXPECT_EQ(r.DxTxRetryNums, 4);
    EXPECT_EQ(r.intSjHourLim, 7);
    EXPECT_EQ(r.intSjDayLim, 29999);
    EXPECT_EQ(r.intSjStackKeep, 15);
}

TEST_F(DxSetupTest, AnOnlineSlaveSavesIntoTheMastersRow)
{
    goOnline();
    StationScope on(slave);
    slave.gDxSetup.DxTail = QStringLiteral("从站改");
    slave.gDxSetup.DxSendTime = QStringLiteral("10:00");
    // Once online, the slave saves through the connection to the master, and its own copy is left
    // untouched; the channel saver behaves differently.
    ASSERT_EQ(EditDxSetupToMdb(), 1);
    EXPECT_EQ(column(masterPath, QStringLiteral("DxTail")).toString(), QStringLiteral("从站改"));
    EXPECT_EQ(column(slavePath, QStringLiteral("DxTail")).toString(), QString());
}

TEST_F(DxSetupTest, AFailedSaveReportsItsCodeAndLeavesTheRow)
{
    StationScope on(master);
    master.gDxSetup.DxTail = QStringLiteral("新");
    DbFault::arm(masterPath, false);
    // The codes match those of the load: -2 when the database fails, -1 when the row is gone.
    EXPECT_EQ(EditDxSetupToMdb(), -2);
    DbFault::disarm();
    EXPECT_EQ(column(masterPath, QStringLiteral("DxTail")).toString(), QString());

    ExecOn(masterPath, QStringLiteral("DELETE FROM dxtishidata"));
    EXPECT_EQ(EditDxSetupToMdb(), -1);
    // This saver stays silent and leaves reporting to its caller, unlike EditDxUserToMdb, which
    // shows a message box itself.
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
}

TEST_F(DxSetupTest, RegisteringTheChannelWritesTheLocalFileAndShowsIt)
{
    StationScope on(master);
    ASSERT_TRUE(EditDxUserToMdb(QStringLiteral("1"), QStringLiteral("WAVECOM SIEMENS"), QStringLiteral("COM3 COM4"),
                                QStringLiteral("0 1")));
    EXPECT_EQ(column(masterPath, QStringLiteral("DxUserFlag")).toString(), QStringLiteral("1"));
    EXPECT_EQ(column(masterPath, QStringLiteral("DxUser")).toString(), QStringLiteral("WAVECOM SIEMENS"));
    EXPECT_EQ(column(masterPath, QStringLiteral("DxUserCom")).toString(), QStringLiteral("COM3 COM4"));
    EXPECT_EQ(column(masterPath, QStringLiteral("DxUserSjErr")).toString(), QStringLiteral("0 1"));
    // After a successful save the record is updated too, so no reload is needed to see the new
    // channel.
    EXPECT_EQ(master.gDxSetup.DxUserFlag.str(), QStringLiteral("1"));
    EXPECT_EQ(master.gDxSetup.DxUserCom.str(), QStringLiteral("COM3 COM4"));
    EXPECT_EQ(master.gDxSetup.DxUserSjErr.str(), QStringLiteral("0 1"));
    // The label is set once, in the shortened form for a list of models.
    EXPECT_EQ(labels, QStringList{QStringLiteral("WAVECOM ...")});
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());

    // Unregistering: gateway mode and no channel.
    ASSERT_TRUE(EditDxUserToMdb(QStringLiteral("0"), QString(), QString(), QStringLiteral("0")));
    EXPECT_EQ(column(masterPath, QStringLiteral("DxUser")).toString(), QString());
    EXPECT_EQ(labels.last(), QString());
}

// The channel belongs to the station itself: even online, the slave writes it to its own file,
// whereas EditDxSetupToMdb would write to the master's.
TEST_F(DxSetupTest, TheChannelNeverGoesThroughTheWorkingConnection)
{
    goOnline();
    StationScope on(slave);
    ASSERT_TRUE(EditDxUserToMdb(QStringLiteral("1"), QStringLiteral("acc01"), QString(), QStringLiteral("0")));
    EXPECT_EQ(column(slavePath, QStringLiteral("DxUser")).toString(), QStringLiteral("acc01"));
    EXPECT_EQ(column(masterPath, QStringLiteral("DxUser")).toString(), QString());
}

TEST_F(DxSetupTest, AnOverlongChannelIsSavedCutToItsWidth)
{
    StationScope on(master);
    // The text is longer than the field's 544 characters. It is cut and still counts as saved, and
    // the record holds the same shortened text as the row.
    const QString user = QString(600, QLatin1Char('M'));
    ASSERT_TRUE(EditDxUserToMdb(QStringLiteral("1"), user, QString(), QStringLiteral("0")));
    EXPECT_EQ(column(masterPath, QStringLiteral("DxUser")).toString(), user.left(544));
    EXPECT_EQ(master.gDxSetup.DxUser.str(), user.left(544));
}

TEST_F(DxSetupTest, AFailedChannelSaveShowsTheErrorsAndKeepsTheOldChannel)
{
    StationScope on(master);
    master.gDxSetup.DxUserFlag = "1";
    // The old channel exists in memory only; the row's user is still empty, which is what the
    // check after the failure expects.
    master.gDxSetup.DxUser = QStringLiteral("acc01");
    DbFault::arm(masterPath, false);
    EXPECT_FALSE(EditDxUserToMdb(QStringLiteral("1"), QStringLiteral("acc02"), QString(), QStringLiteral("0")));
    DbFault::disarm();
    // The record and the label change only after the write has succeeded, so a failure leaves the
    // old channel in use.
    EXPECT_EQ(master.gDxSetup.DxUser.str(), QStringLiteral("acc01"));
    EXPECT_TRUE(labels.isEmpty());
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    const MsgBoxCall& box = fakes().prompter.calls.first();
    // Only the beginning is compared, since the rest depends on the errors the database reports.
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("SQLite reported "))) << box.text.toStdString();
    EXPECT_EQ(box.title, QString());
    EXPECT_EQ(box.icon, MsgIcon::None);
    EXPECT_EQ(column(masterPath, QStringLiteral("DxUser")).toString(), QString());

    // Without the row nothing is saved either, and that is no success.
    ExecOn(masterPath, QStringLiteral("DELETE FROM dxtishidata"));
    EXPECT_FALSE(EditDxUserToMdb(QStringLiteral("1"), QStringLiteral("acc02"), QString(), QStringLiteral("0")));
    EXPECT_EQ(master.gDxSetup.DxUser.str(), QStringLiteral("acc01"));
    // The count is cumulative: one box from the armed fault and one from the missing row, so the
    // second failure is shown to the user as well.
    EXPECT_EQ(fakes().prompter.calls.size(), 2);
}

}  // namespace
