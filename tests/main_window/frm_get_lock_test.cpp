/*
 * Drives the main window through its password lock, its station rights and its skins. The fixture
 * opens a master station on a new database; each test then adjusts the global setup, loads the
 * window and reads the state of buttons and menus. Role, server and lock have to be set before
 * load(), because the load works out the rights from them. Dialogs are answered by scripts stored
 * under the dialog's object name, which run while the window's command is still waiting for the
 * result. Changes that must last are read back from the database file.
 */
#include "main_window/frmGet.h"
#include "main_window/frmNotify.h"
#include "ui/skin.h"

#include "core/lock_password.h"
#include "core/lunar.h"
#include "core/settings.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "fakes/recording_neighbours.h"
#include "support/station_pair.h"
#include "support/test_contacts.h"
#include "support/test_db.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Owns the window under test and the folder with its database. The helpers that look into the
// window need load() first, as they go through its pointer.
class FrmGetLockTest : public testing::Test {
protected:
    void SetUp() override
    {
        InitNlInfo();
        path = folder.newDb();
        OpenStation(g(), path, QStringLiteral("MASTER"));
        // A fixed clock gives the date texts the same content on every run.
        fakes().clock.set(QDateTime(QDate(2024, 5, 3), QTime(10, 30)));
        // Gives the four skins colours that differ by their number. Skin 4 gets 0x10 * 4, that is
        // 404040, as background and 0x20 * 4, that is 000080, as text.
        for (int skin = 1; skin <= 4; ++skin) {
            // One call of arg replaces every %1, so the same two hex digits fill red, green and
            // blue.
            g().gSkinColor[1][size_t(skin)] = QStringLiteral("%1%1%1").arg(0x10 * skin, 2, 16, QLatin1Char('0'));
            g().gSkinColor[2][size_t(skin)] = QStringLiteral("0000%1").arg(0x20 * skin, 2, 16, QLatin1Char('0'));
        }
    }
    void TearDown() override
    {
        delete w;
        for (const QString& name : forms().loadedNames())
            forms().unload(name);
        // Carries out waiting deferred deletes now, since no event loop runs between the tests.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    FrmGet& load()
    {
        w = new FrmGet;
        w->trayRetryMs = 0;
        EXPECT_TRUE(w->Form_Load());
        return *w;
    }
    // The tray menu, the ticker's menu and the menu bar use the same object names for actions of
    // their own, so each has its own lookup and a right must be checked in each.
    QAction* tray(const char* name) { return w->action(QString::fromLatin1(name)); }
    // The floating window's own menu.
    QAction* ticker(const char* name)
    {
        for (QAction* a : w->notify()->menu()->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        // A null result makes a missing action show up at the caller, which uses it without a
        // check.
        return nullptr;
    }
    QAction* bar(const char* name) { return w->barAction(QString::fromLatin1(name)); }
    QPushButton* button(const char* name) { return w->findChild<QPushButton*>(QString::fromLatin1(name)); }
    // Has to run before load(), which decides from these values whether to start locked. The lock
    // holds while intClient is 1 and gLogin is false.
    void lockOnWithPassword(const QString& pwd)
    {
        g().gSetup.intClient = 1;
        // The setup holds a converted form of the password, not the text that was typed.
        g().gSetup.strClient = LockPasswordStoredForm(pwd);
        ASSERT_TRUE(EditSetupToMdb());
        g().gLogin = false;
    }
    // The login window answers with this password.
    void typeAtLogin(const QString& pwd)
    {
        // The password is captured by value, because the script runs after this helper has
        // returned. A later call replaces the script under the same name.
        fakes().dialogs.scripts[QStringLiteral("frmLogin")] = [pwd](QDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("txtPwd"))->setText(pwd);
            d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            return d->result();
        };
    }

    TestFolder folder;
    QString path;
    RecordingNeighbours n;
    FrmGet* w = nullptr;
};

TEST_F(FrmGetLockTest, TheMenuBarHasEveryCommandAndItsShortcuts)
{
    load();
    // Hidden entries are left out, so the comparison covers what the user sees and its order.
    QStringList menus;
    for (QAction* a : w->menuBar()->actions())
        if (a->isVisible())
            menus << a->text();
    EXPECT_EQ(menus, (QStringList{QStringLiteral("文件"), QStringLiteral("换肤"), QStringLiteral("会员卡"),
                                  QStringLiteral("应用"), QStringLiteral("帮助")}));
    // A key of 0 stands for a command without a shortcut.
    struct Entry {
        const char *name, *caption;
        int key;
    };
    const Entry entries[] = {
        {"mnuFileAddIn", "从外部文件导入生日记录", 0},
        {"mnuFileOut", "生日记录导出到外部文件", 0},
        {"mnuHf1", "缺省", 0},
        {"mnuHf4", "皮肤3", 0},
        {"mnuJifen", "积分/金额", Qt::Key_F12},
        {"mnuHuiyuan", "会员卡统计查询", Qt::Key_F11},
        {"mnuQuery", "今年要提醒的生日按月显示输出", 0},
        {"mnuChild", "选择今年所有生日类别中过儿童节(不大于13周岁)的生日记录", 0},
        {"mnuChangePwd", "更改密码", 0},
        {"mnuLogOut", "锁定", Qt::Key_F5},
        {"mnuHelp", "帮助内容", Qt::Key_F1},
        {"mnuAbout", "关于版本", 0},
    };
    for (const Entry& e : entries) {
        QAction* a = bar(e.name);
        // Stops here when an action is missing, since the next lines would use a null pointer.
        ASSERT_NE(a, nullptr) << e.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(e.caption));
        EXPECT_EQ(a->shortcut(), e.key ? QKeySequence(e.key) : QKeySequence()) << e.name;
    }
    // The marks follow the skin number, not the caption: mnuHf1 is skin 1, while mnuHf4 is skin 4
    // although it is called 皮肤3.
    EXPECT_TRUE(bar("mnuHf1")->isChecked());
    EXPECT_FALSE(bar("mnuHf2")->isChecked());
}

