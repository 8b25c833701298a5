/*
 * Drives the contact editor through its named child widgets, without a user, and checks what it
 * shows and what it hands back. The shared record cs().gBirthEdit is both input and output: a test
 * fills it, then constructs the editor, which reads it, and a successful OK writes the entries
 * back into it. A refused OK or a cancel leaves the entries in the record as they were. Messages
 * are read from the status panel, while message boxes, file choices and nested dialogs are
 * answered by fakes prepared before the click that needs them. The last test builds the
 * confirmation dialog alone from lists in the same shared state.
 */
#include "contacts/contact_state.h"
#include "calendar/calendar_windows.h"
#include "contacts/frmAddEdit.h"
#include "contacts/frmConfirm.h"
#include "date_box.h"
#include "fake_probes.h"

#include "core/station.h"
#include "core/tab_type.h"
#include "fakes/fake_services.h"
#include "support/test_db.h"
#include "ui/placement.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Stands in for the calendar windows and answers at once with the prepared pair of texts. An empty
// answerGl plays a user who closes the picker without choosing: the caller's strings stay as they
// were, but the call is still logged.
struct ScriptedPickers : NullCalendarWindows {
    void showInDate(QWidget*, int left, int top, QString& gl, QString& nl) override
    {
        pick(QStringLiteral("solar"), left, top, gl, nl);
    }
    void showInDate1(QWidget*, int left, int top, QString& gl, QString& nl) override
    {
        pick(QStringLiteral("lunar"), left, top, gl, nl);
    }
    // Unlike the two date pickers, this one reports through ok whether a choice was made, and its
    // log entry holds only the kind, with no modal level and no position.
    void showMonthDay(QWidget*, int, int, bool solar, QString& gl, QString& nl, bool& ok) override
    {
        calls << (solar ? QStringLiteral("monthday solar") : QStringLiteral("monthday lunar"));
        ok = !answerGl.isEmpty();
        if (ok) {
            gl = answerGl;
            nl = answerNl;
        }
    }
    void pick(const QString& kind, int left, int top, QString& gl, QString& nl)
    {
        // The modal level is logged as it stands during the call, because the caller has put it
        // back by the time a test can look. A solar pick made from level 1 is therefore logged as
        // "solar 2".
        calls << QStringLiteral("%1 %2").arg(kind).arg(g().gModal);
        where = QPoint(left, top);
        // Only answerGl decides whether there is an answer; answerNl is copied along with it even
        // if it is empty.
        if (answerGl.isEmpty())
            return;
        gl = answerGl;
        nl = answerNl;
    }
    QString answerGl, answerNl;
    QStringList calls;
    QPoint where;
};

