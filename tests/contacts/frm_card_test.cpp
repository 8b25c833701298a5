/*
 * Exercises the membership-card windows: the small points, gift and stored-value dialogs, the card
 * editor that opens them, and the statistics window. The small dialogs talk through shared fields
 * of cs(): gJfAmount brings the balance in and takes the chosen amount out, gJfXf takes the
 * purchase or gift, and gJfDlgOK tells whether the user confirmed. The card editor works on
 * cs().gBirthEdit and runs its dialogs through scripts registered by name. Statistics are checked
 * against contacts inserted into the test's own database, including one query during a simulated
 * loss of the file.
 */
#include "contacts/contact_state.h"
#include "contacts/frmCardDialogs.h"
#include "contacts/frmContactWindows.h"
#include "contacts/frmJfQuery.h"
#include "contacts/frmJifen.h"
#include "date_box.h"

#include "core/contact_cache.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "support/test_contacts.h"
#include "support/test_db.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Looks a widget up by type and object name in whichever window is passed. A miss is recorded as a
// failure, but null is still returned to the caller.
template <class T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

class CardWindowsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetContactState();
        // Scripts and answers live in shared fakes, so those of an earlier test are dropped before
        // this one registers its own.
        fakes().dialogs.reset();
        fakes().prompter.reset();
        path = folder.newDb();
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), path));
        // The gift list is one string of alternating points and names: 100 buys a cup, 300 a
        // towel, 500 an umbrella.
        ExecOn(path, QStringLiteral("UPDATE JfRule SET int100Days = 10, strJfLw = ?"),
               {QStringLiteral("100 杯子 300 毛巾 500 雨伞")});
    }
    TestFolder folder;
    QString path;
};

TEST_F(CardWindowsTest, PurchaseDialogCountsPointsAndRefusesOverTheLimit)
{
    // Ten units spent earn one point and fractions are dropped: 9 earns nothing and is refused,
    // 199 earns 19.
    cs().gJfGz = 10;
    // The starting balance leaves room for 9 more points; adding 19 would give 100000009, over the
    // limit of 99999999.
    cs().gJfAmount = 99999990;
    FrmAddJf dlg;
    auto* box = child<QLineEdit>(&dlg, "txtXf");
    auto* ok = child<QPushButton>(&dlg, "cmdOK");
    EXPECT_EQ(box->maxLength(), 8);
    EXPECT_FALSE(ok->isEnabled());
    box->setText(QStringLiteral("9"));
    EXPECT_EQ(dlg.panelText(), QStringLiteral("消费值太少不够积分！"));
    box->setText(QStringLiteral("199"));
    EXPECT_EQ(child<QLabel>(&dlg, "lblJf")->text(), QStringLiteral("19"));
    EXPECT_TRUE(ok->isEnabled());
    ok->click();
    EXPECT_EQ(dlg.panelText(), QStringLiteral("本次积分增加太多,每张会员卡总积分不能超过99999999,不能增加该积分!"));
    EXPECT_FALSE(cs().gJfDlgOK);
    // The same dialog is tried again with an empty card. The balance is read at the click, so
    // lowering it here is enough, and the field then returns the 19 points earned.
    cs().gJfAmount = 0;
    ok->click();
    EXPECT_TRUE(cs().gJfDlgOK);
    EXPECT_EQ(cs().gJfAmount, 19);
    EXPECT_EQ(cs().gJfXf, QStringLiteral("199"));
}

