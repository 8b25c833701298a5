/*
 * Drives the note editor window through its widgets and slots, without a user, and checks the
 * record it hands back. A test fills the record e, builds the window on it with open(), changes
 * widgets, calls a click method and then reads e or the window's status text. An accepted note
 * sets e.OK and writes the cleaned values into e; a refused one leaves e.OK false and says why in
 * status(). Clock, dialogs, file choosers, shell and calendar are fakes, so "today" and each
 * picked value are set by the test.
 */
#include "notes_db.h"
#include "picking_calendar.h"

#include "calendar/calendar_windows.h"
#include "core/date_text.h"
#include "core/lunar.h"
#include "fakes/fake_services.h"
#include "notes/frmCodeSelect.h"
#include "notes/frmTxAddEdit.h"
#include "notes/js_manager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Fixture on top of the notes database. Tests change e before open(), because the constructor
// fills the widgets from it.
class Editor : public NotesDb {
protected:
    void SetUp() override
    {
        NotesDb::SetUp();
        // Fixes today as Wednesday 2025-01-15; the end date and processed date rules compare
        // against this day.
        fakes().clock.set(QDateTime(D("2025-01-15"), QTime(10, 0)));
        e = JsNewEdit(D("2025-01-15"), QString(), QStringLiteral("全部类别"));
    }
    // Can be called again in one test: the new window replaces the previous one and starts from
    // whatever e holds by then, including values an earlier OK wrote.
    FrmTxAddEdit& open()
    {
        w = std::make_unique<FrmTxAddEdit>(e);
        return *w;
    }
    // Finds a widget by object name and type together, so a renamed widget or one of another class
    // gives null. The check names the widget in the failure output before the caller uses the
    // pointer.
    template <class T>
    T* c(const char* name)
    {
        T* x = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    // setCurrentText alone does not emit activated, which Qt keeps for a user's choice, so the
    // signal is sent by hand to run the window's reaction to a new repeat style.
    void style(const char* s)
    {
        auto* cbo = c<QComboBox>("cboStyle");
        cbo->setCurrentText(QString::fromUtf8(s));
        Q_EMIT cbo->activated(cbo->currentIndex());
    }
    // The window writes its results back into this record, so e has to outlive w. Members are
    // destroyed in reverse order, which is why e stands first.
    JsTxEditRec e;
    std::unique_ptr<FrmTxAddEdit> w;
};

TEST_F(Editor, ANewNoteForAContactShowsItsNameSelected)
{
    // PresetTitle only suggests a title: the caption stays that of a new note, and the text is
    // selected so that typing replaces it.
    e.PresetTitle = QStringLiteral("张三");
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("增加记事提醒"));
    EXPECT_EQ(c<QLineEdit>("txtTitle")->text(), QStringLiteral("张三"));
    EXPECT_EQ(c<QLineEdit>("txtTitle")->selectedText(), QStringLiteral("张三"));
    // Half-hour steps over a day give 48 entries; the last, index 47, is 47 x 30 = 1410 minutes,
    // or 23:30.
    EXPECT_EQ(c<QComboBox>("cboTime")->count(), 48);
    EXPECT_EQ(c<QComboBox>("cboTime")->itemText(47), QStringLiteral("23:30"));
    // Defaults of the repeat frames from the start: a Wednesday, the 15th.
    EXPECT_TRUE(c<QCheckBox>("chkWeek_3")->isChecked());
    EXPECT_FALSE(c<QCheckBox>("chkWeek_0")->isChecked());
    EXPECT_EQ(c<QComboBox>("cboMonth2")->currentText(), QStringLiteral("15"));
}

