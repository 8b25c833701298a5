// The perpetual calendar window, offscreen: placement, navigation, the mode
// switch, tooltips and the double-clicks of both modes with scripted editors.
#include "calendar/frmCalendarWindows.h"
#include "calendar/frmWNL.h"
#include "calendar/wnl_texts.h"

#include "core/lunar.h"
#include "notes/notes_impl.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "support/test_db.h"
#include "ui/forms.h"

#include "calendar/wnl_fakes.h"
#include "support/utf8.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Base of the calendar window tests. It fixes the clock at Friday, 3 May 2024, and registers
// scripted note services; derived fixtures add contacts or notes before they open the window.
class FrmWnlTest : public testing::Test {
protected:
    void SetUp() override
    {
        InitNlInfo();
        fakes().clock.set(QDateTime(QDate(2024, 5, 3), QTime(10, 30)));
        SetCalendarWindows(&impl);
        // Counts the requests to stop the alerts, so that a test can see the effect of an
        // activation.
        g().ui.stopAlerts = [this] { ++alertStops; };
    }
    void TearDown() override
    {
        SetCalendarWindows(nullptr);
        for (const QString& name : forms().loadedNames())
            forms().unload(name);
        // Deletes the widgets queued by deleteLater now, as no event loop would do it before the
        // next test.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The mode is stored before showWnl, which reads it to decide whether a loaded window can
    // stay. The returned reference holds until the window is unloaded or replaced.
    FrmWNL& open(bool notesMode)
    {
        g().gWnlMode = notesMode;
        calendarWindows().showWnl();
        return *wnl();
    }
    // Finds the window loaded at the moment, or null. Tests that switch modes rely on the fresh
    // lookup.
    static FrmWNL* wnl() { return qobject_cast<FrmWNL*>(forms().find(QStringLiteral("frmWNL"))); }
    // Finds a widget by its object name in the current window. After a mode switch the same name
    // yields a different widget, so results must be fetched again.
    template <class T>
    T* child(const QString& name)
    {
        return wnl()->findChild<T*>(name);
    }
    // The widgets of a day cell carry the cell index as a suffix, such as lblGLDay_5 for cell 5.
    QLabel* lbl(const char* name, int cell) { return child<QLabel>(QString::fromLatin1(name) + u("_%1").arg(cell)); }
    // A tooltip (a window of its own) in the window's coordinates.
    static QRect inWindow(const QWidget* tip) { return QRect(wnl()->mapFromGlobal(tip->pos()), tip->size()); }
    // The year list starts at 1901 and the month list at 1, so May 2024 is index 123 and index 4.
    // Changing the indexes makes the window draw, just as a choice by the user does.
    void showMonth(int year, int month)
    {
        child<QComboBox>(u("cboYear"))->setCurrentIndex(year - 1901);
        child<QComboBox>(u("cboMonth"))->setCurrentIndex(month - 1);
    }

    CalendarWindowsImpl impl;
    ScriptedNotesScope scope;
    int alertStops = 0;
};

TEST_F(FrmWnlTest, OpensOnTodaysMonthAtTheBottomRightAboveTheTaskbar)
{
    FrmWNL& w = open(false);
    EXPECT_TRUE(g().gWnlOpen);
    EXPECT_EQ(w.shownYear(), 2024);
    EXPECT_EQ(w.shownMonth(), 5);
    EXPECT_EQ(child<QComboBox>(u("cboYear"))->currentText(), u("2024"));
    EXPECT_EQ(child<QComboBox>(u("cboMonth"))->currentText(), u("5"));
    const FakeScreen& screen = fakes().screen;
    // The right edge is measured against the whole screen and the lower edge against the available
    // area, which leaves the taskbar out.
    EXPECT_EQ(w.frameGeometry().right(), screen.screen.right());
    EXPECT_EQ(w.frameGeometry().bottom(), screen.available.bottom());
    EXPECT_EQ(w.windowTitle(), u("云雀生日提醒v5.2[生日提醒]"));
    EXPECT_EQ(child<QPushButton>(u("cmdSetup"))->text(), u("记事/日志(&W)"));
    EXPECT_EQ(child<QLabel>(u("lblToday"))->text(), WnlTodayText(QDate(2024, 5, 3)));
    EXPECT_TRUE(child<QLabel>(u("lblToday"))->text().startsWith(u("今天:公历2024年05月03日(星期五) 农历2024年(龙)")));
    // 1 May 2024 is a Wednesday, so cell 2 lies before the first day of the month and stays blank.
    EXPECT_EQ(lbl("lblGLDay", 2)->text(), QString());
    EXPECT_EQ(lbl("lblGLDay", cellOf(1))->text(), u("1"));
    // A festival takes the lower line in place of the lunar day.
    EXPECT_EQ(lbl("lblNLDay", cellOf(1))->text(), u("劳动节"));
    EXPECT_EQ(lbl("lblGLDay", cellOf(31))->text(), u("31"));
    // The title of each day is also kept in the global state under the cell index.
    EXPECT_EQ(g().gWnlDay[size_t(cellOf(3))], DayTitle(QDate(2024, 5, 3)));
    // Unloading has to reset the open flag, not just remove the window.
    calendarWindows().unloadWnl();
    EXPECT_FALSE(g().gWnlOpen);
}

// In January the month list's first selection is a click too: a later
// choice of the user is drawn, not today's month again.
TEST_F(FrmWnlTest, InJanuaryTheListsStillDrawWhatIsChosenLater)
{
    // The clock is changed after SetUp and before open, because the window picks its first month
    // from it.
    fakes().clock.set(QDateTime(QDate(2025, 1, 10), QTime(9, 0)));
    FrmWNL& w = open(false);
    EXPECT_EQ(w.shownMonth(), 1);
    // Index 6 is July; the year must stay at 2025.
    child<QComboBox>(u("cboMonth"))->setCurrentIndex(6);
    EXPECT_EQ(w.shownYear(), 2025);
    EXPECT_EQ(w.shownMonth(), 7);
}

// A starting month, the button to press and the month expected afterwards. A row without a button
// name tests the choice in the lists alone.
struct NavCase {
    const char* name;
    int year, month;
    const char* button;
    int toYear, toMonth;
};

// Rows are reported by their name; GoogleTest finds the overload through the namespace of NavCase.
void PrintTo(const NavCase& c, std::ostream* os) { *os << c.name; }

// FrmWnlTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class FrmWnlNav : public FrmWnlTest, public testing::WithParamInterface<NavCase> {};

TEST_P(FrmWnlNav, StaysWithinMarch1901ToDecember2100)
{
    const NavCase& c = GetParam();
    FrmWNL& w = open(false);
    // Starting from May 2024, this goes through the lists, so the limits also apply to a month
    // chosen there and not just to the buttons.
    showMonth(c.year, c.month);
    if (*c.button)
        child<QPushButton>(QString::fromLatin1(c.button))->click();
    EXPECT_EQ(w.shownYear(), c.toYear);
    EXPECT_EQ(w.shownMonth(), c.toMonth);
    // The window's own month and the two lists have to agree, also where a step was corrected or
    // refused.
    EXPECT_EQ(child<QComboBox>(u("cboYear"))->currentText().toInt(), c.toYear);
    EXPECT_EQ(child<QComboBox>(u("cboMonth"))->currentText().toInt(), c.toMonth);
}

// The first month shown is March 1901. January 1901 is moved there, and a year back from February
// 1902, which would be February 1901, ends there too. At both ends a step beyond the range leaves
// year and month as they were: a year back from July 1901 stays in July. Inside the range the
// month buttons carry the year along, from January 2024 to December 2023.
INSTANTIATE_TEST_SUITE_P(
    FrmWnl, FrmWnlNav,
    testing::Values(NavCase{"January1901BecomesMarch", 1901, 1, "", 1901, 3},
                    NavCase{"PrevMonthInMarch1901", 1901, 3, "cmdPrevMonth", 1901, 3},
                    NavCase{"PrevMonthInMay1901", 1901, 5, "cmdPrevMonth", 1901, 4},
                    NavCase{"PrevYearIn1901", 1901, 7, "cmdPrevYear", 1901, 7},
                    NavCase{"PrevYearFromFebruary1902", 1902, 2, "cmdPrevYear", 1901, 3},
                    NavCase{"PrevMonthInJanuary", 2024, 1, "cmdPrevMonth", 2023, 12},
                    NavCase{"NextMonthInDecember", 2024, 12, "cmdNextMonth", 2025, 1},
                    NavCase{"NextMonthInDecember2100", 2100, 12, "cmdNextMonth", 2100, 12},
                    NavCase{"NextYearIn2100", 2100, 12, "cmdNextYear", 2100, 12},
                    NavCase{"NextYearFrom2099", 2099, 7, "cmdNextYear", 2100, 7}),
    [](const testing::TestParamInfo<NavCase>& i) { return std::string(i.param.name); });

TEST_F(FrmWnlTest, ModeSwitchLoadsTheWindowAnewInTheOtherMode)
{
    // Kept for comparing addresses. It must not be dereferenced after the click below, which
    // replaces the window.
    FrmWNL* first = &open(false);
    child<QPushButton>(u("cmdSetup"))->click();
    FrmWNL* second = wnl();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(g().gWnlMode);
    EXPECT_TRUE(second->notesMode());
    EXPECT_EQ(second->windowTitle(), u("云雀生日提醒v5.2[记事/日志]"));
    EXPECT_EQ(child<QPushButton>(u("cmdSetup"))->text(), u("生日提醒(&B)"));
    // The hint about double-clicks belongs to the notes mode; after switching back the tooltip has
    // to be empty again.
    EXPECT_EQ(child<QLabel>(u("Label1_0"))->toolTip(), u("双击公历日新增记事提醒,双击农历日新增/修改日志"));
    child<QPushButton>(u("cmdSetup"))->click();
    EXPECT_FALSE(g().gWnlMode);
    EXPECT_TRUE(child<QLabel>(u("Label1_0"))->toolTip().isEmpty());
}

TEST_F(FrmWnlTest, OpeningInTheOtherModeLoadsTheWindowAnew)
{
    FrmWNL* first = &open(false);
    // Opening in the mode already shown keeps the loaded window, so the same address comes back.
    EXPECT_EQ(&open(false), first);
    FrmWNL* second = &open(true);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->notesMode());
}