TEST_F(CardWindowsTest, GiftAndStoredValueDialogs)
{
    cs().gJfLw = QStringLiteral("100 杯子 300 毛巾 500 雨伞");
    // With 350 points the cup and the towel can be had and the umbrella can't, so two entries are
    // offered and the dearest is preselected.
    cs().gJfAmount = 350;
    {
        FrmRemoveJf dlg;
        auto* gifts = child<QComboBox>(&dlg, "cboLiwu");
        EXPECT_EQ(gifts->count(), 2);
        EXPECT_EQ(gifts->currentText(), QStringLiteral("     300分兑换 毛巾"));
        child<QPushButton>(&dlg, "cmdOK")->click();
        EXPECT_TRUE(cs().gJfDlgOK);
        // The field that held the balance of 350 now holds the price of the gift, 300.
        EXPECT_EQ(cs().gJfAmount, 300);
        EXPECT_EQ(cs().gJfXf, QStringLiteral("毛巾"));
    }
    cs().gJfAmount = 300;
    // False selects taking value off the card, where the balance is the upper limit: 301 from 300
    // is refused.
    cs().gJfTopUp = false;
    FrmChuZhi1 dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("减值"));
    child<QLineEdit>(&dlg, "txtXf")->setText(QStringLiteral("301"));
    EXPECT_EQ(dlg.panelText(), QStringLiteral("减值不能大于当前金额！"));
    child<QLineEdit>(&dlg, "txtXf")->setText(QStringLiteral("300"));
    // The amount of 300 is allowed, but cancel must still count as no. The flag was left true by
    // the gift dialog, so it has to be cleared along the way.
    child<QPushButton>(&dlg, "cmdNo")->click();
    EXPECT_FALSE(cs().gJfDlgOK);
}

TEST_F(CardWindowsTest, TheCardEditorOpensACardThroughItsDialogs)
{
    BirthEditRec& e = cs().gBirthEdit;
    e.About = QStringLiteral("张三");
    // A single space, not an empty string, is how a card without an introducer is shown.
    e.jsNoName = QStringLiteral(" ");
    int noProbes = 0;
    // The lambda stands for the lookup of a card number: it counts the call and then returns -1,
    // which lets the new number through. One lookup is expected for the whole run.
    FrmJifen win([&](const QString&) { return ++noProbes, -1; });
    EXPECT_TRUE(g().gJifenOpen);
    EXPECT_EQ(cs().gJfGz, 10);
    EXPECT_FALSE(child<QPushButton>(&win, "cmdOK")->isEnabled());
    child<QPushButton>(&win, "cmdOpenCard")->click();
    child<QLineEdit>(&win, "txtNo")->setText(QStringLiteral("A1"));
    // Types a purchase of 150 into the nested dialog and confirms it; at one point per ten this
    // adds 15 points, shown as "+15" in the history row.
    fakes().dialogs.scripts[QStringLiteral("frmAddJf")] = [](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("txtXf"))->setText(QStringLiteral("150"));
        d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        return int(QDialog::Accepted);
    };
    child<QPushButton>(&win, "cmdAddJf")->click();
    auto* list = child<QTreeWidget>(&win, "ListView1");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(3), QStringLiteral("+15"));
    EXPECT_EQ(child<QLineEdit>(&win, "txtJifen")->text(), QStringLiteral("15"));
    EXPECT_EQ(child<QLabel>(&win, "lblXfje")->text(), QStringLiteral("150"));
    child<QPushButton>(&win, "cmdOK")->click();
    EXPECT_EQ(noProbes, 1);
    EXPECT_TRUE(e.JfChanged);
    EXPECT_EQ(e.No, QStringLiteral("A1"));
    EXPECT_EQ(e.Jifen, 15);
    // The window object still exists here, so it is the accepted OK, not the destructor, that must
    // clear the flag.
    EXPECT_FALSE(g().gJifenOpen);
}

// Opened compact low on the screen, the card editor grown to its full form
// for a new card still stands wholly above the tray host's panel.
TEST_F(CardWindowsTest, TheCardEditorGrownForANewCardStaysOnTheScreen)
{
    fakes().screen.screen = QRect(0, 0, 1024, 768);
    fakes().screen.available = fakes().screen.screen;
    // The panel starts at y 740, so 739 is the last free row for the bottom edge of the window.
    fakes().tray.panel = QRect(0, 740, 1024, 28);
    cs().gBirthEdit.About = QStringLiteral("张三");
    FrmJifen win([](const QString&) { return -1; });
    // Placed low enough that the growth has to be met by moving up; the x position must not
    // change.
    win.move(149, 240);
    win.show();
    const int compact = win.height();
    child<QPushButton>(&win, "cmdOpenCard")->click();
    ASSERT_GT(win.height(), compact);
    EXPECT_LE(win.frameGeometry().bottom(), 739);
    EXPECT_EQ(win.x(), 149);
}