TEST_F(Editor, OkReturnsTheCleanedNoteAndAddsItsCategory)
{
    open();
    // Blanks and tabs are removed inside the title too, not just at its ends. The category loses
    // its comma as well, so "a,b c" becomes "abc".
    c<QLineEdit>("txtTitle")->setText(QStringLiteral("两 个\t词"));
    c<QComboBox>("cboLeiBie")->setEditText(QStringLiteral("a,b c"));
    c<QComboBox>("cboTime")->setEditText(QStringLiteral(" 08:30 "));
    // The remark comes back as one line: the line break is turned into '>' characters and the
    // blanks at the end are cut.
    c<QPlainTextEdit>("txtBeizhu")->setPlainText(QStringLiteral("第一行>\n第二行  "));
    c<QCheckBox>("chkIsEnd")->setChecked(true);  // dropped for a single note
    w->cmdOK_Click();
    ASSERT_TRUE(e.OK) << w->status().toStdString();
    EXPECT_EQ(e.strTitle, QStringLiteral("两个词"));
    EXPECT_EQ(e.strTime, QStringLiteral("08:30"));
    EXPECT_EQ(e.strLeiBie, QStringLiteral("abc"));
    EXPECT_EQ(e.strIsEnd, QStringLiteral("否"));
    // A single note has no period of its own, so its end is set to its start even though the end
    // box was ticked.
    EXPECT_EQ(e.GlEnd, e.GlStart);
    EXPECT_EQ(e.strBeizhu, QStringLiteral("第一行>>>第二行"));
    EXPECT_EQ(e.strFlag, QString());
    EXPECT_EQ(e.Opt, QStringLiteral("否"));
    QStringList cats;
    // Accepting the note also put the new category into the stored list, which was empty before.
    ReadJsLeiBie(cats);
    EXPECT_EQ(cats, QStringList{QStringLiteral("abc")});
}

TEST_F(Editor, AnEmptyCategoryComesBackAsOneBlankAndAddsNothing)
{
    open();
    c<QLineEdit>("txtTitle")->setText(QStringLiteral("t"));
    w->cmdOK_Click();
    ASSERT_TRUE(e.OK);
    // One blank stands for "no category" in the record. It must not reach the category list, where
    // it would show up as an empty name.
    EXPECT_EQ(e.strLeiBie, QStringLiteral(" "));
    QStringList cats;
    ReadJsLeiBie(cats);
    EXPECT_TRUE(cats.isEmpty());
}

TEST_F(Editor, AFailedCheckKeepsTheEditorOpenWithItsMessage)
{
    open();
    c<QLineEdit>("txtTitle")->setText(QStringLiteral("a b"));
    // 24:00 lies just past the last valid minute of a day.
    c<QComboBox>("cboTime")->setEditText(QStringLiteral("24:00"));
    w->cmdOK_Click();
    EXPECT_FALSE(e.OK);
    EXPECT_EQ(w->status(), QStringLiteral("提醒时间设置的不合适!"));
    // The cleaning is written back to the widget even when a later check refuses the note.
    EXPECT_EQ(c<QLineEdit>("txtTitle")->text(), QStringLiteral("ab"));

    // The time is made valid first, so that the remark is what stops the second OK.
    c<QComboBox>("cboTime")->setEditText(QStringLiteral("09:00"));
    c<QPlainTextEdit>("txtBeizhu")->setPlainText(QStringLiteral("a>>b"));
    w->cmdOK_Click();
    EXPECT_EQ(w->status(), QStringLiteral("记事备注不能出现'>>'或'>>>'这类组合字符！"));
    // The offending characters are left selected, so the user sees what to remove. Stored line
    // breaks are runs of '>', which is why typed runs are refused.
    EXPECT_EQ(c<QPlainTextEdit>("txtBeizhu")->textCursor().selectedText(), QStringLiteral(">>"));
    EXPECT_FALSE(e.OK);
}

// Every month on day 31 from 01-31 to 03-31 would need a 31 February. The whole note is refused
// and the message names the first date that does not exist; the day is not moved to the 28th.
TEST_F(Editor, AMonthlyNoteOnDay31AcrossFebruary)
{
    e = JsNewEdit(D("2025-01-31"), QString(), QString());
    e.strTitle = QStringLiteral("月结");
    e.strStyle = QStringLiteral("按月");
    e.intNum1 = 1;
    e.intNum2 = 31;
    e.strIsEnd = QStringLiteral("是");
    e.GlEnd = QStringLiteral("公历2025年 03月31日(星期一)");
    e.NlEnd = QStringLiteral("农历2025年 03月03日(星期一)");
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("修改记事提醒"));
    // The window is not shown in the tests, so isVisible() would be false for any child;
    // isVisibleTo() tells whether the field would appear along with the window.
    EXPECT_TRUE(c<QLineEdit>("txtEndGl")->isVisibleTo(w.get()));
    w->cmdOK_Click();
    EXPECT_FALSE(e.OK);
    EXPECT_EQ(w->status(), QStringLiteral("错误:日期范围内公历2025年 02月31日不存在! "));
}

