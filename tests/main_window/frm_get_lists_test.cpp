// The main window's contact lists, find and category menu, driven offscreen
// against a database with contacts in several tabs.
#include "main_window/frmGet.h"
#include "main_window/frmType.h"

#include "contact_fixture.h"
#include "contacts/contact_services.h"
#include "core/contact_cache.h"
#include "fakes/recording_neighbours.h"
#include "support/station_pair.h"
#include "ui/controls.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <algorithm>

namespace {

// Notes which record command ran and with which view flags.
class ListWindowsRecorder : public NullContactWindows {
public:
    // Holds one entry per command in the order they ran. The tests compare the whole list, so an
    // unexpected extra call fails them as well as a missing one.
    QStringList calls;
    void cmdEdit_Click(ContactHost&) override
    {
        // ViewOnly is read at the moment of the call, so the window must set it before it runs the
        // command. A flag set afterwards would be noted as a plain edit.
        calls << (gBirthEdit().ViewOnly ? QStringLiteral("edit:view") : QStringLiteral("edit"));
    }
    void cmdJifen_Click(ContactHost&) override
    {
        // Points have a view flag of their own, because a station may edit a contact and still
        // only look at its points.
        calls << (gBirthEdit().JfViewOnly ? QStringLiteral("jifen:view") : QStringLiteral("jifen"));
    }
    void mnuAddJs_Click(ContactHost&) override { calls << QStringLiteral("mnuAddJs"); }
};

// Keeps five contacts in the database: three under 客户, one under 同事 and one under 旧类别, which has
// no tab of its own. The tests call load() themselves, so they can still add rows or change the
// setup around it.
class FrmGetListsTest : public ContactFixture {
protected:
    void SetUp() override
    {
        ContactFixture::SetUp();
        // The id is kept because the list keys are built from it.
        zhang = add("张三", "客户", {{QStringLiteral("strSr"), QStringLiteral("公历1990年 05月03日")},
                                    {QStringLiteral("Jifen"), 100}});
        add("张三丰", "客户", {{QStringLiteral("strSr"), QStringLiteral("农历1980年 02月01日")}, {QStringLiteral("Jifen"), 20}});
        add("李四", "客户", {{QStringLiteral("strHfr"), QStringLiteral("公历2024年 06月01日")}});
        add("王五", "同事");
        add("赵六", "旧类别");
        // The window's record commands land in the recorder from here on. It is a member of this
        // fixture, so TearDown has to take the pointer out again.
        SetContactWindows(&contacts);
    }
    void TearDown() override
    {
        // Deleting null does nothing, so a test that never called load() ends here without
        // trouble.
        delete w;
        SetContactWindows(nullptr);
        for (const QString& name : forms().loadedNames())
            forms().unload(name);
        // A deferred delete waits for an event loop, and none runs between tests. Sending the
        // posted events destroys those objects now instead of during a later test.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Dialog scripts may hold references to locals of the finished test, so they must not stay
        // installed.
        fakes().dialogs.reset();
        ContactFixture::TearDown();
    }
    FrmGet& load()
    {
        w = new FrmGet;
        // Set before Form_Load because the tray icon is tried there; with zero, failed tries cost
        // no waiting time.
        w->trayRetryMs = 0;
        EXPECT_TRUE(w->Form_Load());
        return *w;
    }
    template <class T>
    T* child(const char* name)
    {
        // Looks the control up by object name and gives null when type or name does not match.
        // Callers use the result unchecked, so renaming a control means changing its name here
        // too.
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    // Lists count from 0 while selectTab and selectedTab count from 1: list 7 belongs to tab 8.
    QString cell(int list, int row, int col) { return w->lists().list(list).text(row, col); }
    void setCurrent(int list, int row)
    {
        QTreeView* v = w->listView(list);
        // ClearAndSelect drops the earlier selection and Rows widens it to the full row, so the
        // row becomes current and selected, as after a mouse click.
        v->selectionModel()->setCurrentIndex(v->model()->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                                QItemSelectionModel::Rows);
    }
    QStringList selectedNames(int list)
    {
        QStringList names;
        for (const QModelIndex& i : w->listView(list)->selectionModel()->selectedRows())
            names << cell(list, i.row(), 0);
        // Sorted so that the expected names do not depend on the list's present sort column.
        names.sort();
        return names;
    }
    // Searches the way a user does with the Enter key, not through the find button, so it also
    // works while that button is disabled. The event is sent, not posted: the result is ready when
    // this returns.
    void find(const QString& text)
    {
        auto* box = child<QLineEdit>("txtFound");
        box->setText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
    }

    RecordingNeighbours n;
    ListWindowsRecorder contacts;
    qint64 zhang = 0;
    FrmGet* w = nullptr;
};

TEST_F(FrmGetListsTest, LoadShowsEveryTabWithItsRowsAndCounters)
{
    FrmGet& f = load();
    QTabWidget* tabs = f.tabStrip();
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("客户"));
    EXPECT_EQ(tabs->tabText(7), QStringLiteral("其他"));
    EXPECT_EQ(f.selectedTab(), 1);  // the start-up category
    EXPECT_EQ(f.lists().list(0).count(), 3);
    EXPECT_EQ(f.lists().list(1).count(), 1);
    // 旧类别 matches no tab caption, so its contact falls into the last list.
    EXPECT_EQ(f.lists().list(7).count(), 1);
    // The total runs over the lists of every tab: 3 + 1 + 1 = 5.
    EXPECT_EQ(f.myAllNums(), 5);
    EXPECT_EQ(child<QLabel>("lblTabNums1")->text(), QStringLiteral("客户"));
    EXPECT_EQ(child<QLabel>("lblTabNums")->text(), QStringLiteral("3"));
    EXPECT_EQ(child<QLabel>("lblAllNums")->text(), QStringLiteral("5"));
    QTreeView* v = f.listView(0);
    EXPECT_EQ(v->model()->columnCount(), 31);
    EXPECT_EQ(v->header()->sectionSize(5), tw(2200));
    EXPECT_EQ(v->objectName(), QStringLiteral("ListView1_0"));
    // A row's key is the letter R followed by the contact's id; selecting after a network edit
    // relies on this form.
    EXPECT_EQ(f.lists().list(0).key(f.lists().list(0).rowOfId(int32_t(zhang))), QStringLiteral("R%1").arg(zhang));
    // Switching tabs: counters of the new tab, selected tab's picture.
    f.selectTab(8);
    EXPECT_EQ(child<QLabel>("lblTabNums")->text(), QStringLiteral("1"));
    // The row keeps its stored category and does not take over the caption of the tab it is shown
    // under.
    EXPECT_EQ(cell(7, 0, 1), QStringLiteral("旧类别"));
}

TEST_F(FrmGetListsTest, HeaderClickSortsMarksAndSetsTheFindHint)
{
    FrmGet& f = load();
    QHeaderView* h = f.listView(0)->header();
    // Emits the header's signal directly, which runs the window's handler without a mouse event.
    h->sectionClicked(10);  // 积分/金额: as text
    // The contact added without points shows 0. Text order compares character by character, so 100
    // comes before 20; a numeric sort would swap these two rows.
    EXPECT_EQ(cell(0, 0, 10), QStringLiteral("0"));
    EXPECT_EQ(cell(0, 1, 10), QStringLiteral("100"));
    EXPECT_EQ(cell(0, 2, 10), QStringLiteral("20"));
    EXPECT_TRUE(h->isSortIndicatorShown());
    EXPECT_EQ(h->sortIndicatorSection(), 10);
    auto* box = child<QLineEdit>("txtFound");
    // Column 10 can be sorted but not searched, so the hint still asks for a searchable title.
    EXPECT_EQ(box->toolTip(), QStringLiteral("请先点击可查询的标题栏,输入查找的内容后,回车或点击查找按钮"));
    h->sectionClicked(7);
    EXPECT_EQ(box->toolTip(), QStringLiteral("当前按[回访日期]查询,输入查找的内容后,回车或点击查找按钮"));
    f.selectTab(2);
    f.selectTab(1);
    // The tab remembers its search column across the switch. The hint is written anew on the way
    // back, and this wording leaves out the Enter key.
    EXPECT_EQ(box->toolTip(), QStringLiteral("当前按[回访日期]查询,输入查找的内容后,点击查找按钮"));
    // A rebuild keeps the sort column.
    f.MyDisplayBirth();
    EXPECT_EQ(f.lists().list(0).sortColumn(), 7);
}

// A rebuild fills the other tabs' lists only when they are shown; the view
// of a tab shows its rows and the counters count every list all the same.
TEST_F(FrmGetListsTest, EachTabsViewHoldsItsRowsWhenShown)
{
    FrmGet& f = load();
    // This reaches the database only. The contacts must be read again and the lists rebuilt before
    // the window can know of it.
    add("孙七", "同事");
    ASSERT_EQ(GetBirthFromMdb(), 1);
    f.MyDisplayBirth();
    f.ProcCmd();
    EXPECT_EQ(f.listView(0)->model()->rowCount(), 3);
    // The total already counts the new contact, 3 + 2 + 1, although its tab has not been shown
    // since the rebuild.
    EXPECT_EQ(child<QLabel>("lblAllNums")->text(), QStringLiteral("6"));
    f.selectTab(2);
    EXPECT_EQ(f.listView(1)->model()->rowCount(), 2);
    EXPECT_EQ(child<QLabel>("lblTabNums")->text(), QStringLiteral("2"));
    EXPECT_EQ(child<QLabel>("lblAllNums")->text(), QStringLiteral("6"));
    QStringList names{f.listView(1)->model()->index(0, 0).data().toString(),
                      f.listView(1)->model()->index(1, 0).data().toString()};
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("孙七"), QStringLiteral("王五")}));
}