TEST_F(FrmGetLockTest, RightsOfAMaster)
{
    load();
    EXPECT_TRUE(button("cmdAdd")->isEnabled());
    EXPECT_EQ(button("cmdEdit")->text(), QStringLiteral("修改(&M)"));
    EXPECT_FALSE(button("cmdEdit")->isEnabled());  // the list is empty
    EXPECT_FALSE(button("cmdDel")->isEnabled());
    EXPECT_TRUE(button("cmdDuanxin")->isEnabled());
    EXPECT_TRUE(bar("mnuFileAddIn")->isEnabled());
    // The right to group sending shows in three places, the tray menu, the ticker's menu and the
    // ticker's picture, and they must agree.
    EXPECT_TRUE(tray("mnuDxqf")->isEnabled());
    EXPECT_TRUE(ticker("mnuDxqf")->isEnabled());
    // isVisibleTo asks whether the picture would show within the ticker, so the answer does not
    // depend on the ticker being on screen.
    EXPECT_TRUE(w->notify()->findChild<QWidget*>(QStringLiteral("Image3"))->isVisibleTo(w->notify()));
}

TEST_F(FrmGetLockTest, AnOfflineSlaveMayViewAndSearchOnly)
{
    g().gSetup.strC_S = "C";
    // There is no database at this path, so the slave cannot reach its master and comes up
    // offline.
    g().gSetup.strServer = "/gone/natus5.db";
    load();
    EXPECT_FALSE(button("cmdAdd")->isEnabled());
    // The button changes its caption as well as its meaning: without the right to edit it offers
    // viewing.
    EXPECT_EQ(button("cmdEdit")->text(), QStringLiteral("查看(&M)"));
    EXPECT_FALSE(button("cmdDel")->isEnabled());
    EXPECT_FALSE(button("cmdDuanxin")->isEnabled());
    EXPECT_TRUE(button("cmdSetup")->isEnabled());
    EXPECT_FALSE(bar("mnuFileAddIn")->isEnabled());
    EXPECT_TRUE(bar("mnuHuiyuan")->isEnabled());
    EXPECT_FALSE(tray("mnuDxqf")->isEnabled());
    EXPECT_FALSE(ticker("mnuDxqf")->isEnabled());
    EXPECT_FALSE(w->notify()->findChild<QWidget*>(QStringLiteral("Image3"))->isVisibleTo(w->notify()));
}

TEST_F(FrmGetLockTest, WithRowsAnOfflineSlaveViewsFindsAndOpensPointsButNeverDeletes)
{
    // Added before the load and under the first tab's category, so the start-up tab has a row.
    // Without one the row buttons would be off for lack of data and prove nothing about the
    // rights.
    AddContactOn(path, TestContact(QStringLiteral("甲")).set(QStringLiteral("Type"), QStringLiteral("客户")));
    g().gSetup.strC_S = "C";
    g().gSetup.strServer = "/gone/natus5.db";
    load();
    EXPECT_EQ(button("cmdEdit")->text(), QStringLiteral("查看(&M)"));
    for (const char* name : {"cmdEdit", "cmdJifen", "cmdFind"})
        EXPECT_TRUE(button(name)->isEnabled()) << name;
    EXPECT_TRUE(bar("mnuJifen")->isEnabled());
    // There is a row to delete here, so the button is off because of the missing right.
    EXPECT_FALSE(button("cmdDel")->isEnabled());
    EXPECT_FALSE(button("cmdAdd")->isEnabled());
}

