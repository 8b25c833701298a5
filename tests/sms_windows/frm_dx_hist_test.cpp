// The SMS history window and the reply window offscreen: opening through the
// installed windows, the tabs, sorting, the date choice, the menu and the
// reply window's boxes.
#include "sms_windows/frmDxHist.h"
#include "sms_windows/frmDxReplay.h"
#include "sms_windows/frmSmsWindows.h"

#include "sending_contacts.h"
#include "sms_window_fixture.h"

#include "core/station.h"
#include "ui/forms.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Three sent messages are stored with the names running against the dates: 1 May is 名2, 2 May 名1
// and 3 May 名0. The stored order and the order by name are therefore opposite, and a sort on the
// name column cannot pass by accident. The middle message is the failed one.
class FrmDxHistTest : public SmsWindowTest<FrmDxHist> {
protected:
    void SetUp() override
    {
        SmsWindowTest::SetUp();
        master.gDxSetup.DxUserFlag = QStringLiteral("1");
        SetContactServices(&contacts);
        for (int i = 0; i < 3; ++i)
            ExecOn(masterPath,
                   QStringLiteral("insert into dxhistory (datSdDate, strComputer, strType, StartDate, Time, strBirthType,"
                                  " strTitle, strTel, intTelNum, strContent, intDxNum, strDxUser, strYyDate, strStatus,"
                                  " strFor) values (?, 'MASTER', '群发短信', '2012-01-01', '', '客户', ?, ?, 1, ?, 1,"
                                  " 'acc', '', ?, '')"),
                   {QStringLiteral("2024-05-0%1 08:00:00").arg(i + 1), QStringLiteral("名%1").arg(2 - i),
                    QStringLiteral("1390000000%1").arg(i), QStringLiteral("内容%1").arg(i),
                    i == 1 ? QStringLiteral("发送失败") : QStringLiteral("发送成功")});
    }
    void TearDown() override
    {
        // The window goes first, while the contact services and the station it may use are still
        // in place.
        w.reset();
        SetContactServices(nullptr);
        SmsWindowTest::TearDown();
    }
    // The window is built but not shown, so load() is called by hand and the tests ask
    // isVisibleTo(), which leaves the unshown window itself out of the answer.
    FrmDxHist& open()
    {
        w = std::make_unique<FrmDxHist>();
        EXPECT_TRUE(w->load());
        return *w;
    }
    QStringList column(const char* list, int col)
    {
        QStringList out;
        auto* l = child<QTreeWidget>(QLatin1String(list));
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            out << l->topLevelItem(i)->text(col);
        return out;
    }

    SendingContacts contacts;
};

TEST_F(FrmDxHistTest, InstalledWindowOpensModallyAndUnloads)
{
    RealSmsWindows windows;
    bool sawOpen = false;
    int rows = -1;
    // The script runs in place of the modal loop, with the dialog already loaded, so the open
    // state can be seen here. Both values are copied out because the window is unloaded when
    // showDxHist returns; rows starts at -1 to tell a script that did not run from an empty list.
    fakes().dialogs.scripts[QStringLiteral("frmDxHist")] = [&](QDialog* d) {
        sawOpen = master.gDxHistOpen;
        rows = d->findChild<QTreeWidget*>(QStringLiteral("ListView1"))->topLevelItemCount();
        EXPECT_TRUE(d->findChild<QTimer*>(QStringLiteral("TimerRefresh"))->isActive());
        return int(QDialog::Rejected);
    };
    windows.showDxHist(nullptr);
    EXPECT_TRUE(sawOpen);
    EXPECT_EQ(rows, 3);
    EXPECT_FALSE(master.gDxHistOpen);
    EXPECT_FALSE(forms().isLoaded(QStringLiteral("frmDxHist")));
}

TEST_F(FrmDxHistTest, OpeningShowsTheSentListAndItsCommands)
{
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("短信记录"));
    EXPECT_EQ(column("ListView1", 4), (QStringList{"名2", "名1", "名0"}));
    EXPECT_EQ(child<QLabel>(QStringLiteral("lblDxNums"))->text(), QStringLiteral("3"));
    for (const char* b : {"cmdReSend", "cmdReply", "cmdDel", "cmdDelHist"})
        EXPECT_TRUE(child<QPushButton>(QLatin1String(b))->isEnabled()) << b;
    EXPECT_TRUE(child<QAction>(QStringLiteral("mnuReSend"))->isEnabled());
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cboDxType"))->count(), 12);
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cboDxStatus"))->currentText(), QStringLiteral("所有"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("lblSjStack"))->text(), QStringLiteral("0"));
    EXPECT_EQ(child<QListWidget>(QStringLiteral("lstSjHave"))->count(), 0);
    EXPECT_FALSE(child<QLineEdit>(QStringLiteral("txtStart"))->isVisibleTo(w.get()));
}