TEST_F(FrmWnlTest, ClosingTheWindowUnloadsIt)
{
    open(false).close();
    // Runs the deletions that closing has queued, so that the checks below see the final state.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(g().gWnlOpen);
    EXPECT_FALSE(forms().isLoaded(u("frmWNL")));
}

TEST_F(FrmWnlTest, SwitchingButtonsUnloadTheCalendarFirst)
{
    open(false);
    child<QPushButton>(u("cmdJs"))->click();
    EXPECT_EQ(wnl(), nullptr);
    EXPECT_FALSE(g().gWnlOpen);
    // The button before has unloaded the window, so each further button needs a newly opened one.
    open(true);
    child<QPushButton>(u("cmdRz"))->click();
    // The filter leaves the calls that open a window: first the one from cmdJs, then the one from
    // cmdRz. Other service calls made on the way do not matter.
    EXPECT_EQ(scope.notes.calls.filter(u("show")), (QStringList{u("showTxGet"), u("showRzGet")}));
    open(false);
    child<QPushButton>(u("cmdExit"))->click();
    EXPECT_EQ(wnl(), nullptr);
}

TEST_F(FrmWnlTest, ActivationStopsTheAlertsAndRedraws)
{
    FrmWNL& w = open(false);
    // Taken after opening, so an alert stop caused by the opening itself is not counted.
    const int before = alertStops;
    // The contact is entered after the month was drawn. The birthday can appear on 6 May only if
    // the activation draws again.
    g().gBirthHave = true;
    BirthRec r;
    r.Id = 5;
    r.About = u("赵六");
    r.strSr = u("公历1980年 05月06日");
    g().gBirth = {r};
    w.Form_Activate();
    EXPECT_EQ(alertStops, before + 1);
    EXPECT_EQ(lbl("lblNLDay", cellOf(6))->text(), u("赵六生日"));
}

