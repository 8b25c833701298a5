/*
 * Tests the export window in two layers. FileOutLogic runs alone against a fake port whose plain
 * fields replace the controls: a test sets fields, calls a handler and reads the fields back.
 * FrmFileOut then runs on a fresh station database, with its child widgets clicked by object name
 * and the file dialogs answered from a prepared list. Both layers use the shared fakes, and the
 * window tests also share the global station state, so the fixture opens the station and loads the
 * categories before a window is built.
 */
#include "exchange/file_out.h"
#include "exchange/frmExchangeWindows.h"
#include "exchange/frmFileOut.h"

#include "core/database.h"
#include "core/tab_type.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "support/test_contacts.h"
#include "support/test_db.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Getters read the same public fields that setters write, so what one handler leaves behind is
// what the next one sees. chooseRecordsOnly() clears the flag settingsChosen() returns, which lets
// a test follow that choice over several clicks.
class FakeFileOutPort : public FileOutPort {
public:
    QWidget* owner() override { return nullptr; }
    bool excelChosen() const override { return excel; }
    bool settingsChosen() const override { return settings; }
    void setSettingsEnabled(bool on) override { settingsEnabled = on; }
    void chooseRecordsOnly() override { settings = false; }
    std::array<bool, 8> tickedTabs() const override { return tabs; }
    QString path() const override { return pathText; }
    void setPath(const QString& p) override { pathText = p; }
    void setOkEnabled(bool on) override { ok = on; }
    void setNoEnabled(bool on) override { no = on; }
    void setStatus(const QString& t) override { status = t; }

    bool excel = false, settings = true, settingsEnabled = true, ok = false, no = true;
    std::array<bool, 8> tabs{true, true, true, true, true, true, true, true};
    QString pathText, status;
};

}  // namespace

TEST(FileOutLogic, OkNeedsAPathAndSomethingToExport)
{
    struct Case {
        const char* name;
        QString path;
        bool settings;
        std::array<bool, 8> tabs;
        bool ok;
    };
    const std::array<bool, 8> none{};
    const std::array<bool, 8> one{false, false, true, false, false, false, false, false};
    // A path is required in each case, but ticked categories count only when records are exported:
    // with "/tmp/a.txt" and settings false, no tick gives false and the single tick at index 2
    // gives true. With settings true the same empty ticks still give true.
    const Case cases[] = {
        {"settings without categories", "/tmp/a.txt", true, none, true},
        {"records without categories", "/tmp/a.txt", false, none, false},
        {"records of one category", "/tmp/a.txt", false, one, true},
        {"no path", "", true, one, false},
    };
    for (const Case& c : cases) {
        FakeFileOutPort port;
        port.pathText = c.path;
        port.settings = c.settings;
        port.tabs = c.tabs;
        FileOutLogic(port).ProcFileOutStatus();
        EXPECT_EQ(port.ok, c.ok) << c.name;
    }
}

TEST(FileOutLogic, ChangingTheFileTypeDropsAPathOfTheOtherKind)
{
    struct Case {
        bool excel;
        QString path;
        bool kept;
    };
    // The suffix is compared without regard to case: "a.TxT" is dropped for Excel and "a.XLSX" for
    // text. A .csv path survives the choice of Excel, and text rejects .xls as well as .xlsx.
    const Case cases[] = {
        {true, "/tmp/a.TxT", false},   {true, "/tmp/a.xlsx", true}, {true, "/tmp/a.csv", true},
        {false, "/tmp/a.XLSX", false}, {false, "/tmp/a.xls", false}, {false, "/tmp/a.txt", true},
    };
    for (const Case& c : cases) {
        FakeFileOutPort port;
        port.excel = c.excel;
        port.pathText = c.path;
        // Starts enabled, so the later EXPECT_FALSE shows that dropping the path also switched OK
        // off.
        port.ok = true;
        FileOutLogic(port).optFileType_Click();
        EXPECT_EQ(port.pathText.isEmpty(), !c.kept) << c.path.toStdString();
        EXPECT_EQ(port.settingsEnabled, !c.excel);
        if (c.excel) {
            EXPECT_FALSE(port.settings) << "a workbook carries the records only";
        }
        if (!c.kept) {
            EXPECT_FALSE(port.ok);
        }
    }
    // Back to text: the settings can be chosen again, the choice stays.
    FakeFileOutPort port;
    // One port goes through both clicks, because the second result depends on the settings flag
    // the first click cleared.
    port.excel = true;
    FileOutLogic logic(port);
    logic.optFileType_Click();
    port.excel = false;
    logic.optFileType_Click();
    EXPECT_TRUE(port.settingsEnabled);
    EXPECT_FALSE(port.settings);
}