TEST_F(FrmDxHistTest, OpensCentredOnTheScreenWhereverItsOwnerStands)
{
    // An owner in the corner tells centring on the screen from Qt's usual centring of a dialog on
    // its parent.
    QWidget owner;
    owner.setGeometry(0, 0, 300, 200);  // the main window at the screen's corner
    FrmDxHist dlg(&owner);
    EXPECT_EQ(dlg.geometry().center(), fakes().screen.available.center());
    EXPECT_TRUE(fakes().screen.available.contains(dlg.geometry()));
}

TEST_F(FrmDxHistTest, ReceivedTabHidesTheFiltersAndResend)
{
    ExecOn(masterPath, QStringLiteral("insert into DxRcvHist (datRcvDate, strBirthType, strTitle, strTel, strContent,"
                                      " strDxUser) values ('2024-05-02 08:00:00', '', '', '13900000009', '收到', 'acc')"));
    open();
    // Tab 2 swaps ListView1 for ListView3 and runs its query, which the status text reports. Reply
    // stays available for a received message, resend does not. Going back to tab 1 must bring the
    // type filter back.
    w->TabStrip1_Click(2);
    EXPECT_EQ(w->tab(), 2);
    EXPECT_FALSE(child<QComboBox>(QStringLiteral("cboDxType"))->isVisibleTo(w.get()));
    EXPECT_TRUE(child<QTreeWidget>(QStringLiteral("ListView3"))->isVisibleTo(w.get()));
    EXPECT_FALSE(child<QTreeWidget>(QStringLiteral("ListView1"))->isVisibleTo(w.get()));
    EXPECT_EQ(column("ListView3", 1), QStringList{"13900000009"});
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("cmdReSend"))->isEnabled());
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("cmdReply"))->isEnabled());
    EXPECT_EQ(w->statusText(), QStringLiteral("查询短信接收历史记录成功!"));
    w->TabStrip1_Click(1);
    EXPECT_TRUE(child<QComboBox>(QStringLiteral("cboDxType"))->isVisibleTo(w.get()));
}

TEST_F(FrmDxHistTest, ColumnClickSortsAndTheKeyStaysOverAQuery)
{
    open();
    // Column 4 holds the names, so the click turns 名2, 名1, 名0 round. The query refills the list,
    // and the same order afterwards shows that the sort key was kept.
    w->columnClick(1, 4);
    EXPECT_EQ(column("ListView1", 4), (QStringList{"名0", "名1", "名2"}));
    w->commands().Query();
    EXPECT_EQ(column("ListView1", 4), (QStringList{"名0", "名1", "名2"}));
    w->columnClick(1, 4);  // the direction never changes
    EXPECT_EQ(column("ListView1", 4), (QStringList{"名0", "名1", "名2"}));
}

TEST_F(FrmDxHistTest, ChosenStartDateFromThePicker)
{
    open();
    child<QRadioButton>(QStringLiteral("optStart_1"))->click();
    EXPECT_TRUE(child<QLineEdit>(QStringLiteral("txtStart"))->isVisibleTo(w.get()));
    // Choosing the option alone sets no limit: start stays empty until a date is picked.
    EXPECT_TRUE(w->choice().start.isEmpty());
    // The fake calendar returns this text at the next click. The window shows it as it stands and
    // turns it into 2024-05-02 for the query.
    calendar.pick = QStringLiteral("公历2024年 05月02日");
    w->txtStart_Click();
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtStart"))->text(), calendar.pick);
    EXPECT_EQ(w->choice().start, QStringLiteral("2024-05-02"));
    EXPECT_EQ(child<QTreeWidget>(QStringLiteral("ListView1"))->topLevelItemCount(), 3);  // not queried yet
    w->commands().Query();
    // The limit includes its own day: the messages of 2 and 3 May stay, that of 1 May goes.
    EXPECT_EQ(child<QTreeWidget>(QStringLiteral("ListView1"))->topLevelItemCount(), 2);
    child<QRadioButton>(QStringLiteral("optStart_0"))->click();
    EXPECT_TRUE(w->choice().start.isEmpty());
    EXPECT_FALSE(child<QLineEdit>(QStringLiteral("txtStart"))->isVisibleTo(w.get()));
}