// Monthly repeats are counted in solar months here, so choosing that style switches the note to
// solar and swaps which start date field can be used.
TEST_F(Editor, ChoosingMonthlyMakesALunarNoteSolar)
{
    e.strIsGl = QStringLiteral("否");
    open();
    EXPECT_TRUE(c<QLineEdit>("txtStartNl")->isEnabled());
    style("按月");
    EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("optIsGl_0"))->property("checked").toBool());
    EXPECT_FALSE(c<QLineEdit>("txtStartNl")->isEnabled());
    EXPECT_TRUE(c<QLineEdit>("txtStartGl")->isEnabled());
}

TEST_F(Editor, ASecondNoteOfTheSameTitleStartTimeAndStyleIsRefused)
{
    addNote(QStringLiteral("开会"), "单次", "2025-01-15", "2025-01-15", 0, 0, "09:00");
    // Differs from the first note in its time alone, so changing 10:00 to 09:00 later makes all
    // four compared values equal.
    const int32_t other = addNote(QStringLiteral("开会"), "单次", "2025-01-15", "2025-01-15", 0, 0, "10:00");
    std::vector<JsListRow> rows;
    ReadJsRows(0, QStringLiteral("全部类别"), {}, {}, rows);
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const JsListRow& r) { return r.Id == other; });
    e = JsEditFromRow(*it, QString());
    open();
    w->cmdOK_Click();  // unchanged: never its own duplicate
    EXPECT_TRUE(e.OK);

    // The record still carries the OK of the first round; without this reset the last check of
    // e.OK could not show a refusal.
    e.OK = false;
    open();
    c<QComboBox>("cboTime")->setEditText(QStringLiteral("09:00"));
    w->cmdOK_Click();
    EXPECT_FALSE(e.OK);
    EXPECT_EQ(w->status(), QStringLiteral("提醒标题，提醒起始日期，提醒时间，循环方式相同的记事提醒已经存在！"));
}

// Follows a text message note from the first tick to the stored recipient string. With text and
// recipients both missing, the text is reported first.
TEST_F(Editor, SmsNeedsTextAndRecipientsChosenInThePicker)
{
    Station& s = g();
    s.gTabType[1] = {QString(), QStringLiteral("客户")};
    BirthRec a;
    a.Id = 12;
    a.About = QStringLiteral("张三");
    a.Type = QStringLiteral("客户");
    a.Tel = QStringLiteral("13800000001");
    a.Chenhu = QStringLiteral("先生");
    BirthRec b = a;
    // Same contact data but no phone number, so the picker must refuse to tick this one.
    b.Id = 13;
    b.About = QStringLiteral("李四");
    b.Tel = QString();
    s.gBirth = {a, b};
    s.gBirthHave = true;

    open();
    c<QLineEdit>("txtTitle")->setText(QStringLiteral("开会"));
    // Ticking the box copies the title into the message text, which was still empty.
    c<QCheckBox>("chkOpt")->click();
    EXPECT_EQ(c<QLineEdit>("txtContent")->text(), QStringLiteral("开会"));
    c<QLineEdit>("txtContent")->setText(QStringLiteral("  "));
    w->cmdOK_Click();
    EXPECT_EQ(w->status(), QStringLiteral("短信内容不能为空!"));
    c<QLineEdit>("txtContent")->setText(QStringLiteral("{称谓}您好"));
    w->cmdOK_Click();
    EXPECT_EQ(w->status(), QStringLiteral("短信号码不能为空!"));

    // Runs in place of the modal loop when the window opens the dialog of this name. It works the
    // real picker and returns the result code the user's choice would give.
    fakes().dialogs.scripts[QStringLiteral("frmCodeSelect")] = [](QDialog* d) {
        auto* picker = static_cast<FrmCodeSelect*>(d);
        ContactListModel& l = picker->rows(0);
        for (int i = 0; i < l.count(); ++i) {
            // Tries to tick each contact through the model, as a click on the check box would. A
            // refused tick leaves the row unticked and puts the reason in the status.
            l.setData(l.index(i, 0), Qt::Checked, Qt::CheckStateRole);
            if (l.text(i, 0) == QStringLiteral("李四")) {  // no mobile number
                EXPECT_EQ(picker->status(), QStringLiteral("移动电话为空或者不合适,不能选择!"));
                EXPECT_FALSE(l.ticked(i));
            }
        }
        // The clicked column decides what Find searches: column 3 is the mobile number, where
        // "138" matches one contact. Column 1 cannot be searched, so Find answers with a hint
        // instead.
        picker->ListView1_ColumnClick(3);
        d->findChild<QLineEdit*>(QStringLiteral("txtFound"))->setText(QStringLiteral("138"));
        picker->cmdFind_Click();
        EXPECT_EQ(picker->status(), QStringLiteral("按移动电话查询,共找到1条生日记录！"));
        picker->ListView1_ColumnClick(1);
        picker->cmdFind_Click();
        EXPECT_TRUE(picker->status().startsWith(QStringLiteral("可以按姓名、昵称")));
        picker->cmdOK_Click();
        return int(QDialog::Accepted);
    };
    w->cmdOpt_Click();
    ASSERT_EQ(c<QListWidget>("lstOpt")->count(), 1);
    w->cmdOK_Click();
    ASSERT_TRUE(e.OK);
    // Each recipient is kept as text: the name, then in brackets the Id 12, the type, the form of
    // address and the number. The placeholder in the message stays unexpanded.
    EXPECT_EQ(e.Opt, QStringLiteral("张三[ 12 客户  先生 13800000001]"));
    EXPECT_EQ(e.strContent, QStringLiteral("{称谓}您好"));
}