TEST_F(FrmGetLockTest, AnOnlineSlaveHasEveryRightButTheImport)
{
    StationPair st;
    // An assertion that fails inside open() leaves only that function; the macro makes this test
    // stop as well.
    ASSERT_NO_FATAL_FAILURE(st.open());
    StationScope scope(st.slave);
    load();
    EXPECT_TRUE(button("cmdAdd")->isEnabled());
    EXPECT_TRUE(button("cmdDuanxin")->isEnabled());
    EXPECT_FALSE(bar("mnuFileAddIn")->isEnabled());
    EXPECT_TRUE(tray("mnuDxqf")->isEnabled());
    // The window must go before the two stations. They are locals and end with this body, while
    // TearDown runs later.
    delete w;
    // Null makes the delete in TearDown harmless.
    w = nullptr;
}

TEST_F(FrmGetLockTest, TheLockAtLoadLeavesOnlyTheTickerTheLoginAndTheExit)
{
    lockOnWithPassword(QStringLiteral("8888"));
    load();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(bar("mnuPwd")->isVisible());
    EXPECT_TRUE(tray("mnuLog")->isVisible());
    EXPECT_EQ(tray("mnuLog")->text(), QStringLiteral("登录(&L)"));
    // These commands are locked in both menus, while the list further down names those that stay
    // usable in the tray menu.
    for (const char* name : {"mnuSetup", "mnuDxqf", "mnuJsSetup", "mnuRzSetup", "mnuNotify", "mnuWnl"}) {
        EXPECT_FALSE(tray(name)->isEnabled()) << name;
        EXPECT_FALSE(ticker(name)->isEnabled()) << name;
    }
    for (const char* name : {"mnuFudong", "mnuLog", "mnuExit"})
        EXPECT_TRUE(tray(name)->isEnabled()) << name;

    // A re-binding in the background leaves the group send locked.
    w->logic().ProcInit(false);
    EXPECT_FALSE(tray("mnuDxqf")->isEnabled());
    EXPECT_FALSE(ticker("mnuDxqf")->isEnabled());
}

TEST_F(FrmGetLockTest, AWrongPasswordKeepsTheLockAndTheRightOneOpensIt)
{
    lockOnWithPassword(QStringLiteral("8888"));
    load();
    // One digit short, so the beginning of the right password does not open the lock.
    typeAtLogin(QStringLiteral("888"));
    w->mnuLog_Click();
    EXPECT_FALSE(g().gLogin);
    EXPECT_FALSE(tray("mnuSetup")->isEnabled());
    // A refused login must also leave the modal bracket, or the tray commands would stay blocked.
    EXPECT_EQ(g().gModal, 0);

    typeAtLogin(QStringLiteral("8888"));
    w->mnuLog_Click();
    EXPECT_TRUE(g().gLogin);
    EXPECT_EQ(tray("mnuLog")->text(), QStringLiteral("锁定"));
    EXPECT_EQ(ticker("mnuLog")->text(), QStringLiteral("锁定"));
    EXPECT_TRUE(tray("mnuSetup")->isEnabled());
    EXPECT_TRUE(tray("mnuDxqf")->isEnabled());
    EXPECT_TRUE(w->isVisible());  // intFdInit 0: the main window
}

TEST_F(FrmGetLockTest, LockingClosesTheManagersAndTheLoginReopensTheNotesWhenSet)
{
    // With 1 a login opens the notes window; with 0 it opens the main window.
    g().gSetup.intFdInit = 1;
    lockOnWithPassword(QString());
    load();
    // Puts the window into the logged-in state without a dialog: the flag first, then EnableLogin,
    // which brings the menus in line with it.
    g().gLogin = true;
    w->EnableLogin();
    // Only the flag is set, no real notes window exists. Locking must act on it and ask for the
    // unload exactly once.
    g().gTxGetOpen = true;
    w->show();
    w->mnuLogOut_Click();
    EXPECT_FALSE(g().gLogin);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(n.notes.count(QStringLiteral("unloadTxGet")), 1);
    EXPECT_EQ(tray("mnuLog")->text(), QStringLiteral("登录"));
    EXPECT_FALSE(tray("mnuJsSetup")->isEnabled());

    typeAtLogin(QStringLiteral("  "));  // no password yet: blanks open the lock
    // Marked as closed, so the login has a window to open again.
    g().gTxGetOpen = false;
    w->mnuLog_Click();
    EXPECT_TRUE(g().gLogin);
    EXPECT_EQ(n.notes.calls.constLast(), QStringLiteral("showTxGet"));
}

