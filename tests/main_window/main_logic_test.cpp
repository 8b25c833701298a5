/*
 * Drives MainLogic through its timer run, its binding (ProcInit), its exit and a slave's loss and
 * recovery of the master. The logic sees the outside only through a fake port, a set clock and
 * recorded neighbours, while contacts and settings sit in real database files in a test folder.
 * Each test arranges the current station g() and its file, calls the logic, then compares recorded
 * calls, panel texts, station fields or rows. What ProcInit reads must be in the file before it
 * runs; SMS settings put straight into g() must come after it. Slave tests keep a StationScope
 * open so that g() is the slave.
 */
#include "main_window/main_logic.h"

#include "core/database.h"
#include "core/lunar.h"
#include "core/station.h"
#include "core/stations.h"
#include "fakes/fake_main_port.h"
#include "fakes/fake_services.h"
#include "fakes/recording_neighbours.h"
#include "platform/db.h"
#include "support/test_contacts.h"
#include "support/station_pair.h"
#include "support/test_db.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

class MainLogicTest : public testing::Test {
protected:
    // The clock is fixed before the station opens, so that each test starts on Friday 3 May 2024
    // at 10:30. The expected day counts, ages and date texts are worked out from that day.
    void SetUp() override
    {
        InitNlInfo();
        fakes().clock.set(QDateTime(QDate(2024, 5, 3), QTime(10, 30)));
        path = folder.newDb();
        OpenStation(g(), path, QStringLiteral("MASTER"));
    }
    // An armed fault is not tied to the fixture object, so one left standing would reach into the
    // next test.
    void TearDown() override { DbFault::disarm(); }
    // Moves only the time and stays on 3 May; a test that needs another day sets the clock itself.
    void at(int h, int m, int s = 0) { fakes().clock.set(QDateTime(QDate(2024, 5, 3), QTime(h, m, s))); }
    // A contact whose birthday is in two days, so there is something to remind of.
    void addComingBirthday()
    {
        // Seen from 3 May 2024, 5 May is two days off and the contact turns 2024 - 1990 = 34. The
        // row goes to whatever file path names at the time, which in the slave fixture is the
        // master's.
        AddContactOn(path, TestContact(QStringLiteral("甲"))
                               .set(QStringLiteral("Type"), QStringLiteral("客户"))
                               .set(QStringLiteral("Class"), QString())
                               .set(QStringLiteral("Tel"), QString())
                               .set(QStringLiteral("strSr"), QStringLiteral("公历1990年 05月05日"))
                               .set(QStringLiteral("intNums"), 3));
    }

    TestFolder folder;
    QString path;
    RecordingNeighbours n;
    FakeMainPort port;
};

TEST_F(MainLogicTest, ComposersRunOnTicksOneFourSevenAndTheResetOnOneAnd1501)
{
    MainLogic logic(port);
    g().gDxSetup.DxUserFlag = QStringLiteral("1");
    QList<int> composerTicks, resetTicks;
    // The clock stands still during the loop, so the turns come from the number of calls and not
    // from the time of day.
    for (int tick = 1; tick <= 1501; ++tick) {
        // Counts taken before and after the call turn the recorder's running totals into the tick
        // numbers at which something ran.
        const int sr = n.sms.count(QStringLiteral("ProcSrDx"));
        const int reset = n.sms.count(QStringLiteral("ResetDxSendFlags"));
        logic.Timer1_Timer();
        if (n.sms.count(QStringLiteral("ProcSrDx")) > sr)
            composerTicks << tick;
        if (n.sms.count(QStringLiteral("ResetDxSendFlags")) > reset)
            resetTicks << tick;
    }
    EXPECT_EQ(composerTicks.mid(0, 3), (QList<int>{1, 4, 7}));
    // One run in three ticks from tick 1: 1 + 3 * 500 = 1501, so the last tick is a run too and
    // makes 501.
    EXPECT_EQ(composerTicks.size(), 501);
    // The reset comes back after 1500 ticks, which the loop just reaches with its last one.
    EXPECT_EQ(resetTicks, (QList<int>{1, 1501}));
}

TEST_F(MainLogicTest, WithoutAChannelNoComposerRunsButTheResetDoes)
{
    MainLogic logic(port);
    g().gDxSetup.DxUserFlag = QStringLiteral("0");
    logic.Timer1_Timer();
    // The whole list is compared, so any composer that ran by mistake would show here, not just
    // ProcSrDx.
    EXPECT_EQ(n.sms.calls, QStringList{QStringLiteral("ResetDxSendFlags")});
}

