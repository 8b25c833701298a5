/*
 * Exercises the registry in the computers table, where each station has a row with its name and
 * four text flags that tell it what others have changed. Each test starts on a new database opened
 * as station "shop-pc", calls the production functions through the shared g() state, then checks
 * the rows with separate SQL on the same path. What the user would have been told is read from the
 * fake prompter. Two parameterized suites add a second connection that plays another station,
 * either holding the file during registration or writing while a loader reads.
 */
#include "core/stations.h"

#include "core/contact_cache.h"
#include "core/dx_setup.h"

#include "core/station.h"
#include "fakes/fake_services.h"
#include "platform/db.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

class StationsTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = folder.newDb();
        OpenStation(g(), path, QStringLiteral("shop-pc"));
    }
    // A fault armed by one test would otherwise still be in force for the next.
    void TearDown() override { DbFault::disarm(); }
    // Joins the flags in order, so "0100" means only flag1 is set. A missing row gives an empty
    // string, and so does a NULL in one of the flags, since SQL's || with NULL yields NULL.
    QString flagsOf(const QString& name)
    {
        return ValueOn(path, QStringLiteral("SELECT flag0 || flag1 || flag2 || flag3 FROM computers WHERE name = ?"),
                       {name})
            .toString();
    }
    // Character i of flags goes to column flag i, so pass four characters; the name is stored
    // exactly as given, without the registration code.
    void addRow(const QString& name, const QString& flags)
    {
        ExecOn(path, QStringLiteral("INSERT INTO computers (name, flag0, flag1, flag2, flag3) VALUES (?, ?, ?, ?, ?)"),
               {name, flags.mid(0, 1), flags.mid(1, 1), flags.mid(2, 1), flags.mid(3, 1)});
    }
    TestFolder folder;
    QString path;
};

TEST_F(StationsTest, RegisteringAgainKeepsTheRowAndItsFlagsSilently)
{
    AddComputerToMdb();
    EXPECT_EQ(flagsOf(QStringLiteral("SHOP-PC")), QStringLiteral("0000"));
    // Marks the row, so that a registration which replaced it would show up as "0000" below.
    ExecOn(path, QStringLiteral("UPDATE computers SET flag1 = '1'"));
    g().gComputer = QStringLiteral("Shop-PC");  // the same station, other case
    AddComputerToMdb();
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM computers")).toInt(), 1);
    EXPECT_EQ(flagsOf(QStringLiteral("SHOP-PC")), QStringLiteral("0100"));
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
}

TEST_F(StationsTest, AFailedRegistrationOtherThanARepeatIsShown)
{
    // Without the table the insert fails for a reason that is not a duplicate name, which must not
    // be swallowed like one.
    ExecOn(path, QStringLiteral("DROP TABLE computers"));
    AddComputerToMdb();
    // An ASSERT, because the lines below index calls[0] and must not run on an empty list.
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_TRUE(fakes().prompter.calls[0].text.startsWith(QStringLiteral("注册本机名失败! SQLite reported ")));
    EXPECT_EQ(fakes().prompter.calls[0].title, QStringLiteral("云雀生日提醒v5.2"));
}

// The start registers the station while another station writes the file
// (its import, a long save): a station registered before has nothing to
// write and goes on silently; one that cannot register is told so in the
// program's words, with the step that loses nothing. Real holds of a second
// connection.
struct RegisterHeldCase {
    const char* name;
    bool registered;
    const char* lock;  // the statement the other station began with
};
// GoogleTest finds this by argument type and prints the case name instead of the struct's raw
// bytes.
void PrintTo(const RegisterHeldCase& c, std::ostream* os) { *os << c.name; }

class RegisterWhileHeld : public StationsTest, public testing::WithParamInterface<RegisterHeldCase> {};