TEST_F(Editor, PlaceholdersGoInOnceAndNeverInsideAnother)
{
    open();
    c<QCheckBox>("chkOpt")->click();
    auto* t = c<QLineEdit>("txtContent");
    t->setText(QStringLiteral("您好"));
    t->setCursorPosition(0);
    w->lblNameCz_Click(0);
    EXPECT_EQ(t->text(), QStringLiteral("{姓名}您好"));
    w->lblNameCz_Click(0);
    EXPECT_EQ(t->text(), QStringLiteral("{姓名}您好"));
    // Position 2 lies between the two characters inside the braces. Inserting there would split
    // the first placeholder, so nothing goes in.
    t->setCursorPosition(2);
    w->lblNameCz_Click(1);
    EXPECT_EQ(t->text(), QStringLiteral("{姓名}您好"));
}

// Disabled controls must not cost data: OK returns the recipients the note already had, although
// the user could not touch them.
TEST_F(Editor, OnAnOfflineSlaveTheSmsControlsAreDisabledAndRecipientsKept)
{
    g().gSetup.strC_S = QStringLiteral("C");
    g().gOnLine = false;
    e.Opt = QStringLiteral("张三[ 12 客户  先生 13800000001]");
    e.strContent = QStringLiteral("内容");
    e.strTitle = QStringLiteral("t");
    open();
    EXPECT_FALSE(c<QCheckBox>("chkOpt")->isEnabled());
    EXPECT_FALSE(c<QPushButton>("cmdOpt")->isEnabled());
    w->cmdOK_Click();
    ASSERT_TRUE(e.OK);
    EXPECT_EQ(e.Opt, QStringLiteral("张三[ 12 客户  先生 13800000001]"));
}

// The path is checked at opening, when a file is chosen and before the double click hands it to
// the shell. A file that is no picture is reported and not opened.
TEST_F(Editor, PicturePaneOpensOnlyAPictureAndRefusesALongPath)
{
    const QString png = folder.path(QStringLiteral("p.png"));
    QImage img(400, 800, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(png));
    const QString notPic = folder.path(QStringLiteral("run.sh"));
    {
        QFile f(notPic);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho hi\n");
    }
    e.strPic = notPic;
    open();
    EXPECT_EQ(w->status(), QStringLiteral("附图文件无效!"));
    w->imgZhaopian_DblClick();
    EXPECT_TRUE(fakes().shell.opened.isEmpty());

    // The chooser hands out these answers in order. The first is 1 + 255 = 256 characters, one
    // over the limit, so the old path stays until the second answer replaces it.
    fakes().fileDialogs.answers = {QStringLiteral("/") + QString(255, QLatin1Char('a')), png};
    w->cmdView_Click();
    EXPECT_EQ(w->status(), QStringLiteral("附图路径层次太深，照片路径字符串长度不得多于255字符!"));
    EXPECT_EQ(c<QLineEdit>("txtstrPic")->text(), notPic);
    w->cmdView_Click();
    EXPECT_EQ(c<QLineEdit>("txtstrPic")->text(), png);
    EXPECT_TRUE(c<QPushButton>("cmdAll")->isEnabled());
    w->imgZhaopian_DblClick();
    EXPECT_EQ(fakes().shell.opened, QStringList{png});

    w->cmdAll_Click();
    EXPECT_TRUE(c<QWidget>("vscrZhaopian")->isEnabled());
    // Removing the picture empties the path, and OK then clears the value that e held at opening.
    w->lblZpDel_Click();
    EXPECT_EQ(c<QLineEdit>("txtstrPic")->text(), QString());
    c<QLineEdit>("txtTitle")->setText(QStringLiteral("t"));
    w->cmdOK_Click();
    EXPECT_EQ(e.strPic, QString());
}

