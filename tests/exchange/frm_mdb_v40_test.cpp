/*
 * Tests the window that imports settings and contacts from a v4.x database. The old database is a
 * fake holding three contacts, one of which the fake main window reports as already present; the
 * target is a real test database. Some tests build the window directly and inspect its lists,
 * counters and status. Others go through ShowMdbV40 with a scripted dialog, then check the stored
 * rows, the panel messages, the closing of the old database and, after one import, the main
 * window's calls and timers.
 */
#include "exchange/frmMdbV40.h"

#include "contacts/contact_services_impl.h"
#include "core/station.h"
#include "exchange/old_db_fixture.h"
#include "contacts/contact_host.h"
#include "fakes/fake_services.h"
#include "support/test_db.h"
#include "ui/forms.h"

#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The main window as far as the import uses it: its name probe, its redraw and
// its two gateway timers.
class FakeMainWindow : public QWidget, public NullContactHost {
public:
    FakeMainWindow()
    {
        // The same name the fixture registers with forms().
        setObjectName(QStringLiteral("frmGet"));
        for (const char* n : {"tmrSjDxStack", "tmrCS_sjdx"}) {
            auto* t = new QTimer(this);
            t->setObjectName(QString::fromLatin1(n));
            // A hundred seconds, so that neither timer fires during a test and only starting and
            // stopping is observed.
            t->setInterval(100000);
        }
        // Just this timer runs at first. A successful import must swap the two, stopping this one
        // and starting tmrCS_sjdx, so both changes are visible.
        timer("tmrSjDxStack")->start();
    }
    QTimer* timer(const char* n) { return findChild<QTimer*>(QString::fromLatin1(n)); }
    QWidget* hostWindow() override { return this; }
    void MyDisplayBirth() override { calls << "MyDisplayBirth"; }
    // Records the focused tab as it was at the call: with gTabNoFocus at 1 the entry reads
    // "TabStrip1_Click1".
    void TabStrip1_Click() override { calls << QStringLiteral("TabStrip1_Click%1").arg(g().gTabNoFocus); }
    // Only the name is compared, so 在库 is the one contact reported as present and the other two
    // arguments have no influence.
    bool MyAboutHave(const QString&, const QString& name, const QString&) override { return name == names; }
    QStringList calls;
    QString names = QStringLiteral("在库");
};

class FrmMdbV40Test : public testing::Test {
protected:
    void SetUp() override
    {
        db = folder.newDb();
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), db));
        // The services object is a member of the fixture, so TearDown must take the pointer back
        // before the member is destroyed.
        SetContactServices(&contacts);
        FillOldDb(fakes().oldDb);
        OldContact a, b, c;
        a.About = QStringLiteral("甲");
        b.About = QStringLiteral("在库");
        c.About = QStringLiteral("丙");
        SetOldContacts(fakes().oldDb, {a, b, c});
        main = new FakeMainWindow;
        forms().load(QStringLiteral("frmGet"), [this] { return main; });
    }
    void TearDown() override
    {
        forms().unload(QStringLiteral("frmGet"));
        // Deferred deletions normally wait for an event loop. Running them here destroys widgets
        // queued with deleteLater() before the next test starts.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetContactServices(nullptr);
    }
    // Static, so the dialog scripts can call it from lambdas that capture nothing.
    template <class T>
    static T* child(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    static QString text(QWidget* w, const char* label) { return child<QLabel>(w, label)->text(); }

    TestFolder folder;
    QString db;
    RealContactServices contacts;
    FakeMainWindow* main = nullptr;
    QStringList panel;
    // Keeps each message in order; the import tests judge the last one, which is the final result.
    std::function<void(const QString&)> setPanel = [this](const QString& t) { panel << t; };
    const QString path = QStringLiteral("/data/natus4.mdb");
};

}  // namespace