TEST_P(RegisterWhileHeld, IsSilentOrToldWithItsStep)
{
    const RegisterHeldCase& c = GetParam();
    if (c.registered)
        addRow(QStringLiteral("SHOP-PC"), QStringLiteral("0100"));
    Db other;
    ASSERT_TRUE(other.open(path, DbDefaultKey()));
    ASSERT_TRUE(other.exec(QString::fromLatin1(c.lock)));
    // Leaves every value as it is, but makes the other station's transaction a real write.
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE birthday SET About = About")));
    // Keeps the wait on the held file short; the lock is not released until the rollback below, so
    // waiting longer could not help.
    g().gCnWork->setBusyTimeout(50);
    AddComputerToMdb();
    // Must come before flagsOf, whose own read would be blocked by an exclusive hold.
    other.rollback();
    // BEGIN IMMEDIATE still lets others read, so a registered station can find its row and stay
    // silent. BEGIN EXCLUSIVE shuts out readers as well, so even a registered station cannot tell.
    // Of the four cases only "registered_write_under_way" is therefore silent. The QByteArray
    // makes this a comparison of text, not of pointers.
    const bool known = c.registered && QByteArray(c.lock) != "BEGIN EXCLUSIVE";
    if (known) {
        EXPECT_TRUE(fakes().prompter.calls.isEmpty());
    } else {
        ASSERT_EQ(fakes().prompter.calls.size(), 1);
        EXPECT_EQ(fakes().prompter.calls[0].text,
                  QStringLiteral("注册本机名失败:数据库文件") + path +
                      QStringLiteral("正被其他站点占用(例如正在导入联系人或保存大量记录)!\n"
                                     "请等其他站点的这项操作完成后重新启动,否则本站这次运行时可能不会随其他站点的修改自动刷新。"));
    }
    EXPECT_EQ(flagsOf(QStringLiteral("SHOP-PC")), c.registered ? QStringLiteral("0100") : QString());
    // The step followed: the next start registers the station.
    fakes().prompter.calls.clear();
    AddComputerToMdb();
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
    EXPECT_EQ(flagsOf(QStringLiteral("SHOP-PC")), c.registered ? QStringLiteral("0100") : QStringLiteral("0000"));
}

// The names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Holds, RegisterWhileHeld,
    testing::Values(RegisterHeldCase{"registered_write_under_way", true, "BEGIN IMMEDIATE"},
                    RegisterHeldCase{"new_write_under_way", false, "BEGIN IMMEDIATE"},
                    RegisterHeldCase{"registered_file_held_whole", true, "BEGIN EXCLUSIVE"},
                    RegisterHeldCase{"new_file_held_whole", false, "BEGIN EXCLUSIVE"}),
    [](const testing::TestParamInfo<RegisterHeldCase>& i) { return std::string(i.param.name); });

// A damaged table is told as damage, not by SQLite's words.
TEST_F(StationsTest, ARegistrationOnADamagedTableIsToldAsDamage)
{
    OpenDamaged(g(), folder, QStringLiteral("computers"), QStringLiteral("shop-pc"));
    AddComputerToMdb();
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].text, DamageText(QStringLiteral("注册本机名失败")));
    EXPECT_EQ(fakes().prompter.calls[0].icon, MsgIcon::Critical);
}

TEST_F(StationsTest, OnlyTheText1IsASetFlag)
{
    // One true value and three near misses: NULL, empty text and other text all read as unset, and
    // none of them makes the call fail.
    ExecOn(path, QStringLiteral("INSERT INTO computers (name, flag0, flag1, flag2, flag3) VALUES ('SHOP-PC', '1', NULL, '', 'x')"));
    std::array<bool, 4> flags{};
    EXPECT_EQ(GetMyFlags(flags), 1);
    EXPECT_EQ(flags, (std::array<bool, 4>{true, false, false, false}));
}

TEST_F(StationsTest, AStationWithoutARowReadsFourUnsetFlags)
{
    std::array<bool, 4> flags{};
    EXPECT_EQ(GetMyFlags(flags), 1);
    EXPECT_EQ(flags, (std::array<bool, 4>{}));
}

