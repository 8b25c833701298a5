/*
 * Drives the import window and its preview against a scratch database, with the file dialog, the
 * workbooks and the preview's user replaced by fakes. A test picks a version and a path with
 * choose() or chooseWorkbook(), then calls ok() with a script that gets the open preview, checks
 * it and presses its buttons. The script's return value stands for the dialog's result, so a
 * script that only looks returns 0 and one that commits or cancels returns p->result(). After ok()
 * the tests look at the window's status text and at the birthday table. The last tests open the
 * window through the installed command and run it with a host that records the calls made to it.
 */
#include "exchange/contact_xls_out.h"
#include "exchange/frmExchangeWindows.h"
#include "exchange/frmFileIn.h"
#include "exchange/frmVerSelect.h"
#include "exchange/settings_block.h"

#include "ansi_lines.h"

#include "contacts/contact_services_impl.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "contacts/contact_host.h"
#include "fakes/fake_services.h"
#include "support/test_db.h"
#include "ui/forms.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QBrush>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Each test gets its own database and its own window without a host; a test that needs a host
// builds the window again.
class FrmVerSelectTest : public testing::Test {
protected:
    void SetUp() override
    {
        db = folder.newDb();
        // An ASSERT inside a helper leaves only the helper, so this wrapper is what ends SetUp
        // when the station cannot be opened.
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), db));
        ASSERT_EQ(GetTabTypeFromMdb(), 1);
        SetContactServices(&contacts);
        w = std::make_unique<FrmVerSelect>(nullptr);
    }
    // The pointer registered in SetUp is to a member of this fixture, so it has to be taken back
    // before the fixture is destroyed.
    void TearDown() override { SetContactServices(nullptr); }

    // Searches all descendants and gives null unless both the object name and the type match.
    // Callers use the result unchecked, so a widget renamed or changed in type must be changed
    // here too.
    template <typename T>
    T* child(QWidget* parent, const char* name) const
    {
        return parent->findChild<T*>(QString::fromLatin1(name));
    }
    QString file(const QString& name, const QStringList& lines)
    {
        return WriteAnsiLines(folder.path(name), lines);
    }
    void choose(int version, const QString& path)
    {
        child<QComboBox>(w.get(), "cboVer")->setCurrentIndex(version);
        w->cboVer_Click();
        // The answer has to be queued before cmdFind_Click, which asks for it. An empty path is
        // what a file dialog gives when it is cancelled.
        fakes().fileDialogs.answers.push_back(path);
        w->cmdFind_Click();
    }
    // A version-5.2 workbook.
    void chooseWorkbook(const QString& path)
    {
        child<QComboBox>(w.get(), "cboVer")->setCurrentIndex(0);
        w->cboVer_Click();
        // The type is chosen after the version, since cboVer_Click sets up the second button for
        // that version, and before browsing, since the chosen type goes with the file asked for.
        child<QRadioButton>(w.get(), "optType_1")->setChecked(true);
        fakes().fileDialogs.answers.push_back(path);
        w->cmdFind_Click();
    }
    // Runs OK with `script` standing in for the user of the preview.
    void ok(const std::function<int(FrmFileIn*)>& script)
    {
        // The script is copied and stays registered after ok() returns, while the locals it refers
        // to may be gone. A later preview therefore needs a new call of ok(), which replaces it.
        fakes().dialogs.scripts[QStringLiteral("frmFileIn")] = [script](QDialog* d) {
            return script(static_cast<FrmFileIn*>(d));
        };
        w->cmdOK_Click();
    }

    TestFolder folder;
    QString db;
    RealContactServices contacts;
    // Declared last and so destroyed first, while the folder and the services are still there.
    std::unique_ptr<FrmVerSelect> w;
};