// A window with one contact whose birthday coincides with a festival. The two lists are replaced
// by plain dialogs, and the fixture records the global values they would read.
class FrmWnlBirthTest : public FrmWnlTest {
protected:
    void SetUp() override
    {
        FrmWnlTest::SetUp();
        BirthRec r;
        r.Id = 8;
        r.About = u("钱七");
        r.Type = u("客户");
        r.strSr = u("公历1990年 05月01日");  // on 劳动节
        g().gBirth = {r};
        g().gBirthHave = true;
        // The lists read their hand-overs when they load.
        forms().setFactory(u("frmContent"), [this] {
            // Runs while the list is being loaded, which is when the calendar must already have
            // stored the cell and the entries for it.
            cellSeen = g().gWnlCell;
            listSeen = g().gWnlList[size_t(cellSeen)];
            return new QDialog;
        });
        forms().setFactory(u("frmHappen"), [this] {
            sizeSeen = QSize(g().gWnlWidth, g().gWnlHeight);
            return new QDialog;
        });
        fakes().dialogs.scripts[u("frmContent")] = [this](QDialog*) {
            // Runs while the dialog counts as open, so the modal counter is seen as it stands
            // during the call.
            modalSeen = g().gModal;
            return 0;
        };
        // Opened last, so that the first drawing already includes the contact and the factories
        // are in place.
        open(false);
    }
    // Stays at -1 until a list has been loaded; no cell has that index.
    int cellSeen = -1;
    int modalSeen = 0;
    QString listSeen;
    QSize sizeSeen;
};