TEST_F(FrmMdbV40Test, LoadingFillsBothListsWithMarksAndCounts)
{
    FrmMdbV40 w(path, setPanel);
    EXPECT_EQ(w.windowTitle(), "从v4.x数据库(" + path + QStringLiteral(")读取配置信息和生日记录"));
    auto* settings = child<QTreeWidget>(&w, "ListView1");
    auto* records = child<QTreeView>(&w, "ListView2");
    QAbstractItemModel* rows = records->model();
    EXPECT_EQ(settings->topLevelItem(0)->text(0), QStringLiteral("生日类别"));
    EXPECT_EQ(rows->columnCount(), 50);
    EXPECT_EQ(rows->headerData(49, Qt::Horizontal).toString(), QStringLiteral("回访日期"));
    ASSERT_EQ(rows->rowCount(), 3);
    // The contact already present is listed but starts unticked and red, which makes the counts 3
    // in all and 2 ticked.
    const QModelIndex known = rows->index(1, 0);
    EXPECT_EQ(known.data().toString(), QStringLiteral("在库"));
    EXPECT_EQ(known.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(known.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_EQ(text(&w, "lblInAllNums"), "3");
    EXPECT_EQ(text(&w, "lblInValidNums"), "2");
    EXPECT_TRUE(child<QPushButton>(&w, "cmdOK")->isEnabled());

    // Ticking goes through the counters.
    rows->setData(known, Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(text(&w, "lblInValidNums"), "3");
    // Argument 1 unticks all rows and 0 ticks them all, the red one included, so the count goes
    // from 3 to 0 and back to 3.
    w.lblSel_Click(1);
    EXPECT_EQ(text(&w, "lblInValidNums"), "0");
    EXPECT_TRUE(child<QPushButton>(&w, "cmdOK")->isEnabled());  // the categories alone
    w.lblSel_Click(0);
    EXPECT_EQ(text(&w, "lblInValidNums"), "3");

    // A title click sorts by that column, always the same way.
    records->header()->sectionClicked(0);
    // The second click must not reverse the list. 丙 stays first and 甲 last, with 在库 between them,
    // which is the order of their code points and not of their pinyin.
    records->header()->sectionClicked(0);
    EXPECT_EQ(rows->index(0, 0).data().toString(), QStringLiteral("丙"));
    EXPECT_EQ(rows->index(2, 0).data().toString(), QStringLiteral("甲"));
    EXPECT_TRUE(records->header()->isSortIndicatorShown());
}

TEST_F(FrmMdbV40Test, WithoutCategoriesOkNeedsATickedRow)
{
    // Only the category table fails to read, so contacts still load. Without categories, OK
    // depends on the ticks alone: enabled with the two ticked at loading, disabled once
    // lblSel_Click(1) clears them.
    fakes().oldDb.state->unreadable.insert("tabtype");
    FrmMdbV40 w(path, setPanel);
    EXPECT_EQ(child<QTreeWidget>(&w, "ListView1")->topLevelItemCount(), 0);
    EXPECT_EQ(w.status(), "读取v4.x数据库(" + path + QStringLiteral(")中生日类别等设置信息失败，只能导入生日记录!"));
    EXPECT_TRUE(child<QPushButton>(&w, "cmdOK")->isEnabled());
    w.lblSel_Click(1);
    EXPECT_FALSE(child<QPushButton>(&w, "cmdOK")->isEnabled());
}

TEST_F(FrmMdbV40Test, AFileThatDoesNotOpenLeavesOnlyCancel)
{
    // Set before construction, because the constructor already loads the lists and sets the
    // status.
    fakes().oldDb.state->opens = false;
    FrmMdbV40 w(path, setPanel);
    EXPECT_FALSE(child<QPushButton>(&w, "cmdOK")->isEnabled());
    EXPECT_EQ(child<QTreeView>(&w, "ListView2")->model()->rowCount(), 0);
    EXPECT_EQ(w.status(),
              "访问v4.x数据库(" + path + QStringLiteral(")出错，建议您从v4.x导出的制表符分割的文本文件导入生日记录!"));
}

TEST_F(FrmMdbV40Test, OkImportsInListOrderAndTellsTheMainWindow)
{
    fakes().dialogs.scripts[QStringLiteral("frmMdbV40")] = [](QDialog* d) {
        auto* w = static_cast<FrmMdbV40*>(d);
        // Sorting gives 丙, 在库, 甲. With 在库 unticked the import writes 丙 and then 甲, the reverse of
        // their order in the old database.
        child<QTreeView>(w, "ListView2")->header()->sectionClicked(0);
        child<QPushButton>(w, "cmdOK")->click();
        return d->result();
    };
    ShowMdbV40(nullptr, path, setPanel);
    EXPECT_EQ(fakes().dialogs.shown, QStringList{QStringLiteral("frmMdbV40")});
    // Fatal, because last() must not be called on an empty list.
    ASSERT_FALSE(panel.isEmpty());
    EXPECT_EQ(panel.last(), "从v4.x数据库(" + path + QStringLiteral(")成功导入生日类别和配置信息以及2条生日记录!"));
    // The inner query orders by ID, so the joined names show the order in which rows were written.
    EXPECT_EQ(ValueOn(db, "SELECT group_concat(About) FROM (SELECT About FROM birthday ORDER BY ID)").toString(),
              QStringLiteral("丙,甲"));
    // The whole list is compared, so an extra redraw or a changed order fails too.
    EXPECT_EQ(main->calls, QStringList({"MyDisplayBirth", "TabStrip1_Click1"}));
    EXPECT_FALSE(main->timer("tmrSjDxStack")->isActive());
    EXPECT_TRUE(main->timer("tmrCS_sjdx")->isActive());
    EXPECT_FALSE(fakes().oldDb.state->isOpen);
}

TEST_F(FrmMdbV40Test, SelectAllImportsTheColouredRowsToo)
{
    fakes().dialogs.scripts[QStringLiteral("frmMdbV40")] = [](QDialog* d) {
        auto* w = static_cast<FrmMdbV40*>(d);
        // Ticking all overrides the mark: 在库 is imported although it is already known, and the
        // unsorted list keeps the old order.
        w->lblSel_Click(0);
        EXPECT_EQ(text(w, "lblInValidNums"), "3");
        child<QPushButton>(w, "cmdOK")->click();
        return d->result();
    };
    ShowMdbV40(nullptr, path, setPanel);
    ASSERT_FALSE(panel.isEmpty());
    EXPECT_EQ(panel.last(), "从v4.x数据库(" + path + QStringLiteral(")成功导入生日类别和配置信息以及3条生日记录!"));
    EXPECT_EQ(ValueOn(db, "SELECT group_concat(About) FROM (SELECT About FROM birthday ORDER BY ID)").toString(),
              QStringLiteral("甲,在库,丙"));
}

TEST_F(FrmMdbV40Test, CancelWritesNothing)
{
    fakes().dialogs.scripts[QStringLiteral("frmMdbV40")] = [](QDialog* d) {
        child<QPushButton>(d, "cmdNo")->click();
        return d->result();
    };
    ShowMdbV40(nullptr, path, setPanel);
    EXPECT_TRUE(panel.isEmpty());
    EXPECT_EQ(ValueOn(db, "SELECT count(*) FROM birthday").toInt(), 0);
    // The category keeps its name too, so cancelling leaves settings as well as contacts
    // untouched. The old database must still be closed.
    EXPECT_EQ(ValueOn(db, "SELECT Type FROM TabType WHERE ID=1").toString(), QStringLiteral("客户"));
    EXPECT_FALSE(fakes().oldDb.state->isOpen);
}