// Both lines carry the same mobile, so in a file that holds both the later one is the repeat. Only
// this one has a department, which gives the sort by that column something to tell apart.
const QString kLine1 = QStringLiteral("张三\t客户\t销售部\t13800138000");
const QString kLine2 = QStringLiteral("李四\t客户\t\t13800138000");

}  // namespace

TEST_F(FrmVerSelectTest, OpensOnTheNewestVersionAndFollowsTheChoice)
{
    auto* cbo = child<QComboBox>(w.get(), "cboVer");
    auto* second = child<QRadioButton>(w.get(), "optType_1");
    EXPECT_EQ(cbo->count(), 8);
    EXPECT_EQ(cbo->currentText(), QStringLiteral("云雀生日提醒v5.2"));
    EXPECT_TRUE(child<QRadioButton>(w.get(), "optType_0")->isChecked());
    EXPECT_EQ(second->text(), QStringLiteral("Excel文件"));
    // isHidden() tells whether the button itself was hidden, so the answer does not depend on the
    // window being on screen.
    EXPECT_FALSE(second->isHidden());
    EXPECT_FALSE(child<QPushButton>(w.get(), "cmdOK")->isEnabled());

    // Index 3 offers a database as its second type and shows a hint. Index 1 has no second type,
    // and the hint of the version before must go away with it.
    cbo->setCurrentIndex(3);
    w->cboVer_Click();
    EXPECT_EQ(second->text(), QStringLiteral("MDB数据库"));
    EXPECT_FALSE(second->isHidden());
    EXPECT_TRUE(w->status().startsWith(QStringLiteral("从v4.x导入数据时")));
    cbo->setCurrentIndex(1);
    w->cboVer_Click();
    EXPECT_TRUE(second->isHidden());
    EXPECT_TRUE(w->status().isEmpty());
}

TEST_F(FrmVerSelectTest, BrowsingTestsTheEndingOfThePath)
{
    auto* ok = child<QPushButton>(w.get(), "cmdOK");
    // The ending is compared without regard to case, and the test makes no such file: a path with
    // the right ending is enough to enable OK.
    choose(0, "/d/a.TXT");
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(fakes().fileDialogs.calls.last().title, QStringLiteral("从v5.2导出的制表符分割的文本文件(*.txt)导入生日记录"));
    EXPECT_EQ(fakes().fileDialogs.calls.last().folder, QDir::currentPath());
    // A wrong ending after a good one must disable OK again, not merely leave it as it was.
    choose(0, "/d/a.xls");
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(w->status(), QStringLiteral("要导入的文件应该是*.txt文本文件!"));
    choose(0, "");
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(child<QLineEdit>(w.get(), "txtPath")->text().isEmpty());
}