TEST_F(FrmGetLockTest, TheNewPasswordIsSavedAndReported)
{
    lockOnWithPassword(QStringLiteral("1"));
    load();
    fakes().dialogs.scripts[QStringLiteral("frmChangePwd")] = [](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("txtOld"))->setText(QStringLiteral("1"));
        d->findChild<QLineEdit*>(QStringLiteral("txtNew"))->setText(QStringLiteral("2"));
        d->findChild<QLineEdit*>(QStringLiteral("txtNew1"))->setText(QStringLiteral("2"));
        d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        // Checked inside the script, because the count is back at 0 once the command returns.
        EXPECT_EQ(g().gModal, 1);
        return d->result();
    };
    w->mnuChangePwd_Click();
    EXPECT_EQ(w->panelText(1), QStringLiteral("密码修改成功！"));
    // Reads the stored value from the database and lets the matching function judge it, as the
    // stored form is not the typed text.
    EXPECT_TRUE(LockPasswordMatches(QStringLiteral("2"),
                                    ValueOn(path, QStringLiteral("SELECT strClient FROM tishidata")).toString()));
    EXPECT_EQ(g().gModal, 0);
}

TEST_F(FrmGetLockTest, ASkinIsSavedCheckedAndAppliedAtOnce)
{
    load();
    bar("mnuHf4")->trigger();
    // The choice is in the database as soon as the command returns, with no separate save.
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT intNowSkin FROM tishidata")).toInt(), 4);
    EXPECT_TRUE(bar("mnuHf4")->isChecked());
    EXPECT_FALSE(bar("mnuHf1")->isChecked());
    QTreeView* list = w->findChild<QTreeView*>(QStringLiteral("ListView1_0"));
    EXPECT_EQ(list->palette().color(QPalette::Base), SkinColor(1));
    // Skin 4 was given 404040 as its first colour in SetUp, and the text colour 000080 below comes
    // from the same place.
    EXPECT_EQ(SkinColor(1), QColor(0x40, 0x40, 0x40));
    EXPECT_EQ(list->palette().color(QPalette::Text), QColor(0, 0, 0x80));

    // The same skin again: saved again, marks unchanged.
    bar("mnuHf4")->trigger();
    EXPECT_TRUE(bar("mnuHf4")->isChecked());

    // The next start shows the chosen skin.
    delete w;
    w = nullptr;
    // Blanking the record imitates a new start: the skin can now come only from the database.
    g().gSetup = SetupRec();
    ASSERT_TRUE(GetSetupFromMdb());
    load();
    EXPECT_TRUE(bar("mnuHf4")->isChecked());
    EXPECT_FALSE(bar("mnuHf1")->isChecked());
    // The list is looked up again, because the earlier pointer died with the first window.
    EXPECT_EQ(w->findChild<QTreeView*>(QStringLiteral("ListView1_0"))->palette().color(QPalette::Base),
              QColor(0x40, 0x40, 0x40));
}

TEST_F(FrmGetLockTest, AMissingHelpDocumentIsNamedOnTheStatusBar)
{
    // Stands for a system where the document cannot be opened.
    class NoViewer : public Shell {
        bool openDocument(const QString&) override { return false; }
    } shell;
    svc().shell = &shell;
    load();
    bar("mnuHelp")->trigger();
    // The help file is expected next to the database, and the message gives its full path so the
    // user can see what is lacking.
    EXPECT_EQ(w->panelText(1), folder.path(QStringLiteral("help5.doc")) + QStringLiteral("不存在，错误代码：文件不存在"));
}

TEST_F(FrmGetLockTest, TheSettingsWindowOpensInTheModalBracket)
{
    load();
    // Starts false, so the test also fails when the dialog never opens and the script does not
    // run.
    bool inBracket = false;
    fakes().dialogs.scripts[QStringLiteral("frmSetup")] = [&](QDialog* d) {
        // The three conditions hold only while the dialog is up; the checks after the click make
        // sure that each is taken back.
        inBracket = g().gModal == 1 && !tray("mnuExit")->isEnabled() && g().gSetupOpen;
        d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        return d->result();
    };
    button("cmdSetup")->click();
    EXPECT_TRUE(inBracket);
    EXPECT_EQ(g().gModal, 0);
    EXPECT_FALSE(g().gSetupOpen);
    EXPECT_TRUE(tray("mnuExit")->isEnabled());
}

}  // namespace