// Gives each test a new database, a fixed date and scripted pickers. The editor is not opened
// here, since what it shows depends on the record each test fills first.
class FrmAddEditTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetContactState();
        path = folder.newDb();
        // An ASSERT inside a helper leaves only that helper, so the wrapper is needed to stop
        // SetUp as well when the database can't be opened.
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), path));
        ASSERT_EQ(GetTabTypeFromMdb(), 1);
        // This is the "today" against which a picked birth date is judged: 3 May 2024 is still
        // accepted and 4 May is refused.
        fakes().clock.set(QDateTime(QDate(2024, 5, 3), QTime(10, 0)));
        SetCalendarWindows(&pickers);
        // A level of 1 is the starting point from which the picker test sees 2 during the call and
        // 1 again after it.
        g().gModal = 1;
    }
    void TearDown() override
    {
        // The editor goes first, while the pickers are still registered and the probes it was
        // given still exist. A test that deletes the editor itself must set w to null or open
        // another one, or it would be freed twice here.
        delete w;
        SetCalendarWindows(nullptr);
    }
    // Fill cs().gBirthEdit before calling this. An editor already open is not freed, so a test
    // that opens a second one deletes the first beforehand.
    FrmAddEdit& open()
    {
        w = new FrmAddEdit(probes);
        return *w;
    }
    // Finds a widget by type and object name. A wrong name is recorded as a failure, but the null
    // pointer is still returned, so a caller that uses it directly will crash after the message.
    template <class T>
    T* c(const char* name) const
    {
        T* x = w->findChild<T*>(QLatin1String(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    QLineEdit* line(const char* name) const { return c<QLineEdit>(name); }
    QPushButton* button(const char* name) const { return c<QPushButton>(name); }
    // Writes a plain one-colour picture into the test's folder; Qt takes the file format from the
    // suffix of the name. The check is an EXPECT because an ASSERT can't be used in a function
    // that returns a value.
    QString image(const char* name, int width, int height)
    {
        const QString p = folder.path(QLatin1String(name));
        QImage img(width, height, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        EXPECT_TRUE(img.save(p));
        return p;
    }
    // Fills an existing contact with one extra reminder, in slot 4. Slots count from 0 but are
    // shown from 1, so slot 4 is "附加提醒5" in the messages and tab 5 in TabStrip1_Click.
    static void existing(BirthEditRec& e)
    {
        e = BirthEditRec();
        e.About = QStringLiteral("张三");
        e.Type = e.OldType = QStringLiteral("客户");
        e.Sex = QStringLiteral("男");
        e.Chenhu = QStringLiteral("先生");
        e.Tel = QStringLiteral("13912345678");
        e.SrGl = QStringLiteral("公历1980年 05月03日");
        e.SrNl = QStringLiteral("农历1980年 03月19日");
        e.intNums = 5;
        e.Duanxin = QStringLiteral("是");
        // The record keeps the remark on one line with ">>" for each line break; the editor shows
        // this one as two lines and turns the breaks back into ">>" on OK.
        e.Beizhu = QStringLiteral("第一行>>第二行");
        e.AboutFj[4] = QStringLiteral("纪念日");
        e.SrFjGl[4] = e.SrGl;
        e.SrFjNl[4] = e.SrNl;
        // False makes this a lunar reminder, so the editor opens with OptFj2_4 checked.
        e.SrFjIsGl[4] = false;
    }

    TestFolder folder;
    QString path;
    FakeProbes probes;
    ScriptedPickers pickers;
    FrmAddEdit* w = nullptr;
};

// The salutations, the departments and the contact's SMS sent, read over a
// damaged table: the editor's status bar says the database is damaged, and
// no later "read" of another list hides it.
TEST_F(FrmAddEditTest, ADamagedListTableIsToldOnTheStatusBar)
{
    const struct {
        const char* table;
        const char* failed;
    } cases[] = {{"Chenhu", "称谓读取失败"}, {"khclass", "部门/类型读取失败"}, {"dxhistory", "短信发送记录读取失败"}};
    // The loop variable hides the fixture's lookup function c, so widgets can't be fetched with
    // c<T>() inside this loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // The editor of the previous round is freed before its database is replaced; on the first
        // round w is null and the delete does nothing.
        delete w;
        w = nullptr;
        path = OpenDamaged(g(), folder, QString::fromLatin1(c.table));
        ASSERT_EQ(GetTabTypeFromMdb(), 1);
        existing(cs().gBirthEdit);
        open();
        EXPECT_EQ(w->panelText(), DamageText(QString::fromUtf8(c.failed)));
    }
}

TEST_F(FrmAddEditTest, AddModeFromTheThirdTab)
{
    // In add mode the category comes from the caller, so the editor shows it in a disabled box and
    // stores it unchanged on OK.
    FillForAdd(cs().gBirthEdit, QStringLiteral("代理商"));
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("生日添加"));
    EXPECT_TRUE(g().gAddEditOpen);
    EXPECT_EQ(c<QComboBox>("cboType")->currentText(), QStringLiteral("代理商"));
    EXPECT_FALSE(c<QComboBox>("cboType")->isEnabled());
    EXPECT_EQ(c<QComboBox>("cboNums")->currentText(), QStringLiteral("7"));
    EXPECT_EQ(c<QComboBox>("cboDuanXin")->currentText(), QStringLiteral("否"));
    EXPECT_TRUE(c<QRadioButton>("OptSr_0")->isChecked());
    EXPECT_TRUE(c<QRadioButton>("OptHr_0")->isChecked());
    EXPECT_TRUE(line("txtSr_GL")->isEnabled());
    EXPECT_FALSE(line("txtSr_NL")->isEnabled());
    EXPECT_EQ(c<QComboBox>("cboChenhu")->count(), 2);
    EXPECT_EQ(line("txtAbout")->maxLength(), 16);
    EXPECT_FALSE(c<QCheckBox>("chkP_Type")->isVisible());

    // The space inside the name is dropped on OK, in the box as well as in the record: "李 四"
    // becomes "李四".
    line("txtAbout")->setText(QStringLiteral("李 四"));
    c<QPlainTextEdit>("txtBeizhu")->setPlainText(QStringLiteral("甲\n乙"));
    // click() runs the handler before it returns, so the result and the record can be read at once
    // although the dialog was never shown or run.
    button("cmdOK")->click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(line("txtAbout")->text(), QStringLiteral("李四"));
    const BirthEditRec& e = cs().gBirthEdit;
    EXPECT_TRUE(e.OK);
    EXPECT_EQ(e.About, QStringLiteral("李四"));
    EXPECT_EQ(e.Type, QStringLiteral("代理商"));
    EXPECT_EQ(e.Beizhu, QStringLiteral("甲>>乙"));
    delete w;
    w = nullptr;
    // Checked only after the delete: the flag must be down once the editor no longer exists.
    EXPECT_FALSE(g().gAddEditOpen);
}

TEST_F(FrmAddEditTest, BadInputStaysWithItsMessageAndSelection)
{
    existing(cs().gBirthEdit);
    open();
    // Ten digits, one short of a mobile number. OK must name the fault on the panel and select the
    // whole entry, ready to be typed over.
    line("txtTel")->setText(QStringLiteral("1391234567"));
    button("cmdOK")->click();
    EXPECT_EQ(w->panelText(), QStringLiteral("移动电话不合适！"));
    EXPECT_EQ(line("txtTel")->selectedText(), QStringLiteral("1391234567"));
    // Zero is a new dialog's result and also the value of QDialog::Rejected, so this says only
    // that the dialog was not accepted.
    EXPECT_EQ(w->result(), 0);
    EXPECT_FALSE(cs().gBirthEdit.OK);

    // Each round first repairs the field that failed before, because OK stops at the first bad
    // field and would not reach the next check.
    line("txtTel")->setText(QStringLiteral("13912345678"));
    c<QPlainTextEdit>("txtBeizhu")->setPlainText(QStringLiteral("ab>>>cd"));
    button("cmdOK")->click();
    EXPECT_EQ(w->panelText(), QStringLiteral("生日备注不能出现'>>'或'>>>'这类组合字符！"));
    // The selection covers the whole run of three signs, not just the first ">>".
    EXPECT_EQ(c<QPlainTextEdit>("txtBeizhu")->textCursor().selectedText(), QStringLiteral(">>>"));

    c<QPlainTextEdit>("txtBeizhu")->setPlainText(QStringLiteral("ab"));
    // The reminder's dates remain while its name is emptied, and a reminder needs both or neither.
    line("txtFjAbout_4")->clear();
    button("cmdOK")->click();
    EXPECT_EQ(w->panelText(), QStringLiteral("附加提醒5的提醒名称和提醒日期必须同时输入!"));
    // The editor turns to the page of the faulty reminder, so slot 4 shows and slot 0 does not.
    // isVisibleTo is needed because the dialog was never shown, and isVisible would be false for
    // both.
    EXPECT_TRUE(line("txtFjAbout_4")->isVisibleTo(w));
    EXPECT_FALSE(line("txtFjAbout_0")->isVisibleTo(w));
    // The name was cleared in the box, but a refused OK must not carry that into the record.
    EXPECT_EQ(cs().gBirthEdit.AboutFj[4], QStringLiteral("纪念日"));
}

TEST_F(FrmAddEditTest, CancelOfAChangedContactAsks)
{
    existing(cs().gBirthEdit);
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("生日修改"));
    EXPECT_TRUE(c<QComboBox>("cboType")->isEnabled());
    EXPECT_EQ(c<QPlainTextEdit>("txtBeizhu")->toPlainText(), QStringLiteral("第一行\n第二行"));
    EXPECT_TRUE(c<QRadioButton>("OptFj2_4")->isChecked());
    // One changed box is enough to make cancel ask first.
    line("txtNichen")->setText(QStringLiteral("阿三"));
    fakes().prompter.answers = {MsgNo};
    button("cmdNo")->click();
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    // The reference is used only before the next click, since another logged call could move the
    // list's elements.
    const MsgBoxCall& q = fakes().prompter.calls[0];
    EXPECT_EQ(q.text, QStringLiteral("生日记录您已经做了修改，您确认取消吗？"));
    EXPECT_EQ(q.title, QStringLiteral("生日修改"));
    // No is the default, so pressing Enter without reading keeps the changes on screen.
    EXPECT_EQ(q.defaultButton, MsgNo);
    EXPECT_EQ(w->result(), 0);
    fakes().prompter.answers = {MsgYes};
    button("cmdNo")->click();
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_FALSE(cs().gBirthEdit.OK);
    // The nickname typed above never reaches the record once the cancel is confirmed.
    EXPECT_EQ(cs().gBirthEdit.Nichen, QString());
}