// While SMS wait for a file's upgrade nothing is composed; each minute asks
// again (the engine tries the upgrade and says why), and once it landed the
// composers run at their next turn.
TEST_F(MainLogicTest, NothingIsComposedWhileSmsWaitForAnUpgrade)
{
    MainLogic logic(port);
    g().gDxSetup.DxUserFlag = QStringLiteral("1");
    // Tick 1 would be a composer turn; with the schema not ready it passes unused and only the
    // reset is recorded.
    n.sms.schemaReady = false;
    logic.Timer1_Timer();
    EXPECT_EQ(n.sms.calls, QStringList{QStringLiteral("ResetDxSendFlags")});
    n.sms.schemaReady = true;
    // Ticks 2 and 3 are no composer turns, so the missed turn is not made up early: the first
    // ProcSrDx comes at tick 4.
    for (int tick = 2; tick <= 4; ++tick)
        logic.Timer1_Timer();
    EXPECT_EQ(n.sms.count(QStringLiteral("ProcSrDx")), 1);
    // One check for each of the four ticks, also for those on which no composer is due.
    EXPECT_EQ(n.sms.schemaChecks, 4);
}

// One row of the composer table. The expected calls are compared as a list, so their order counts
// as well.
struct ComposerCase {
    const char* name;
    std::function<void(Station&)> arrange;
    QStringList expected;
};

// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const ComposerCase& c, std::ostream* os) { *os << c.name; }

class ComposerConditions : public MainLogicTest, public testing::WithParamInterface<ComposerCase> {};

TEST_P(ComposerConditions, EachComposerRunsUnderItsCondition)
{
    Station& s = g();
    s.gDxSetup.DxUserFlag = QStringLiteral("1");
    s.gSetup.intManyue = 1;
    // Runs after the defaults above, so a case can overrule them, as child_module_off does with
    // intManyue.
    GetParam().arrange(s);
    MainLogic logic(port);
    logic.Timer1_Timer();
    // The first tick also runs the reset, which is no composer and would spoil the comparison.
    n.sms.calls.removeAll(QStringLiteral("ResetDxSendFlags"));
    EXPECT_EQ(n.sms.calls, GetParam().expected);
}

// With a channel set these two run whatever the slot flags say, so each expected list begins with
// them.
const QStringList kAlways{QStringLiteral("ProcSrDx"), QStringLiteral("ProcHrDx")};

INSTANTIATE_TEST_SUITE_P(
    Slots, ComposerConditions,
    testing::Values(
        ComposerCase{"none_switched_on", [](Station&) {}, kAlways},
        ComposerCase{"full_month",
                     [](Station& s) {
                         s.gDxSetup.DxTxFlags[16] = QStringLiteral("1");
                         s.gDxSetup.DxTxContent[16] = QStringLiteral("满月快乐");
                     },
                     kAlways + QStringList{QStringLiteral("ProcMyDx")}},
        ComposerCase{"full_month_without_text",
                     [](Station& s) {
                         s.gDxSetup.DxTxFlags[16] = QStringLiteral("1");
                         // A text of blanks counts as no text, so the switched-on slot still sends
                         // nothing.
                         s.gDxSetup.DxTxContent[16] = QStringLiteral("  ");
                     },
                     kAlways},
        ComposerCase{"child_module_off",
                     [](Station& s) {
                         // With intManyue at 0, slots 16 to 19 stay silent although their flags,
                         // their texts and gCzDxHave are all set.
                         s.gSetup.intManyue = 0;
                         for (int k : {16, 17, 18, 19}) {
                             s.gDxSetup.DxTxFlags[size_t(k)] = QStringLiteral("1");
                             s.gDxSetup.DxTxContent[size_t(k)] = QStringLiteral("x");
                         }
                         s.gCzDxHave = true;
                     },
                     kAlways},
        ComposerCase{"all",
                     [](Station& s) {
                         // All six slots on gives six more calls in a fixed order after kAlways.
                         // The last carries true here on the master; an online slave passes false.
                         for (int k : {16, 17, 18, 19, 20, 21}) {
                             s.gDxSetup.DxTxFlags[size_t(k)] = QStringLiteral("1");
                             s.gDxSetup.DxTxContent[size_t(k)] = QStringLiteral("x");
                         }
                         s.gCzDxHave = true;
                     },
                     kAlways + QStringList{QStringLiteral("ProcMyDx"), QStringLiteral("Proc100Dx"),
                                           QStringLiteral("ProcBsDx"), QStringLiteral("ProcCzDx"),
                                           QStringLiteral("ProcFjDx"), QStringLiteral("SendJsDx(true)")}},
        ComposerCase{"growth_without_list",
                     [](Station& s) {
                         s.gDxSetup.DxTxFlags[19] = QStringLiteral("1");
                         s.gCzDxHave = false;
                     },
                     kAlways}),
    [](const testing::TestParamInfo<ComposerCase>& i) { return std::string(i.param.name); });

