// The calendar's notes and work-log mode over the real note and work-log
// store, the editors answered by scripts.
#include "calendar/frmCalendarWindows.h"
#include "calendar/frmWNL.h"
#include "notes/notes_impl.h"

#include "core/lunar.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "support/test_db.h"
#include "ui/forms.h"

#include "calendar/wnl_fakes.h"
#include "support/utf8.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Calendar and store are the real classes here; the editors are scripted. The members must outlive
// the window, so TearDown removes the window and the registered pointers before they are
// destroyed.
class FrmWnlStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        InitNlInfo();
        fakes().clock.set(QDateTime(QDate(2024, 5, 3), QTime(10, 30)));
        path = folder.newDb();
        OpenStation(g(), path);
        SetCalendarWindows(&calendar);
        SetNotesServices(&store);
        SetNotesWindows(&editors);
        // The mode has to be set before the window is shown, because the window takes it over when
        // it loads.
        g().gWnlMode = true;
        calendarWindows().showWnl();
    }
    void TearDown() override
    {
        for (const QString& name : forms().loadedNames())
            forms().unload(name);
        // No event loop runs between the tests, so widgets waiting for deleteLater are deleted
        // here, while the services are still registered.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetCalendarWindows(nullptr);
        SetNotesServices(nullptr);
        SetNotesWindows(nullptr);
    }
    // Looked up anew on each call, so no pointer to an unloaded window is kept.
    static FrmWNL* wnl() { return qobject_cast<FrmWNL*>(forms().find(QStringLiteral("frmWNL"))); }
    QLabel* countBox(int cell) { return wnl()->findChild<QLabel*>(u("lblTx_%1").arg(cell)); }

    TestFolder folder;
    QString path;
    CalendarWindowsImpl calendar;
    NotesServicesImpl store;
    ScriptedNotes editors;
};

TEST_F(FrmWnlStoreTest, ANewNoteShowsInTheMonthAsSoonAsTheEditorCloses)
{
    EXPECT_FALSE(countBox(cellOf(6))->isVisibleTo(wnl()));
    // The script confirms and sets a title and nothing else; the 08:00 expected below comes from
    // the values the calendar hands to the editor.
    editors.txEditor = [](JsTxEditRec& e) {
        e.OK = true;
        e.strTitle = u("开会");
    };
    wnl()->lblGLDay_DblClick(cellOf(6));
    // The test asks for no redraw itself, so the double-click has to bring the new note into the
    // cell.
    EXPECT_TRUE(countBox(cellOf(6))->isVisibleTo(wnl()));
    EXPECT_EQ(countBox(cellOf(6))->text(), u("1"));
    EXPECT_TRUE(g().gWnlJs[size_t(cellOf(6))].contains(u("[08:00]开会")));
}

TEST_F(FrmWnlStoreTest, ADaysLogWithAnEmptyTextIsEditedNeverDoubled)
{
    ExecOn(path, u("INSERT INTO Gzrz (Start, Content) VALUES ('2024-05-06', '')"));
    // The row was inserted past the window, which has already drawn May; this makes it read the
    // month again.
    wnl()->cboYear_Click();
    editors.rzEditor = [](bool& ok, QString&, QString& content) {
        ok = true;
        content = u("补写");
    };
    wnl()->lblNLDay_DblClick(cellOf(6));
    // Still one row: the empty log was updated in place and no second one was inserted.
    EXPECT_EQ(ValueOn(path, u("SELECT count(*) FROM Gzrz")).toInt(), 1);
    EXPECT_EQ(ValueOn(path, u("SELECT Content FROM Gzrz WHERE Start = '2024-05-06'")).toString(), u("补写"));
    EXPECT_EQ(g().gWnlRz[size_t(cellOf(6))], u("补写"));

    wnl()->lblNLDay_DblClick(cellOf(7));  // a day without a log gets one
    EXPECT_EQ(ValueOn(path, u("SELECT count(*) FROM Gzrz")).toInt(), 2);
    EXPECT_TRUE(wnl()->findChild<QFrame*>(u("lblRz_%1").arg(cellOf(7)))->isVisibleTo(wnl()));
}

}  // namespace