TEST(FileOutLogic, BrowsingAsksForTheChosenKindOfFile)
{
    Fakes& f = fakes();
    FakeFileOutPort port;
    port.status = "old";
    FileOutLogic logic(port);
    // Answers are used in order, one per dialog; the empty string plays a cancelled dialog.
    f.fileDialogs.answers = {"/tmp/a.txt", ""};
    logic.cmdFind_Click();
    EXPECT_EQ(port.pathText, "/tmp/a.txt");
    EXPECT_TRUE(port.ok);
    EXPECT_TRUE(port.status.isEmpty());
    // Set directly, without optFileType_Click(), so "/tmp/a.txt" is still in place when the second
    // dialog opens. It is therefore the cancel that empties the path.
    port.excel = true;
    logic.cmdFind_Click();
    EXPECT_TRUE(port.pathText.isEmpty()) << "cancelled";
    EXPECT_FALSE(port.ok);
    // Fatal, because the lines below index both calls.
    ASSERT_EQ(f.fileDialogs.calls.size(), 2);
    EXPECT_EQ(f.fileDialogs.calls[0].title, QStringLiteral("生日导出到外部制表符分割的文本文件"));
    EXPECT_EQ(f.fileDialogs.calls[0].suffix, "txt");
    EXPECT_EQ(f.fileDialogs.calls[1].title, QStringLiteral("生日记录导出到外部Excel文件"));
    EXPECT_EQ(f.fileDialogs.calls[1].suffix, "xlsx");
}

namespace {

class FrmFileOutTest : public testing::Test {
protected:
    void SetUp() override
    {
        db = folder.newDb();
        // A fatal assertion inside a helper leaves only that helper; this wrapper makes SetUp stop
        // as well.
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), db));
        ASSERT_EQ(GetTabTypeFromMdb(), 1);
        // The one contact behind the "1条" in the export messages. It is still exported when only
        // chkType_0 is ticked, so it belongs to the first category.
        AddContactOn(db, TestContact(QStringLiteral("甲")));
    }
    template <class T>
    static T* child(QWidget* w, const char* name)
    {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    TestFolder folder;
    QString db;
};

}  // namespace