TEST_F(FrmVerSelectTest, ThePreviewMarksCountsSortsAndCommits)
{
    // 李四 comes first here and keeps the mobile; 张三 in row 1 is the repeat, so it starts unticked
    // and green and the valid count is 1 of 2.
    const QString path = file("a.txt", {kLine2, kLine1});
    choose(0, path);
    ok([&](FrmFileIn* p) {
        const QAbstractItemModel* list = p->recordList()->model();
        EXPECT_EQ(p->windowTitle(),
                  QStringLiteral("从v5.2导出的制表符分割的文本文件(") + path + QStringLiteral(")导入生日记录"));
        EXPECT_EQ(list->columnCount(), 50);
        EXPECT_EQ(list->rowCount(), 2);
        EXPECT_EQ(p->settingsList()->topLevelItemCount(), 0);
        EXPECT_EQ(list->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked) << "the repeated mobile";
        EXPECT_EQ(list->index(1, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 255, 0));
        EXPECT_FALSE(list->index(0, 0).data(Qt::ForegroundRole).isValid()) << "the list's own text colour";
        EXPECT_EQ(child<QLabel>(p, "lblInAllNums")->text(), "2");
        EXPECT_EQ(child<QLabel>(p, "lblInValidNums")->text(), "1");
        // Argument 1 leaves no row ticked, so OK goes off. Argument 0 ticks them all, the green
        // one too, which is why two records are stored below.
        p->lblSel_Click(1);
        EXPECT_EQ(child<QLabel>(p, "lblInValidNums")->text(), "0");
        EXPECT_FALSE(child<QPushButton>(p, "cmdOK")->isEnabled());
        p->lblSel_Click(0);
        EXPECT_TRUE(child<QPushButton>(p, "cmdOK")->isEnabled());
        p->ListView2_ColumnClick(2);  // 部门/类型: the empty one first
        EXPECT_EQ(list->index(0, 0).data().toString(), QStringLiteral("李四"));
        // Sorting by name puts 张三 on top. Its mark goes with it: it is stored first but still
        // without the mobile, although 李四 now stands below it.
        p->ListView2_ColumnClick(0);
        p->cmdOK_Click();
        return p->result();
    });
    EXPECT_EQ(w->status(), QStringLiteral("从v5.2导出的制表符分割的文本文件(") + path +
                               QStringLiteral(")导入生日记录,2条生日记录导入成功！"));
    // In the order the list showed; the repeated mobile is left out.
    EXPECT_EQ(ValueOn(db, "SELECT group_concat(About || '/' || Tel) FROM (SELECT * FROM birthday ORDER BY ID)").toString(),
              QStringLiteral("张三/,李四/13800138000"));
    // A finished import empties the path and disables OK, so the same file is not imported again
    // by a second press.
    EXPECT_TRUE(child<QLineEdit>(w.get(), "txtPath")->text().isEmpty());
    EXPECT_FALSE(child<QPushButton>(w.get(), "cmdOK")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w.get(), "cmdNo")->isEnabled());
}

// The preview says how many values were kept in the remarks, and the
// contacts are stored with them; a birthday kept there leaves the greeting on.
TEST_F(FrmVerSelectTest, ThePreviewCountsTheValuesKeptInTheRemarks)
{
    // Counted by tabs, the first line has the mobile in column 3, the date in 5, its mode in 6, a
    // balance of 0 in 11, 7 days in 14 and the greeting in 15.
    const QString path = file("a.txt", {QStringLiteral("张三\t客户\t\t手机:138 1234 5678\t\t1/5/2024\t按公历提醒"
                                                       "\t\t\t\t\t0\t\t\t7\t是"),
                                        QStringLiteral("李四\t客户\t\t13900001111 13900002222")});
    choose(0, path);
    ok([&](FrmFileIn* p) {
        // Two values come from 张三, the ambiguous date 1/5/2024 and its mode, and one from 李四, the
        // second mobile: 2 + 1 = 3. The mobile written with a prefix and blanks is read, so it is
        // not counted.
        EXPECT_EQ(child<QLabel>(p, "lblKeptNums")->text(), QStringLiteral("(3个值不能照原样放入其栏目,已原样记入备注)"));
        p->cmdOK_Click();
        return p->result();
    });
    EXPECT_EQ(ValueOn(db, "SELECT group_concat(About || '/' || Tel || '/' || Duanxin || '/' || Beizhu, '|') FROM "
                          "(SELECT * FROM birthday ORDER BY ID)")
                  .toString(),
              QStringLiteral("张三/13812345678/是/公历/农历生日:1/5/2024>>生日提醒方式:按公历提醒|"
                             "李四/13900001111/否/移动电话:13900002222"));
    // Nothing kept, nothing said.
    choose(0, file("b.txt", {kLine1}));
    ok([&](FrmFileIn* p) {
        EXPECT_EQ(child<QLabel>(p, "lblKeptNums")->text(), QString());
        return 0;
    });
}

