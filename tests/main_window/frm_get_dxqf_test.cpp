// The group-send panel inside the main window, offscreen: opening and closing,
// ticks on the lists, the send buttons, placeholders, extra numbers and one
// send through the modem queue.
#include "main_window/frmGet.h"

#include "contact_fixture.h"
#include "calendar/calendar_windows.h"
#include "core/startup.h"
#include "fakes/recording_neighbours.h"
#include "sms/engine.h"
#include "sms_windows/frmSmsWindows.h"
#include "ui/controls.h"
#include "ui/status_panel.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolTip>
#include <QTreeView>

namespace {

// The settings and history windows stand in: they note the modal bracket
// around them and may report a network failure.
class TestSmsWindows : public RealSmsWindows {
public:
    // Neither window is built; the call is noted and returns at once.
    void showDxSetup(QWidget*) override { shown(QStringLiteral("frmDxSetup")); }
    void showDxHist(QWidget*) override { shown(QStringLiteral("frmDxHist")); }
    void shown(const QString& name)
    {
        opened = name;
        // The modal counter must be read during the call, since it is back at 0 by the time a test
        // can look.
        modalDuring = g().gModal;
        // Written on every call, so a false netErr also clears a flag left from before.
        g().gDxNetErr = netErr;
    }
    QString opened;
    // Starts at -1 so that a window never opened differs from one opened with the modal counter at
    // 0.
    int modalDuring = -1;
    bool netErr = false;
};

// A solar picker that picks a day.
class PickingCalendar : public NullCalendarWindows {
public:
    void showInDate(QWidget*, int, int, QString& gl, QString& nl) override
    {
        // Kept for the test because the flag is false again once the picker has returned.
        openDuring = g().gInDateOpen;
        gl = QStringLiteral("公历2024年 05月04日");
        nl = QStringLiteral("农历2024年 03月26日");
    }
    bool openDuring = false;
};

class FrmGetDxqfTest : public ContactFixture {
protected:
    void SetUp() override
    {
        ContactFixture::SetUp();
        add("张三", "客户", {{QStringLiteral("Tel"), QStringLiteral("13900000001")}, {QStringLiteral("Nichen"), QStringLiteral("小张")}});
        add("李四", "客户", {{QStringLiteral("Tel"), QString()}});
        add("王五", "同事", {{QStringLiteral("Tel"), QStringLiteral("13900000003")}});
        reload();
        FillSkinColors();
        SetSmsWindows(&windows);
        SetCalendarWindows(&calendar);
        SetSmsEngine(&engine);
        fakes().prompter.reset();
        g().gComputer = QStringLiteral("PC1");
        w = new FrmGet;
        w->trayRetryMs = 0;
        ASSERT_TRUE(w->Form_Load());
        // An account name in this label counts as a send channel. Without this line the panel
        // would open with its controls off, as the test that empties the label shows.
        w->findChild<QLabel*>(QStringLiteral("lblDxUser"))->setText(QStringLiteral("ACC-1"));
    }
    void TearDown() override
    {
        // The window goes before the services it calls are taken out, and the base fixture, set up
        // first, is torn down last.
        delete w;
        SetCalendarWindows(nullptr);
        SetSmsEngine(nullptr);
        SetSmsWindows(nullptr);
        for (const QString& name : forms().loadedNames())
            forms().unload(name);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ContactFixture::TearDown();
    }
    template <class T>
    T* child(const QString& name)
    {
        T* c = w->findChild<T*>(name);
        // A missing child is reported by name before the null goes back to the caller.
        EXPECT_NE(c, nullptr) << qPrintable(name);
        return c;
    }
    QPushButton* button(const char* name) { return child<QPushButton>(QString::fromLatin1(name)); }
    QString label(const char* name) { return child<QLabel>(QString::fromLatin1(name))->text(); }
    // Sends only the release of the left button, with no press before it, straight to the widget.
    // It serves for labels and line edits, which have no click() of their own.
    void click(QWidget* widget)
    {
        QMouseEvent press(QEvent::MouseButtonRelease, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
    }
    // Ticks a row as the user does, through its check box.
    void tick(int list, const char* name)
    {
        // Ticks every row whose first column equals the name and does nothing when none does, so a
        // test should check the count afterwards.
        ContactListModel& m = w->lists().list(list);
        for (int row = 0; row < m.count(); ++row)
            if (m.text(row, 0) == QString::fromUtf8(name))
                m.setData(m.index(row, 0), Qt::Checked, Qt::CheckStateRole);
    }
    // With NATUS_GRAB set, the window as the user sees it goes to that path + tag + ".png".
    void grab(const char* tag)
    {
        if (qEnvironmentVariableIsSet("NATUS_GRAB"))
            w->grab().save(qEnvironmentVariable("NATUS_GRAB") + QLatin1String(tag) + QStringLiteral(".png"));
    }
    // Replaces the whole text and leaves the cursor at its start; a test that inserts at the end
    // has to move it.
    void type(const QString& text) { child<QPlainTextEdit>(QStringLiteral("txtContent"))->setPlainText(text); }

    TestSmsWindows windows;
    PickingCalendar calendar;
    SmsEngineImpl engine;
    FrmGet* w = nullptr;
};

TEST_F(FrmGetDxqfTest, OpensTallWithCheckBoxesAndClosesKeepingTheText)
{
    EXPECT_EQ(w->height(), tw(7320));
    EXPECT_FALSE(button("cmdSel")->isEnabled());
    EXPECT_EQ(button("cmdDuanxin")->toolTip(), QStringLiteral("打开/关闭短信群发窗口"));
    QHeaderView* header = w->listView(0)->header();
    // The width before opening is the measure for both checks: wider with the tick boxes, and
    // exactly this again after closing.
    const int nameWidth = header->sectionSize(0);
    w->move(200, 300);  // grown from there it would reach below the screen
    button("cmdDuanxin")->click();
    EXPECT_TRUE(g().gDxqfOpen);
    EXPECT_EQ(w->height(), tw(10560));
    // Opening also moves the window sideways, away from the 200 set above.
    EXPECT_EQ(w->x(), tw(60));
    EXPECT_LE(w->frameGeometry().bottom(), fakes().screen.available.bottom());
    // The tick box does not eat the names: the name column widens by it.
    EXPECT_GT(header->sectionSize(0), nameWidth);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("云雀生日提醒v5.2[短信群发]"));
    EXPECT_EQ(button("cmdDuanxin")->text(), QStringLiteral("生日管理(▲)"));
    EXPECT_TRUE(w->lists().list(0).checkable());
    EXPECT_TRUE(button("cmdSel")->isEnabled());
    EXPECT_TRUE(child<QAction>(QStringLiteral("mnuChild"))->isEnabled());
    // The filter list of the tab on show.
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cboClass"))->itemText(1), QStringLiteral("全部客户"));
    type(QStringLiteral("节日快乐"));
    // The same button closes the panel. Height, title, column width and button states go back,
    // while the typed text must survive.
    button("cmdDuanxin")->click();
    EXPECT_FALSE(g().gDxqfOpen);
    EXPECT_EQ(w->height(), tw(7320));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("云雀生日提醒v5.2[生日管理]"));
    EXPECT_EQ(button("cmdDuanxin")->text(), QStringLiteral("短信群发(▼)"));
    EXPECT_FALSE(w->lists().list(0).checkable());
    EXPECT_EQ(header->sectionSize(0), nameWidth);
    EXPECT_FALSE(button("cmdSel")->isEnabled());
    EXPECT_FALSE(button("cmdSend_0")->isEnabled());
    EXPECT_FALSE(child<QAction>(QStringLiteral("mnuChild"))->isEnabled());
    // A recount from elsewhere (the settings window) leaves the child filter off.
    w->ProcTelSelect();
    EXPECT_FALSE(child<QAction>(QStringLiteral("mnuChild"))->isEnabled());
    EXPECT_EQ(label("lblSelNums"), QStringLiteral("0"));
    EXPECT_EQ(child<QPlainTextEdit>(QStringLiteral("txtContent"))->toPlainText(), QStringLiteral("节日快乐"));
    // The close picture names the button differently and leaves the caption.
    button("cmdDuanxin")->click();
    click(child<QLabel>(QStringLiteral("Image2")));
    EXPECT_FALSE(g().gDxqfOpen);
    EXPECT_EQ(button("cmdDuanxin")->text(), QStringLiteral("短信窗口(▼)"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("云雀生日提醒v5.2[短信群发]"));
}

// The find tip, longer than panel 1, while the panel is open: the panels
// keep their widths, and panel 1 ends its text in "…" with the whole text in
// its tool tip.
TEST_F(FrmGetDxqfTest, ALongTextOnPanelOneLeavesThePanelsTheirWidths)
{
    // The window has to be shown, as the layout gives the panels their real widths only then.
    w->show();
    button("cmdDuanxin")->click();
    std::array<StatusPanel*, 4> panels{};
    std::array<int, 4> widths{};
    // Layout changes arrive as posted events. They are delivered first, otherwise the widths read
    // would be those of the layout before the new text.
    const auto laidOut = [&] {
        QApplication::sendPostedEvents();
        for (size_t i = 0; i < 4; ++i)
            widths[i] = panels[i]->width();
    };
    // The object names count from 1 and the array from 0, so Panel1 is panels[0] and
    // setPanelText(3) is seen in panels[2].
    for (size_t i = 0; i < 4; ++i)
        panels[i] = child<StatusPanel>(QStringLiteral("Panel%1").arg(i + 1));
    w->setPanelText(3, QStringLiteral("[卡1]生日祝福短信发送成功"));
    laidOut();
    const std::array<int, 4> before = widths;
    EXPECT_GT(before[1], 0);
    // Panel 3 must hold its text with room to spare, or the later check that it is shown whole
    // would prove nothing.
    EXPECT_GT(before[2], panels[2]->fontMetrics().horizontalAdvance(panels[2]->text()));

    w->sortListBy(0, 1);  // a column the find does not search
    child<QLineEdit>(QStringLiteral("txtFound"))->setText(QStringLiteral("张"));
    button("cmdFind")->click();
    const QString tip = w->panelText(1);
    // ASSERT, because the rest of the test needs this long tip on the panel.
    ASSERT_TRUE(tip.startsWith(QStringLiteral("可以按姓名、昵称"))) << qPrintable(tip);
    laidOut();
    EXPECT_EQ(widths, before);
    const QString shown = panels[0]->shownText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << qPrintable(shown);
    // chopped(1) takes off the "…", a single character; what remains must be the beginning of the
    // full text.
    EXPECT_TRUE(tip.startsWith(shown.chopped(1)));
    EXPECT_EQ(panels[2]->shownText(), panels[2]->text());

    // The tool tip request goes straight to the panel, so no mouse has to hover over it.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), panels[0]->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(panels[0], &help);
    EXPECT_EQ(QToolTip::text(), tip);
    // A text the panel holds whole has no tool tip: the one on show goes.
    w->setPanelText(1, QStringLiteral("网络恢复正常!"));
    EXPECT_EQ(panels[0]->shownText(), w->panelText(1));
    QApplication::sendEvent(panels[0], &help);
    // Qt hides a tool tip by a timer, so events must be processed until it is gone. The loop ends
    // as soon as that happens and gives up after 5 seconds.
    QElapsedTimer waited;
    waited.start();
    while (QToolTip::isVisible() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST_F(FrmGetDxqfTest, AFilterListWithoutDepartmentsWhenTheirTableFails)
{
    ExecOn(path, QStringLiteral("INSERT INTO tsclass (Class) VALUES ('研发')"));
    w->selectTab(2);
    auto* filter = child<QComboBox>(QStringLiteral("cboClass"));
    // Seven fixed entries, 0 to 6, and the one department inserted above at index 7.
    EXPECT_EQ(filter->count(), 8);
    EXPECT_EQ(filter->itemText(7), QStringLiteral("研发"));
    // This cell names the table that the departments of tab 2 are read from. With a wrong name the
    // read fails, the seven fixed entries stay, and the first of them is selected.
    g().gTabType[2][2] = QStringLiteral("no_such_table");
    // Runs the tab handler again on the same tab, which fills the filter list anew.
    w->TabStrip1_Click();
    EXPECT_EQ(filter->count(), 7);
    EXPECT_EQ(filter->currentIndex(), 0);
    EXPECT_EQ(w->panelText(1), QStringLiteral("提取部门/类型出错!"));
}

TEST_F(FrmGetDxqfTest, WithoutAChannelEverythingStaysOff)
{
    // Undoes the account name set by the fixture, and no modem port is set either, so there is no
    // channel.
    w->findChild<QLabel*>(QStringLiteral("lblDxUser"))->setText(QString());
    button("cmdDuanxin")->click();
    // A tick on a contact with a mobile, together with a text, would enable sending if there were
    // a channel.
    tick(0, "张三");
    type(QStringLiteral("你好"));
    EXPECT_FALSE(button("cmdSel")->isEnabled());
    EXPECT_FALSE(child<QPlainTextEdit>(QStringLiteral("txtContent"))->isEnabled());
    EXPECT_EQ(label("lblTelNums"), QStringLiteral("0"));
    EXPECT_EQ(label("lblSelNums"), QStringLiteral("0"));
    EXPECT_FALSE(button("cmdSend_0")->isEnabled());
    EXPECT_FALSE(button("cmdSend_1")->isEnabled());
}

TEST_F(FrmGetDxqfTest, TicksCountAndTheSendButtonsFollow)
{
    button("cmdDuanxin")->click();
    tick(0, "李四");  // no mobile: taken back at once
    EXPECT_EQ(label("lblSelNums"), QStringLiteral("0"));
    tick(0, "张三");
    // List 1 is not the one on show, yet its ticks count as well.
    tick(1, "王五");
    EXPECT_EQ(label("lblSelNums"), QStringLiteral("2"));
    EXPECT_EQ(label("lblTelNums"), QStringLiteral("2"));
    // Two recipients are not enough: the text is still empty.
    EXPECT_FALSE(button("cmdSend_0")->isEnabled());
    // The line break at the end is dropped, so the counter shows 2 characters and not 3 or 4.
    type(QStringLiteral("你好\r\n"));
    EXPECT_EQ(child<QPlainTextEdit>(QStringLiteral("txtContent"))->toPlainText(), QStringLiteral("你好"));
    EXPECT_EQ(label("lblZfNums"), QStringLiteral("2"));
    EXPECT_TRUE(button("cmdSend_0")->isEnabled());
    EXPECT_FALSE(button("cmdSend_1")->isEnabled());  // no schedule
    child<QLineEdit>(QStringLiteral("txtYyGL"))->setText(QStringLiteral("公历2024年 05月04日"));
    // Works out the counters and the send buttons again from the present state, here with the
    // schedule just set.
    w->ProcTelSelect();
    EXPECT_TRUE(button("cmdSend_1")->isEnabled());
    // Modem mode never schedules.
    g().gDxSetup.DxUserCom = QStringLiteral("COM3");
    w->ProcTelSelect();
    EXPECT_FALSE(button("cmdSend_1")->isEnabled());
    // Clears the ticks of both lists; the text stays, but without a recipient the send button goes
    // off.
    button("cmdMdbCls")->click();
    EXPECT_EQ(label("lblSelNums"), QStringLiteral("0"));
    EXPECT_FALSE(button("cmdSend_0")->isEnabled());
}

TEST_F(FrmGetDxqfTest, APlaceholderGoesInOnce)
{
    button("cmdDuanxin")->click();
    type(QStringLiteral("您好"));
    auto* box = child<QPlainTextEdit>(QStringLiteral("txtContent"));
    // A placeholder goes in at the cursor, which setPlainText has left at the start.
    box->moveCursor(QTextCursor::End);
    auto* name = child<QLabel>(QStringLiteral("lblName1_0"));
    click(name);
    // The second click finds {姓名} already in the text and adds nothing.
    click(name);
    EXPECT_EQ(child<QPlainTextEdit>(QStringLiteral("txtContent"))->toPlainText(), QStringLiteral("您好{姓名}"));
    // At most 140 characters, a placeholder included.
    type(QString(150, QLatin1Char('a')));
    EXPECT_EQ(box->toPlainText().size(), 140);
    EXPECT_EQ(label("lblZfNums"), QStringLiteral("140"));
    // {昵称} has 4 characters, and 137 + 4 = 141 is over the limit. The placeholder is refused
    // whole, not cut, so the size stays 137.
    type(QString(137, QLatin1Char('a')));
    box->moveCursor(QTextCursor::End);
    click(child<QLabel>(QStringLiteral("lblName1_1")));
    EXPECT_EQ(box->toPlainText().size(), 137);
    click(child<QLabel>(QStringLiteral("lblName1_3")));  // "{会员卡号}" does not fit either
    EXPECT_EQ(box->toPlainText().size(), 137);
    // 136 + 4 = 140 just fits.
    type(QString(136, QLatin1Char('a')));
    box->moveCursor(QTextCursor::End);
    click(child<QLabel>(QStringLiteral("lblName1_1")));
    EXPECT_TRUE(box->toPlainText().endsWith(QStringLiteral("{昵称}")));
}

TEST_F(FrmGetDxqfTest, ExtraNumbersTypedOnceEach)
{
    button("cmdDuanxin")->click();
    auto* box = child<QLineEdit>(QStringLiteral("txtTmp"));
    // The steps build on each other: the second number is a duplicate only because the first was
    // accepted. An empty status means that panel 1 is not checked after that step.
    const struct {
        const char* typed;
        const char* status;  // panel 1 afterwards
    } steps[] = {
        {"13900000009", ""},
        {"13900000009", "临时手机号码重复,请重新输入!"},
        {"12", "临时手机号码不正确,请重新输入!"},
    };
    for (const auto& step : steps) {
        box->setText(QString::fromLatin1(step.typed));
        // The Return key in the box adds the number, as the add button does.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        if (*step.status) {
            EXPECT_EQ(w->panelText(1), QString::fromUtf8(step.status)) << step.typed;
        }
    }
    EXPECT_EQ(child<QListWidget>(QStringLiteral("lstTmp"))->count(), 1);
    EXPECT_EQ(label("lblTmpNums"), QStringLiteral("1"));
    // A refused number stays in the box, where the user can correct it.
    EXPECT_EQ(box->text(), QStringLiteral("12"));
    button("cmdTmpCls")->click();
    EXPECT_EQ(label("lblTmpNums"), QStringLiteral("0"));
    EXPECT_FALSE(button("cmdTmpCls")->isEnabled());
}

TEST_F(FrmGetDxqfTest, SendNowQueuesForTheModemAfterTheQuestion)
{
    g().gDxSetup.DxUserCom = QStringLiteral("COM3");
    button("cmdDuanxin")->click();
    tick(0, "张三");
    type(QStringLiteral("{昵称}好"));
    // The prompter hands out these answers in turn. With No to the question nothing may reach the
    // queue table.
    fakes().prompter.answers = {MsgNo};
    button("cmdSend_0")->click();
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM SjDxStack")).toInt(), 0);
    // Yes answers the question and Ok closes the message about the result.
    fakes().prompter.answers = {MsgYes, MsgOk};
    button("cmdSend_0")->click();
    // Calls are counted over both rounds: 0 is the question answered with No, 1 the same question
    // again, 2 the result. ASSERT guards the indexes used below.
    ASSERT_EQ(fakes().prompter.calls.size(), 3);
    EXPECT_EQ(fakes().prompter.calls[1].text, QStringLiteral("您确认即时发送短信吗?"));
    EXPECT_EQ(fakes().prompter.calls[2].title, QStringLiteral("短信群发"));
    EXPECT_EQ(fakes().prompter.calls[2].text,
              QStringLiteral("1条短信已发送至手机/短信猫短信发送队列,请通过短信记录窗口查看短信发送结果"));
    // The placeholder is filled in before the row is queued: {昵称}好 becomes 小张好 from the nickname
    // of 张三.
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT strTitle || '|' || strTel || '|' || strContent FROM SjDxStack")).toString(),
              QStringLiteral("张三|13900000001|小张好"));
    EXPECT_EQ(g().gModal, 0);
    // The text and the ticks stay.
    EXPECT_EQ(label("lblSelNums"), QStringLiteral("1"));
}

TEST_F(FrmGetDxqfTest, TheTrayEntryOpensThePanelOnce)
{
    w->hide();
    w->mnuDxqf_Click();
    EXPECT_TRUE(g().gDxqfOpen);
    EXPECT_TRUE(w->isVisible());
    // Unlike the button, this entry does not toggle: a second call leaves the panel open.
    w->mnuDxqf_Click();
    EXPECT_TRUE(g().gDxqfOpen);
    // Going to the contact manager closes it.
    w->mnuSetup_Click();
    EXPECT_FALSE(g().gDxqfOpen);
}

TEST_F(FrmGetDxqfTest, SelectByTheFilterOnTheListOnShow)
{
    button("cmdDuanxin")->click();
    auto* filter = child<QComboBox>(QStringLiteral("cboClass"));
    filter->setCurrentIndex(4);  // 积分大于等于:
    // setCurrentIndex does not emit activated, which Qt sends only for a choice by the user, so
    // the signal is sent by hand.
    w->findChild<QComboBox*>(QStringLiteral("cboClass"))->activated(4);
    auto* threshold = child<QLineEdit>(QStringLiteral("txtJfTmp"));
    EXPECT_FALSE(threshold->isHidden());
    EXPECT_EQ(threshold->text(), QStringLiteral("0"));
    // The value is numeric, but the leading zero makes it invalid, and the selection stops with
    // the message.
    threshold->setText(QStringLiteral("012"));
    button("cmdSel")->click();
    EXPECT_EQ(w->panelText(1), QStringLiteral("积分必须是0或正整数!"));
    // Entry 1 takes all contacts of the tab. List 0 has two, but 李四 has no mobile, so one is
    // ticked.
    filter->setCurrentIndex(1);
    filter->activated(1);
    EXPECT_TRUE(threshold->isHidden());
    button("cmdSel")->click();
    EXPECT_EQ(label("lblSelNums"), QStringLiteral("1"));
    grab("filter");
}

TEST_F(FrmGetDxqfTest, ExtraNumbersFromATextFile)
{
    button("cmdDuanxin")->click();
    const QString file = folder.path(QStringLiteral("numbers.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Five lines for two numbers: the second repeats the first once its blanks are trimmed, abc is
    // no number, the fourth is empty, and the last counts although no line break ends it.
    f.write("13900000011\r\n 13900000011 \r\nabc\r\n\r\n13900000012");
    f.close();
    // Each opening of the file dialog needs its own answer, so the list is set again before every
    // import.
    fakes().fileDialogs.answers = {file};
    button("cmdTmpFAdd")->click();
    // The modal counter and the dialog flag must both be back once the import is over.
    EXPECT_EQ(g().gModal, 0);
    EXPECT_FALSE(g().gFileDlgOpen);
    auto* list = child<QListWidget>(QStringLiteral("lstTmp"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("13900000012"));
    EXPECT_EQ(w->panelText(1), QStringLiteral("从外部文本文件中导入了2个有效的临时手机号码!"));
    EXPECT_EQ(label("lblTmpNums"), QStringLiteral("2"));
    // The same file again adds nothing.
    fakes().fileDialogs.answers = {file};
    button("cmdTmpFAdd")->click();
    EXPECT_EQ(w->panelText(1), QStringLiteral("号码重复或者外部文件为空,没有导入任何有效的临时手机号码!"));
    // A file that cannot be opened has its own message, apart from one that brings no new number.
    fakes().fileDialogs.answers = {folder.path(QStringLiteral("missing.txt"))};
    button("cmdTmpFAdd")->click();
    EXPECT_EQ(w->panelText(1), QStringLiteral("从外部文本文件中导入临时手机号码失败!"));
    // The selected number goes; the delete button follows the selection.
    list->setCurrentRow(0);
    EXPECT_TRUE(button("cmdTmpDel")->isEnabled());
    button("cmdTmpDel")->click();
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(label("lblTmpNums"), QStringLiteral("1"));
    // Its text goes with the panel.
    button("cmdDuanxin")->click();
    EXPECT_EQ(w->panelText(1), QString());
}

TEST_F(FrmGetDxqfTest, ForbiddenWordsListBesideTheDatabase)
{
    button("cmdDuanxin")->click();
    // Empties the record first, so that the comparison below sees only what this click opens.
    fakes().shell.opened.clear();
    click(child<QLabel>(QStringLiteral("Label7")));
    // The expected path is built from the folder of the database, not from the working directory.
    EXPECT_EQ(fakes().shell.opened, QStringList{QFileInfo(path).absoluteDir().filePath(QStringLiteral("wgkeys.txt"))});
}

TEST_F(FrmGetDxqfTest, ThePickerFillsBothScheduleBoxes)
{
    button("cmdDuanxin")->click();
    tick(0, "张三");
    type(QStringLiteral("你好"));
    // Text and recipient are there; only the schedule is missing.
    EXPECT_FALSE(button("cmdSend_1")->isEnabled());
    click(child<QLineEdit>(QStringLiteral("txtYyGL")));
    EXPECT_TRUE(calendar.openDuring);
    EXPECT_FALSE(g().gInDateOpen);
    EXPECT_EQ(g().gModal, 0);
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtYyNl"))->text(), QStringLiteral("农历2024年 03月26日"));
    EXPECT_TRUE(button("cmdSend_1")->isEnabled());
    // From here on nothing is checked; the steps only fill the panel for the picture.
    auto* filter = child<QComboBox>(QStringLiteral("cboClass"));
    filter->setCurrentIndex(6);
    filter->activated(6);
    child<QLineEdit>(QStringLiteral("txtTmp"))->setText(QStringLiteral("13900000009"));
    button("cmdTmpAdd")->click();
    grab("schedule");
}

TEST_F(FrmGetDxqfTest, SettingsAndHistoryWindowsInsideTheModalBracket)
{
    // A row names the button, the window it must open, the station kind and whether the program is
    // still online after the failure.
    struct Case {
        const char* button;
        const char* window;
        const char* station;
        bool online;  // after a network failure in the window
    };
    // The same failure has two outcomes: station "S" stays online with its panel open, while
    // station "C" goes offline and loses the panel.
    const Case cases[] = {
        {"cmdDxSet", "frmDxSetup", "S", true},
        {"cmdHistory", "frmDxHist", "S", true},
        {"cmdDxSet", "frmDxSetup", "C", false},
        {"cmdHistory", "frmDxHist", "C", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.station);
        g().gSetup.strC_S = QString::fromLatin1(c.station);
        g().gOnLine = true;
        // A "C" row closes the panel, so the row after it has to open it again.
        if (!g().gDxqfOpen)
            button("cmdDuanxin")->click();
        // Brings the command buttons in line with the station and online state just set; the
        // button must be enabled for click() to work.
        w->ProcCmd();
        ASSERT_TRUE(button(c.button)->isEnabled());
        windows.netErr = true;
        // Reset in every round, or the value of the round before could pass for this one.
        windows.modalDuring = -1;
        button(c.button)->click();
        EXPECT_EQ(windows.opened, QString::fromLatin1(c.window));
        EXPECT_EQ(windows.modalDuring, 1);
        EXPECT_EQ(g().gModal, 0);
        // The main window handles the failure and clears the flag, so it cannot act on a later
        // command.
        EXPECT_FALSE(g().gDxNetErr);
        EXPECT_EQ(g().gOnLine, c.online);
        EXPECT_EQ(g().gDxqfOpen, c.online);  // going offline closes the panel
    }
}

TEST_F(FrmGetDxqfTest, TheAccountSitsInThePanelsAccountFrame)
{
    auto* frame = child<QWidget>(QStringLiteral("Frame2"));
    for (const char* name : {"Label1", "lblDxUser", "cmdDxSet"})
        EXPECT_EQ(child<QWidget>(QString::fromLatin1(name))->parentWidget(), frame) << name;
    EXPECT_EQ(w->dxUserCaption(), QStringLiteral("ACC-1"));
    // The label can also be set through this shared hook, without the window being named; label
    // and dxUserCaption() must then agree.
    g().ui.setDxUserLabel(QStringLiteral("ACC-2 ..."));
    EXPECT_EQ(label("lblDxUser"), QStringLiteral("ACC-2 ..."));
    EXPECT_EQ(w->dxUserCaption(), QStringLiteral("ACC-2 ..."));
}

TEST_F(FrmGetDxqfTest, AScheduledGatewaySendThatWentEmptiesTextScheduleAndTicks)
{
    // An account with its flag at "1" and no modem port makes the send go through the gateway.
    g().gDxSetup.DxUser = QStringLiteral("ACC-1");
    g().gDxSetup.DxUserFlag = QStringLiteral("1");
    fakes().gateway.reset();
    button("cmdDuanxin")->click();
    tick(0, "张三");
    tick(1, "王五");
    type(QStringLiteral("你好"));
    click(child<QLineEdit>(QStringLiteral("txtYyGL")));
    fakes().prompter.answers = {MsgYes, MsgOk};
    button("cmdSend_1")->click();
    EXPECT_EQ(fakes().prompter.calls.last().text, QStringLiteral("短信发送成功!"));
    // One call carries both mobiles, joined by a comma in list order. The picked day becomes
    // 20240504; the time 083000 is not set in this test and comes from the window.
    EXPECT_EQ(fakes().gateway.sends(),
              QStringList{QStringLiteral("SendScheSMS ACC-1|13900000001,13900000003|你好|20240504083000")});
    // A scheduled send that went through clears text, schedule and ticks, unlike the immediate
    // modem send, which keeps its ticks.
    EXPECT_EQ(child<QPlainTextEdit>(QStringLiteral("txtContent"))->toPlainText(), QString());
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtYyGL"))->text(), QString());
    EXPECT_EQ(label("lblSelNums"), QStringLiteral("0"));
    EXPECT_FALSE(button("cmdSend_0")->isEnabled());
}

}  // namespace
