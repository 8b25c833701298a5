// The main window's calendar commands with the real calendar installed.
#include "calendar/frmCalendarWindows.h"
#include "calendar/frmWNL.h"
#include "main_window/frmGet.h"

#include "core/lunar.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "fakes/recording_neighbours.h"
#include "support/test_db.h"
#include "ui/forms.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Runs the main window against the real calendar, so that a command in one window can be followed
// into the other. The clock is fixed and the calendar installed before the window is built.
class FrmGetCalendarTest : public testing::Test {
protected:
    void SetUp() override
    {
        InitNlInfo();
        OpenStation(g(), folder.newDb(), QStringLiteral("MASTER"));
        fakes().clock.set(QDateTime(QDate(2024, 5, 3), QTime(10, 30)));
        SetCalendarWindows(&calendar);
        w = new FrmGet;
        w->trayRetryMs = 0;
        ASSERT_TRUE(w->Form_Load());
        w->show();
    }
    void TearDown() override
    {
        // The main window goes first, then the forms still loaded. Deferred deletes are flushed
        // while the calendar is still installed, and only then is it taken out, as it is a member
        // that dies with the test.
        delete w;
        for (const QString& name : forms().loadedNames())
            forms().unload(name);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetCalendarWindows(nullptr);
    }
    // Looks the form up anew on each call, so null means that it is not loaded at present.
    static FrmWNL* wnl() { return qobject_cast<FrmWNL*>(forms().find(QStringLiteral("frmWNL"))); }

    TestFolder folder;
    RecordingNeighbours n;
    CalendarWindowsImpl calendar;
    FrmGet* w = nullptr;
};

TEST_F(FrmGetCalendarTest, TheButtonsHideTheMainWindowAndOpenTheCalendarInTheirMode)
{
    w->cmdNotify_Click();
    ASSERT_NE(wnl(), nullptr);
    EXPECT_FALSE(wnl()->notesMode());
    EXPECT_TRUE(wnl()->isVisible());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(g().gWnlOpen);

    // The calendar's own button brings the contact manager back.
    wnl()->findChild<QPushButton*>(QStringLiteral("cmdGet"))->click();
    // The calendar is unloaded here, not just hidden.
    EXPECT_EQ(wnl(), nullptr);
    EXPECT_TRUE(w->isVisible());

    w->cmdJsNotify_Click();
    ASSERT_NE(wnl(), nullptr);
    EXPECT_TRUE(wnl()->notesMode());
}

TEST_F(FrmGetCalendarTest, TheTrayAndTickerMenuLoadsTheCalendarAnew)
{
    w->action(QStringLiteral("mnuNotify"))->trigger();
    // After the second menu command this pointer serves only for comparing addresses, since that
    // command replaces the form.
    FrmWNL* first = wnl();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->notesMode());
    w->action(QStringLiteral("mnuWnl"))->trigger();
    ASSERT_NE(wnl(), nullptr);
    EXPECT_NE(wnl(), first);
    EXPECT_TRUE(wnl()->notesMode());
}

TEST_F(FrmGetCalendarTest, TheCalendarsActivationStopsTheMusic)
{
    g().gMusicOn = true;
    w->cmdNotify_Click();
    // Calling the handler directly makes the test independent of whether the platform activates
    // the window.
    wnl()->Form_Activate();
    EXPECT_FALSE(g().gMusicOn);
    EXPECT_GE(fakes().music.stops, 1);
}

}  // namespace