TEST_F(MainLogicTest, AnHourFiresAtItsMinuteZeroOnly)
{
    // The contact must be in the file before ProcInit, which loads the contacts and so sets
    // gBirthHave.
    addComingBirthday();
    MainLogic logic(port);
    logic.ProcInit(true);
    g().gSetup.strQpTime = QStringLiteral("9:00");
    g().gSetup.strMcTime = QStringLiteral("9");  // no ":": never due
    g().gSetup.intMusic = 1;
    g().gSetup.intMcTime = 1;
    // Without a loaded birthday there would be no balloon at all, and the checks below would fail
    // for the wrong reason.
    ASSERT_TRUE(g().gBirthHave) << port.calls.join(',').toStdString();
    // A run without the argument looks at the current minute alone: 9:01 is past the hour and
    // fires nothing, while 9:00:30 fires, since the seconds do not matter.
    at(9, 1);
    logic.Timer1_Timer();
    EXPECT_TRUE(port.balloons.isEmpty());
    at(9, 0, 30);
    logic.Timer1_Timer();
    ASSERT_EQ(port.balloons.size(), 1);
    EXPECT_TRUE(port.balloons[0].startsWith(QStringLiteral("tx:甲生日还有2天")));
    EXPECT_TRUE(port.timerOn(FrmTimer::TimerTray));
    EXPECT_EQ(port.count(QStringLiteral("showFloating")), 1);
    // Music is switched on, but its hour "9" has no colon, so the run at 9:00 plays nothing.
    EXPECT_TRUE(fakes().music.played.isEmpty());
    // The ticker text carries the same two days as the balloon, and the age 34 at the end of the
    // brackets.
    EXPECT_EQ(g().gNotify, QStringLiteral("甲生日还有2天[客户,,,34岁]"));
}

TEST_F(MainLogicTest, ALateTimedRunStillFiresTheHourItSkippedOnce)
{
    addComingBirthday();
    MainLogic logic(port);
    logic.ProcInit(true);
    // The first timed run sets the point from which the next one looks back. From 8:59:58 to
    // 9:01:05 the span holds 9:00, so the reminder fires; from there to 9:02:00 it does not, so
    // the count stays at 1.
    at(8, 59, 58);
    logic.Timer1_Timer(true);
    at(9, 1, 5);  // the 09:00 run came late
    logic.Timer1_Timer(true);
    EXPECT_EQ(port.balloons.size(), 1);
    at(9, 2, 0);
    logic.Timer1_Timer(true);
    EXPECT_EQ(port.balloons.size(), 1);
}

TEST_F(MainLogicTest, TheFloatingWindowWaitsForNoModalDialog)
{
    addComingBirthday();
    MainLogic logic(port);
    logic.ProcInit(true);
    // An open modal dialog holds back only the floating window; the balloon still appears.
    g().gModal = 1;
    at(9, 0);
    logic.Timer1_Timer();
    EXPECT_EQ(port.count(QStringLiteral("showFloating")), 0);
    EXPECT_EQ(port.balloons.size(), 1);
}

TEST_F(MainLogicTest, NothingComingEmptiesTheTickerAndTipsTheDate)
{
    MainLogic logic(port);
    logic.ProcInit(true);
    // A leftover text, so that an empty ticker afterwards proves the run cleared it.
    g().gNotify = QStringLiteral("old");
    logic.Timer1_Timer();
    EXPECT_TRUE(g().gNotify.isEmpty());
    EXPECT_TRUE(port.tip.startsWith(QStringLiteral("公历2024年05月03日(星期五)")));
}