TEST_F(FrmVerSelectTest, ThePreviewSaysWhichRowsTheSheetHides)
{
    const QString path = folder.path(QStringLiteral("名单.xls"));
    fakes().excel.books[path] = {{QStringLiteral("Sheet1"),
                                  {BirthXlsColumns(), {QStringLiteral("张三"), QStringLiteral("客户")},
                                   {QStringLiteral("李四"), QStringLiteral("客户")}}}};
    // Rows count from 0 with the header as row 0, so 2 is 李四, who stands in row 1 of the preview's
    // list.
    fakes().excel.hiddenRows[path] = {2};
    chooseWorkbook(path);
    ok([&](FrmFileIn* p) {
        const QAbstractItemModel* list = p->recordList()->model();
        EXPECT_EQ(list->rowCount(), 2);
        EXPECT_EQ(list->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
        EXPECT_EQ(child<QLabel>(p, "lblInValidNums")->text(), "2");
        EXPECT_EQ(p->notices(), QStringList{QStringLiteral("工作表中隐藏的1行(李四)也已列出并选中,如果不需要导入,请取消选择!")});
        return 0;
    });
    // The fixture does not reset the fakes, so the test takes back what it set.
    fakes().excel.hiddenRows.clear();
}

// Cells whose value could not be read (a formula saved without its result,
// an error value) leave their fields empty, and the preview says so, naming
// the first by row and column; a row whose name is such a cell is told of as
// nameless, its cell named too.
TEST_F(FrmVerSelectTest, ThePreviewNamesTheCellsThatCouldNotBeRead)
{
    const QString path = folder.path(QStringLiteral("名单.xlsx"));
    fakes().excel.books[path] = {{QStringLiteral("Sheet1"),
                                  {BirthXlsColumns(),
                                   {QStringLiteral("张三"), QStringLiteral("客户")},
                                   {QStringLiteral("李四"), QStringLiteral("客户"), QString(), QStringLiteral("13800138000")},
                                   {QString(), QStringLiteral("客户")}}}};
    // Rows and columns count from 0 here but the notices count rows from 1 as a sheet does: {1,
    // {3, NoResult}} becomes row 2, 移动电话, and {3, {0, NoResult}} becomes row 4, 姓名. Each kind of
    // fault occurs twice, so each notice says 2.
    fakes().excel.faultyCells[path] = {{1, {{3, CellFault::NoResult}, {5, CellFault::Error}}},
                                       {2, {{4, CellFault::Error}}},
                                       {3, {{0, CellFault::NoResult}}}};
    chooseWorkbook(path);
    ok([&](FrmFileIn* p) {
        // Three rows follow the header, but the last has no name and is not listed.
        EXPECT_EQ(p->recordList()->model()->rowCount(), 2);
        EXPECT_EQ(p->notices(),
                  (QStringList{QStringLiteral("另有1行没有姓名,未列出,不能导入!"),
                              QStringLiteral("有2个公式单元格没有保存计算结果,本软件不计算公式,已按空白读入(第2行\"移动电话\"、"
                                             "第4行\"姓名\");如需导入公式的结果,请用Excel或LibreOffice打开并保存该文件后再导入!"),
                              QStringLiteral("有2个单元格是错误值(如#N/A),未能读出(第2行\"公/农历生日\"、第3行\"其他电话\")!")}));
        return 0;
    });
    fakes().excel.faultyCells.clear();
}

// Each notice is a paragraph of its own in a box below the legend, which
// scrolls where they run past its lines, and the window fits a screen of
// 1024 by 768 pixels with its title bar; without notices the box is hidden.
TEST_F(FrmVerSelectTest, EveryNoticeIsAParagraphOfABoxWithinTheWindow)
{
    const QString path = folder.path(QStringLiteral("名单.xlsx"));
    // The sheet has a title above its header and a lone 销售部 below it; further down come a nameless
    // row, a total and a footer. Together with the hidden row they bring six notices.
    QList<QStringList> rows{{QStringLiteral("2026年会员名单")}, BirthXlsColumns(), {QStringLiteral("销售部")}};
    for (const char* name : {"张三", "李四", "王五", "赵六"})
        rows << QStringList{QString::fromUtf8(name), QStringLiteral("客户")};
    rows << QStringList{QString(), QStringLiteral("客户")} << QStringList{QStringLiteral("合计"), QStringLiteral("4人")}
         << QStringList{QStringLiteral("制表:"), QStringLiteral("李会计")};
    fakes().excel.books[path] = {{QStringLiteral("Sheet1"), rows}};
    // With the title in row 0 and the header in row 1, row 4 is 李四.
    fakes().excel.hiddenRows[path] = {4};
    chooseWorkbook(path);
    ok([&](FrmFileIn* p) {
        const auto* box = child<QPlainTextEdit>(p, "txtNotice");
        EXPECT_EQ(p->notices().size(), 6);
        // A text box makes one block of each line, so equal counts mean that no notice holds a
        // line break of its own.
        EXPECT_EQ(box->document()->blockCount(), p->notices().size());
        EXPECT_EQ(box->toPlainText(), p->notices().join('\n'));
        EXPECT_FALSE(box->isHidden());
        EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        // 40 of the 768 pixels are left for the title bar, so the window may be 728 high at most.
        // The checks below keep the box under the legend, above the status bar and left of the OK
        // button.
        EXPECT_LE(p->height(), 768 - 40);
        EXPECT_LE(box->geometry().bottom(), child<QWidget>(p, "StatusBar1")->geometry().top());
        EXPECT_LT(box->geometry().right(), child<QPushButton>(p, "cmdOK")->geometry().left());
        EXPECT_GT(box->geometry().top(), child<QLabel>(p, "lblLegend_6")->geometry().bottom());
        return 0;
    });
    fakes().excel.hiddenRows.clear();
    // The same path now holds a header and one named row, with nothing to give notice of.
    fakes().excel.books[path] = {{QStringLiteral("Sheet1"), {BirthXlsColumns(), {QStringLiteral("张三")}}}};
    chooseWorkbook(path);
    ok([&](FrmFileIn* p) {
        EXPECT_TRUE(p->notices().isEmpty());
        EXPECT_TRUE(child<QPlainTextEdit>(p, "txtNotice")->isHidden());
        return 0;
    });
}

TEST_F(FrmVerSelectTest, CancellingThePreviewWritesNothingAndEmptiesThePanel)
{
    choose(0, file("b.txt", {kLine1}));
    ok([](FrmFileIn* p) {
        p->cmdNo_Click();
        return p->result();
    });
    EXPECT_TRUE(w->status().isEmpty());
    EXPECT_EQ(ValueOn(db, "SELECT count(*) FROM birthday").toInt(), 0);
}

TEST_F(FrmVerSelectTest, SettingsWithoutRecordsCanBeCommitted)
{
    // The settings are followed by the header of the records and no record after it.
    choose(0, file("s.txt", SettingsBlockLines() + QStringList{QStringLiteral("[姓名]")}));
    ok([this](FrmFileIn* p) {
        EXPECT_TRUE(p->windowTitle().endsWith(QStringLiteral(")导入设置信息")));
        EXPECT_EQ(p->recordList()->model()->rowCount(), 0);
        EXPECT_EQ(child<QLabel>(p, "lblInAllNums")->text(), "0");
        EXPECT_EQ(child<QLabel>(p, "lblInValidNums")->text(), "0");
        // With no record to tick, the settings alone must keep OK enabled.
        EXPECT_TRUE(child<QPushButton>(p, "cmdOK")->isEnabled());
        EXPECT_EQ(p->settingsList()->topLevelItem(0)->text(0), QStringLiteral("生日类别"));
        return 0;
    });
}

TEST_F(FrmVerSelectTest, TheInstalledCommandShowsTheWindowModally)
{
    int seen = 0;
    fakes().dialogs.scripts[QStringLiteral("frmVerSelect")] = [&](QDialog* d) {
        ++seen;
        EXPECT_NE(dynamic_cast<FrmVerSelect*>(d), nullptr);
        return 0;
    };
    // This goes through the command rather than the fixture's window, so the script must meet a
    // window that the command made. The counter proves that it was run exactly once.
    RealExchangeWindows windows;
    windows.showVerSelect(nullptr);
    EXPECT_EQ(seen, 1);
}

namespace {

// The main window as the import windows see it.
class FakeHost : public NullContactHost {
public:
    void MyDisplayBirth() override { calls << QStringLiteral("MyDisplayBirth"); }
    void TabStrip1_Click() override
    {
        calls << QStringLiteral("TabStrip1_Click");
        // The flag is noted during the call, since its value after the import need not be the one
        // the tab click saw.
        noFocus = g().gTabNoFocus;
    }
    void ProcTelSelect() override { calls << QStringLiteral("ProcTelSelect"); }
    // Matches exactly the type, name and department of kLine1, so the preview finds that contact
    // already listed.
    bool MyAboutHave(const QString& type, const QString& name, const QString& cls) override
    {
        return type == QStringLiteral("客户") && name == QStringLiteral("张三") && cls == QStringLiteral("销售部");
    }
    QStringList calls;
    bool noFocus = false;
};

}  // namespace

TEST_F(FrmVerSelectTest, TheMainWindowIsProbedAndBroughtUpToDate)
{
    auto* main = new QWidget;
    auto* stack = new QTimer(main);
    stack->setObjectName(QStringLiteral("tmrSjDxStack"));
    auto* relay = new QTimer(main);
    relay->setObjectName(QStringLiteral("tmrCS_sjdx"));
    // The interval of 100 seconds keeps the timer from firing during the test; only whether it is
    // running matters.
    stack->start(100000);
    forms().load(QStringLiteral("frmGet"), [main] { return main; });
    int repaints = 0;
    g().ui.repaintSkin = [&] { ++repaints; };

    // A file with every setting and a gateway account, on a station without one.
    g().gDxSetup.DxUserFlag = "1";
    g().gDxSetup.DxUser = "acct";
    const QStringList block = SettingsBlockLines();
    // The flag is turned back only after the block is built, so the file carries the account while
    // the station is marked as having none.
    g().gDxSetup.DxUserFlag = "0";
    FakeHost host;
    // The window made in SetUp has no host, so it is replaced before a file is chosen.
    w = std::make_unique<FrmVerSelect>(&host);
    choose(0, file("c.txt", block + QStringList{QStringLiteral("[姓名]"), kLine1}));
    ok([](FrmFileIn* p) {
        const QModelIndex row = p->recordList()->model()->index(0, 0);
        EXPECT_EQ(row.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0))
            << "the main window lists the name";
        EXPECT_EQ(row.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
        EXPECT_GT(p->settingsList()->topLevelItemCount(), 20);
        p->cmdOK_Click();
        return p->result();
    });
    // The only record is red and unticked, so the settings are imported alone and the status names
    // no number of records.
    EXPECT_TRUE(w->status().endsWith(QStringLiteral(",配置信息导入成功！"))) << w->status().toStdString();
    EXPECT_EQ(repaints, 1);
    EXPECT_FALSE(stack->isActive());
    EXPECT_TRUE(relay->isActive());
    // The whole list is compared, so the order counts and a call of ProcTelSelect would fail the
    // test.
    EXPECT_EQ(host.calls, (QStringList{"MyDisplayBirth", "TabStrip1_Click"}));
    EXPECT_TRUE(host.noFocus);
    EXPECT_EQ(ValueOn(db, "SELECT DxUser FROM dxtishidata").toString(), "acct");
    // The callback refers to a local counter and must not outlive this test.
    g().ui.repaintSkin = nullptr;
    forms().unload(QStringLiteral("frmGet"));
}