TEST_F(FrmAddEditTest, ViewOnlyShowsAndCloses)
{
    existing(cs().gBirthEdit);
    cs().gBirthEdit.ViewOnly = true;
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("生日查看"));
    EXPECT_FALSE(button("cmdOK")->isEnabled());
    EXPECT_FALSE(line("txtAbout")->isEnabled());
    EXPECT_FALSE(button("cmdView")->isEnabled());
    // The remark is the exception among the locked fields: enabled but read-only, so a long text
    // can be scrolled and selected but not altered.
    EXPECT_TRUE(c<QPlainTextEdit>("txtBeizhu")->isEnabled());
    EXPECT_TRUE(c<QPlainTextEdit>("txtBeizhu")->isReadOnly());
    EXPECT_EQ(w->panelText(), QStringLiteral("双击生日记录、离线从站时查看生日记录!"));
    // Turning pages must still work in view mode; tab 5 brings up reminder slot 4.
    w->TabStrip1_Click(5);
    EXPECT_TRUE(line("txtFjAbout_4")->isVisibleTo(w));
    button("cmdNo")->click();
    // Closing asks nothing here, and it also clears ViewOnly, so the flag does not carry over to
    // the next opening of the shared record.
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
    EXPECT_FALSE(cs().gBirthEdit.ViewOnly);
}