TEST_F(FrmDxHistTest, DoubleClickWithoutContactOpensTheReplyWindow)
{
    open();
    QTreeWidget* l = child<QTreeWidget>(QStringLiteral("ListView1"));
    l->setCurrentItem(l->topLevelItem(2));
    QString tel, about;
    fakes().dialogs.scripts[QStringLiteral("frmDxReplay")] = [&](QDialog* d) {
        tel = d->findChild<QLineEdit*>(QStringLiteral("txtTel"))->text();
        about = d->findChild<QLineEdit*>(QStringLiteral("txtAbout"))->text();
        return int(QDialog::Rejected);
    };
    // Reply() is called directly, not through a double click. No birthday record has this number,
    // which the status bar says, and the reply window still opens with the number and name taken
    // from the row.
    w->commands().Reply();
    EXPECT_EQ(tel, QStringLiteral("13900000002"));
    EXPECT_EQ(about, QStringLiteral("名0"));
    EXPECT_EQ(w->statusText(), QStringLiteral("生日记录中移动电话为13900000002的生日记录不存在，不能查看详情!"));
}

TEST_F(FrmDxHistTest, DeletingTheRowsSwitchesTheCommandsOff)
{
    open();
    child<QTreeWidget>(QStringLiteral("ListView1"))->selectAll();
    // The answer has to be queued before the click, since the confirmation is asked and answered
    // inside it.
    fakes().prompter.answers = {MsgYes};
    child<QPushButton>(QStringLiteral("cmdDel"))->click();
    EXPECT_EQ(fakes().prompter.calls.last().text, QStringLiteral("确认删除所选择的3条发送短信记录"));
    EXPECT_EQ(child<QTreeWidget>(QStringLiteral("ListView1"))->topLevelItemCount(), 0);
    // With the last row gone the delete button and the menu entry for deleting go off, since no
    // message is left for them to work on.
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("cmdDel"))->isEnabled());
    EXPECT_FALSE(child<QAction>(QStringLiteral("mnuDelHist"))->isEnabled());
    EXPECT_EQ(child<QLabel>(QStringLiteral("lblDxNums"))->text(), QStringLiteral("0"));
}

// Sets up no station or database, as the reply window gets its record directly. The number and the
// name carry spaces on purpose, to show that the window trims them.
class FrmDxReplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        fakes().prompter.reset();
        SetContactServices(&contacts);
        e.Tel = QStringLiteral(" 13900000001 ");
        e.About = QStringLiteral("张三 ");
        e.Type = QStringLiteral("客户");
    }
    void TearDown() override { SetContactServices(nullptr); }
    SendingContacts contacts;
    BirthEditRec e;
};

TEST_F(FrmDxReplayTest, TextBoxCounterNameLinkAndSend)
{
    FrmDxReplay dlg(e);
    auto* text = dlg.findChild<QPlainTextEdit*>(QStringLiteral("txtContent"));
    auto* send = dlg.findChild<QPushButton*>(QStringLiteral("cmdSend"));
    EXPECT_EQ(dlg.focusWidget(), text) << "the reply is typed at once";
    EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("txtTel"))->text(), QStringLiteral("13900000001"));
    EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("txtAbout"))->text(), QStringLiteral("张三"));
    EXPECT_FALSE(send->isEnabled());
    EXPECT_FALSE(dlg.findChild<QLabel*>(QStringLiteral("lblName1"))->isHidden());

    // The line break is removed as the text is set, while the outer spaces stay in the box. The
    // counter leaves them out: 您好明天见 counts 5.
    text->setPlainText(QStringLiteral(" 您好\r\n明天见 "));
    EXPECT_EQ(text->toPlainText(), QStringLiteral(" 您好明天见 "));
    EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("lblZfNums"))->text(), QStringLiteral("5"));
    EXPECT_TRUE(send->isEnabled());

    // textCursor() returns a copy, so the moved cursor takes effect only through setTextCursor().
    // Position 1 lies behind the leading space, where the placeholder then goes in.
    QTextCursor c = text->textCursor();
    c.setPosition(1);
    text->setTextCursor(c);
    dlg.lblName1_Click();
    EXPECT_EQ(text->toPlainText(), QStringLiteral(" {姓名}您好明天见 "));

    fakes().prompter.answers = {MsgYes};
    send->click();
    // At sending the outer spaces go and {姓名} becomes the name, so the text leaves as 张三您好明天见.
    EXPECT_EQ(contacts.sent, QStringList{QStringLiteral("客户|张三|13900000001|张三您好明天见")});
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_FALSE(send->isEnabled());
}

TEST_F(FrmDxReplayTest, EmptyNameHidesTheLink)
{
    // The name is blank after trimming, so there is nothing for the placeholder to insert.
    e.About = QStringLiteral("  ");
    FrmDxReplay dlg(e);
    EXPECT_TRUE(dlg.findChild<QLabel*>(QStringLiteral("lblName1"))->isHidden());
}

}  // namespace