TEST_F(FrmGetListsTest, DoubleClickOpensTheCurrentRowForViewing)
{
    FrmGet& f = load();
    // Loading leaves no row current, so the double click reports that on panel 1 and runs no
    // command.
    f.ListView1_DblClick(0);
    EXPECT_EQ(f.panelText(1), QStringLiteral("没有选取生日记录！"));
    EXPECT_TRUE(contacts.calls.isEmpty());
    setCurrent(0, 0);
    // On the empty area below the rows.
    QWidget* vp = f.listView(0)->viewport();
    // Five pixels above the bottom edge lies below the three rows. The double click still works on
    // the current row, not on the row under the mouse.
    const QPointF at(20, vp->height() - 5);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(vp, &dbl);
    EXPECT_EQ(contacts.calls, QStringList{QStringLiteral("edit:view")});
    // This setting turns the double click from the contact record to its points.
    g().gSetup.intFindBirth = 1;
    f.ListView1_DblClick(0);
    EXPECT_EQ(contacts.calls.last(), QStringLiteral("jifen"));  // a master edits points
}

TEST_F(FrmGetListsTest, RowMenuOnlyWithACurrentRow)
{
    FrmGet& f = load();
    f.ListView1_MouseDown(0, Qt::RightButton, QPoint(100, 100));
    EXPECT_FALSE(f.rowMenu()->isVisible());
    setCurrent(0, 1);
    f.ListView1_MouseDown(0, Qt::RightButton, QPoint(100, 100));
    EXPECT_TRUE(f.rowMenu()->isVisible());
    f.rowMenu()->findChild<QAction*>(QStringLiteral("mnuAddJs"))->trigger();
    // Triggering an action from code does not close its popup as a mouse click would.
    f.rowMenu()->hide();
    EXPECT_EQ(contacts.calls, QStringList{QStringLiteral("mnuAddJs")});
}

