/*
 * Tests the two manager windows, one for notes and one for work logs, together with the day list
 * and the editors they open. A command on a manager runs a scripted dialog or a queued answer to a
 * question, changes the database, and then has to show the result in the list, the status line,
 * the counters and the reminder state. Column clicks choose what the find box searches, and the
 * same delete command is reached by button and by key. The last test opens and closes both
 * managers through the forms registry, where just one of them is loaded at a time.
 */
#include "notes_db.h"
#include "picking_calendar.h"

#include "calendar/calendar_windows.h"
#include "core/date_text.h"
#include "core/lunar.h"
#include "fakes/fake_services.h"
#include "notes/frmJsContent.h"
#include "notes/frmRzGet.h"
#include "notes/frmTxAddEdit.h"
#include "notes/frmTxGet.h"
#include "notes/js_day_list.h"
#include "notes/js_state.h"
#include "notes/js_today.h"
#include "notes/rz_store.h"
#include "ui/forms.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// Fixes the clock at 3 May 2024, 10:00. Default dates, the range around today and the due
// reminders in these tests follow from it.
class Managers : public NotesDb {
protected:
    void SetUp() override
    {
        NotesDb::SetUp();
        InitNlInfo();
        fakes().clock.set(QDateTime(D("2024-05-03"), QTime(10, 0)));
        // Date boxes ask this calendar for a day and get whatever a test has put into
        // calendar.next, so no calendar window opens.
        SetCalendarWindows(&calendar);
        g().ui.autoBackupJs = [this] { ++jsBackups; };
        g().ui.autoBackupRz = [this] { ++rzBackups; };
    }
    // The calendar is a member and dies with the fixture, so the global pointer to it must be
    // cleared first.
    void TearDown() override { SetCalendarWindows(nullptr); }
    template <class T>
    static T* c(QWidget* w, const char* name)
    {
        // Looks up by object name and type together; a miss is reported with the name so the
        // failing control can be told.
        T* x = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    static void press(QWidget* w, int key)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        // Delivers the key straight to the widget before returning, so the window needs neither
        // focus nor a running event loop.
        QApplication::sendEvent(w, &e);
    }
    PickingCalendar calendar;
    int jsBackups = 0, rzBackups = 0;
};