TEST_F(MainLogicTest, TheDaysNoteListsAreBuiltOnceAtOrAfter0001)
{
    MainLogic logic(port);
    // ProcInit is left out on purpose here: it calls GetJsDxList itself and would raise the count
    // checked below.
    fakes().clock.set(QDateTime(QDate(2024, 5, 4), QTime(0, 0)));
    logic.Timer1_Timer();
    EXPECT_EQ(n.notes.count(QStringLiteral("GetJsTxToday")), 0);
    fakes().clock.set(QDateTime(QDate(2024, 5, 4), QTime(0, 1)));
    logic.Timer1_Timer();
    // A second run within the same minute must not build the lists again; ProcJsNotify, in
    // contrast, runs on each of the three ticks.
    logic.Timer1_Timer();
    EXPECT_EQ(n.notes.count(QStringLiteral("GetJsTxToday")), 1);
    EXPECT_EQ(n.notes.count(QStringLiteral("GetJsDxList")), 1);
    EXPECT_EQ(n.notes.count(QStringLiteral("ProcJsNotify")), 3);
}

TEST_F(MainLogicTest, LoadingAMasterBindsItAndStartsTheRelay)
{
    MainLogic logic(port);
    logic.ProcInit(true);
    // The addresses are compared: the work connection is a pointer, and on a master it must point
    // at the station's own local connection.
    EXPECT_EQ(g().gCnWork, &g().gCnLocal);
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM computers WHERE name = 'MASTER'")).toInt(), 1);
    // A master without a modem runs the relay timer and leaves the stack timer off; with a modem,
    // as in the next test, it is the other way round.
    EXPECT_TRUE(port.timerOn(FrmTimer::tmrCS_sjdx));
    EXPECT_FALSE(port.timerOn(FrmTimer::tmrSjDxStack));
    EXPECT_EQ(port.selected, 1);  // 客户
    EXPECT_EQ(n.notes.count(QStringLiteral("GetJsDxList")), 1);
}

TEST_F(MainLogicTest, AModemMasterOpensItsCardsAtLoadOnly)
{
    // Written to the file and not to g(), because ProcInit reads the SMS settings from there.
    ExecOn(path, QStringLiteral("UPDATE dxtishidata SET DxUserFlag = '1', DxUser = 'M1', DxUserCom = '/dev/ttyUSB0'"));
    MainLogic logic(port);
    logic.ProcInit(true);
    // The send flags left in the stack are reset before the cards open, and the order is part of
    // the check.
    EXPECT_EQ(n.sms.calls, (QStringList{QStringLiteral("ResetAllSjDxStackSendFlag"), QStringLiteral("OpenSjCards")}));
    EXPECT_TRUE(port.timerOn(FrmTimer::tmrSjDxStack));
    EXPECT_FALSE(port.timerOn(FrmTimer::tmrCS_sjdx));
    // Emptied so that the rebinding with load false has to show that it neither resets the stack
    // nor opens the cards again.
    n.sms.calls.clear();
    logic.ProcInit(false);
    EXPECT_TRUE(n.sms.calls.isEmpty());
}

// The tab shown after the binding.
struct StartTabCase {
    const char* name;
    const char* initType;
    bool load;
    int modal;
    int selected;       // 0: none selected, the current tab is shown
    bool noFocus;
};
void PrintTo(const StartTabCase& c, std::ostream* os) { *os << c.name; }

class StartTab : public MainLogicTest, public testing::WithParamInterface<StartTabCase> {};

TEST_P(StartTab, FollowsTheSettingAtLoadOnly)
{
    const StartTabCase c = GetParam();
    g().gSetup.strInitType = QString::fromUtf8(c.initType);
    g().gModal = c.modal;
    MainLogic logic(port);
    logic.ProcInit(c.load);
    EXPECT_EQ(port.selected, c.selected);
    // Exactly one of two things happens: a tab is selected through the port, or the current one is
    // shown by a single click call.
    EXPECT_EQ(port.count(QStringLiteral("TabStrip1_Click")), c.selected ? 0 : 1);
    // The cases expect the flag at load and also when rebinding under an open dialog; a plain
    // rebinding leaves it off.
    EXPECT_EQ(g().gTabNoFocus, c.noFocus);
}

// A caption is matched whole after trimming: " 其他  " finds tab 8, while "客" is only the start of
// 客户 and finds none. A rebinding ignores the setting.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartTab,
    testing::Values(StartTabCase{"caption", "同事", true, 0, 2, true},
                    StartTabCase{"caption_with_blanks", " 其他  ", true, 0, 8, true},
                    StartTabCase{"no_caption", "客", true, 0, 0, true},
                    StartTabCase{"empty", "", true, 0, 0, true},
                    StartTabCase{"rebinding", "同事", false, 0, 0, false},
                    StartTabCase{"rebinding_under_a_dialog", "同事", false, 1, 0, true}),
    [](const testing::TestParamInfo<StartTabCase>& i) { return std::string(i.param.name); });