TEST_F(FrmGetListsTest, FindSelectsHitsAndOpensASingleOne)
{
    FrmGet& f = load();
    // The text is matched anywhere in the name, so it hits 张三 and 张三丰. Two hits are only selected;
    // a record is opened when exactly one is found.
    find(QStringLiteral("张三"));
    EXPECT_EQ(selectedNames(0), (QStringList{QStringLiteral("张三"), QStringLiteral("张三丰")}));
    EXPECT_EQ(f.panelText(1), QStringLiteral("按姓名查询,共找到2条生日记录！"));
    EXPECT_TRUE(contacts.calls.isEmpty());
    // Every hit is scrolled into view in list order, so the last one stays
    // in view: it is the current row.
    int last = -1;
    // The selection model promises no order for its rows, so the lowest one is worked out here.
    for (const QModelIndex& i : f.listView(0)->selectionModel()->selectedRows())
        last = std::max(last, i.row());
    EXPECT_EQ(f.listView(0)->currentIndex().row(), last);
    find(QStringLiteral("丰"));
    EXPECT_EQ(selectedNames(0), QStringList{QStringLiteral("张三丰")});
    EXPECT_EQ(contacts.calls, QStringList{QStringLiteral("edit")});  // a master edits
    // A bracket is searched as an ordinary character. A search without a hit leaves the earlier
    // selection standing.
    find(QStringLiteral("["));
    EXPECT_EQ(f.panelText(1), QStringLiteral("按姓名查询没找到相应的生日记录！"));
    EXPECT_EQ(selectedNames(0), QStringList{QStringLiteral("张三丰")});
    find(QStringLiteral("  "));
    EXPECT_EQ(f.panelText(1), QStringLiteral("查询内容为空,不能查询!"));
    // Clicking a title also chooses the searched column. Here it moves from the name to the birth
    // date, where only one contact has a lunar date.
    f.listView(0)->header()->sectionClicked(5);
    find(QStringLiteral("农历"));
    EXPECT_EQ(selectedNames(0), QStringList{QStringLiteral("张三丰")});
    EXPECT_EQ(f.panelText(1), QStringLiteral("按出生日期查询,共找到1条生日记录！"));
}