TEST_F(Managers, NoteManagerListsFindsAndDeletes)
{
    addNote(QStringLiteral("周会"), "按周", "2024-05-06", "2024-06-30", 1, 2);
    addNote(QStringLiteral("交房租"), "按月", "2024-05-03", "2024-12-31", 1, 3);
    addNote(QStringLiteral("体检"), "单次", "2024-05-20", "2024-05-20", 0, 0);
    FrmTxGet w;
    EXPECT_TRUE(g().gTxGetOpen);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("云雀生日提醒v5.2[记事管理]"));
    ASSERT_EQ(w.list()->topLevelItemCount(), 3);
    EXPECT_EQ(c<QLabel>(&w, "lblJsNums")->text(), QStringLiteral("3"));
    EXPECT_EQ(c<QLineEdit>(&w, "txtFind")->toolTip(),
              QStringLiteral("当前按[提醒日期/时间]查询,输入查找的内容后,回车或点击查找按钮"));

    // A click on a column header also makes that column the one the find box searches. Column 4
    // describes the repetition, and only the rent note, monthly with an interval of 1, contains
    // the text.
    w.ListView1_ColumnClick(4);
    c<QLineEdit>(&w, "txtFind")->setText(QStringLiteral("每1个月"));
    w.cmdFind_Click();
    EXPECT_EQ(w.status(), QStringLiteral("按[循环说明]查询,共找到1条记事提醒！"));
    // The search text stays the same, but none of the notes has a processed date, so the new
    // column gives no match.
    w.ListView1_ColumnClick(11);
    w.cmdFind_Click();
    EXPECT_EQ(w.status(), QStringLiteral("按[处理日期]查询没找到相应的记事提醒！"));

    w.list()->clearSelection();
    // The delete command must stop before its question when no row is selected.
    press(c<QLineEdit>(&w, "txtFind"), Qt::Key_Delete);  // nothing selected: nothing asked
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
    w.list()->topLevelItem(0)->setSelected(true);
    w.list()->topLevelItem(1)->setSelected(true);
    fakes().prompter.answers = {MsgYes};
    press(w.list(), Qt::Key_Delete);
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    // With several rows the question gives their number; with a single row it names the note.
    EXPECT_EQ(fakes().prompter.calls[0].text, QStringLiteral("确认删除所选择的2个记事提醒吗?"));
    // No is the default, so a careless Enter deletes nothing.
    EXPECT_EQ(fakes().prompter.calls[0].defaultButton, MsgNo);
    EXPECT_EQ(w.list()->topLevelItemCount(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM JsTx")).toInt(), 1);
    EXPECT_EQ(w.status(), QStringLiteral("记事提醒删除成功!"));
    // Two notes are deleted in one command, and one backup follows.
    EXPECT_EQ(jsBackups, 1);
}

TEST_F(Managers, AddingANoteThroughTheEditorShowsItsRowAndRefreshes)
{
    FrmTxGet w;
    EXPECT_FALSE(c<QPushButton>(&w, "cmdEdit")->isEnabled());
    fakes().dialogs.scripts[QStringLiteral("frmTxAddEdit")] = [](QDialog* d) {
        // Only title and time are filled in; the rest keeps the editor's defaults, which is why
        // the new row shows the clock's own date.
        d->findChild<QLineEdit*>(QStringLiteral("txtTitle"))->setText(QStringLiteral("今天开会"));
        d->findChild<QComboBox*>(QStringLiteral("cboTime"))->setEditText(QStringLiteral("09:00"));
        static_cast<FrmTxAddEdit*>(d)->cmdOK_Click();
        return d->result();
    };
    w.cmdAdd_Click();
    ASSERT_EQ(w.list()->topLevelItemCount(), 1);
    EXPECT_EQ(w.list()->topLevelItem(0)->text(2), QStringLiteral("公历2024年 05月03日(星期五) 09:00"));
    EXPECT_EQ(w.status(), QStringLiteral("今天开会添加成功!"));
    // The button was disabled while the list was empty and has to come alive with the first row.
    EXPECT_TRUE(c<QPushButton>(&w, "cmdEdit")->isEnabled());
    // Adding a note for today also reloads today's notes, without a call from the test.
    EXPECT_TRUE(js().gJsTxTodayHave);
    EXPECT_EQ(g().gJsNotify, QStringLiteral(""));  // not due before 09:00
    EXPECT_EQ(jsBackups, 1);
}

// A note added to a damaged note table: the status and the box say the
// database is damaged, not a sharing conflict.
TEST_F(Managers, ANoteAddedToADamagedTableIsToldAsDamage)
{
    // The file is damaged while no connection has it open, and the reopened connection then reads
    // the damaged page from disk.
    g().gCnLocal.close();
    DamageRootPage(path, QStringLiteral("JsTx"));
    OpenStation(g(), path);
    FrmTxGet w;
    // Opening the manager already meets the damage while reading, yet the window stays usable and
    // the add command can still be tried.
    EXPECT_EQ(w.status(), QStringLiteral("严重警告:数据库已损坏,记事提醒读取失败!"));
    fakes().dialogs.scripts[QStringLiteral("frmTxAddEdit")] = [](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("txtTitle"))->setText(QStringLiteral("今天开会"));
        static_cast<FrmTxAddEdit*>(d)->cmdOK_Click();
        return d->result();
    };
    w.cmdAdd_Click();
    const QString told = QStringLiteral("严重警告:数据库已损坏,今天开会记事添加失败!");
    // The same text has to reach both the status line and the message box.
    EXPECT_EQ(w.status(), told);
    ASSERT_FALSE(fakes().prompter.calls.isEmpty());
    EXPECT_EQ(fakes().prompter.calls.back().text, told);
    // The failed note must not appear as a row, since it was never stored.
    EXPECT_EQ(w.list()->topLevelItemCount(), 0);
}

TEST_F(Managers, EditingALongRemarkHandsTheWholeRemarkToTheEditor)
{
    // One character over what the list column shows in full. The column cuts it to 97 characters
    // and adds three marks, 100 in all.
    const QString remark(101, QChar(u'备'));
    AddJsToMdb(QStringLiteral("长备注"), QStringLiteral("是"), D("2024-05-03"), QStringLiteral("否"), D("2024-05-03"),
               QStringLiteral("08:00"), QStringLiteral("单次"), 0, 0, QStringLiteral("否"), {}, {}, remark, {}, {}, {});
    FrmTxGet w;
    EXPECT_EQ(w.list()->topLevelItem(0)->text(9), QString(97, QChar(u'备')) + QStringLiteral(">>>"));
    w.list()->setCurrentItem(w.list()->topLevelItem(0));
    QString seen;
    fakes().dialogs.scripts[QStringLiteral("frmTxAddEdit")] = [&seen](QDialog* d) {
        seen = d->findChild<QPlainTextEdit*>(QStringLiteral("txtBeizhu"))->toPlainText();
        // Rejecting the dialog keeps this test to what the editor receives; nothing is saved.
        return int(QDialog::Rejected);
    };
    w.cmdEdit_Click();
    // The editor has to get the stored remark and not the text of the row: that would lose the
    // last 4 characters and end in ">>>", which the editor's own check refuses.
    EXPECT_EQ(seen, remark);
}