TEST_F(FrmWnlBirthTest, BirthdayTakesTheLowerLineBeforeTheFestival)
{
    const size_t c = size_t(cellOf(1));
    EXPECT_EQ(lbl("lblNLDay", int(c))->text(), u("钱七生日"));
    // The lower line gives the birthday precedence, but the tooltip keeps both entries, the
    // festival first. The age is 2024 - 1990 = 34, and the contact's blank fields leave their
    // commas standing.
    EXPECT_TRUE(g().gWnlTip[c].endsWith(u("\r\n劳动节\r\n钱七生日[客户,,,34岁]")));
    // In the list text the birthday entry carries the contact's Id behind a bar, here 8. The
    // tooltip text does without it.
    EXPECT_TRUE(g().gWnlList[c].startsWith(u("劳动节\r\n钱七生日|8\t")));
}

TEST_F(FrmWnlBirthTest, DoubleClickOpensTheDayListOnlyOnADayWithEntries)
{
    wnl()->lblGLDay_DblClick(cellOf(2));  // a plain day
    wnl()->lblNLDay_DblClick(0);          // outside the month
    // Checked before the third double-click, so that the single dialog found later can come only
    // from the day with entries.
    EXPECT_TRUE(fakes().dialogs.shown.isEmpty());
    wnl()->lblNLDay_DblClick(cellOf(1));
    EXPECT_EQ(fakes().dialogs.shown, QStringList{u("frmContent")});
    EXPECT_EQ(cellSeen, cellOf(1));
    // The counter is raised while the list is open and must be back at 0 afterwards.
    EXPECT_EQ(modalSeen, 1);
    EXPECT_EQ(g().gModal, 0);
    EXPECT_TRUE(listSeen.contains(u("钱七生日|8")));
}

TEST_F(FrmWnlBirthTest, TodayLineOpensTheTodayListOnlyWithReminders)
{
    // With no reminders for today the double-click opens nothing.
    wnl()->lblToday_DblClick();
    EXPECT_TRUE(fakes().dialogs.shown.isEmpty());
    g().gTxToday = u("8|钱七生日还有2天");
    wnl()->lblToday_DblClick();
    EXPECT_EQ(fakes().dialogs.shown, QStringList{u("frmHappen")});
    // The size is handed over as frame pixels times 15: a frame 400 wide arrives as 6000.
    EXPECT_EQ(sizeSeen, QSize(wnl()->frameGeometry().width() * 15, wnl()->frameGeometry().height() * 15));
}