TEST_F(CardWindowsTest, TheStatisticsWindowCountsAndReportsAFailure)
{
    // A points card with one purchase of 2500 on 1 May 2024 that earned its 250 points.
    AddContact(g().gCnLocal, TestContact(QStringLiteral("甲"))
                                 .set(QStringLiteral("No"), QStringLiteral("A"))
                                 .set(QStringLiteral("NoType"), QStringLiteral("积分卡"))
                                 .set(QStringLiteral("Jifen"), 250)
                                 .set(QStringLiteral("JifenProc"), QStringLiteral("2024-05-01 10:00:00,2500,,+250")));
    AddContact(g().gCnLocal, TestContact(QStringLiteral("乙"))
                                 .set(QStringLiteral("No"), QStringLiteral("S"))
                                 .set(QStringLiteral("NoType"), QStringLiteral("储值卡"))
                                 .set(QStringLiteral("Jifen"), 80));
    // Loads the contacts from the database, so it must come after both inserts.
    ASSERT_EQ(GetBirthFromMdb(), 1);
    // Raised beforehand to show that opening the window clears a failure left by an earlier one.
    g().gJfQueryNetErr = true;
    FrmJfQuery win;
    EXPECT_FALSE(g().gJfQueryNetErr);
    EXPECT_EQ(child<QLabel>(&win, "lblNums")->text(), QStringLiteral("2"));
    EXPECT_EQ(child<QLabel>(&win, "lblNowMoney")->text(), QStringLiteral("80"));
    EXPECT_EQ(child<QTreeWidget>(&win, "ListView3")->topLevelItemCount(), 2);
    EXPECT_EQ(child<QLineEdit>(&win, "txtEnd1")->text(), QStringLiteral("公历2024年 05月03日"));
    EXPECT_EQ(child<QTreeWidget>(&win, "TreeView1")->topLevelItem(0)->childCount(), 1);
    // Starting at 0 in steps of 100, a balance of 250 needs three bands. The total of 1 counts the
    // points card alone, not the stored-value card with its 80.
    child<QLineEdit>(&win, "txtQsjf")->setText(QStringLiteral("0"));
    child<QLineEdit>(&win, "txtJfjg")->setText(QStringLiteral("100"));
    child<QPushButton>(&win, "cmdFdTj")->click();
    EXPECT_EQ(child<QTreeWidget>(&win, "ListView1")->topLevelItemCount(), 3);
    EXPECT_EQ(child<QLabel>(&win, "lblXj1")->text(), QStringLiteral("1"));

    // The start is the very day of the purchase, so the 2500 counts only if the first day is
    // included.
    child<QLineEdit>(&win, "txtStart1")->setText(QStringLiteral("公历2024年 05月01日"));
    win.cmdXfTj_Click();
    EXPECT_EQ(win.panelText(), QStringLiteral("消费统计查询结束!"));
    EXPECT_EQ(child<QLabel>(&win, "lblXfMoney")->text(), QStringLiteral("2500"));
    // The file is lost for just one query. The old total must vanish so that it can't be taken for
    // a new result, and the flag stays up until a query succeeds again.
    DbFault::arm(path);
    win.cmdXfTj_Click();
    DbFault::disarm();
    EXPECT_EQ(win.panelText(), QStringLiteral("网络中断导致消费统计查询失败!"));
    EXPECT_TRUE(child<QLabel>(&win, "lblXfMoney")->text().isEmpty());
    EXPECT_TRUE(g().gJfQueryNetErr);
    win.cmdXfTj_Click();
    EXPECT_FALSE(g().gJfQueryNetErr);
    // The start now lies after the end date of 3 May, and the query is refused with a message.
    child<QLineEdit>(&win, "txtStart1")->setText(QStringLiteral("公历2024年 06月01日"));
    win.cmdXfTj_Click();
    EXPECT_EQ(win.panelText(), QStringLiteral("消费统计截止日期不能早于起始日期！"));
}

TEST_F(CardWindowsTest, TheStatisticsDateBoxesShowTheirTextsWhole)
{
    FrmJfQuery win;
    for (const char* name : {"txtStart", "txtEnd", "txtStart1", "txtEnd1", "txtStart2", "txtEnd2"})
        for (const QString& text : WidestDateTexts())
            EXPECT_TRUE(ShowsWhole(child<QLineEdit>(&win, name), text)) << name << " " << qPrintable(text);
}

}  // namespace