TEST_F(FrmAddEditTest, BatchOffersOnlyTheTickedFields)
{
    // The reference stays bound to the shared record, so the checks at the end see what the editor
    // wrote into it.
    BirthEditRec& e = cs().gBirthEdit;
    e.Batch = true;
    e.Type = QStringLiteral("同事");
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("多个生日修改"));
    EXPECT_TRUE(c<QCheckBox>("chkP_Type")->isVisibleTo(w));
    EXPECT_FALSE(line("txtAbout")->isEnabled());
    EXPECT_FALSE(c<QComboBox>("cboNums")->isEnabled());
    EXPECT_FALSE(c<QLabel>("lblSrDel")->isEnabled());

    // Ticking a field's box unlocks that field; unticking locks it again and throws away the
    // choice made meanwhile, here "朋友" back to "同事".
    c<QCheckBox>("chkP_Type")->click();
    c<QComboBox>("cboType")->setCurrentText(QStringLiteral("朋友"));
    c<QCheckBox>("chkP_Type")->click();  // unticked: back to the tab's category
    EXPECT_EQ(c<QComboBox>("cboType")->currentText(), QStringLiteral("同事"));
    EXPECT_FALSE(c<QComboBox>("cboType")->isEnabled());

    c<QCheckBox>("chkP_TxNums")->click();
    c<QComboBox>("cboNums")->setCurrentText(QStringLiteral("3"));
    button("cmdOK")->click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    // Only the field still ticked at OK is flagged for the batch. The category was ticked and
    // unticked, so BatchType must be false.
    EXPECT_TRUE(e.OK && e.BatchNums && !e.BatchType && !e.BatchClass && !e.BatchDuanxin);
    EXPECT_EQ(e.intNums, 3);
}