TEST_F(FrmWnlBirthTest, TooltipOpensInwardsAndOnlyOverADay)
{
    QLabel* tip = child<QLabel>(u("lblNotify"));
    const QPoint at(10, 5);
    // For a Friday, near the right edge, the tooltip has to end to the left of the pointer, whose
    // position is the label's x plus 10.
    wnl()->dayHover(cellOf(3), true, at);  // Friday
    QLabel* fri = lbl("lblGLDay", cellOf(3));
    EXPECT_TRUE(tip->isVisibleTo(wnl()));
    EXPECT_LT(inWindow(tip).right(), fri->x() + at.x());
    EXPECT_TRUE(child<QFrame>(u("shaBorder_%1").arg(cellOf(3)))->isVisibleTo(wnl()));

    // For a Thursday it opens to the right instead. The call also moves the border: the new cell
    // gets it and the Friday's must go.
    wnl()->dayHover(cellOf(2), false, at);  // Thursday
    QLabel* thu = lbl("lblNLDay", cellOf(2));
    EXPECT_GT(inWindow(tip).x(), thu->x() + at.x());
    EXPECT_FALSE(child<QFrame>(u("shaBorder_%1").arg(cellOf(3)))->isVisibleTo(wnl()));

    // Cell 0 holds no day in May 2024, so tooltip and border both disappear.
    wnl()->dayHover(0, true, at);
    EXPECT_FALSE(tip->isVisibleTo(wnl()));
    EXPECT_FALSE(child<QFrame>(u("shaBorder_0"))->isVisibleTo(wnl()));
}

// The window opens at the bottom of the screen: the tooltip of a day of its
// last row, which would open below it, is moved up onto the screen whole.
TEST_F(FrmWnlBirthTest, TooltipOfTheLastRowStaysOnTheScreen)
{
    const int cell = cellOf(31);  // a Friday, in the last row drawn
    // Five lines make the tooltip tall enough to reach below the screen if it were not moved. The
    // text replaces the one stored when the month was drawn.
    g().gWnlTip[size_t(cell)] = u("张三生日\r\n李四生日\r\n王五结婚纪念日\r\n赵六生日\r\n钱七生日");
    wnl()->dayHover(cell, false, QPoint(5, 5));
    QLabel* tip = child<QLabel>(u("lblNotify"));
    ASSERT_TRUE(tip->isVisibleTo(wnl()));
    EXPECT_TRUE(tip->isWindow());
    // The tooltip is a window of its own, so its geometry is already in screen coordinates and can
    // be compared directly.
    EXPECT_TRUE(fakes().screen.available.contains(tip->geometry()));
    EXPECT_LT(inWindow(tip).right(), lbl("lblNLDay", cell)->x() + 5);  // still towards the inside
}