// A damaged database's warning stands on panel 1: a text put in front of it
// (a find's status, a window's) gives way to it at the next minute, and with
// no warning standing the text stays.
TEST_F(MainLogicTest, ATextInFrontOfAStandingWarningGivesWayAtTheMinute)
{
    QString panel1;
    g().ui.setPanel = [&panel1](int panel, const QString& text) {
        if (panel == 1)
            panel1 = text;
    };
    MainLogic logic(port);
    // Both rounds share one logic object, so the warning is cleared first and put up only in the
    // second round.
    for (const bool standing : {false, true}) {
        SCOPED_TRACE(standing);
        const QString warning = QStringLiteral("严重警告:数据库已损坏,记事类别读取失败!");
        g().gStandingWarning.clear();
        if (standing)
            StandOnPanel1(warning);
        // Written after the warning, so it covers it, as a find's status would.
        SetPanel(1, QStringLiteral("按姓名查询,共找到2条生日记录！"));
        // The second round sets the same 10:31 again, so it is the run itself that brings the
        // warning back, not a change of the minute.
        at(10, 31);
        logic.Timer1_Timer(true);
        EXPECT_EQ(panel1, standing ? warning : QStringLiteral("按姓名查询,共找到2条生日记录！"));
    }
}

// A loader that fails with -1 names its data on panel 1; the contact lists are
// filled whatever happened.
struct LoaderFailure {
    // The table to drop; it also serves as the test's name, so it may hold only letters, digits
    // and underscores.
    const char* table;
    const char* message;
};
void PrintTo(const LoaderFailure& c, std::ostream* os) { *os << c.table; }

class LoaderFails : public MainLogicTest, public testing::WithParamInterface<LoaderFailure> {};

TEST_P(LoaderFails, ShowsItsTextOnPanelOne)
{
    QStringList panel1;
    g().ui.setPanel = [&panel1](int panel, const QString& text) {
        if (panel == 1)
            panel1 << text;
    };
    // Dropped before the binding, so that the loader's own read fails while the file still opens.
    ExecOn(path, QStringLiteral("DROP TABLE %1").arg(QLatin1String(GetParam().table)));
    MainLogic logic(port);
    logic.ProcInit(true);
    // Later messages (the contact backup's) may follow it.
    EXPECT_TRUE(panel1.contains(QString::fromUtf8(GetParam().message))) << panel1.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(port.count(QStringLiteral("MyDisplayBirth")), 1);
}

INSTANTIATE_TEST_SUITE_P(Loaders, LoaderFails,
                         testing::Values(LoaderFailure{"TabType", "共享冲突,获取生日类别信息出错!"},
                                         LoaderFailure{"birthday", "共享冲突,读取生日记录出错!"},
                                         LoaderFailure{"dxtishidata", "共享冲突,读取短信设置信息出错!"},
                                         LoaderFailure{"CzDx", "共享冲突,获取成长短信出错!"}),
                         [](const testing::TestParamInfo<LoaderFailure>& i) { return std::string(i.param.table); });

// ---------------------------------------------------------------------------
// A slave and its master on two files.

class SlaveLoopTest : public MainLogicTest {
protected:
    // The base setup comes first because it sets the clock and opens the default station. The
    // master enters itself in its computers table under a scope of its own, which closes before
    // the slave's begins. From then on path names the master's file, so addComingBirthday writes
    // there.
    void SetUp() override
    {
        MainLogicTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(pair.open());
        {
            StationScope scope(master);
            AddComputerToMdb();
        }
        path = masterPath;
        slaveScope = std::make_unique<StationScope>(pair.slave);
    }
    // Ends the slave's scope before the base teardown, so that g() no longer refers to the slave
    // when the rest is cleared.
    void TearDown() override
    {
        slaveScope.reset();
        MainLogicTest::TearDown();
    }
    StationPair pair;
    Station& master = pair.master;
    const QString& masterPath = pair.masterPath;
    // Held by pointer because the scope has to outlast SetUp and cover the whole test body.
    // Members are destroyed in reverse order, so it goes before pair in any case.
    std::unique_ptr<StationScope> slaveScope;
};