TEST_F(Editor, PickedDatesFollowTheirRules)
{
    // The lunar texts come from tables that must be loaded before the editor converts a date.
    InitNlInfo();
    PickingCalendar cal;
    // The calendar is a local object, so the pointer must be taken back before the test ends. The
    // checks in between are EXPECTs, since a failed ASSERT would return early and skip that.
    SetCalendarWindows(&cal);
    g().gModal = 1;
    open();
    // A new start: its weekday alone ticked, its day of the month chosen.
    cal.next = D("2025-01-20");
    w->txtStartGl_Click();
    // The calendar opens one modal level above the editor, 2 over 1, and the level returns to 1
    // once a date is picked.
    EXPECT_EQ(cal.modal, 2);
    EXPECT_EQ(g().gModal, 1);
    // A picked date has a blank before the weekday, while the texts of JsNewEdit have none;
    // comparisons of these texts must allow for it.
    EXPECT_EQ(c<QLineEdit>("txtStartGl")->text(), QStringLiteral("公历2025年 01月20日 (星期一)"));
    EXPECT_EQ(c<QLineEdit>("txtStartNl")->text(), GlToNl(D("2025-01-20")) + QStringLiteral(" (星期一)"));
    EXPECT_TRUE(c<QCheckBox>("chkWeek_1")->isChecked());
    EXPECT_FALSE(c<QCheckBox>("chkWeek_3")->isChecked());
    EXPECT_EQ(c<QComboBox>("cboMonth2")->currentText(), QStringLiteral("20"));

    // Ticking the end date with a start after today takes the start's texts.
    c<QCheckBox>("chkIsEnd")->click();
    EXPECT_EQ(c<QLineEdit>("txtEndGl")->text(), c<QLineEdit>("txtStartGl")->text());
    // An end before today, with the start in the future: the start's texts.
    cal.next = D("2025-01-10");
    w->txtEndGl_Click();
    EXPECT_EQ(w->status(), QStringLiteral("截止日期不能早于提醒起始日期!"));
    EXPECT_EQ(c<QLineEdit>("txtEndGl")->text(), c<QLineEdit>("txtStartGl")->text());
    cal.next = D("2025-02-28");
    w->txtEndGl_Click();
    EXPECT_EQ(c<QLineEdit>("txtEndGl")->text(), QStringLiteral("公历2025年 02月28日 (星期五)"));

    // The processed date lies from the start to today.
    cal.next = D("2025-01-15");
    w->txtProcDate_Click();
    // The start is now 01-20 and today is 01-15, so no date can lie between them and even today is
    // refused.
    EXPECT_EQ(w->status(), QStringLiteral("处理日期应该处于提醒起始日期和当天之间!"));
    EXPECT_EQ(c<QLineEdit>("txtProcDate")->text(), QString());
    EXPECT_EQ(g().gModal, 1);
    SetCalendarWindows(nullptr);
}

// The start is 01-01 here, so 01-10 is late enough for the start but still before today. The later
// of the two limits wins and the end falls back to 01-15.
TEST_F(Editor, AnEndBeforeTodayBecomesToday)
{
    InitNlInfo();
    PickingCalendar cal;
    SetCalendarWindows(&cal);
    e = JsNewEdit(D("2025-01-01"), QString(), QString());
    open();
    c<QCheckBox>("chkIsEnd")->click();
    EXPECT_EQ(c<QLineEdit>("txtEndGl")->text(), QStringLiteral("公历2025年 01月15日(星期三)"));
    cal.next = D("2025-01-10");
    w->txtEndGl_Click();
    EXPECT_EQ(w->status(), QStringLiteral("截止日期不能早于今天日期!"));
    EXPECT_EQ(c<QLineEdit>("txtEndGl")->text(), QStringLiteral("公历2025年 01月15日(星期三)"));
    SetCalendarWindows(nullptr);
}

}  // namespace