// What a damaged database kept from being read, the notes in this mode and
// the contacts in birthday mode, is said in red on the line of today, whole
// within the window; else the line shows today.
TEST_F(FrmWnlTest, TheLineOfTodaySaysWhatADamagedDatabaseKeptFromBeingRead)
{
    TestFolder folder;
    const QString path = folder.newDb();
    // The table of the notes is damaged before the database is opened; the contacts remain
    // readable.
    DamageRootPage(path, u("JsTx"));
    OpenStation(g(), path);
    NotesServicesImpl notes;
    // The real store takes the place of the scripted one, so that the failed read really happens.
    SetNotesServices(&notes);
    FrmWNL& w = open(true);
    QLabel* today = child<QLabel>(u("lblToday"));
    EXPECT_EQ(today->text(), u("严重警告:数据库已损坏,记事提醒读取失败!"));
    EXPECT_EQ(today->palette().color(QPalette::WindowText), QColor(Qt::red));
    // The two bounds show that the warning fits into the window and is not cut off at either side.
    EXPECT_GE(today->x(), 0);
    EXPECT_LE(today->geometry().right(), w.width());

    child<QPushButton>(u("cmdSetup"))->click();  // birthday mode (a window of its own): the contacts were read
    // The click has replaced the window, so the earlier label pointer is no longer valid and has
    // to be fetched again.
    today = child<QLabel>(u("lblToday"));
    EXPECT_EQ(today->text(), WnlTodayText(QDate(2024, 5, 3)));
    EXPECT_NE(today->palette().color(QPalette::WindowText), QColor(Qt::red));
    g().gBirthDamaged = true;  // as a load of the contacts that met a damaged page leaves it
    // The flag alone changes nothing on the screen; choosing June makes the window draw the line
    // again.
    showMonth(2024, 6);
    EXPECT_EQ(today->text(), u("严重警告:数据库已损坏,生日记录读取失败!"));

    // The local store is destroyed at the end of this test, so the window that uses it goes first,
    // and then the scripted services are registered again.
    forms().unload(u("frmWNL"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetNotesServices(&scope.notes);
}

// Notes come from the scripted services and logs from a real database file. 3 May has one note and
// a log, 4 May a log row with an empty text, and 5 May neither.
class FrmWnlNotesTest : public FrmWnlTest {
protected:
    void SetUp() override
    {
        FrmWnlTest::SetUp();
        path = folder.newDb();
        OpenStation(g(), path);
        ExecOn(path, u("INSERT INTO Gzrz (Start, Content) VALUES ('2024-05-03', '写报告')"));
        ExecOn(path, u("INSERT INTO Gzrz (Start, Content) VALUES ('2024-05-04', '')"));
        JsTxOccRec o;
        o.Id = 4;
        o.OccDate = QDate(2024, 5, 3);
        o.strTime = u("09:00");
        o.strTitle = u("例会");
        o.strOpt = u("否");
        // Set before opening, because the window asks for the month's notes while it draws.
        scope.notes.due = {o};
        open(true);
    }
    TestFolder folder;
    QString path;
};

TEST_F(FrmWnlNotesTest, CountBoxAndLogMarkShowOnTheirDay)
{
    const int c = cellOf(3);
    EXPECT_TRUE(lbl("lblTx", c)->isVisibleTo(wnl()));
    EXPECT_EQ(lbl("lblTx", c)->text(), u("1"));
    EXPECT_FALSE(lbl("lblTx", c + 1)->isVisibleTo(wnl()));
    EXPECT_TRUE(child<QFrame>(u("lblRz_%1").arg(c))->isVisibleTo(wnl()));
    // The day without a log is 5 May, two cells on; 4 May would not do, since it has a row, if an
    // empty one.
    EXPECT_FALSE(child<QFrame>(u("lblRz_%1").arg(c + 2))->isVisibleTo(wnl()));
}

TEST_F(FrmWnlNotesTest, NewNoteFromTheDayNumberIsStoredThenTheMonthRedrawn)
{
    scope.notes.txEditor = [](JsTxEditRec& e) {
        e.OK = true;
        e.strTitle = u("开会");
    };
    // Drops the calls made while opening, so a query found below belongs to the redraw.
    scope.notes.calls.clear();
    wnl()->lblGLDay_DblClick(cellOf(3));
    // The editor starts with the day that was double-clicked, not with a date of its own.
    EXPECT_EQ(scope.notes.preset.GlStart, u("公历2024年 05月03日(星期五)"));
    ASSERT_EQ(scope.notes.stored.size(), 1);
    // Only the beginning is compared: the title comes from the script and the dates from the
    // clicked day, the rest being defaults.
    EXPECT_TRUE(scope.notes.stored[0].startsWith(u("AddJsToMdb|开会|是|2024-05-03|否|2024-05-03|08:00|单次")));
    const qsizetype add = scope.notes.calls.indexOf(u("AddJsToMdb"));
    // The month must be queried after the note was added; a redraw before that would not show it.
    // That the add took place is already settled by the size of stored.
    EXPECT_GT(scope.notes.calls.lastIndexOf(u("GetJsTxDue 2024-05-01 2024-05-31")), add);
    EXPECT_EQ(g().gModal, 0);
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
}

TEST_F(FrmWnlNotesTest, CancelledOrFailedNote)
{
    // No editor script is set yet, which amounts to a cancel: nothing may be stored.
    wnl()->lblGLDay_DblClick(cellOf(3));
    EXPECT_TRUE(scope.notes.stored.isEmpty());

    scope.notes.txEditor = [](JsTxEditRec& e) {
        e.OK = true;
        e.strTitle = u("开会");
    };
    // Makes the store refuse the note. The user then gets one message naming the note's title.
    scope.notes.addJsResult = -1;
    wnl()->lblGLDay_DblClick(cellOf(3));
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].text, u("生日数据库共享访问冲突,开会记事添加失败!"));
    EXPECT_EQ(fakes().prompter.calls[0].title, u("新增记事提醒"));
    // The modal counter has to return to 0 on the failing path as well.
    EXPECT_EQ(g().gModal, 0);
}