TEST_F(SlaveLoopTest, AnOnlineSlaveRegistersAndSeesTheMastersChanges)
{
    MainLogic logic(port);
    logic.ProcInit(true);
    EXPECT_EQ(g().gCnWork, &g().gCnServer);
    EXPECT_EQ(RoleText(), QStringLiteral("从站[联机]"));
    EXPECT_FALSE(port.timerOn(FrmTimer::tmrCS_sjdx));
    // Added after the binding, so the slave can learn of it only through the flag that the master
    // raises next.
    addComingBirthday();
    {
        StationScope scope(master);
        SetOtherFlag1();
    }
    // Forgets the binding's own calls, so that the first two recorded ones are those of the
    // reload.
    port.calls.clear();
    logic.Timer1_Timer();
    EXPECT_EQ(g().gBirth.size(), 1u);
    EXPECT_EQ(port.calls.mid(0, 2), (QStringList{QStringLiteral("MyDisplayBirth"), QStringLiteral("TabStrip1_Click")}));
    // The slave takes its flag back once it has reloaded; left at 1 it would ask for the reload
    // again.
    EXPECT_EQ(ValueOn(masterPath, QStringLiteral("SELECT flag1 FROM computers WHERE name = 'SLAVE'")).toString(),
              QStringLiteral("0"));
}

// A port that loses the master's file at a chosen point of the binding.
class LosingPort : public FakeMainPort {
public:
    QString at;  // "start", "display" (after the contacts), "relay" (after the SMS settings)
    QString masterPath;
    // Called at each point of the binding, but only the point named in at arms the fault.
    void arm(const QString& point)
    {
        if (point == at)
            DbFault::arm(masterPath);
    }
    // The base call goes first, so the call is recorded before the file is lost. The contacts have
    // been read from the master by then.
    void MyDisplayBirth() override
    {
        FakeMainPort::MyDisplayBirth();
        arm(QStringLiteral("display"));
    }
    // Setting the relay timer, on or off, serves as the mark that the SMS settings have been read.
    void setTimer(FrmTimer t, bool on) override
    {
        FakeMainPort::setTimer(t, on);
        if (t == FrmTimer::tmrCS_sjdx)
            arm(QStringLiteral("relay"));
    }
};

class LoaderLosesTheMaster : public SlaveLoopTest, public testing::WithParamInterface<const char*> {};

