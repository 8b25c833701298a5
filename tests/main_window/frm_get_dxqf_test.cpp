// The group-send panel inside the main window, offscreen: opening and closing,
// ticks on the lists, the send buttons, placeholders, extra numbers and one
// send through the modem queue.
#include "main_window/frmGet.h"

#include "contact_fixture.h"
#include "fakes/recording_neighbours.h"
#include "sms/engine.h"
#include "sms_windows/frmSmsWindows.h"
#include "ui/controls.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>

namespace {

class FrmGetDxqfTest : public ContactFixture {
protected:
    void SetUp() override
    {
        ContactFixture::SetUp();
        add("张三", "客户", {{QStringLiteral("Tel"), QStringLiteral("13900000001")}, {QStringLiteral("Nichen"), QStringLiteral("小张")}});
        add("李四", "客户", {{QStringLiteral("Tel"), QString()}});
        add("王五", "同事", {{QStringLiteral("Tel"), QStringLiteral("13900000003")}});
        reload();
        SetSmsWindows(&windows);
        SetSmsEngine(&engine);
        fakes().prompter.reset();
        g().gComputer = QStringLiteral("PC1");
        w = new FrmGet;
        w->trayRetryMs = 0;
        ASSERT_TRUE(w->Form_Load());
        w->findChild<QLabel*>(QStringLiteral("lblDxUser"))->setText(QStringLiteral("ACC-1"));
    }
    void TearDown() override
    {
        delete w;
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
        EXPECT_NE(c, nullptr) << qPrintable(name);
        return c;
    }
    QPushButton* button(const char* name) { return child<QPushButton>(QString::fromLatin1(name)); }
    QString label(const char* name) { return child<QLabel>(QString::fromLatin1(name))->text(); }
    void click(QWidget* widget)
    {
        QMouseEvent press(QEvent::MouseButtonRelease, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
    }
    // Ticks a row as the user does, through its check box.
    void tick(int list, const char* name)
    {
        ContactListModel& m = w->lists().list(list);
        for (int row = 0; row < m.count(); ++row)
            if (m.text(row, 0) == QString::fromUtf8(name))
                m.setData(m.index(row, 0), Qt::Checked, Qt::CheckStateRole);
    }
    void type(const QString& text) { child<QPlainTextEdit>(QStringLiteral("txtContent"))->setPlainText(text); }

    RealSmsWindows windows;
    SmsEngineImpl engine;
    FrmGet* w = nullptr;
};

TEST_F(FrmGetDxqfTest, OpensTallWithCheckBoxesAndClosesKeepingTheText)
{
    EXPECT_EQ(w->height(), tw(7320));
    EXPECT_FALSE(button("cmdSel")->isEnabled());
    button("cmdDuanxin")->click();
    EXPECT_TRUE(g().gDxqfOpen);
    EXPECT_EQ(w->height(), tw(10560));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("云雀生日提醒v5.2[短信群发]"));
    EXPECT_EQ(button("cmdDuanxin")->text(), QStringLiteral("生日管理(▲)"));
    EXPECT_TRUE(w->lists().list(0).checkable());
    EXPECT_TRUE(button("cmdSel")->isEnabled());
    EXPECT_TRUE(child<QAction>(QStringLiteral("mnuChild"))->isEnabled());
    // The filter list of the tab on show.
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cboClass"))->itemText(1), QStringLiteral("全部客户"));
    type(QStringLiteral("节日快乐"));
    button("cmdDuanxin")->click();
    EXPECT_FALSE(g().gDxqfOpen);
    EXPECT_EQ(w->height(), tw(7320));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("云雀生日提醒v5.2[生日管理]"));
    EXPECT_EQ(button("cmdDuanxin")->text(), QStringLiteral("短信群发(▼)"));
    EXPECT_FALSE(w->lists().list(0).checkable());
    EXPECT_FALSE(button("cmdSel")->isEnabled());
    EXPECT_FALSE(button("cmdSend_0")->isEnabled());
    EXPECT_FALSE(child<QAction>(QStringLiteral("mnuChild"))->isEnabled());
    EXPECT_EQ(child<QPlainTextEdit>(QStringLiteral("txtContent"))->toPlainText(), QStringLiteral("节日快乐"));
    // The close picture names the button differently and leaves the caption.
    button("cmdDuanxin")->click();
    click(child<QLabel>(QStringLiteral("Image2")));
    EXPECT_FALSE(g().gDxqfOpen);
    EXPECT_EQ(button("cmdDuanxin")->text(), QStringLiteral("短信窗口(▼)"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("云雀生日提醒v5.2[短信群发]"));
}

TEST_F(FrmGetDxqfTest, WithoutAChannelEverythingStaysOff)
{
    w->findChild<QLabel*>(QStringLiteral("lblDxUser"))->setText(QString());
    button("cmdDuanxin")->click();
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
    tick(1, "王五");
    EXPECT_EQ(label("lblSelNums"), QStringLiteral("2"));
    EXPECT_EQ(label("lblTelNums"), QStringLiteral("2"));
    EXPECT_FALSE(button("cmdSend_0")->isEnabled());
    type(QStringLiteral("你好\r\n"));
    EXPECT_EQ(child<QPlainTextEdit>(QStringLiteral("txtContent"))->toPlainText(), QStringLiteral("你好"));
    EXPECT_EQ(label("lblZfNums"), QStringLiteral("2"));
    EXPECT_TRUE(button("cmdSend_0")->isEnabled());
    EXPECT_FALSE(button("cmdSend_1")->isEnabled());  // no schedule
    child<QLineEdit>(QStringLiteral("txtYyGL"))->setText(QStringLiteral("公历2024年 05月04日"));
    w->ProcTelSelect();
    EXPECT_TRUE(button("cmdSend_1")->isEnabled());
    // Modem mode never schedules.
    g().gDxSetup.DxUserCom = QStringLiteral("COM3");
    w->ProcTelSelect();
    EXPECT_FALSE(button("cmdSend_1")->isEnabled());
    button("cmdMdbCls")->click();
    EXPECT_EQ(label("lblSelNums"), QStringLiteral("0"));
    EXPECT_FALSE(button("cmdSend_0")->isEnabled());
}

TEST_F(FrmGetDxqfTest, APlaceholderGoesInOnce)
{
    button("cmdDuanxin")->click();
    type(QStringLiteral("您好"));
    auto* box = child<QPlainTextEdit>(QStringLiteral("txtContent"));
    box->moveCursor(QTextCursor::End);
    auto* name = child<QLabel>(QStringLiteral("lblName1_0"));
    click(name);
    click(name);
    EXPECT_EQ(child<QPlainTextEdit>(QStringLiteral("txtContent"))->toPlainText(), QStringLiteral("您好{姓名}"));
}

TEST_F(FrmGetDxqfTest, ExtraNumbersTypedOnceEach)
{
    button("cmdDuanxin")->click();
    auto* box = child<QLineEdit>(QStringLiteral("txtTmp"));
    for (const char* typed : {"13900000009", "13900000009", "12"}) {
        box->setText(QString::fromLatin1(typed));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
    }
    EXPECT_EQ(child<QListWidget>(QStringLiteral("lstTmp"))->count(), 1);
    EXPECT_EQ(w->panelText(1), QStringLiteral("临时手机号码重复,请重新输入!"));
    EXPECT_EQ(label("lblTmpNums"), QStringLiteral("1"));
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
    fakes().prompter.answers = {MsgNo};
    button("cmdSend_0")->click();
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM SjDxStack")).toInt(), 0);
    fakes().prompter.answers = {MsgYes, MsgOk};
    button("cmdSend_0")->click();
    ASSERT_EQ(fakes().prompter.calls.size(), 3);
    EXPECT_EQ(fakes().prompter.calls[1].text, QStringLiteral("您确认即时发送短信吗?"));
    EXPECT_EQ(fakes().prompter.calls[2].title, QStringLiteral("短信群发"));
    EXPECT_EQ(fakes().prompter.calls[2].text,
              QStringLiteral("1条短信已发送至手机/短信猫短信发送队列,请通过短信记录窗口查看短信发送结果"));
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
    w->findChild<QComboBox*>(QStringLiteral("cboClass"))->activated(4);
    auto* threshold = child<QLineEdit>(QStringLiteral("txtJfTmp"));
    EXPECT_FALSE(threshold->isHidden());
    EXPECT_EQ(threshold->text(), QStringLiteral("0"));
    threshold->setText(QStringLiteral("012"));
    button("cmdSel")->click();
    EXPECT_EQ(w->panelText(1), QStringLiteral("积分必须是0或正整数!"));
    filter->setCurrentIndex(1);
    filter->activated(1);
    EXPECT_TRUE(threshold->isHidden());
    button("cmdSel")->click();
    EXPECT_EQ(label("lblSelNums"), QStringLiteral("1"));
    // The grab shows the panel as the user sees it.
    if (qEnvironmentVariableIsSet("NATUS_GRAB"))
        w->grab().save(qEnvironmentVariable("NATUS_GRAB"));
}

}  // namespace