TEST_F(FrmFileOutTest, ExportsTheChosenFileAndClearsThePath)
{
    Fakes& f = fakes();
    FrmFileOut w;
    EXPECT_TRUE(g().gFileOutOpen);
    EXPECT_EQ(child<QCheckBox>(&w, "chkType_0")->text(), QStringLiteral("客户"));
    auto* ok = child<QPushButton>(&w, "cmdOK");
    EXPECT_FALSE(ok->isEnabled());

    const QString out = folder.path(QStringLiteral("导出.txt"));
    f.fileDialogs.answers = {out};
    child<QPushButton>(&w, "cmdFind")->click();
    // Fatal, since click() on a disabled button does nothing and the checks after it would
    // mislead.
    ASSERT_TRUE(ok->isEnabled());
    ok->click();
    EXPECT_EQ(w.panel(), QStringLiteral("配置信息以及1条生日记录已导出到") + out);
    // A finished export uses up its path, so OK stays off until the user browses again.
    EXPECT_TRUE(child<QLineEdit>(&w, "txtOutPath")->text().isEmpty());
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(QFile::exists(out));

    // Excel: the settings option is disabled and the records are chosen.
    child<QRadioButton>(&w, "optFileType_1")->click();
    EXPECT_FALSE(child<QRadioButton>(&w, "optSetup_0")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>(&w, "optSetup_1")->isChecked());
    // The boxes start ticked, so one click on each leaves none ticked. OK then stays off although
    // a path has been chosen, until chkType_0 is ticked again.
    for (int i = 0; i < 8; ++i)
        child<QCheckBox>(&w, QStringLiteral("chkType_%1").arg(i).toLatin1().constData())->click();
    f.fileDialogs.answers = {folder.path(QStringLiteral("导出.xlsx"))};
    child<QPushButton>(&w, "cmdFind")->click();
    EXPECT_FALSE(ok->isEnabled()) << "no category ticked";
    child<QCheckBox>(&w, "chkType_0")->click();
    EXPECT_TRUE(ok->isEnabled());
    ok->click();
    EXPECT_EQ(w.panel(), QStringLiteral("1条生日记录成功导出到") + folder.path(QStringLiteral("导出.xlsx")));
    ASSERT_EQ(f.excel.books.size(), 1);
    child<QPushButton>(&w, "cmdNo")->click();
    EXPECT_FALSE(g().gFileOutOpen);
}

// The category tabs a damaged database kept from being read have no
// captions: the window says why.
TEST_F(FrmFileOutTest, TabsADamagedDatabaseKeptFromBeingReadAreToldWhy)
{
    {
        FrmFileOut sound;
        EXPECT_EQ(sound.panel(), QString());
    }
    // The connection is closed before the file is damaged, and the cached categories are emptied
    // so that captions from the sound database cannot hide the failed read.
    g().gCnLocal.close();
    g().gTabType = {};
    DamageRootPage(db, QStringLiteral("TabType"));
    ASSERT_NO_FATAL_FAILURE(OpenStation(g(), db));
    ASSERT_EQ(GetTabTypeFromMdb(), -1);
    // Must come before the window is built: the panel is read straight after construction and is
    // expected to carry this phrase inside its warning.
    TellDamage(g().gCnLocal, QStringLiteral("生日类别读取失败"));
    FrmFileOut w;
    EXPECT_EQ(child<QCheckBox>(&w, "chkType_0")->text(), QString());
    EXPECT_EQ(w.panel(), QStringLiteral("严重警告:数据库已损坏,生日类别读取失败!"));
}

TEST_F(FrmFileOutTest, MainLoopRefreshesTheOpenWindow)
{
    Fakes& f = fakes();
    RealExchangeWindows windows;
    // The script runs in place of the user while the dialog is shown, so the refresh calls reach
    // an open window.
    f.dialogs.scripts[QStringLiteral("frmFileOut")] = [&](QDialog* d) {
        EXPECT_TRUE(g().gFileOutOpen);
        // Row 1, column 2 holds the caption of chkType_1. Changing the global alone is not what
        // the test relies on: RefreshFileOutType() follows to bring it to the check box.
        g().gTabType[1][2] = QStringLiteral("新同事");
        windows.RefreshFileOutType();
        windows.setFileOutPanel(QStringLiteral("主从站间同步生日类别和生日记录!"));
        EXPECT_EQ(child<QCheckBox>(d, "chkType_1")->text(), QStringLiteral("新同事"));
        EXPECT_EQ(static_cast<FrmFileOut*>(d)->panel(), QStringLiteral("主从站间同步生日类别和生日记录!"));
        return 0;
    };
    windows.showFileOut(nullptr);
    EXPECT_EQ(f.dialogs.shown, QStringList{QStringLiteral("frmFileOut")});
    EXPECT_FALSE(g().gFileOutOpen);
    windows.RefreshFileOutType();  // closed: nothing to refresh
}
