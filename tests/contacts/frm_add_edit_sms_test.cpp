/*
 * Opens the real contact editor and works its SMS panel through the names of the child widgets.
 * The form takes its contact from the global gBirthEdit and its SMS settings from the station, so
 * these are filled before the form is constructed. The history lists show rows the fixture
 * inserts, and prompts are answered from a queue set up in advance.
 */
#include "contacts/contact_state.h"
#include "contacts/frmAddEdit.h"
#include "contacts/frmAddEditSms.h"
#include "fake_probes.h"

#include "core/station.h"
#include "core/tab_type.h"
#include "fakes/fake_services.h"
#include "support/test_db.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

class SmsPanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetContactState();
        // The prompter is shared between tests and keeps its calls; the later count of two needs a
        // clean start.
        fakes().prompter.reset();
        path = folder.newDb();
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), path));
        ASSERT_EQ(GetTabTypeFromMdb(), 1);
        // The form is built directly here, so the fixture sets the modal mark that the window
        // commands set around an editor.
        g().gModal = 1;
        BirthEditRec& e = cs().gBirthEdit;
        e.About = QStringLiteral("张三");
        e.Type = e.OldType = QStringLiteral("客户");
        e.Sex = QStringLiteral(" ");
        e.Tel = QStringLiteral("13912345678");
        e.Duanxin = QStringLiteral("否");
        e.Chenhu = QStringLiteral("先生");
        ExecOn(path, QStringLiteral("INSERT INTO DxRcvHist (ID, datRcvDate, strTel, strContent) VALUES "
                                    "(5, '2024-05-01 08:00:00', '13912345678', '旧'), "
                                    "(6, '2024-05-02 08:00:00', '13912345678', '新')"));
        ExecOn(path, QStringLiteral("INSERT INTO dxhistory (datSdDate, strTel, strContent) VALUES "
                                    "('2024-05-02 08:00:00', '13900000000,13912345678', '群')"));
    }
    template <class T>
    T* c(const char* name) const
    {
        T* x = w->findChild<T*>(QLatin1String(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    TestFolder folder;
    QString path;
    FakeProbes probes;
    // Declared last and so destroyed first, while the probes it was given still exist.
    std::unique_ptr<FrmAddEdit> w;
};

TEST_F(SmsPanelTest, OpenedFromAReceivedRowSelectsIt)
{
    // List 2 is the received list, on the second tab. ID 5 is the older message and sits below ID
    // 6, so a form that just took the top row would fail.
    cs().gBirthEdit.HistList = 2;
    cs().gBirthEdit.HistId = 5;
    cs().gBirthEdit.ViewOnly = true;
    w = std::make_unique<FrmAddEdit>(probes);
    EXPECT_EQ(c<QTabBar>("TabStrip2")->currentIndex(), 1);
    auto* rcv = c<QTreeWidget>("ListView3");
    ASSERT_EQ(rcv->topLevelItemCount(), 2);
    ASSERT_NE(rcv->currentItem(), nullptr);
    EXPECT_EQ(rcv->currentItem()->text(4), QStringLiteral("旧"));
    EXPECT_EQ(c<QTreeWidget>("ListView1")->topLevelItemCount(), 1);
    EXPECT_FALSE(c<QWidget>("sendRow")->isVisibleTo(w.get()));  // no SMS channel registered
}

TEST_F(SmsPanelTest, TypingAndSendingThroughTheQueue)
{
    g().gDxSetup.DxUserFlag = "1";
    g().gDxSetup.DxUser = "acct";
    g().gDxSetup.DxUserCom = "/dev/ttyUSB0";
    w = std::make_unique<FrmAddEdit>(probes);
    auto* text = c<QPlainTextEdit>("txtContent");
    auto* send = c<QPushButton>("cmdSend");
    EXPECT_TRUE(c<QWidget>("sendRow")->isVisibleTo(w.get()));
    EXPECT_FALSE(send->isEnabled());
    // The line break goes, the outer blanks stay. The counter ignores those blanks and shows 4 for
    // a text of 6.
    text->setPlainText(QStringLiteral(" 你好\r\n朋友 "));
    EXPECT_EQ(text->toPlainText(), QStringLiteral(" 你好朋友 "));
    EXPECT_EQ(c<QLabel>("lblZfNums")->text(), QStringLiteral("4"));
    EXPECT_TRUE(send->isEnabled());
    // A number starting with 2 turns the button off although the text is still good.
    c<QLineEdit>("txtTel")->setText(QStringLiteral("2391234567"));
    EXPECT_FALSE(send->isEnabled());
    c<QLineEdit>("txtTel")->setText(QStringLiteral("13912345678"));
    // Yes goes to the send question, OK to the message with the result.
    fakes().prompter.answers = {MsgYes, MsgOk};
    // Escape brings up the send question here instead of closing the editor.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &esc);
    ASSERT_EQ(fakes().prompter.calls.size(), 2);
    EXPECT_EQ(fakes().prompter.calls[0].text, QStringLiteral("您确认发送此条短信吗?"));
    EXPECT_EQ(fakes().prompter.calls[1].title, QStringLiteral("短信群发"));
    // No SMS engine installed: nothing is queued.
    EXPECT_EQ(fakes().prompter.calls[1].text, QStringLiteral("共享冲突或手机/短信猫短信队列已满,短信发送失败"));
    // The box is emptied although queuing failed, unlike a send refused because the master's file
    // is held, which keeps the text.
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_FALSE(send->isEnabled());
}

TEST_F(SmsPanelTest, AddModeHidesThePanel)
{
    // A fresh record drops the name and number the fixture had filled in.
    cs().gBirthEdit = BirthEditRec();
    cs().gBirthEdit.Type = QStringLiteral("客户");
    cs().gBirthEdit.Sex = QStringLiteral(" ");
    cs().gBirthEdit.Duanxin = QStringLiteral("否");
    w = std::make_unique<FrmAddEdit>(probes);
    EXPECT_FALSE(c<QWidget>("smsPanel")->isVisibleTo(w.get()));
    // With the panel hidden the OK button moves up to where the panel would begin, give or take
    // less than 10 pixels.
    EXPECT_LT(c<QPushButton>("cmdOK")->y(), c<QWidget>("smsPanel")->y() + 10);
}

}  // namespace