TEST_F(Managers, RangeModeListsANoteThatStartsBeforeAndEndsInside)
{
    // Starts before the range but ends on 28 April, inside it. The range therefore selects by
    // overlap and not by the start date alone.
    addNote(QStringLiteral("跨入"), "按天", "2024-04-01", "2024-04-28", 1, 0);
    addNote(QStringLiteral("之外"), "单次", "2024-03-01", "2024-03-01", 0, 0);
    FrmTxGet w;
    // The default range reaches 7 days to either side of the clock's 3 May: 26 April to 10 May.
    w.optRange_Click(true);
    EXPECT_EQ(c<QLineEdit>(&w, "txtStart")->text(), QStringLiteral("公历2024年 04月26日"));
    EXPECT_EQ(c<QLineEdit>(&w, "txtEnd")->text(), QStringLiteral("公历2024年 05月10日"));
    ASSERT_EQ(w.list()->topLevelItemCount(), 1);
    EXPECT_EQ(w.list()->topLevelItem(0)->text(0), QStringLiteral("跨入"));
    // 20 May lies after the end of 10 May, so both boxes become 20 May and the list is read again;
    // the note ending on 28 April drops out.
    calendar.next = D("2024-05-20");
    w.txtStart_Click();  // a start after the end moves the end too
    EXPECT_EQ(c<QLineEdit>(&w, "txtEnd")->text(), QStringLiteral("公历2024年 05月20日"));
    EXPECT_EQ(w.list()->topLevelItemCount(), 0);
}

TEST_F(Managers, DayListMarksAProcessedNoteAndClearsIt)
{
    g().gSetup.strFdTxTime = QStringLiteral("当天");
    addNote(QStringLiteral("开会"), "按天", "2024-05-01", "2024-05-31", 1, 0, "08:00");
    // The order matters: GetJsTxToday collects the notes of the day, and ProcJsNotify then makes
    // the reminder text from them. At 10:00 the note of 08:00 is due.
    GetJsTxToday();
    ProcJsNotify();
    FrmJsContent list(DayTitle(D("2024-05-03")), js().gJsToday.split(QLatin1Char(' ')));
    ASSERT_EQ(list.list()->count(), 1);
    EXPECT_EQ(list.list()->item(0)->text(), QStringLiteral("1 　[08:00]开会"));
    // The double click acts on the current row, so one has to be set first.
    list.list()->setCurrentRow(0);
    fakes().dialogs.scripts[QStringLiteral("frmJsProc")] = [](QDialog* d) {
        auto* ok = d->findChild<QPushButton*>(QStringLiteral("cmdOK"));
        EXPECT_EQ(ok->text(), QStringLiteral("处理"));
        EXPECT_TRUE(ok->isEnabled());
        // A note that is not processed yet can only be marked; there is no mark to clear.
        EXPECT_FALSE(d->findChild<QPushButton*>(QStringLiteral("cmdNo"))->isEnabled());
        static_cast<FrmJsProc*>(d)->cmdOK_Click();
        return d->result();
    };
    list.lstJsContent_DblClick();
    EXPECT_EQ(list.list()->item(0)->text(), QStringLiteral("1 √[08:00]开会"));
    // Marking a note as processed also takes it out of the reminder, with no new call to
    // ProcJsNotify here.
    EXPECT_EQ(g().gJsNotify, QString());
    EXPECT_EQ(value(QStringLiteral("SELECT strProcDate FROM JsTx")).toString(), QStringLiteral("公历2024年 05月03日"));

    fakes().dialogs.scripts[QStringLiteral("frmJsProc")] = [](QDialog* d) {
        // Now the buttons have changed places: the note is processed, so only clearing is offered.
        EXPECT_FALSE(d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->isEnabled());
        static_cast<FrmJsProc*>(d)->cmdNo_Click();
        return d->result();
    };
    list.lstJsContent_DblClick();
    EXPECT_EQ(list.list()->item(0)->text(), QStringLiteral("1 　[08:00]开会"));
    // Clearing the mark makes the note due again, and the reminder text returns at once.
    EXPECT_EQ(g().gJsNotify, QStringLiteral("[08:00]开会"));

    // A later day's list opens no dialog.
    FrmJsContent tomorrow(QStringLiteral("公历2024年05月04日(星期六) "), {QStringLiteral("|1[08:00]开会")});
    tomorrow.list()->setCurrentRow(0);
    // The two earlier dialogs are on record, so the record is emptied before checking that no
    // further one opens.
    fakes().dialogs.shown.clear();
    tomorrow.lstJsContent_DblClick();
    EXPECT_TRUE(fakes().dialogs.shown.isEmpty());
}