// One station state and the command expected from a search with a single hit: role S is the master
// and C a slave, and findBirth 1 asks for the points instead of the contact.
struct OpenCase {
    const char* role;
    bool online;
    int findBirth;
    const char* call;
};

TEST_F(FrmGetListsTest, AFoundContactOpensByStationState)
{
    FrmGet& f = load();
    // Contact and points follow different rules. An online slave may edit the contact but only
    // view the points; offline it may only view either.
    const OpenCase cases[] = {
        {"S", false, 0, "edit"},       {"C", true, 0, "edit"},         {"C", false, 0, "edit:view"},
        {"S", false, 1, "jifen"},      {"C", true, 1, "jifen:view"},   {"C", false, 1, "jifen:view"},
    };
    for (const OpenCase& c : cases) {
        // The state changes after the load, so the window has to look at it on each search and
        // cannot keep what it saw at the start.
        g().gSetup.strC_S = c.role;
        g().gOnLine = c.online;
        g().gSetup.intFindBirth = uint8_t(c.findBirth);
        contacts.calls.clear();
        find(QStringLiteral("丰"));  // the offline slave searches its own file
        EXPECT_EQ(contacts.calls, QStringList{QString::fromUtf8(c.call)}) << c.role << c.online << c.findBirth;
        EXPECT_EQ(f.panelText(1), QStringLiteral("按姓名查询,共找到1条生日记录！"));
    }
}

TEST_F(FrmGetListsTest, EnterFindsOnAnEmptyTab)
{
    FrmGet& f = load();
    f.selectTab(4);
    // The button is off on a tab without rows, yet Enter still runs the search and reports that
    // nothing was found.
    EXPECT_FALSE(child<QPushButton>("cmdFind")->isEnabled());
    find(QStringLiteral("张"));
    EXPECT_EQ(f.panelText(1), QStringLiteral("按姓名查询没找到相应的生日记录！"));
}

TEST_F(FrmGetListsTest, SelAfterNetAddEditPassesOverMissingKeys)
{
    FrmGet& f = load();
    const QString key = f.lists().list(0).key(1);
    // The first key belongs to no row. It must be passed over without ending the loop, so that the
    // second key is still selected.
    f.SelAfterNetAddEdit(0, {QStringLiteral("R999999"), key});
    EXPECT_EQ(selectedNames(0), QStringList{cell(0, 1, 0)});
    f.SelAfterNetAddEdit(9, {key});  // no such list: nothing
}

TEST_F(FrmGetListsTest, CategoryMenuByTabAndStation)
{
    FrmGet& f = load();
    QMenu* menu = f.categoryMenu();
    auto enabled = [menu](const char* name) { return menu->findChild<QAction*>(QString::fromLatin1(name))->isEnabled(); };
    f.TabStrip1_MouseDown(Qt::RightButton, QPoint(50, 50));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(enabled("mnuType"));
    // The first tab has no left neighbour to change places with.
    EXPECT_FALSE(enabled("mnuPrev"));
    EXPECT_TRUE(enabled("mnuNext"));
    // The menu must be closed by hand, or the next visibility checks would see this popup.
    menu->hide();
    f.selectTab(8);
    // The last tab collects contacts of unlisted categories and gets no menu.
    f.TabStrip1_MouseDown(Qt::RightButton, QPoint(50, 50));
    EXPECT_FALSE(menu->isVisible());
    f.selectTab(7);
    f.TabStrip1_MouseDown(Qt::LeftButton, QPoint(50, 50));
    EXPECT_FALSE(menu->isVisible());
    f.TabStrip1_MouseDown(Qt::RightButton, QPoint(50, 50));
    EXPECT_TRUE(enabled("mnuPrev"));
    // Tab 7 cannot move right, since that would displace the collecting tab.
    EXPECT_FALSE(enabled("mnuNext"));
    menu->hide();
}