TEST_F(FrmAddEditTest, BirthDatePickedAfterTodayIsRefused)
{
    FillForAdd(cs().gBirthEdit, QStringLiteral("客户"));
    open();
    pickers.answerGl = QStringLiteral("公历2024年 05月04日");
    pickers.answerNl = QStringLiteral("农历2024年 03月26日");
    // The handler is called directly in place of a mouse click on the box.
    w->dateBoxClicked(line("txtSr_GL"));
    // Exactly one entry: a refused date does not open the picker a second time.
    EXPECT_EQ(pickers.calls, QStringList{QStringLiteral("solar 2")});
    EXPECT_EQ(g().gModal, 1);
    EXPECT_TRUE(line("txtSr_GL")->text().isEmpty());
    EXPECT_EQ(w->panelText(), QStringLiteral("出生日期应该不超过今天日期!"));

    // Today itself is allowed, and one pick fills both the solar and the lunar box.
    pickers.answerGl = QStringLiteral("公历2024年 05月03日");
    pickers.answerNl = QStringLiteral("农历2024年 03月25日");
    w->dateBoxClicked(line("txtSr_GL"));
    EXPECT_EQ(line("txtSr_GL")->text(), pickers.answerGl);
    EXPECT_EQ(line("txtSr_NL")->text(), pickers.answerNl);

    // A wedding date has no such check; the lunar option keeps both texts.
    pickers.answerGl = QStringLiteral("公历2030年 01月01日");
    // Only the solar answer was changed, to a day in 2030; the lunar answer is still the one from
    // the pick before.
    w->dateBoxClicked(line("txtHr_GL"));
    EXPECT_EQ(line("txtHr_GL")->text(), pickers.answerGl);
    c<QRadioButton>("OptHr_1")->click();
    EXPECT_EQ(line("txtHr_GL")->text(), pickers.answerGl);
    EXPECT_FALSE(line("txtHr_GL")->isEnabled());
    EXPECT_TRUE(line("txtHr_NL")->isEnabled());

    // The button and the clear mark carry no slot number: they act on the reminder page in view,
    // which is slot 0 here.
    w->monthDayClicked(button("cmdFjSr_GL"));
    EXPECT_EQ(line("txtFjSr_GL_0")->text(), pickers.answerGl);
    w->clearMarkClicked(c<QLabel>("lblFjDel"));
    EXPECT_TRUE(line("txtFjSr_GL_0")->text().isEmpty());
}

TEST_F(FrmAddEditTest, SalutationFollowsTheSex)
{
    FillForAdd(cs().gBirthEdit, QStringLiteral("客户"));
    cs().gBirthEdit.SrGl = QStringLiteral("公历1999年 05月03日");
    open();
    auto* sex = c<QComboBox>("cboSex");
    sex->setCurrentText(QStringLiteral("女"));
    // Setting the text from code does not emit activated, which Qt sends only for a user's choice,
    // so the test emits it to run the editor's handler.
    Q_EMIT sex->activated(sex->currentIndex());
    EXPECT_EQ(c<QComboBox>("cboChenhu")->currentText(), QStringLiteral("小姐"));
}