TEST_F(Managers, WorkLogAddEditDelete)
{
    FrmRzGet w;
    EXPECT_TRUE(g().gRzGetOpen);
    EXPECT_EQ(c<QLabel>(&w, "lblRzNums")->text(), QStringLiteral("0"));
    // With no logs there is nothing to edit or search, so these controls start disabled.
    EXPECT_FALSE(c<QPushButton>(&w, "cmdEdit")->isEnabled());
    EXPECT_FALSE(c<QLineEdit>(&w, "txtFind")->isEnabled());

    // Written behind the open manager's back: its list does not show this day, so the editor has
    // to find the clash in the database.
    AddRzToMdb(D("2024-05-02"), QStringLiteral("已有"));
    fakes().dialogs.scripts[QStringLiteral("frmGzrz")] = [this](QDialog* d) {
        auto* ed = static_cast<FrmGzrz*>(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("新增工作日志"));
        calendar.next = D("2024-05-02");
        ed->txtStart_Click();
        EXPECT_EQ(ed->status(), QStringLiteral("公历2024年 05月02日日志已经存在!"));
        // The refused day is also cleared from the box, so OK now complains about a missing date
        // and stores nothing.
        ed->cmdOK_Click();
        EXPECT_EQ(ed->status(), QStringLiteral("日期必须输入！"));
        calendar.next = D("2024-05-03");
        ed->txtStart_Click();
        // The line break is shown as ">>" in the one-line list, and the blanks at the end are
        // trimmed.
        d->findChild<QPlainTextEdit*>(QStringLiteral("txtContent"))->setPlainText(QStringLiteral("拜访客户\n签合同  "));
        ed->cmdOK_Click();
        return d->result();
    };
    w.cmdAdd_Click();
    // Only the new log is shown: the manager adds its row and does not read the table again, so 2
    // May stays out of the list.
    ASSERT_EQ(w.list()->topLevelItemCount(), 1);
    EXPECT_EQ(w.list()->topLevelItem(0)->text(1), QStringLiteral("拜访客户>>签合同"));
    EXPECT_EQ(w.status(), QStringLiteral("公历2024年 05月03日添加成功!"));
    EXPECT_EQ(rzBackups, 1);

    // Confirming without a change writes nothing and backs nothing up.
    w.list()->setCurrentItem(w.list()->topLevelItem(0));
    fakes().dialogs.scripts[QStringLiteral("frmGzrz")] = [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("修改工作日志"));
        static_cast<FrmGzrz*>(d)->cmdOK_Click();
        return d->result();
    };
    w.cmdEdit_Click();
    EXPECT_EQ(rzBackups, 1);

    w.list()->topLevelItem(0)->setSelected(true);
    fakes().prompter.answers = {MsgYes};
    w.cmdDel_Click();
    // A single selected row is named by its date in the question.
    EXPECT_EQ(fakes().prompter.calls.back().text, QStringLiteral("确认删除工作日志'公历2024年 05月03日'吗?"));
    EXPECT_EQ(w.list()->topLevelItemCount(), 0);
    // Deleting a log leaves the count where the add put it, unlike deleting notes, which backs up
    // once.
    EXPECT_EQ(rzBackups, 1);  // a delete runs no backup
}