TEST_F(StationsTest, ALostFileReadsAsTheNetworkFault)
{
    AddComputerToMdb();
    // Armed only after the registration, which needs the file; the lost file is then reported as
    // -2, not as unset flags.
    DbFault::arm(path);
    std::array<bool, 4> flags{};
    EXPECT_EQ(GetMyFlags(flags), -2);
}

// An earlier version kept a station's name cut to 20 characters where its
// queue rows held it: the one longer station it begins stands for it, found
// as the table keeps names (upper case) and spelt as the station spells
// itself. Linux host names are mostly lower case.
TEST_F(StationsTest, ACutNameStandsForTheOneStationItBegins)
{
    const QString cut = QStringLiteral("收银台一号机收银台一号机ABCDEFGH");  // 20 characters
    ASSERT_EQ(cut.size(), 20);
    struct Case {
        const char* name;
        QStringList stations;
        QString asked, found;
        QString computer = QStringLiteral("shop-pc");  // this station's gComputer
    } const cases[] = {
        {"one longer", {cut + QStringLiteral("-2024")}, cut, cut + QStringLiteral("-2024")},
        {"two longer", {cut + QStringLiteral("-A"), cut + QStringLiteral("-B")}, cut, cut},
        {"itself too", {cut, cut + QStringLiteral("-A")}, cut, cut},
        {"none", {QStringLiteral("FRONT")}, cut, cut},
        {"not cut", {cut + QStringLiteral("-A")}, cut.left(19), cut.left(19)},
        {"this station in lower case", {QStringLiteral("ZHANG-THINKPAD-T480S-SHOP")},
         QStringLiteral("zhang-thinkpad-t480s"), QStringLiteral("zhang-thinkpad-t480s-shop"),
         QStringLiteral("zhang-thinkpad-t480s-shop")},
        {"this station in mixed case", {QStringLiteral("ZHANG-THINKPAD-T480S-SHOP")},
         QStringLiteral("Zhang-ThinkPad-T480s"), QStringLiteral("Zhang-ThinkPad-T480s-Shop"),
         QStringLiteral("Zhang-ThinkPad-T480s-Shop")},
        {"another station in lower case", {QStringLiteral("LI-DESKTOP-FRONT-ROOM-2")},
         QStringLiteral("li-desktop-front-roo"), QStringLiteral("li-desktop-front-room-2")},
        {"another station in capitals", {QStringLiteral("LI-DESKTOP-FRONT-ROOM-2")},
         QStringLiteral("LI-DESKTOP-FRONT-ROO"), QStringLiteral("LI-DESKTOP-FRONT-ROOM-2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows left from the previous case could count as a second match and change the answer.
        ExecOn(path, QStringLiteral("DELETE FROM computers"));
        for (const QString& s : c.stations)
            addRow(s, QStringLiteral("0000"));
        // Decides the spelling of the result: this station's own name comes back as gComputer has
        // it, even in mixed case, while another station's follows the case of the name asked for.
        g().gComputer = c.computer;
        EXPECT_EQ(StationOfCutName(g().gCnLocal, c.asked), c.found);
    }
}

TEST_F(StationsTest, ChangesRaiseTheOtherStationsFlagsOnly)
{
    addRow(QStringLiteral("SHOP-PC"), QStringLiteral("0000"));
    addRow(QStringLiteral("DESK-2"), QStringLiteral("0000"));
    addRow(QStringLiteral("DESK-3"), QStringLiteral("0001"));
    // The station is "shop-pc" but its row is "SHOP-PC", so leaving itself out has to work across
    // case. Raising adds to what is set: DESK-3 goes from "0001" to "1011".
    SetOtherFlag0();
    SetOtherFlag2();
    EXPECT_EQ(flagsOf(QStringLiteral("SHOP-PC")), QStringLiteral("0000"));
    EXPECT_EQ(flagsOf(QStringLiteral("DESK-2")), QStringLiteral("1010"));
    EXPECT_EQ(flagsOf(QStringLiteral("DESK-3")), QStringLiteral("1011"));

    // flag3 is set too, to show that clearing flag0 lowers that flag alone, and only in this
    // station's row.
    ExecOn(path, QStringLiteral("UPDATE computers SET flag0 = '1', flag3 = '1' WHERE name = 'SHOP-PC'"));
    ClearMyFlag0();
    EXPECT_EQ(flagsOf(QStringLiteral("SHOP-PC")), QStringLiteral("0001"));
    EXPECT_EQ(flagsOf(QStringLiteral("DESK-2")), QStringLiteral("1010"));
}

TEST_F(StationsTest, AStationWithoutANameRaisesEveryNamedStation)
{
    addRow(QStringLiteral("DESK-2"), QStringLiteral("0000"));
    g().gComputer.clear();
    // Registers a row under the empty name; the last check finds it with "0000", so the station
    // did not raise its own flag.
    AddComputerToMdb();
    SetOtherFlag1();
    EXPECT_EQ(flagsOf(QStringLiteral("DESK-2")), QStringLiteral("0100"));
    EXPECT_EQ(flagsOf(QString()), QStringLiteral("0000"));
}

// Another station changes the data and raises this station's flag while the
// loader reads: its write waits for the loader's commit, so the raise comes
// after the lowering and the next poll reloads.
struct RaceCase {
    const char* name;
    int flag;
    int (*load)();
    // Installs the callback in a UI hook that the loader calls midway, which puts the peer's write
    // inside the load without threads.
    void (*hook)(const std::function<void()>& during);
};
void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.name; }

class FlagRace : public StationsTest, public testing::WithParamInterface<RaceCase> {};

TEST_P(FlagRace, AChangeDuringTheLoadKeepsTheFlagRaised)
{
    const RaceCase c = GetParam();
    AddComputerToMdb();
    Db peer;
    ASSERT_TRUE(peer.open(path, QStringLiteral("913748")));
    // The peer runs on the loader's own thread, so waiting for the lock would be pointless: the
    // loader cannot commit until the callback returns.
    peer.setBusyTimeout(0);
    const QString raise = QStringLiteral("UPDATE computers SET flag%1 = '1' WHERE name <> 'DESK-2'").arg(c.flag);
    bool raised = false;
    int tries = 0;
    c.hook([&] {
        // Only the first call tries the write; later calls are just counted.
        if (tries++ == 0)  // while the loader reads
            raised = peer.exec(raise);
    });
    ASSERT_EQ(c.load(), 1);
    // Proves the hook ran; otherwise raised would be false without any write having been tried.
    EXPECT_GT(tries, 0);
    EXPECT_FALSE(raised) << "the change slipped in between the read and the lowering";
    if (!raised) {
        // The load has returned and its lock is gone, so the same statement now succeeds even with
        // no busy timeout.
        ASSERT_TRUE(peer.exec(raise));  // the other station's retry
    }
    EXPECT_EQ(flagsOf(QStringLiteral("SHOP-PC")).mid(c.flag, 1), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(
    Loaders, FlagRace,
    testing::Values(RaceCase{"contacts", 1, &GetBirthFromMdb,
                             [](const std::function<void()>& during) {
                                 // Captures during by value, because the stored UI callback
                                 // outlives the reference passed to the hook.
                                 g().ui.setPanel = [during](int, const QString&) { during(); };
                             }},
                    RaceCase{"sms_settings", 2, &GetDxSetupFromMdb,
                             [](const std::function<void()>& during) {
                                 g().ui.setDxUserLabel = [during](const QString&) { during(); };
                             }}),
    [](const testing::TestParamInfo<RaceCase>& i) { return std::string(i.param.name); });

}  // namespace