TEST_F(FrmAddEditTest, PhotoLargerThanTheBoxScrollsAndDrags)
{
    existing(cs().gBirthEdit);
    // The picture is larger than the box in both directions, so the editor first shows it shrunk
    // to fit and offers the full-size button.
    cs().gBirthEdit.strPic = image("big.png", 1200, 900);
    open();
    auto* all = button("cmdAll");
    auto* img = c<QLabel>("imgZhaopian");
    auto* box = c<QWidget>("picZhaopian");
    EXPECT_TRUE(all->isEnabled());
    EXPECT_TRUE(button("cmdRefresh")->isEnabled());
    EXPECT_LE(img->width(), box->width());
    EXPECT_LE(img->height(), box->height());
    all->click();
    EXPECT_FALSE(all->isEnabled());
    auto* h = c<QScrollBar>("hscrZhaopian");
    auto* v = c<QScrollBar>("vscrZhaopian");
    EXPECT_TRUE(h->isEnabled() && v->isEnabled());
    EXPECT_EQ(h->singleStep(), 375);
    EXPECT_EQ(v->pageStep(), 750);
    EXPECT_EQ(img->size(), QSize(1200, 900));
    // Scroll values are not pixels: at 30000 the right edge of the picture meets that of the box.
    // With a box 400 wide, x would be 400 - 1200 = -800.
    h->setValue(30000);
    EXPECT_EQ(img->x(), -(1200 - box->width()));
    w->picPress(QPoint(100, 100));
    EXPECT_TRUE(w->dragging());
    // The pointer goes 10 left and 20 down, yet each bar moves by one single step of 375: the
    // direction counts, not the distance. The horizontal value falls from 30000 to 29625 and the
    // vertical one rises from 0 to 375.
    w->picMove(QPoint(90, 120));
    EXPECT_EQ(h->value(), 30000 - 375);
    EXPECT_EQ(v->value(), 375);
    w->picRelease();
    EXPECT_FALSE(w->dragging());
    w->picDoubleClick();
    // A double click hands the path of the picture to the shell, whatever size is being shown.
    EXPECT_EQ(fakes().shell.opened, QStringList{cs().gBirthEdit.strPic});
}

TEST_F(FrmAddEditTest, PhotoBrowseRules)
{
    FillForAdd(cs().gBirthEdit, QStringLiteral("客户"));
    open();
    const QString small = image("small.png", 20, 10);
    // One character more than the 255 allowed; the path is refused and the box stays empty.
    fakes().fileDialogs.answers = {QString(256, QLatin1Char('a'))};
    button("cmdView")->click();
    EXPECT_EQ(w->panelText(), QStringLiteral("照片目录层次太深，照片路径字符串长度不得多于255字符!"));
    EXPECT_TRUE(line("txtstrPic")->text().isEmpty());

    const QString notPicture = folder.path(QStringLiteral("note.png"));
    QFile f(notPicture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The name ends in .png but the content is plain text, so the suffix alone must not be enough
    // to accept the file.
    f.write("not a picture");
    // Closing writes the buffered text to disk before the editor reads the file.
    f.close();
    fakes().fileDialogs.answers = {notPicture};
    button("cmdView")->click();
    EXPECT_EQ(w->panelText(), QStringLiteral("照片文件无效!"));
    EXPECT_TRUE(line("txtstrPic")->text().isEmpty());

    fakes().fileDialogs.answers = {small};
    button("cmdView")->click();
    EXPECT_EQ(line("txtstrPic")->text(), small);
    // A picture that fits is shown at its own size, not stretched, and so there is no larger view
    // to offer.
    EXPECT_EQ(c<QLabel>("imgZhaopian")->size(), QSize(20, 10));
    EXPECT_FALSE(button("cmdAll")->isEnabled());
    EXPECT_EQ(fakes().fileDialogs.calls.last().title, QStringLiteral("指定照片路径"));

    w->clearMarkClicked(c<QLabel>("lblZpDel"));
    EXPECT_TRUE(line("txtstrPic")->text().isEmpty());
    EXPECT_FALSE(button("cmdRefresh")->isEnabled());
}

TEST_F(FrmAddEditTest, MissingPictureAtLoad)
{
    existing(cs().gBirthEdit);
    // The file does not exist. The editor must still open, keep the stored path so that OK would
    // not lose it, and fill the other fields.
    cs().gBirthEdit.strPic = folder.path(QStringLiteral("gone.png"));
    open();
    EXPECT_EQ(w->panelText(), QStringLiteral("照片文件无效!"));
    EXPECT_EQ(line("txtstrPic")->text(), cs().gBirthEdit.strPic);
    EXPECT_EQ(line("txtTel")->text(), QStringLiteral("13912345678"));
}

TEST_F(FrmAddEditTest, ConfirmationListsTheNamesakes)
{
    // The category, name and department must match what the editor holds when OK is pressed, which
    // is why the test enters "市场部" below.
    probes.existing << QStringLiteral("客户|张三|市场部");
    existing(cs().gBirthEdit);
    open();
    c<QComboBox>("cboClass")->setEditText(QStringLiteral("市场部"));
    int shown = 0;
    // The script runs when the editor would show the dialog, and its return value is taken as the
    // dialog's result. It holds a reference to a local counter and is replaced before the second
    // OK.
    fakes().dialogs.scripts[QStringLiteral("frmConfirm")] = [&shown](QDialog* d) {
        ++shown;
        // The cast relies on the script's key: only the confirmation dialog is passed to a script
        // under this name.
        auto* f = static_cast<FrmConfirm*>(d);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("生日记录新增/修改确认?"));
        EXPECT_EQ(f->list1()->topLevelItemCount(), 1);
        EXPECT_FALSE(f->list2()->isVisibleTo(f));
        return 0;  // closed without confirming
    };
    button("cmdOK")->click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(w->result(), 0);
    // Turning the confirmation down leads back to the editor with the name selected, since that is
    // the entry that clashes.
    EXPECT_EQ(line("txtAbout")->selectedText(), QStringLiteral("张三"));

    fakes().dialogs.scripts[QStringLiteral("frmConfirm")] = [](QDialog* d) {
        // The dialog's own OK is pressed so that its handler runs, and the 1 returned next equals
        // QDialog::Accepted.
        d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        return 1;
    };
    button("cmdOK")->click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(cs().gBirthEdit.Class, QStringLiteral("市场部"));
}