TEST_F(Managers, WorkLogFindByTheSortColumn)
{
    AddRzToMdb(D("2024-05-01"), QStringLiteral("会议1"));
    AddRzToMdb(D("2024-05-02"), QStringLiteral("出差"));
    FrmRzGet w;
    // Blanks alone count as an empty search and are refused before any row is compared.
    c<QLineEdit>(&w, "txtFind")->setText(QStringLiteral("  "));
    w.cmdFind_Click();
    EXPECT_EQ(w.status(), QStringLiteral("查询内容为空,不能查询!"));
    // Column 1 is the log text, so the search no longer looks at the dates.
    w.ListView1_ColumnClick(1);
    c<QLineEdit>(&w, "txtFind")->setText(QStringLiteral("出差"));
    w.cmdFind_Click();
    EXPECT_EQ(w.status(), QStringLiteral("按[日志内容]查询,共找到1条日志记录！"));
}

// In both managers Delete typed in the find box edits the box, and also runs
// the delete command on the selected rows (which asks first).
TEST_F(Managers, TheFindBoxesTakeTheDeleteKey)
{
    addNote(QStringLiteral("周会"), "按周", "2024-05-06", "2024-06-30", 1, 2);
    AddRzToMdb(D("2024-05-01"), QStringLiteral("会议1"));
    // One row per manager, so both go through the very same steps and differ only in the window
    // made and the question expected.
    const struct {
        const char* what;
        std::function<QWidget*()> make;
        const char* question;
    } managers[] = {
        {"notes", [] { return new FrmTxGet; }, "确认删除记事提醒'周会'吗?"},
        {"work log", [] { return new FrmRzGet; }, "确认删除工作日志'公历2024年 05月01日'吗?"},
    };
    for (const auto& m : managers) {
        // Calls and answers of the first manager would otherwise be counted against the second.
        fakes().prompter.reset();
        std::unique_ptr<QWidget> w(m.make());
        auto* find = c<QLineEdit>(w.get(), "txtFind");
        auto* list = w->findChild<QTreeWidget*>(QStringLiteral("ListView1"));
        find->setText(QStringLiteral("会议"));
        // Delete removes the character to the right of the cursor. From position 0 the
        // two-character text shrinks to one on the first press and to none on the second.
        find->setCursorPosition(0);
        list->clearSelection();
        press(find, Qt::Key_Delete);
        EXPECT_EQ(find->text(), QStringLiteral("议")) << m.what;
        EXPECT_TRUE(fakes().prompter.calls.isEmpty()) << m.what;

        list->topLevelItem(0)->setSelected(true);
        // Answering No keeps the row, so the final count shows that the key asked first and did
        // not delete by itself.
        fakes().prompter.answers = {MsgNo};
        find->setCursorPosition(0);
        press(find, Qt::Key_Delete);
        EXPECT_EQ(find->text(), QString()) << m.what;
        ASSERT_EQ(fakes().prompter.calls.size(), 1) << m.what;
        EXPECT_EQ(fakes().prompter.calls[0].text, QString::fromUtf8(m.question)) << m.what;
        EXPECT_EQ(list->topLevelItemCount(), 1) << m.what;
    }
}

TEST_F(Managers, TheManagersTakeTurnsThroughTheFormsRegistry)
{
    ShowTxGet();
    QWidget* tx = forms().find(QStringLiteral("frmTxGet"));
    ASSERT_NE(tx, nullptr);
    EXPECT_TRUE(g().gTxGetOpen);
    // The button closes the notes manager and opens the work log manager in its place.
    c<QPushButton>(tx, "cmdRz")->click();
    // A closed window is only marked for deletion, and no event loop runs here to finish the job,
    // so the pending deletions are carried out by hand. The tx pointer must not be used after
    // this.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(forms().isLoaded(QStringLiteral("frmTxGet")));
    EXPECT_FALSE(g().gTxGetOpen);
    QWidget* rz = forms().find(QStringLiteral("frmRzGet"));
    ASSERT_NE(rz, nullptr);
    EXPECT_TRUE(g().gRzGetOpen);
    // Closing from the title bar has to unregister the window just as the switch button and the
    // Escape key do.
    rz->close();  // the title bar's close button
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(forms().isLoaded(QStringLiteral("frmRzGet")));
    ShowRzGet();
    // The earlier window is gone, so the pointer has to be fetched again after reopening.
    rz = forms().find(QStringLiteral("frmRzGet"));
    ASSERT_NE(rz, nullptr);
    EXPECT_TRUE(g().gRzGetOpen);
    // Escape typed in the find box reaches the window and closes it.
    press(c<QLineEdit>(rz, "txtFind"), Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(forms().isLoaded(QStringLiteral("frmRzGet")));
    EXPECT_FALSE(g().gRzGetOpen);
}

}  // namespace