TEST_F(FrmWnlNotesTest, LowerLineEditsTheDaysLogByItsRowOrAddsOne)
{
    // The script changes the content and leaves the start as it was given.
    scope.notes.rzEditor = [](bool& ok, QString&, QString& content) {
        ok = true;
        content = u("改了");
    };
    wnl()->lblNLDay_DblClick(cellOf(3));
    // The start text comes without the weekday, unlike the one for a new note, and the existing
    // text is offered for editing.
    EXPECT_EQ(scope.notes.rzStart, u("公历2024年 05月03日"));
    EXPECT_EQ(scope.notes.rzContent, u("写报告"));
    wnl()->lblNLDay_DblClick(cellOf(5));
    EXPECT_EQ(scope.notes.rzContent, QString());
    // A row whose text is empty is still that day's row: it is edited, never doubled.
    wnl()->lblNLDay_DblClick(cellOf(4));
    // The number after the call name is the row to edit: 1 is the log of 3 May and 2 the empty one
    // of 4 May. 5 May has no row, so it is added by its date.
    EXPECT_EQ(scope.notes.stored, (QStringList{u("EditRzToMdb|1|改了"), u("AddRzToMdb|2024-05-05|改了"),
                                               u("EditRzToMdb|2|改了")}));
    wnl()->lblNLDay_DblClick(0);  // outside the month
    EXPECT_EQ(scope.notes.stored.size(), 3);
}

TEST_F(FrmWnlNotesTest, CountBoxListsTheDaysNotesOnlyWithNotes)
{
    int cell = -1;
    // Records the cell at the moment the list is asked for; -1 means that it was not.
    scope.notes.onJsContent = [&] { cell = g().gWnlCell; };
    wnl()->lblTx_DblClick(cellOf(4));
    EXPECT_EQ(cell, -1);
    wnl()->lblTx_DblClick(cellOf(3));
    EXPECT_EQ(cell, cellOf(3));
    // The note's Id stands between the bar and the time, here 4.
    EXPECT_EQ(g().gWnlJs[size_t(cellOf(3))], u("|4[09:00]例会"));
    EXPECT_GT(g().gWnlWidth, 0);
}

TEST_F(FrmWnlNotesTest, NoteTooltipOverTheCountBox)
{
    QLabel* tip = child<QLabel>(u("lblJsTx"));
    wnl()->txHover(cellOf(3), QPoint(3, 3));
    EXPECT_TRUE(tip->isVisibleTo(wnl()));
    EXPECT_TRUE(tip->text().contains(u("[09:00]例会")));
    EXPECT_LT(inWindow(tip).right(), lbl("lblTx", cellOf(3))->x() + 3);  // Friday: to the left
    // Moving on to a day cell has to hide the note tooltip, or it would remain beside the one for
    // the day.
    wnl()->dayHover(cellOf(4), true, QPoint(3, 3));
    EXPECT_FALSE(tip->isVisibleTo(wnl()));
}

}  // namespace