TEST_F(FrmAddEditTest, TextBoxesKeepTheirWidthsAndEscClosesNothing)
{
    existing(cs().gBirthEdit);
    open();
    const struct {
        const char* box;
        int width;
        QChar fill;
    } boxes[] = {{"txtAbout", 16, u'名'}, {"txtNichen", 16, u'昵'}, {"txtTel", 11, u'1'}, {"txtgdTel", 20, u'2'},
                 {"txtQQ_MSN", 20, u'q'}, {"txtCompany", 60, u'司'}, {"txtAddress", 80, u'址'},
                 {"txtSfzNo", 18, u'3'}, {"txtFjAbout_4", 16, u'纪'}};
    for (const auto& b : boxes) {
        // One character too many is offered to each box and the last is cut off: 17 become 16 in
        // the name, 12 become 11 in the mobile number.
        line(b.box)->setText(QString(b.width + 1, b.fill));
        EXPECT_EQ(line(b.box)->text().size(), b.width) << b.box;
    }
    // The row of ones gives way to a proper mobile number so that OK can pass and show the filled
    // boxes being stored.
    line("txtTel")->setText(QStringLiteral("13912345678"));
    button("cmdOK")->click();
    EXPECT_EQ(w->result(), QDialog::Accepted) << w->panelText().toStdString();
    EXPECT_EQ(cs().gBirthEdit.Address, QString(80, QChar(u'址')));

    // No null is needed here, because open() gives w a new editor before anything can delete it
    // again.
    delete w;
    existing(cs().gBirthEdit);
    open();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &esc);
    EXPECT_EQ(w->result(), 0);
    // The window has to be on screen for the last check, that a refused close leaves it visible,
    // to mean anything.
    w->show();
    EXPECT_FALSE(w->close());  // no close box: only 确定 and 取消 close it
    EXPECT_TRUE(w->isVisible());
}

TEST_F(FrmAddEditTest, DateBoxesShowTheirTextsWhole)
{
    existing(cs().gBirthEdit);
    open();
    QStringList boxes{QStringLiteral("txtSr_GL"), QStringLiteral("txtSr_NL"), QStringLiteral("txtHr_GL"),
                      QStringLiteral("txtHr_NL"), QStringLiteral("txtHfr_GL")};
    // Eight reminders with a solar and a lunar box each add 16 names to the five above, 21 boxes
    // in all.
    for (int i = 0; i < 8; ++i)
        boxes << QStringLiteral("txtFjSr_GL_%1").arg(i) << QStringLiteral("txtFjSr_NL_%1").arg(i);
    for (const QString& name : boxes) {
        const QLineEdit* box = w->findChild<QLineEdit*>(name);
        // The lookup is done by hand so that a missing box ends the test with its name, where
        // c<T>() would go on with a null pointer.
        ASSERT_NE(box, nullptr) << qPrintable(name);
        for (const QString& text : WidestDateTexts())
            EXPECT_TRUE(ShowsWhole(box, text)) << qPrintable(name) << " " << qPrintable(text);
    }
}