TEST_F(FrmGetListsTest, RenameThroughTheWindow)
{
    FrmGet& f = load();
    f.selectTab(2);
    QString shownOld;
    // Runs in place of the dialog's own loop while mnuType_Click is still waiting, which is why
    // locals may be captured by reference.
    fakes().dialogs.scripts[QStringLiteral("frmType")] = [&](QDialog* d) {
        EXPECT_TRUE(g().gTypeOpen);
        EXPECT_EQ(g().gModal, 1);
        auto* t = static_cast<FrmType*>(d);
        shownOld = d->findChild<QLabel*>(QStringLiteral("lblOldType"))->text();
        auto* box = d->findChild<QLineEdit*>(QStringLiteral("txtNewType"));
        // A name that another tab already carries is refused and the dialog goes on, so a second
        // try follows.
        box->setText(QStringLiteral("客户"));
        t->cmdOK_Click();
        EXPECT_EQ(t->status(), QStringLiteral("新生日类别和现有生日类别重复!"));
        // Blanks inside the name are removed too, not just those at its ends: the result is 伙伴.
        box->setText(QStringLiteral(" 伙 伴 "));
        t->cmdOK_Click();
        return t->result();
    };
    f.mnuType_Click();
    EXPECT_EQ(shownOld, QStringLiteral("同事"));
    EXPECT_FALSE(g().gTypeOpen);
    EXPECT_EQ(f.tabStrip()->tabText(1), QStringLiteral("伙伴"));
    // The new name has to reach three places: the tab caption, the rows on show and the stored
    // contacts.
    EXPECT_EQ(cell(1, 0, 1), QStringLiteral("伙伴"));
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT Type FROM birthday WHERE About = '王五'")).toString(),
              QStringLiteral("伙伴"));
}

TEST_F(FrmGetListsTest, CancelledRenameChangesNothing)
{
    FrmGet& f = load();
    fakes().dialogs.scripts[QStringLiteral("frmType")] = [](QDialog* d) {
        d->findChild<QPushButton*>(QStringLiteral("cmdNo"))->click();
        return d->result();
    };
    f.mnuType_Click();
    // An empty gNewType tells the window that there is nothing to apply.
    EXPECT_TRUE(g().gNewType.isEmpty());
    EXPECT_EQ(f.tabStrip()->tabText(0), QStringLiteral("客户"));
}

TEST_F(FrmGetListsTest, MoveRightCarriesTheContactsAndSelectsTheTab)
{
    FrmGet& f = load();
    f.mnuNext_Click();  // tab 1 (客户) right
    // The two tabs change places and the selection goes with the moved one. The rows follow their
    // caption: the three 客户 contacts are now in list 1.
    EXPECT_EQ(f.selectedTab(), 2);
    EXPECT_EQ(f.tabStrip()->tabText(1), QStringLiteral("客户"));
    EXPECT_EQ(f.tabStrip()->tabText(0), QStringLiteral("同事"));
    EXPECT_EQ(f.lists().list(1).count(), 3);
    EXPECT_EQ(f.lists().list(0).count(), 1);
}

TEST(FrmTypeWindow, OkFollowsTheBoxAndBlanksOnlyAreRefused)
{
    // Starts with a value to show that the constructor empties the caller's string, so a cancelled
    // dialog cannot leave an old name behind.
    QString newType = QStringLiteral("x");
    FrmType t(QStringLiteral("客户"), newType);
    EXPECT_TRUE(newType.isEmpty());
    EXPECT_EQ(t.windowTitle(), QStringLiteral("生日类别修改"));
    auto* ok = t.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    auto* box = t.findChild<QLineEdit*>(QStringLiteral("txtNewType"));
    EXPECT_EQ(box->maxLength(), 10);
    EXPECT_FALSE(ok->isEnabled());
    box->setText(QStringLiteral("   "));
    EXPECT_FALSE(ok->isEnabled());
    box->setText(QStringLiteral("\r\n"));
    EXPECT_TRUE(ok->isEnabled());  // trimmed of blanks only
    // The click checks more strictly than the button state: line breaks alone count as empty, and
    // the box is cleared for a new entry.
    t.cmdOK_Click();
    EXPECT_EQ(t.status(), QStringLiteral("新生日类别不能为空!"));
    EXPECT_TRUE(box->text().isEmpty());
}

}  // namespace