// The loader's -2 takes the slave offline; the binding runs again on the
// local copy and the outer run goes on there.
TEST_P(LoaderLosesTheMaster, TakesTheSlaveOffline)
{
    addComingBirthday();  // in the master's file only
    QStringList panel1;
    g().ui.setPanel = [&panel1](int panel, const QString& text) {
        if (panel == 1)
            panel1 << text;
    };
    LosingPort losing;
    losing.at = QString::fromUtf8(GetParam());
    losing.masterPath = masterPath;
    // Takes effect only for the "start" case, where the master is gone before the binding begins.
    losing.arm(QStringLiteral("start"));
    MainLogic logic(losing);
    logic.ProcInit(true);
    EXPECT_FALSE(g().gOnLine);
    EXPECT_EQ(g().gCnWork, &g().gCnLocal);
    EXPECT_FALSE(g().gCnServer.isOpen());
    EXPECT_EQ(RoleText(), QStringLiteral("从站[脱机]"));
    // At "display" and "relay" the master's contact had already been loaded, so an empty list
    // proves that the local copy was read afterwards.
    EXPECT_TRUE(g().gBirth.empty());  // the local copy holds no contact
    // A second click would mean that the outer run had shown the tab again after the inner one.
    EXPECT_EQ(losing.count(QStringLiteral("TabStrip1_Click")), 1);  // the inner binding's
    EXPECT_FALSE(losing.timerOn(FrmTimer::tmrCS_sjdx));
    // A lost master leads to the offline switch and not to the sharing-conflict texts that a
    // failed loader shows.
    for (const QString& text : panel1)
        EXPECT_FALSE(text.contains(QStringLiteral("共享冲突"))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Points, LoaderLosesTheMaster, testing::Values("start", "display", "relay"));

TEST_F(SlaveLoopTest, AnOpenEditorHoldsTheContactReloadBack)
{
    MainLogic logic(port);
    logic.ProcInit(true);
    addComingBirthday();
    {
        StationScope scope(master);
        SetOtherFlag1();
    }
    // The reload is put off, not dropped: the tick leaves the change pending, and the first tick
    // after the editor closes loads the contact.
    g().gAddEditOpen = true;
    logic.Timer1_Timer();
    EXPECT_TRUE(g().gBirth.empty());
    g().gAddEditOpen = false;
    logic.Timer1_Timer();
    EXPECT_EQ(g().gBirth.size(), 1u);
}

TEST_F(SlaveLoopTest, ALostMasterTakesTheSlaveOfflineAndItComesBack)
{
    MainLogic logic(port);
    logic.ProcInit(true);
    DbFault::arm(masterPath);
    logic.Timer1_Timer();
    EXPECT_FALSE(g().gOnLine);
    EXPECT_EQ(g().gCnWork, &g().gCnLocal);
    EXPECT_EQ(RoleText(), QStringLiteral("从站[脱机]"));
    EXPECT_FALSE(port.timerOn(FrmTimer::tmrCS_sjdx));

    logic.Timer1_Timer();  // still unreachable: stays offline, silently
    EXPECT_FALSE(g().gOnLine);

    DbFault::disarm();
    // One tick with the file back is enough: the slave is online again and works on the server
    // connection.
    logic.Timer1_Timer();
    EXPECT_TRUE(g().gOnLine);
    EXPECT_EQ(g().gCnWork, &g().gCnServer);
}

TEST_F(SlaveLoopTest, AnOpenSettingsWindowKeepsTheSlaveOnline)
{
    MainLogic logic(port);
    logic.ProcInit(true);
    // While this window is open the slave stays online although the master's file cannot be
    // reached.
    g().gDxSetupOpen = true;
    DbFault::arm(masterPath);
    logic.Timer1_Timer();
    EXPECT_TRUE(g().gOnLine);
    g().gDxSetupOpen = false;
    // The other window does not hold the switch back; it is unloaded through the port and its flag
    // cleared as the slave goes offline.
    g().gInDateOpen = true;
    logic.Timer1_Timer();
    EXPECT_FALSE(g().gOnLine);
    EXPECT_FALSE(g().gInDateOpen);
    EXPECT_EQ(port.count(QStringLiteral("unload:frmInDate")), 1);
}

TEST_F(SlaveLoopTest, AMasterPathWithRoleCKeepsTheSlaveOffline)
{
    // The file named as master now has the role C itself. The slave starts offline, so the binding
    // and the tick both have the chance to connect, and neither may do so or leave a SLAVE row
    // there.
    ExecOn(masterPath, QStringLiteral("UPDATE tishidata SET strC_S = 'C'"));
    g().gCnServer.close();
    g().gOnLine = false;
    MainLogic logic(port);
    logic.ProcInit(true);
    logic.Timer1_Timer();
    EXPECT_FALSE(g().gOnLine);
    EXPECT_EQ(ValueOn(masterPath, QStringLiteral("SELECT count(*) FROM computers WHERE name = 'SLAVE'")).toInt(), 0);
}

TEST_F(SlaveLoopTest, AnOnlineSlaveHandsItsNoteSmsToTheMaster)
{
    MainLogic logic(port);
    logic.ProcInit(true);
    // Set after ProcInit, which would otherwise replace it with the settings from the file.
    g().gDxSetup.DxUserFlag = QStringLiteral("1");
    g().gDxSetup.DxTxFlags[21] = QStringLiteral("1");
    logic.Timer1_Timer();
    // An online slave runs neither the reset nor the birthday composers; it relays what is waiting
    // and then hands over the notes.
    EXPECT_EQ(n.sms.calls, (QStringList{QStringLiteral("RelayWaiting"), QStringLiteral("SendJsDx(false)")}));
}

// ---------------------------------------------------------------------------
// The exit.

class ExitTest : public MainLogicTest {
protected:
    // A filled DxUserCom makes this a modem station, which is what lets queued SMS raise the
    // question at exit.
    void SetUp() override
    {
        MainLogicTest::SetUp();
        g().gDxSetup.DxUserFlag = QStringLiteral("1");
        g().gDxSetup.DxUserCom = QStringLiteral("/dev/ttyUSB0 /dev/ttyUSB1");
    }
};

TEST_F(ExitTest, QueuedSmsAskFirstAndNoCancels)
{
    n.sms.queued = 3;
    fakes().prompter.answers.push_back(MsgNo);
    MainLogic logic(port);
    logic.mnuExit_Click();
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    const MsgBoxCall& box = fakes().prompter.calls[0];
    EXPECT_EQ(box.text, QStringLiteral("短信堆栈中还有短信待发送，确认退出云雀生日提醒吗？"));
    EXPECT_EQ(box.title, QStringLiteral("短信设置"));
    EXPECT_EQ(box.defaultButton, MsgNo);
    // After No nothing has been hidden or unloaded and the database stays open, so the program can
    // simply go on.
    EXPECT_TRUE(port.calls.isEmpty());
    EXPECT_TRUE(g().gCnLocal.isOpen());
}

TEST_F(ExitTest, IdleCardsAreClosedAndTheProgramEndsAtOnce)
{
    // The first value is Job and the second hCom. Card 0 is open and idle; card 1 has hCom 0, so
    // no CloseComm is expected for it.
    n.sms.cards = {SjCardState{0, 5, {0, 0}, 0}, SjCardState{0, 0, {0, 0}, 0}};
    MainLogic logic(port);
    logic.mnuExit_Click();
    EXPECT_EQ(n.sms.calls,
              (QStringList{QStringLiteral("CloseComm(0)"), QStringLiteral("stopCardPump(0)"), QStringLiteral("CloseSjCards")}));
    EXPECT_EQ(port.calls, QStringList{QStringLiteral("unloadallForms")});
    EXPECT_FALSE(g().gCnLocal.isOpen());
}

TEST_F(ExitTest, ABusyCardIsWaitedForAsLongAsItWorks)
{
    // One card sending, one idle with a read pending.
    n.sms.cards = {SjCardState{3, 5, {0, 0}, 0}, SjCardState{0, 6, {-1, 0}, 0}};
    MainLogic logic(port);
    logic.mnuExit_Click();
    // The click returns at once and the waiting is left to TimerExit, with the forms hidden
    // meanwhile.
    EXPECT_TRUE(port.timerOn(FrmTimer::TimerExit));
    EXPECT_TRUE(g().gSjExit);
    EXPECT_EQ(port.balloons, QStringList{QStringLiteral("exit")});
    EXPECT_EQ(port.calls, (QStringList{QStringLiteral("HideAllForms"), QStringLiteral("DisableOther")}));
    // A card with a read pending is not closed directly; the request is left for its pump.
    EXPECT_EQ(n.sms.cards[1].CloseReq, -1);

    // No time limit of its own: a card in the middle of a send is never closed.
    for (int s = 1; s <= 120; ++s) {
        // Each round is one second, so the wait is followed for two minutes without an end.
        fakes().clock.advance(1000);
        logic.TimerExit_Timer();
    }
    EXPECT_EQ(port.count(QStringLiteral("unloadallForms")), 0);
    EXPECT_EQ(n.sms.count(QStringLiteral("CloseSjCards")), 0);
    EXPECT_EQ(n.sms.count(QStringLiteral("CloseComm(0)")), 0);
    EXPECT_TRUE(port.timerOn(FrmTimer::TimerExit));
    // The exit goes through only when neither card holds it up: the sender has finished and the
    // other port is closed.
    n.sms.cards[0].Job = 0;
    n.sms.cards[0].hCom = 0;
    n.sms.cards[1].hCom = 0;  // its pump closed it
    fakes().clock.advance(1000);
    logic.TimerExit_Timer();
    EXPECT_EQ(port.count(QStringLiteral("unloadallForms")), 1);
    EXPECT_FALSE(port.timerOn(FrmTimer::TimerExit));
    EXPECT_EQ(n.sms.count(QStringLiteral("CloseSjCards")), 1);
}

TEST_F(ExitTest, TheWaitEndsAsSoonAsTheCardsAreDone)
{
    n.sms.cards = {SjCardState{3, 5, {0, 0}, 0}};
    MainLogic logic(port);
    logic.mnuExit_Click();
    fakes().clock.advance(1000);
    logic.TimerExit_Timer();
    EXPECT_EQ(port.count(QStringLiteral("unloadallForms")), 0);
    // Only Job drops to 0 and hCom stays at 5: an open card without work or a pending read no
    // longer holds the exit back.
    n.sms.cards[0].Job = 0;  // the card finished its job
    fakes().clock.advance(1000);
    logic.TimerExit_Timer();
    EXPECT_EQ(port.count(QStringLiteral("unloadallForms")), 1);
}

TEST_F(ExitTest, AGatewayMasterAsksNothing)
{
    // Without a modem port the five queued SMS raise no question, although the channel flag is
    // still "1".
    g().gDxSetup.DxUserCom = QString();
    n.sms.queued = 5;
    MainLogic logic(port);
    logic.mnuExit_Click();
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
    EXPECT_EQ(port.calls, QStringList{QStringLiteral("unloadallForms")});
}

}  // namespace