TEST_F(FrmAddEditTest, TheIdNumberBoxShowsEighteenDigitsWhole)
{
    existing(cs().gBirthEdit);
    open();
    const QLineEdit* box = w->findChild<QLineEdit*>(QStringLiteral("txtSfzNo"));
    ASSERT_NE(box, nullptr);
    for (const QString& number : {QStringLiteral("110101199001011234"), QStringLiteral("888888888888888888")})
        EXPECT_TRUE(ShowsWhole(box, number)) << qPrintable(number);
    // In the program's font too.
    QLineEdit programs(w);
    // A second box of the same size gets the named font, so the width is also tried with letters
    // other than those of the test's default font. It is a child of the editor and leaves it
    // first, at the end of the test.
    programs.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    programs.resize(box->size());
    EXPECT_TRUE(ShowsWhole(&programs, QStringLiteral("888888888888888888")));
    // Clear of the card number's caption beside it.
    const QLabel* caption = nullptr;
    // The caption is found by its text, and the last label that matches is the one compared.
    for (const QLabel* l : w->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("卡号:"))
            caption = l;
    ASSERT_NE(caption, nullptr);
    EXPECT_LT(box->geometry().right(), caption->geometry().left());
}

// The tallest editor (an existing contact with the SMS panel and its send
// row) opens wholly on a 1024 x 768 screen above the tray panel.
TEST_F(FrmAddEditTest, TheTallestEditorOpensWhollyOnASmallScreen)
{
    // The screen and the tray panel are set before the editor is built, because its position is
    // read below without ever showing it.
    fakes().screen.screen = QRect(0, 0, 1024, 768);
    fakes().screen.available = QRect(0, 0, 1024, 768);
    fakes().tray.panel = QRect(0, 740, 1024, 28);
    g().gDxSetup.DxUserFlag = "1";
    existing(cs().gBirthEdit);
    open();
    // Without the send row the window would be lower and the fit would prove little, so its
    // absence ends the test.
    ASSERT_TRUE(button("cmdSend")->isVisibleTo(w));
    EXPECT_TRUE(WorkArea().contains(QRect(w->pos(), w->size()))) << w->pos().y() << " " << w->height();
    // Centred on the screen, whoever owns it.
    EXPECT_LE(std::abs(w->x() + w->width() / 2 - 512), 1);
    // TearDown does not restore these shared fakes or the SMS flag, so the test puts them back
    // itself.
    fakes().screen.screen = fakes().screen.available = QRect(0, 0, 1280, 800);
    fakes().tray.panel = QRect();
    g().gDxSetup.DxUserFlag = "0";
}

TEST_F(FrmAddEditTest, ConfirmationOfABatchShowsBothLists)
{
    // No editor is needed: the dialog takes its mode and both lists from the shared state, so they
    // are set before it is built.
    cs().gBirthEdit.Batch = true;
    cs().gConfirmType = QStringLiteral("客户");
    // Each inner list is one row holding only its first cell; the dialog must cope with rows
    // shorter than its columns.
    cs().gConfirmExist = {QStringList{QStringLiteral("王五")}, QStringList{QStringLiteral("王五")}};
    cs().gConfirmBatch = {QStringList{QStringLiteral("赵六")}};
    FrmConfirm f(nullptr);
    EXPECT_EQ(f.list1()->topLevelItemCount(), 2);
    // Records that already exist are marked in red; the contacts about to be changed go into the
    // second list, which a single edit keeps hidden.
    EXPECT_EQ(f.list1()->topLevelItem(0)->foreground(0).color(), QColor(Qt::red));
    EXPECT_TRUE(f.list2()->isVisibleTo(&f));
    EXPECT_EQ(f.list2()->headerItem()->text(14), QStringLiteral("备注"));
}

}  // namespace
